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
// chooses "もどる"; back at the title it ends the game.
TEST_CHILD(DuelPlayer) {
    const char* role = std::getenv("KEYDUEL_DUEL_ROLE");
    const char* target = std::getenv("KEYDUEL_DUEL_TARGET");
    const char* report = std::getenv("KEYDUEL_DUEL_REPORT");
    const char* pace = std::getenv("KEYDUEL_DUEL_PACE");
    const char* home = std::getenv("KEYDUEL_DUEL_HOME");
    if (!(role && target && report && pace && home)) return 2;
    // The test program gave the child settings of its own: this side's homes instead.
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    SaveDataPath(KEYDUEL_DEMO_DIR);
    SaveExtraSetting("Duel", "Name", role);
    SaveExtraSetting("Duel", "Discovery", "127.255.255.255");
    std::vector<std::string> words = {"keyduel", std::string(role) == "host" ? "--host" : "--join",
                                      target};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    if (ParseDuelArg(int(argv.size()), argv.data(), 1, gtDuelStart, error) != 2) return 3;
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
        if (m.PIC(0).Visible())
            for (int16_t i = 0; i <= 5 && m.lblPIC.Exists(i); ++i)
                if (m.lblPIC(i).Visible() && m.lblPIC(i).Caption() == "もどる") gnMouseIndex = i;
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
    Side start(const std::string& role, const std::string& target, double pace) {
        Side s;
        s.home = root.path / role;
        fs::create_directories(s.home / "config");
        fs::create_directories(s.home / "data");
        s.pid = StartTestChild("DuelPlayer", [&] {
            setenv("KEYDUEL_DUEL_HOME", s.home.c_str(), 1);
            setenv("KEYDUEL_DUEL_ROLE", role.c_str(), 1);
            setenv("KEYDUEL_DUEL_TARGET", target.c_str(), 1);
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
};

} // namespace

TEST_F(DuelRun, HostAndGuestDuelByAddressAndAgree) {
    ASSERT_TRUE(DemoFolderWritten());
    // A free port of the loopback for the host.
    const std::string port = std::to_string(47000 + getpid() % 1000);
    Side host = start("host", port, 0.03);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Side guest = start("guest", "127.0.0.1:" + port, 0.2);
    bool hostDone = finished(host), guestDone = finished(guest);
    std::string hr = host.report(), gr = guest.report();
    EXPECT_TRUE(hostDone) << hr;
    EXPECT_TRUE(guestDone) << gr;
    ASSERT_TRUE(hostDone && guestDone);
    // No message box on either side.
    EXPECT_EQ(hr.find("box\t"), std::string::npos) << hr;
    EXPECT_EQ(gr.find("box\t"), std::string::npos) << gr;
    // The faster host won: its HP full side and the guest's at 0, seen the same way round by
    // each (each draws itself on the left).
    ASSERT_NE(hr.find("end\t"), std::string::npos) << hr;
    std::string hostEnd = hr.substr(hr.find("end\t")), guestEnd = gr.substr(gr.find("end\t"));
    int hHP0, hHP1, hWin0, hWin1, gHP0, gHP1, gWin0, gWin1;
    ASSERT_EQ(std::sscanf(hostEnd.c_str(), "end\t%d\t%d\t%d\t%d", &hHP0, &hHP1, &hWin0, &hWin1), 4);
    ASSERT_EQ(std::sscanf(guestEnd.c_str(), "end\t%d\t%d\t%d\t%d", &gHP0, &gHP1, &gWin0, &gWin1),
              4);
    EXPECT_EQ(hHP1, 0);
    EXPECT_GT(hHP0, 0);
    EXPECT_EQ(gHP0, hHP1);
    EXPECT_EQ(gHP1, hHP0);
    EXPECT_GE(hWin0, 1);
    EXPECT_EQ(hWin1, 0);
    EXPECT_EQ(gWin0, 0);
    EXPECT_EQ(gWin1, hWin0);
    // The history lines: the other player's name and the result.
    std::string hh = host.history(), gh = guest.history();
    EXPECT_NE(hh.find("\tguest\t"), std::string::npos) << hh;
    EXPECT_NE(hh.find("\tWIN\t"), std::string::npos) << hh;
    EXPECT_NE(gh.find("\thost\t"), std::string::npos) << gh;
    EXPECT_NE(gh.find("\tLOSE\t"), std::string::npos) << gh;
}
