// The game on a damaged copy of the demo data folder: each chosen file in turn deleted,
// cut to half its size, or replaced by garbage of the same size. For each case a child
// process starts the game under a fast clock and plays the start, the title, the one-player
// course (its story scene and a battle) with a scripted player that presses Enter, then
// ends the game. Nothing may crash or hang, every message box names the damaged file and
// appears once, and the settings and flag files are whole afterwards.
//
// The suite takes the first file of each kind (CHR00.TXT for the character files, BG00.BMP
// for the backgrounds ...); KEYDUEL_DAMAGED_ALL=1 takes every file of the folder.
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/core/frmMAIN.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/TestSeams.h"
#include "tests/ChildProcess.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The child's clock runs this much faster than real time.
constexpr double CHILD_TIME_SCALE = 20;
// How long the child plays, in real seconds (CHILD_TIME_SCALE times as long on its clock).
constexpr double PLAY_SECONDS = 3.0;
// A child still running this long after its start has hung.
constexpr double HANG_SECONDS = 40.0;

void appendLine(const std::string& file, const std::string& line) {
    std::ofstream(file, std::ios::app | std::ios::binary) << line << "\n";
}
} // namespace

// The child: the whole game as main() runs it, with every message box written to the report
// file and answered, every modal window closed at once, and a player who presses Enter.
TEST_CHILD(DamagedFolderPlay) {
    const char* report = std::getenv("KEYDUEL_DAMAGED_REPORT");
    const char* config = std::getenv("KEYDUEL_DAMAGED_CONFIG");
    const char* data = std::getenv("KEYDUEL_DAMAGED_DATA");
    if (!(report && config && data)) return 2;
    SetTimeScale(CHILD_TIME_SCALE);
    setenv("XDG_CONFIG_HOME", config, 1);
    SaveDataPath(data);
    static std::string reportFile = report;
    SetMsgBoxResponder([](const MsgBoxCall& c) {
        std::string text = c.text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        appendLine(reportFile, "box\t" + c.title + "\t" + text);
        return int((c.style & 0xF) == MB_YESNO ? MR_YES : MR_OK);
    });
    SetModalResponder([](Form&) {});
    SetAppTitle("KEYDUEL");

    static std::set<int> modes;
    static double start = SteadySeconds();
    static Timer player(25);
    player.onTimer = [] {
        modes.insert(gnMode);
        double t = SteadySeconds() - start;
        static bool ending = false;
        if (ending) return;
        if (t > PLAY_SECONDS * CHILD_TIME_SCALE) {
            ending = true;
            std::string seen;
            for (int m : modes) seen += " " + std::to_string(m);
            appendLine(reportFile, "modes" + seen);
            gnMode = MODE_END;
            return;
        }
        if (!frmMAIN) return;
        // A press every game second and a half: the title's first line, the character
        // select, the story's pages and every prompt.
        static int presses = 0;
        int due = int(t / 1.5);
        if (due > presses) {
            presses = due;
            if (gnMode == MODE_TITLE) gnMouseIndex = 0;
            SimulateKeyDown(frmMAIN->form, KEY_RETURN);
            SimulateKeyUp(frmMAIN->form, KEY_RETURN);
        }
    };
    player.SetEnabled(true);
    Main(); // ends the process through EndProgram
    return 0;
}

namespace {
struct Case {
    std::string file; // relative to the data folder, with "/"
    std::string damage;
};

struct Outcome {
    bool finished = false; // ended by itself, status 0
    std::string how;       // otherwise: the signal, status or "hang"
    std::vector<std::string> boxes;
    std::string modes;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first file of each kind (digits stand for any digits) in name order, or every file.
std::vector<std::string> chosenFiles(const fs::path& demo, bool all) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(demo))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), demo).string());
    std::sort(files.begin(), files.end());
    if (all) return files;
    std::vector<std::string> chosen;
    std::set<std::string> kinds;
    for (const std::string& f : files) {
        std::string kind = std::regex_replace(f, std::regex("[0-9]+"), "#");
        // The word files have names of their own and the battle draws one of them at random:
        // they are damaged together, as one case.
        if (f.rfind("TEXT/", 0) == 0) kind = "TEXT";
        if (kinds.insert(kind).second) chosen.push_back(kind == "TEXT" ? "TEXT" : f);
    }
    return chosen;
}

void damage(const fs::path& file, const std::string& how, std::mt19937& rng) {
    if (fs::is_directory(file)) {
        for (const auto& e : fs::directory_iterator(file)) damage(e.path(), how, rng);
        return;
    }
    std::string bytes = readAll(file);
    if (how == "deleted") {
        fs::remove(file);
    } else if (how == "half") {
        fs::resize_file(file, bytes.size() / 2);
    } else {
        for (char& c : bytes) c = char(rng() & 0xFF);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
}

struct Child {
    pid_t pid = 0;
    Case c;
    fs::path root;
    std::chrono::steady_clock::time_point started;
};

Child startChild(const fs::path& demo, const Case& c, const fs::path& root, std::mt19937& rng) {
    fs::create_directories(root / "config");
    fs::copy(demo, root / "data", fs::copy_options::recursive);
    if (!c.file.empty()) damage(root / "data" / c.file, c.damage, rng);
    Child ch{0, c, root, std::chrono::steady_clock::now()};
    ch.pid = StartTestChild("DamagedFolderPlay", [&] {
        setenv("KEYDUEL_DAMAGED_REPORT", (root / "report.txt").c_str(), 1);
        setenv("KEYDUEL_DAMAGED_CONFIG", (root / "config").c_str(), 1);
        setenv("KEYDUEL_DAMAGED_DATA", (root / "data").c_str(), 1);
        int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
    });
    return ch;
}

// Waits for the child (killing it once it has hung) and reads its report.
Outcome finishChild(const Child& ch) {
    Outcome o;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(ch.pid, &status, WNOHANG);
        if (r == ch.pid) break;
        std::chrono::duration<double> age = std::chrono::steady_clock::now() - ch.started;
        if (age.count() > HANG_SECONDS) {
            kill(ch.pid, SIGKILL);
            waitpid(ch.pid, &status, 0);
            o.how = "hang";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (o.how.empty()) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            o.finished = true;
        else if (WIFSIGNALED(status))
            o.how = "signal " + std::to_string(WTERMSIG(status));
        else
            o.how = "status " + std::to_string(WEXITSTATUS(status));
    }
    std::istringstream report(readAll(ch.root / "report.txt"));
    for (std::string line; std::getline(report, line);) {
        if (line.rfind("box\t", 0) == 0) o.boxes.push_back(line.substr(4));
        if (line.rfind("modes", 0) == 0) o.modes = line.substr(5);
    }
    return o;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The settings file is whole (its closing END is there) and the flag file holds its three
// records, where they were written.
void expectSavesWhole(const Child& ch, const std::string& label) {
    fs::path win = ch.root / "config" / "keyduel";
    // A game that ended before it wrote them (no data folder) leaves neither.
    if (fs::exists(win / "QUELVAVUZO2.TXT")) {
        std::string setting = readAll(win / "QUELVAVUZO2.TXT");
        EXPECT_TRUE(setting.size() >= 5 && setting.compare(setting.size() - 5, 5, "END\r\n") == 0)
            << label << ": settings file torn (" << setting.size() << " bytes)";
    }
    std::error_code ec;
    if (fs::exists(win / "TYPEDATA2.TXT")) {
        EXPECT_GE(fs::file_size(win / "TYPEDATA2.TXT", ec), 3u * 1026 * 2)
            << label << ": flag file torn";
    }
}
} // namespace

struct DamagedFolder : GameTest {};

TEST_F(DamagedFolder, EachDamagedFileIsReportedOnceByNameAndNothingCrashes) {
    const fs::path demo = KEYDUEL_DEMO_DIR;
    ASSERT_TRUE(DemoFolderWritten());
    const char* allEnv = std::getenv("KEYDUEL_DAMAGED_ALL");
    bool all = allEnv && std::string(allEnv) == "1";

    std::vector<Case> cases{{"", "intact"}};
    for (const std::string& f : chosenFiles(demo, all))
        for (const char* how : {"deleted", "half", "garbage"}) cases.push_back({f, how});

    TempDir tmp;
    std::mt19937 rng(18);
    // The children mostly wait on the fast clock: two to a core.
    const size_t parallel = std::max(4u, std::min(8u, 2 * std::thread::hardware_concurrency()));
    std::vector<Child> running;
    size_t next = 0, done = 0;
    std::map<std::string, int> boxesByCase;
    auto reap = [&](const Child& ch) {
        Outcome o = finishChild(ch);
        std::string label = ch.c.file.empty() ? "intact folder" : ch.c.file + " " + ch.c.damage;
        done += 1;
        // The project list deleted or spoilt leaves no data folder: the game asks for one
        // (the dialogue is closed unanswered) and ends at once, which is right.
        EXPECT_TRUE(o.finished) << label << ": " << o.how;
        std::set<std::string> seen;
        std::string name = upper(fs::path(ch.c.file).filename().string());
        if (name == "TEXT") name = "/TEXT";
        const std::string folder = upper((ch.root / "data").string());
        // Every box names a file of the folder: the damaged one, or what the game looked for
        // in its place (the music of a character it could not read). Once the damaged file
        // has been named, what follows from it (a label its lost lines held) may come
        // without a name. Without a usable project list the folder is no data folder (the
        // game asks for one) or has no project: the first box says so, and what cannot load
        // without a project may follow.
        bool projectList = name == "PROJVAVUZO2.TXT";
        // The battle names a word file with lines that are not Shift_JIS once, reads the rest
        // silently and reports each word it cannot draw, at every exchange, as the game always
        // has: for them only crashes, hangs and the saved files are checked here.
        bool wordFiles = name == "/TEXT";
        bool named = false;
        for (size_t i = 0; i < o.boxes.size() && !wordFiles; ++i) {
            const std::string& box = o.boxes[i];
            EXPECT_TRUE(seen.insert(box).second) << label << ": reported twice: " << box;
            bool names = upper(box).find(name) != std::string::npos;
            if (ch.c.file.empty()) {
                ADD_FAILURE() << label << ": unexpected message box: " << box;
            } else if (projectList) {
                if (i == 0) {
                    EXPECT_TRUE(names || box.find("データフォルダの登録") != std::string::npos)
                        << label << ": " << box;
                }
            } else {
                EXPECT_TRUE(named || upper(box).find(folder) != std::string::npos)
                    << label << ": a box that names no file: " << box;
            }
            named = named || names;
        }
        if (ch.c.file.empty()) {
            EXPECT_NE(o.modes.find(std::to_string(MODE_COURSE)), std::string::npos)
                << "the intact folder never reached the course: modes" << o.modes;
        }
        boxesByCase[label] = int(o.boxes.size());
        expectSavesWhole(ch, label);
        std::error_code ec;
        fs::remove_all(ch.root, ec);
    };
    while (next < cases.size() || !running.empty()) {
        while (next < cases.size() && running.size() < parallel) {
            running.push_back(startChild(demo, cases[next], tmp.path / std::to_string(next), rng));
            next += 1;
        }
        reap(running.front());
        running.erase(running.begin());
    }
    int reported = 0;
    for (const auto& [label, n] : boxesByCase) reported += n > 0;
    std::printf("damaged-folder cases run: %zu (%s), cases with a message box: %d\n", done,
                all ? "every file" : "first file of each kind", reported);
}
