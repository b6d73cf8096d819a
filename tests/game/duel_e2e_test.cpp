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
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
// without them it goes from the title through the lobby's LAN list to the host named "host".
TEST_CHILD(DuelPlayer) {
    const char* name = std::getenv("KEYDUEL_DUEL_NAME");
    const char* args = std::getenv("KEYDUEL_DUEL_ARGS");
    const char* report = std::getenv("KEYDUEL_DUEL_REPORT");
    const char* pace = std::getenv("KEYDUEL_DUEL_PACE");
    const char* home = std::getenv("KEYDUEL_DUEL_HOME");
    if (!(name && args && report && pace && home)) return 2;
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
        if (!frmMAIN || ended) return;
        double now = SteadySeconds();
        if (gnMode == MODE_DUEL) dueled = true;
        if (dueled && gnMode == MODE_TITLE) {
            ended = true;
            appendLine(reportFile,
                       "end\t" + std::to_string(gnHP(0)) + "\t" + std::to_string(gnHP(1)) + "\t" +
                           std::to_string(gnRoundWin(0)) + "\t" + std::to_string(gnRoundWin(1)));
            gnMode = MODE_END;
            return;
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
            if (shown != word || m.txtINPUT(0).Text().empty()) {
                if (shown != word)
                    appendLine(reportFile,
                               "word\t" + shown + "\t" + std::to_string(NetNowMicros()));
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
        // after the battle is answered "もどる".
        if (now < nextEnter) return;
        nextEnter = now + 0.5;
        auto row = [&m](const std::string& caption) -> int16_t {
            for (int16_t i = 0; i <= 9 && m.lblPIC.Exists(i); ++i)
                if (m.lblPIC(i).Visible() && m.lblPIC(i).Caption() == caption) return i;
            return -1;
        };
        static bool joined = false;
        if (m.PIC(0).Visible()) {
            if (viaLan && !joined && row("ネット対戦") >= 0) {
                gnMouseIndex = row("ネット対戦");
            } else if (viaLan && !joined && row("LANのホストに参加") >= 0) {
                gnMouseIndex = row("LANのホストに参加");
            } else if (viaLan && !joined && row("もどる") >= 0 && row("ホストになる") < 0 &&
                       row("もう一戦") < 0) {
                // The LAN list: the host once it is heard.
                if (row("host") < 0) return;
                gnMouseIndex = row("host");
                joined = true;
            } else if (row("もどる") >= 0) {
                gnMouseIndex = row("もどる");
            }
        }
        SimulateKeyDown(m.form, KEY_RETURN);
        SimulateKeyUp(m.form, KEY_RETURN);
    };
    player.SetEnabled(true);
    Main(); // ends the process through EndProgram
    return 0;
}

namespace {
struct Side {
    pid_t pid = 0;
    fs::path home;
    std::string report() const { return readAll(home / "report.txt"); }
    std::string history() const { return readAll(home / "data/keyduel/history.tsv"); }
};

struct DuelRun : GameTest {
    TempDir root;
    Side start(const std::string& name, const std::string& args, double pace) {
        Side s;
        s.home = root.path / name;
        fs::create_directories(s.home / "config");
        fs::create_directories(s.home / "data");
        s.pid = StartTestChild("DuelPlayer", [&] {
            setenv("KEYDUEL_DUEL_HOME", s.home.c_str(), 1);
            setenv("KEYDUEL_DUEL_NAME", name.c_str(), 1);
            setenv("KEYDUEL_DUEL_ARGS", args.c_str(), 1);
            setenv("KEYDUEL_DUEL_REPORT", (s.home / "report.txt").c_str(), 1);
            setenv("KEYDUEL_DUEL_PACE", std::to_string(pace).c_str(), 1);
        });
        return s;
    }
    // Waits for the child's end, bounded; false (and the child killed) when it hangs.
    bool finished(Side& s) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(HANG_SECONDS);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(s.pid, &status, WNOHANG) == s.pid)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
        return false;
    }
    // A duel of a fast typist named "host" and a slow one named "guest", each side started
    // with its options; both must agree that the fast one won.
    void duel(const std::string& hostArgs, const std::string& guestArgs) {
        Side host = start("host", hostArgs, 0.03);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Side guest = start("guest", guestArgs, 0.25);
        bool hostDone = finished(host), guestDone = finished(guest);
        std::string hr = host.report(), gr = guest.report();
        EXPECT_TRUE(hostDone) << hr;
        EXPECT_TRUE(guestDone) << gr;
        ASSERT_TRUE(hostDone && guestDone);
        // No message box on either side.
        EXPECT_EQ(hr.find("box\t"), std::string::npos) << hr;
        EXPECT_EQ(gr.find("box\t"), std::string::npos) << gr;
        // Each draws itself on the left: HP and rounds won, seen the same way round by both.
        int h[4], g[4];
        ASSERT_NE(hr.find("end\t"), std::string::npos) << hr;
        ASSERT_NE(gr.find("end\t"), std::string::npos) << gr;
        ASSERT_EQ(std::sscanf(hr.c_str() + hr.find("end\t"), "end\t%d\t%d\t%d\t%d", &h[0], &h[1],
                              &h[2], &h[3]),
                  4);
        ASSERT_EQ(std::sscanf(gr.c_str() + gr.find("end\t"), "end\t%d\t%d\t%d\t%d", &g[0], &g[1],
                              &g[2], &g[3]),
                  4);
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
        EXPECT_NE(hh.find("\tguest\t"), std::string::npos) << hh;
        EXPECT_NE(hh.find("\tWIN\t"), std::string::npos) << hh;
        EXPECT_NE(gh.find("\thost\t"), std::string::npos) << gh;
        EXPECT_NE(gh.find("\tLOSE\t"), std::string::npos) << gh;
    }
    // A port of the loopback for this run.
    static std::string port(int k) { return std::to_string(46000 + (getpid() * 3 + k) % 1500); }
};
} // namespace

TEST_F(DuelRun, ByAddress) {
    ASSERT_TRUE(DemoFolderWritten());
    std::string p = port(0);
    duel("--host " + p, "--join 127.0.0.1:" + p);
}

TEST_F(DuelRun, ThroughTheLanList) {
    ASSERT_TRUE(DemoFolderWritten());
    duel("--host " + port(1), "");
}

TEST_F(DuelRun, ThroughARelayByRoomCode) {
    ASSERT_TRUE(DemoFolderWritten());
    std::string relayPort = port(2);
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
    std::string p = port(3);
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
