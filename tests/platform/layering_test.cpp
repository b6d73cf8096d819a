// Only platform/ knows Qt and SDL: the program's sources include platform headers, never a
// toolkit or sound-library header, and never the seams that only tests may use. The demo
// generator (tools/mkdemo) is a build tool that draws with the toolkit and is left out.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// An include of a Qt header (<QImage>, <QtCore/QString>, <qglobal.h>) or an SDL header
// (<SDL.h>, <SDL_mixer.h>, <SDL2/SDL.h>), in either bracket style.
const std::regex
    HOST_INCLUDE(R"(^\s*#\s*include\s*[<"](Q\w*|qt\w*|q\w+\.h|SDL\w*(\.h)?|SDL2/[^>"]*)[>"/])");
// Headers that only platform/ itself or tests may include.
const std::regex
    SEAM_INCLUDE(R"(^\s*#\s*include\s*["<]platform/(TestSeams|SurfaceImage|FormsHost)\.h[">])");

bool isSource(const fs::path& p) {
    std::string e = p.extension().string();
    return e == ".cpp" || e == ".h";
}

// "file:line: text" of every line of the folder's sources that matches.
std::vector<std::string> offenders(const fs::path& folder, const std::regex& rule,
                                   const std::string& except = "") {
    std::vector<std::string> out;
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        std::string rel = fs::relative(entry.path(), KEYDUEL_SOURCE_DIR).string();
        if (!except.empty() && rel.rfind(except, 0) == 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, rule))
                out.push_back(rel + ":" + std::to_string(n) + ": " + line);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += "\n  " + l;
    return s;
}
} // namespace

TEST(Layering, TheRuleSeesEveryFormOfAHostInclude) {
    struct Case {
        const char* line;
        bool host;
    };
    const Case cases[] = {
        {"#include <QImage>", true},
        {"  #  include <QtCore/QString>", true},
        {"#include <qglobal.h>", true},
        {"#include <SDL.h>", true},
        {"#include <SDL_mixer.h>", true},
        {"#include <SDL2/SDL_mixer.h>", true},
        {"#include \"SDL.h\"", true},
        {"#include \"platform/Forms.h\"", false},
        {"#include <queue>", false},
        {"#include <string>", false},
        {"// #include <QImage> in a comment", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::regex_search(c.line, HOST_INCLUDE), c.host) << c.line;
    EXPECT_TRUE(std::regex_search("#include \"platform/TestSeams.h\"", SEAM_INCLUDE));
    EXPECT_FALSE(std::regex_search("#include \"platform/Forms.h\"", SEAM_INCLUDE));
}

TEST(Layering, ProgramCodeIncludesNeitherQtNorSdlNorTheTestSeams) {
    const fs::path root = KEYDUEL_SOURCE_DIR;
    for (const char* folder : {"common", "game", "datatool"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(fs::is_directory(root / folder));
        auto host = offenders(root / folder, HOST_INCLUDE);
        EXPECT_TRUE(host.empty()) << "Qt or SDL outside platform/:" << joined(host);
        auto seams = offenders(root / folder, SEAM_INCLUDE);
        EXPECT_TRUE(seams.empty()) << "a test seam in program code:" << joined(seams);
    }
}

// The test program drives the program through platform headers only; the generator's
// tests look at its drawings with the toolkit, as the generator itself does.
TEST(Layering, TestsIncludeNeitherQtNorSdlOutsideTheGeneratorsTests) {
    auto host = offenders(fs::path(KEYDUEL_SOURCE_DIR) / "tests", HOST_INCLUDE, "tests/mkdemo/");
    EXPECT_TRUE(host.empty()) << "Qt or SDL in the tests:" << joined(host);
}

// Includes point downwards: each folder of the program may include the folders of its row
// and nothing else. A file belongs to the longest folder of the table its path starts with,
// and so does the header it includes.
namespace {
struct Row {
    const char* folder;
    std::vector<std::string> may;
};
// platform/ and common/ at the bottom; then the game's core (its state, start-up files and
// main window), data and media; then the typing and the scripts; the screens; the battle and
// the course; the duel and the practice; the settings and statistics windows; and the top of
// the game (mode loop, command line, checker) above them all.
const std::vector<Row> DIRECTION = {
    {"platform", {"platform"}},
    {"common", {"platform", "common"}},
    {"net", {"platform", "net"}},
    {"game/core", {"platform", "common", "game/core"}},
    {"game/data", {"platform", "common", "game/core", "game/data"}},
    {"game/media", {"platform", "common", "game/core", "game/data", "game/media"}},
    {"game/typing", {"platform", "common", "game/core", "game/data", "game/typing"}},
    {"game/script", {"platform", "common", "game/core", "game/data", "game/media", "game/script"}},
    {"game/screens",
     {"platform", "common", "game/core", "game/data", "game/media", "game/script", "game/screens"}},
    {"game/battle",
     {"platform", "common", "game/core", "game/data", "game/media", "game/script", "game/typing",
      "game/screens", "game/battle"}},
    {"game/duel",
     {"platform", "common", "net", "game/core", "game/data", "game/media", "game/script",
      "game/typing", "game/screens", "game/battle", "game/duel"}},
    {"game/practice",
     {"platform", "common", "game/core", "game/data", "game/media", "game/script", "game/typing",
      "game/screens", "game/battle", "game/practice"}},
    {"game/windows",
     {"platform", "common", "game/core", "game/data", "game/media", "game/script", "game/typing",
      "game/screens", "game/battle", "game/practice", "game/windows"}},
    {"game/top",
     {"platform", "common", "game/core", "game/data", "game/media", "game/script", "game/typing",
      "game/screens", "game/battle", "game/duel", "game/practice", "game/windows", "game/top"}},
    {"datatool", {"platform", "common", "datatool"}},
    {"tools/relay", {"platform", "common", "net", "tools/relay"}},
};

// Upward includes the tree still has, each by file and the folder it reaches up to: none, a
// lower file calls up through a hook. A new entry needs a reason; one no longer needed fails
// the test too.
struct Exception {
    const char* file;
    const char* reaches;
};
const std::vector<Exception> TODAYS_EXCEPTIONS = {};

const Row* rowOf(const std::string& path) {
    const Row* best = nullptr;
    size_t bestLen = 0;
    for (const Row& r : DIRECTION) {
        std::string f = std::string(r.folder) + "/";
        if (path.rfind(f, 0) == 0 && f.size() > bestLen) best = &r, bestLen = f.size();
    }
    return best;
}

bool mayInclude(const std::string& file, const std::string& header) {
    const Row* from = rowOf(file);
    const Row* to = rowOf(header);
    if (!from || !to) return false;
    for (const std::string& f : from->may)
        if (f == to->folder) return true;
    return false;
}

const std::regex QUOTED_INCLUDE(R"re(^\s*#\s*include\s*"([^"]+)")re");

struct Upward {
    std::string where; // file:line: the include
    std::string file;
    std::string reaches;
};

// Every #include "..." of the program's sources that goes against the table.
std::vector<Upward> upwardIncludes() {
    const fs::path root = KEYDUEL_SOURCE_DIR;
    std::vector<Upward> out;
    for (const Row& r : DIRECTION) {
        if (!fs::is_directory(root / r.folder)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root / r.folder)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            std::string rel = fs::relative(entry.path(), root).string();
            if (rowOf(rel) != &r) continue; // a deeper row of the table has it
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            for (int n = 1; std::getline(in, line); ++n) {
                if (!std::regex_search(line, m, QUOTED_INCLUDE) || mayInclude(rel, m[1])) continue;
                const Row* to = rowOf(m[1]);
                out.push_back({rel + ":" + std::to_string(n) + ": " + line, rel,
                               to ? to->folder : "(a folder not in the table)"});
            }
        }
    }
    return out;
}
} // namespace

TEST(Layering, TheDirectionTableAllowsDownwardIncludesOnly) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    const Case cases[] = {
        {"game/data/TYPE_CHRDATA.cpp", "game/core/TYPE_MAIN_State.h", true},
        {"game/data/TYPE_CHRDATA.cpp", "game/battle/modCOURSE.h", false},
        {"game/media/modGRAPHIC.cpp", "game/top/TYPE_MAIN.h", false},
        {"game/battle/modCOURSE.cpp", "game/screens/TYPE_CHRSELECT.h", true},
        {"game/screens/modTitle.cpp", "game/battle/TYPE_BATTLE.h", false},
        {"game/typing/modROMAJI.cpp", "game/battle/TYPE_BATTLE.h", false},
        {"game/top/TYPE_MAIN.cpp", "game/battle/modCOURSE.h", true},
        {"game/top/TYPE_MAIN.cpp", "game/windows/frmSETTINGS.h", true},
        {"game/windows/frmSTATS.cpp", "game/typing/modSTATS.h", true},
        {"game/core/frmMAIN.cpp", "game/windows/frmSTATS.h", false},
        {"game/screens/modOption.cpp", "game/windows/frmSETTINGS.h", false},
        {"common/modCOMMON.cpp", "game/core/TYPE_MAIN_State.h", false},
        {"common/modCOMMON.cpp", "platform/Forms.h", true},
        {"platform/Forms.cpp", "common/modCOMMON.h", false},
        {"datatool/modUTL.cpp", "common/modDATAPATH.h", true},
        {"datatool/modUTL.cpp", "game/core/TYPE_MAIN_State.h", false},
        {"game/data/TYPE_CHRDATA.cpp", "elsewhere/Thing.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayInclude(c.file, c.header), c.allowed) << c.file << " includes " << c.header;
}

TEST(Layering, IncludesPointDownwardsOnly) {
    std::vector<std::string> against;
    std::vector<bool> used(TODAYS_EXCEPTIONS.size(), false);
    for (const Upward& u : upwardIncludes()) {
        bool excepted = false;
        for (size_t i = 0; i < TODAYS_EXCEPTIONS.size(); ++i)
            if (u.file == TODAYS_EXCEPTIONS[i].file && u.reaches == TODAYS_EXCEPTIONS[i].reaches)
                excepted = used[i] = true;
        if (!excepted) against.push_back(u.where + "  (reaches up to " + u.reaches + ")");
    }
    EXPECT_TRUE(against.empty()) << "includes against the direction table:" << joined(against);
    std::vector<std::string> stale;
    for (size_t i = 0; i < TODAYS_EXCEPTIONS.size(); ++i)
        if (!used[i])
            stale.push_back(std::string(TODAYS_EXCEPTIONS[i].file) + " -> " +
                            TODAYS_EXCEPTIONS[i].reaches);
    EXPECT_TRUE(stale.empty()) << "exceptions no longer needed (remove them):" << joined(stale);
}
