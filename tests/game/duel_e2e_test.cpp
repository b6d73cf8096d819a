// Two whole games duel on loopback: each a child process of its own (settings and data homes
// of its own) running the game as main() does, started with --host or --join, with a
// scripted typist at the real window's keys. Both sides must agree on the battle: the same
// winner, the loser's HP at 0, the winner's star, and history lines naming the other player.
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/duel/modDUEL.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modROMAJI.h"
#include "net/NetLink.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/TestSeams.h"
#include "tests/ChildProcess.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/net/Impair.h"
#include "tests/net/NetTest.h"
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A child still running this long after its start has hung.
constexpr double HANG_SECONDS = 90.0;

void appendLine(const std::string& file, const std::string& line) {
    std::ofstream(file, std::ios::app | std::ios::binary) << line << "\n";
}
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// One side: the whole game with a typist who types the word under its own side a key every
// KEYDUEL_DUEL_PACE seconds and presses Enter, decides the select, and after the battle
// chooses "もどる"; back at the title it ends the game. KEYDUEL_DUEL_ARGS are its duel options;
// without them it goes from the title through the lobby's LAN list to the host named
// KEYDUEL_DUEL_LAN_HOST.
// Its report: every message box, every word shown, the battle's state whenever the link's
// state or the HP change ("net" and "hp" lines), the lobby's menu once it is back there, and
// the end.
TEST_CHILD(DuelPlayer) {
    const char* name = std::getenv("KEYDUEL_DUEL_NAME");
    const char* args = std::getenv("KEYDUEL_DUEL_ARGS");
    const char* report = std::getenv("KEYDUEL_DUEL_REPORT");
    const char* pace = std::getenv("KEYDUEL_DUEL_PACE");
    const char* home = std::getenv("KEYDUEL_DUEL_HOME");
    const char* lanHostName = std::getenv("KEYDUEL_DUEL_LAN_HOST");
    static int rematches = std::atoi(std::getenv("KEYDUEL_DUEL_REMATCHES") ?: "0");
    if (!(name && args && report && pace && home && lanHostName)) return 2;
    // The test program gave the child settings of its own: this side's homes instead.
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    SaveDataPath(KEYDUEL_DEMO_DIR);
    SaveExtraSetting("Duel", "Name", name);
    SaveExtraSetting("Duel", "Discovery", "127.255.255.255");
    std::vector<std::string> words = {"keyduel"};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    for (int i = 1; i < int(argv.size());) {
        int n = ParseDuelArg(int(argv.size()), argv.data(), i, gtDuelStart, error);
        if (n <= 0) return 3;
        i += n;
    }
    static bool viaLan = gtDuelStart.nHow == DUEL_LOBBY;
    static std::string reportFile = report;
    static double keySeconds = std::atof(pace);
    static std::string lanHost = lanHostName;
    SetMsgBoxResponder([](const MsgBoxCall& c) {
        appendLine(reportFile, "box\t" + c.text + "\t" + std::to_string(NetNowMicros()) + "\t" +
                                   NetLostReason());
        return int(MR_OK);
    });
    SetModalResponder([](Form&) {});
    SetAppTitle("KEYDUEL");

    static Timer player(10);
    player.onTimer = [] {
        static bool dueled = false, ended = false;
        static double nextKey = 0, nextEnter = 0;
        static std::string word, romaji;
        static size_t typed = 0;
        static int lastState = -1, lastHP[2] = {-1, -1};
        if (!frmMAIN || ended) return;
        double now = SteadySeconds();
        if (gnMode == MODE_DUEL) dueled = true;
        // The battle as it stands: HP, rounds won, the exchange of the round, the time and
        // the own word.
        auto battleState = [now] {
            return std::to_string(gnHP(0)) + "\t" + std::to_string(gnHP(1)) + "\t" +
                   std::to_string(gnRoundWin(0)) + "\t" + std::to_string(gnRoundWin(1)) + "\t" +
                   std::to_string(gnTurn) + "\t" + std::to_string(now) + "\t" +
                   frmMAIN->lblEXNAME(0).Caption();
        };
        if (dueled && gnMode == MODE_TITLE) {
            ended = true;
            appendLine(reportFile, "end\t" + battleState());
            gnMode = MODE_END;
            return;
        }
        if (gnTypist == TYPIST_REMOTE) {
            int state = int(NetLinkState());
            if (state != lastState)
                appendLine(reportFile, "net\t" + std::to_string(state) + "\t" + battleState());
            lastState = state;
            if (gnHP(0) != lastHP[0] || gnHP(1) != lastHP[1])
                appendLine(reportFile, "hp\t" + std::to_string(state) + "\t" + battleState());
            lastHP[0] = gnHP(0), lastHP[1] = gnHP(1);
        }
        tFrmMAIN& m = *frmMAIN;
        // The host's options rule: one round of 10 hit points keeps the battle short.
        if (gnMode == MODE_DUEL && gnTypist == TYPIST_COMPUTER) {
            gtSetting.nHP = 0;
            gtSetting.nPoint = 0;
        }
        if (gnTypist == TYPIST_REMOTE) {
            const std::string shown = m.lblEXNAME(0).Caption();
            if (shown.empty() || m.txtINPUT(0).Locked()) return;
            // Each word as it shows, with the exchange of the round it shows in.
            static int16_t wordTurn = -1;
            if (shown != word || gnTurn != wordTurn)
                appendLine(reportFile, "word\t" + shown + "\t" + std::to_string(NetNowMicros()) +
                                           "\t" + std::to_string(gnTurn));
            wordTurn = gnTurn;
            if (shown != word || m.txtINPUT(0).Text().empty()) {
                word = shown;
                romaji = KanaToRomaji(shown);
                typed = m.txtINPUT(0).Text().empty() ? 0 : typed;
            }
            if (now < nextKey) return;
            nextKey = now + keySeconds;
            if (typed < romaji.size()) {
                std::string k(1, char(std::toupper(static_cast<unsigned char>(romaji[typed++]))));
                SendHostKey(m.form, k, true);
                SendHostKey(m.form, k, false);
            } else {
                SimulateKeyDown(m.form, KEY_RETURN);
                SimulateKeyUp(m.form, KEY_RETURN);
            }
            return;
        }
        // Elsewhere: Enter every half second (the select, the winner's message); the menu
        // after the battle is answered "もどる". Enter is held until the next tick, as a
        // person's is: the winner's message looks at the key while it is down.
        static bool enterDown = false;
        if (enterDown) {
            SimulateKeyUp(m.form, KEY_RETURN);
            enterDown = false;
        }
        if (now < nextEnter) return;
        nextEnter = now + 0.5;
        auto row = [&m](const std::string& caption) -> int16_t {
            for (int16_t i = 0; i <= 9 && m.lblPIC.Exists(i); ++i)
                if (m.lblPIC(i).Visible() && m.lblPIC(i).Caption() == caption) return i;
            return -1;
        };
        static bool joined = false, inLobby = false;
        if (m.PIC(0).Visible()) {
            bool lobby = row("ホストになる") >= 0;
            if (lobby && !inLobby && dueled) appendLine(reportFile, "lobby");
            inLobby = lobby;
            if (viaLan && !joined && row("ネット対戦") >= 0) {
                gnMouseIndex = row("ネット対戦");
            } else if (viaLan && !joined && row("LANのホストに参加") >= 0) {
                gnMouseIndex = row("LANのホストに参加");
            } else if (viaLan && !joined && row("もどる") >= 0 && row("ホストになる") < 0 &&
                       row("もう一戦") < 0) {
                // The LAN list: the host once it is heard.
                if (row(lanHost) < 0) return;
                gnMouseIndex = row(lanHost);
                joined = true;
            } else if (row("もう一戦") >= 0 && rematches > 0) {
                gnMouseIndex = row("もう一戦");
                --rematches;
                appendLine(reportFile, "rematch");
            } else if (row("もどる") >= 0) {
                gnMouseIndex = row("もどる");
            }
        }
        SimulateKeyDown(m.form, KEY_RETURN);
        enterDown = true;
    };
    player.SetEnabled(true);
    Main(); // ends the process through EndProgram
    return 0;
}

namespace {
struct Side {
    pid_t pid = 0;
    fs::path home;
    std::string name; // the player's, of this test's run alone (the LAN list is the machine's)
    std::string report() const { return readAll(home / "report.txt"); }
    std::string history() const { return readAll(home / "data/keyduel/history.tsv"); }
};

struct DuelRun : GameTest {
    TempDir root;
    // One side, its player named `who` and the test's process number.
    Side start(const std::string& who, const std::string& args, double pace, int rematches = 0) {
        Side s;
        s.home = root.path / who;
        s.name = who + "-" + std::to_string(getpid());
        std::string lanHost = "host-" + std::to_string(getpid());
        fs::create_directories(s.home / "config");
        fs::create_directories(s.home / "data");
        s.pid = StartTestChild("DuelPlayer", [&] {
            setenv("KEYDUEL_DUEL_HOME", s.home.c_str(), 1);
            setenv("KEYDUEL_DUEL_NAME", s.name.c_str(), 1);
            setenv("KEYDUEL_DUEL_LAN_HOST", lanHost.c_str(), 1);
            setenv("KEYDUEL_DUEL_ARGS", args.c_str(), 1);
            setenv("KEYDUEL_DUEL_REPORT", (s.home / "report.txt").c_str(), 1);
            setenv("KEYDUEL_DUEL_PACE", std::to_string(pace).c_str(), 1);
            setenv("KEYDUEL_DUEL_REMATCHES", std::to_string(rematches).c_str(), 1);
        });
        return s;
    }
    // Waits for the child's end, bounded; false (and the child killed) when it hangs.
    // `meanwhile` runs about every millisecond while it waits.
    bool finished(Side& s, const std::function<void()>& meanwhile = {}) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(HANG_SECONDS);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(s.pid, &status, WNOHANG) == s.pid)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (meanwhile) meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(meanwhile ? 1 : 50));
        }
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        return false;
    }
    // A duel of a fast typist, the host, and a slow one, the guest, each side started
    // with its options; both must agree that the fast one won.
    // With `rematches`, both answer "もう一戦" that many times: every battle is the fast one's,
    // and each side wrote a line for each.
    void duel(const std::string& hostArgs, const std::string& guestArgs, int rematches = 0) {
        Side host = start("host", hostArgs, 0.03, rematches);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Side guest = start("guest", guestArgs, 0.25, rematches);
        bool hostDone = finished(host), guestDone = finished(guest);
        EXPECT_TRUE(hostDone) << host.report();
        EXPECT_TRUE(guestDone) << guest.report();
        ASSERT_TRUE(hostDone && guestDone);
        expectTheSameBattle(host, guest);
        auto count = [](const std::string& text, const std::string& what) {
            size_t n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                ++n;
            return n;
        };
        const size_t battles = size_t(rematches) + 1;
        EXPECT_EQ(count(host.history(), "\tWIN\t"), battles) << host.history();
        EXPECT_EQ(count(guest.history(), "\tLOSE\t"), battles) << guest.history();
        EXPECT_EQ(count(host.report(), "rematch"), size_t(rematches));
        EXPECT_EQ(count(guest.report(), "rematch"), size_t(rematches));
    }
    // Both sides agree that the fast host won, with no message box, and each wrote its line.
    static void expectTheSameBattle(const Side& host, const Side& guest) {
        std::string hr = host.report(), gr = guest.report();
        // No message box on either side.
        EXPECT_EQ(hr.find("box\t"), std::string::npos) << hr;
        EXPECT_EQ(gr.find("box\t"), std::string::npos) << gr;
        // Each draws itself on the left: HP and rounds won, seen the same way round by both.
        // And both played as many exchanges.
        int h[5], g[5];
        ASSERT_NE(hr.find("end\t"), std::string::npos) << hr;
        ASSERT_NE(gr.find("end\t"), std::string::npos) << gr;
        ASSERT_EQ(std::sscanf(hr.c_str() + hr.find("end\t"), "end\t%d\t%d\t%d\t%d\t%d", &h[0],
                              &h[1], &h[2], &h[3], &h[4]),
                  5);
        ASSERT_EQ(std::sscanf(gr.c_str() + gr.find("end\t"), "end\t%d\t%d\t%d\t%d\t%d", &g[0],
                              &g[1], &g[2], &g[3], &g[4]),
                  5);
        EXPECT_EQ(h[4], g[4]);
        EXPECT_EQ(h[1], 0);
        EXPECT_GT(h[0], 0);
        EXPECT_EQ(g[0], h[1]);
        EXPECT_EQ(g[1], h[0]);
        EXPECT_EQ(h[2], 1); // the one round of the host's options
        EXPECT_EQ(h[3], 0);
        EXPECT_EQ(g[2], 0);
        EXPECT_EQ(g[3], 1);
        // The history lines: the other player's name and the result.
        std::string hh = host.history(), gh = guest.history();
        EXPECT_NE(hh.find("\t" + guest.name + "\t"), std::string::npos) << hh;
        EXPECT_NE(hh.find("\tWIN\t"), std::string::npos) << hh;
        EXPECT_NE(gh.find("\t" + host.name + "\t"), std::string::npos) << gh;
        EXPECT_NE(gh.find("\tLOSE\t"), std::string::npos) << gh;
    }
    static std::string port() { return std::to_string(FreeUdpPort()); }
};
} // namespace

TEST_F(DuelRun, ByAddress) {
    ASSERT_TRUE(DemoFolderWritten());
    std::string p = port();
    duel("--host " + p, "--join 127.0.0.1:" + p, 1); // and "もう一戦" once
}

TEST_F(DuelRun, ThroughTheLanList) {
    ASSERT_TRUE(DemoFolderWritten());
    duel("--host " + port(), "");
}

TEST_F(DuelRun, ThroughARelayByRoomCode) {
    ASSERT_TRUE(DemoFolderWritten());
    std::string relayPort = port();
    pid_t relay = fork();
    if (relay == 0) {
        std::string bin = std::string(KEYDUEL_BIN_DIR) + "/tools/relay/keyduel-relay";
        execl(bin.c_str(), "keyduel-relay", "--port", relayPort.c_str(), "--bind", "127.0.0.1",
              (char*)nullptr);
        _exit(127);
    }
    ASSERT_GT(relay, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string room = "--room K7Q2ZP --relay 127.0.0.1:" + relayPort;
    duel(room, room);
    kill(relay, SIGTERM);
    int status = 0;
    waitpid(relay, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(DuelRun, AGuestGoneInTheBattleIsToldOnceAndNothingIsWritten) {
    ASSERT_TRUE(DemoFolderWritten());
    std::string p = port();
    Side host = start("host", "--host " + p, 0.03);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Side guest = start("guest", "--join 127.0.0.1:" + p, 0.25);
    // The guest's game ends without a word once the battle's first words are on show.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (host.report().find("word\t") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(guest.pid, SIGKILL);
    int status = 0;
    waitpid(guest.pid, &status, 0);
    ASSERT_TRUE(finished(host)) << host.report();
    std::string hr = host.report();
    size_t box = hr.find("box\t通信が切れました");
    EXPECT_NE(box, std::string::npos) << hr;
    EXPECT_EQ(hr.find("box\t", box + 1), std::string::npos) << hr; // once, and nothing else
    EXPECT_EQ(host.history(), "");
}

namespace {
// The report's lines, each split at its tabs (its kind first).
std::vector<std::vector<std::string>> splitLines(const std::string& report) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (!f.empty()) out.push_back(f);
    }
    return out;
}
// The report's lines of one kind, the kind dropped.
std::vector<std::vector<std::string>> linesOf(const std::string& report, const std::string& kind) {
    std::vector<std::vector<std::string>> out;
    for (auto& f : splitLines(report))
        if (f[0] == kind) out.emplace_back(f.begin() + 1, f.end());
    return out;
}

// A duel as in DuelRun with the guest's link through the tests' forwarder (no delay, no loss),
// pumped while the test waits. 0.15 s after the host's screen has shown the words of the
// round's second exchange the way goes silent, both ways, for `outageSeconds`.
struct DuelOutage : DuelRun {
    Side host, guest;
    bool hostDone = false, guestDone = false, outageStarted = false;

    void duelWithOutage(double outageSeconds) {
        std::string p = port();
        host = start("host", "--host " + p, 0.03);
        Impair fwd(uint16_t(std::stoi(p)), 99);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        guest = start("guest", "--join 127.0.0.1:" + std::to_string(fwd.port()), 0.25);
        auto lastLook = std::chrono::steady_clock::now();
        auto meanwhile = [&] {
            fwd.pump();
            auto now = std::chrono::steady_clock::now();
            if (outageStarted || now - lastLook < std::chrono::milliseconds(20)) return;
            lastLook = now;
            auto words = linesOf(host.report(), "word");
            if (!words.empty() && words.back().size() >= 3 && std::stoi(words.back()[2]) >= 2) {
                fwd.outage(0.15, outageSeconds);
                outageStarted = true;
            }
        };
        hostDone = finished(host, meanwhile);
        guestDone = finished(guest, meanwhile);
    }
};

// The link's states as the children report them (int(NetState)).
const std::string CONNECTED = std::to_string(int(NetState::Connected));
const std::string RECONNECTING = std::to_string(int(NetState::Reconnecting));
} // namespace

// The way goes silent for 2.5 s in the middle of an exchange and comes back: each side sees
// its link drop and resume, the battle goes on from the same exchange with nothing decided
// while the link was down, and both end agreeing on the battle, with no message box.
TEST_F(DuelOutage, ABattleResumesWhereItWasWhenTheLinkComesBack) {
    ASSERT_TRUE(DemoFolderWritten());
    duelWithOutage(2.5);
    EXPECT_TRUE(outageStarted);
    EXPECT_TRUE(hostDone) << host.report();
    EXPECT_TRUE(guestDone) << guest.report();
    ASSERT_TRUE(hostDone && guestDone);
    // net and hp lines: the link's state, HP of each side, rounds won of each, the exchange
    // of the round, the time (and the own word). Each exchange's HP as it stood at its end.
    std::map<int, std::pair<std::string, std::string>> hpAfter[2];
    for (int side = 0; side <= 1; ++side) {
        std::string r = (side == 0 ? host : guest).report();
        SCOPED_TRACE(side == 0 ? "host" : "guest");
        // The longest time the link was down (a blip under load may come and go at once).
        std::vector<std::string> dropped, resumed, down;
        double longest = -1;
        int decidedWhileDown = 0, decidedInLongest = 0;
        for (const auto& f : splitLines(r)) {
            if (f.size() < 8 || (f[0] != "net" && f[0] != "hp")) continue;
            hpAfter[side][std::stoi(f[6])] = {f[2], f[3]};
            if (f[0] == "hp" && !down.empty()) ++decidedWhileDown;
            if (f[0] != "net") continue;
            if (f[1] == RECONNECTING && down.empty()) down = f, decidedWhileDown = 0;
            if (f[1] == CONNECTED && !down.empty()) {
                double lasted = std::stod(f[7]) - std::stod(down[7]);
                if (lasted > longest)
                    longest = lasted, dropped = down, resumed = f,
                    decidedInLongest = decidedWhileDown;
                down.clear();
            }
        }
        ASSERT_FALSE(dropped.empty()) << r;
        EXPECT_GT(longest, 0.5) << r; // the outage, not a blip
        // Nothing was decided while the link was down, and the battle came back in the same
        // exchange with the same stars (rounds won).
        EXPECT_EQ(decidedInLongest, 0) << r;
        for (size_t i = 4; i <= 6; ++i) EXPECT_EQ(dropped[i], resumed[i]) << i << "\n" << r;
        EXPECT_NE(dropped[6], "0") << r; // in the battle's exchanges, not before them
    }
    // Every exchange ended with the same HP on both screens (each draws itself on the left).
    EXPECT_EQ(hpAfter[0].size(), hpAfter[1].size());
    for (const auto& [turn, hp] : hpAfter[0]) {
        ASSERT_TRUE(hpAfter[1].count(turn)) << turn;
        EXPECT_EQ(hp.first, hpAfter[1][turn].second) << turn;
        EXPECT_EQ(hp.second, hpAfter[1][turn].first) << turn;
    }
    expectTheSameBattle(host, guest);
}

// The way goes silent for good in the middle of an exchange: each side tells its player
// "通信が切れました" once and nothing else, goes back to the lobby, and writes no history line
// for the battle it could not finish.
TEST_F(DuelOutage, ALinkThatStaysAwayIsToldOnceOnBothSidesAndNothingIsWritten) {
    ASSERT_TRUE(DemoFolderWritten());
    duelWithOutage(60);
    EXPECT_TRUE(outageStarted);
    EXPECT_TRUE(hostDone) << host.report();
    EXPECT_TRUE(guestDone) << guest.report();
    for (const Side* s : {&host, &guest}) {
        std::string r = s->report();
        SCOPED_TRACE(s == &host ? "host" : "guest");
        auto boxes = linesOf(r, "box");
        ASSERT_EQ(boxes.size(), 1u) << r;
        EXPECT_EQ(boxes[0][0], "通信が切れました") << r;
        // Back in the lobby after the box.
        size_t box = r.find("box\t"), lobby = r.find("lobby\n");
        EXPECT_NE(lobby, std::string::npos) << r;
        EXPECT_GT(lobby, box) << r;
        EXPECT_FALSE(linesOf(r, "word").empty()) << r; // lost in the battle, not before it
        EXPECT_EQ(s->history(), "");
    }
}
