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
const std::regex SEAM_INCLUDE(R"(^\s*#\s*include\s*["<]platform/(TestSeams|SurfaceImage)\.h[">])");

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
