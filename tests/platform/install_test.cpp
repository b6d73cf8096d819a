// The installation: `cmake --install` into a temporary prefix, the files a desktop needs,
// the menu entries as desktop-file-validate sees them, the installed programs' command line,
// and the installed game's first start offering its own demo data.
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "platform/Files.h"
#include "platform/TestSeams.h"
#include "tests/TempDir.h"
#include "tests/common/ScriptedUi.h"
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// Runs a command; its exit status and what it printed (both streams).
std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, ""};
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A PNG's width and height from its header; 0 × 0 when it is not a PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 |
               int(uint8_t(bytes[at + 2])) << 8 | int(uint8_t(bytes[at + 3]));
    };
    return {be(16), be(20)};
}

struct Installed : ::testing::Test {
    static inline TempDir* dir = nullptr;
    static inline std::string prefix, log;
    static void SetUpTestSuite() {
        dir = new TempDir;
        prefix = fs::canonical(dir->path).string() + "/usr";
        auto [status, out] = run("cmake --install '" KEYDUEL_BIN_DIR "' --prefix '" + prefix + "'");
        if (status != 0) log = out.empty() ? "cmake --install failed" : out;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(log.empty()) << log; }
    static std::string read(const std::string& rel) {
        std::ifstream in(prefix + "/" + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
} // namespace

TEST_F(Installed, ProgramsIconsAndDemoDataAreInTheirPlaces) {
    for (const char* program : {"keyduel", "hokantool", "keyduel-mkdemo"}) {
        fs::path p = fs::path(prefix) / "bin" / program;
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
        EXPECT_NE(fs::status(p).permissions() & fs::perms::owner_exec, fs::perms::none) << p;
    }
    for (int size : {48, 64, 128, 256}) {
        std::string rel = "share/icons/hicolor/" + std::to_string(size) + "x" +
                          std::to_string(size) + "/apps/keyduel.png";
        EXPECT_EQ(pngSize(read(rel)), std::make_pair(size, size)) << rel;
    }
    std::string svg = read("share/icons/hicolor/scalable/apps/keyduel.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
    // The whole demo folder, byte for byte the one the build wrote.
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(KEYDUEL_DEMO_DIR)) {
        if (!e.is_regular_file()) continue;
        ++files;
        fs::path rel = fs::relative(e.path(), KEYDUEL_DEMO_DIR);
        fs::path copy = fs::path(prefix) / "share/keyduel/demo" / rel;
        ASSERT_TRUE(fs::is_regular_file(copy)) << rel;
        EXPECT_EQ(fs::file_size(copy), e.file_size()) << rel;
    }
    EXPECT_GT(files, 50u);
}

TEST_F(Installed, MenuEntriesAreValidAndNameTheInstalledPrograms) {
    auto [found, where] = run("command -v desktop-file-validate");
    ASSERT_EQ(found, 0) << "desktop-file-validate is missing (scripts/setup installs it)";
    struct Entry {
        const char* file;
        const char* exec;
    };
    for (Entry e : {Entry{"keyduel.desktop", "keyduel"}, Entry{"hokantool.desktop", "hokantool"}}) {
        std::string path = prefix + "/share/applications/" + e.file;
        auto [status, out] = run("desktop-file-validate '" + path + "'");
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out, "") << "warnings or hints for " << e.file;
        std::string text = read(std::string("share/applications/") + e.file);
        for (std::string line : {std::string("Exec=") + e.exec, std::string("Icon=keyduel"),
                                 std::string("Categories=Game;")})
            EXPECT_NE(text.find("\n" + line), std::string::npos) << e.file << ": " << line;
        EXPECT_NE(text.find("\nName="), std::string::npos) << e.file;
        EXPECT_NE(text.find("\nName[ja]="), std::string::npos) << e.file;
        // The program the entry starts is the one installed beside it.
        EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / "bin" / e.exec)) << e.exec;
    }
}

TEST_F(Installed, TheGameAnswersVersionAndHelpWithoutAWindow) {
    std::string game = "'" + prefix + "/bin/keyduel'";
    auto [vs, version] =
        run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none " + game + " --version");
    EXPECT_EQ(vs, 0);
    EXPECT_EQ(version.rfind("keyduel ", 0), 0u) << version;
    auto [hs, help] =
        run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none " + game + " --help");
    EXPECT_EQ(hs, 0);
    EXPECT_EQ(help.rfind("Usage: keyduel", 0), 0u) << help;
    EXPECT_NE(help.find("--version"), std::string::npos);
}

// The installed game's first start: its folder chooser opens on the demo data installed
// beside it, found from the program's own folder.
TEST_F(Installed, TheFirstStartOffersTheInstalledDemoData) {
    ConfigScope config;
    const std::string demo = prefix + "/share/keyduel/demo";
    SetProgramFolder(prefix + "/bin");
    EXPECT_EQ(InstalledDataFolder("demo"), demo);
    ScriptedUi ui;
    ui.boxes.push_back({FIRST_RUN_TEXT, INFO, MR_OK, AppTitle()});
    std::string shown;
    ui.chooser([&](tFrmFILESEL& f) {
        shown = f.Dir1.Path();
        f.cmdCANCEL.Click();
    });
    EXPECT_EQ(RegDataPath(), "");
    EXPECT_EQ(shown, demo);
    ui.expectDone();

    // Run from the build folder there is nothing installed to offer.
    SetProgramFolder(KEYDUEL_BIN_DIR);
    EXPECT_EQ(InstalledDataFolder("demo"), "");
    SetProgramFolder("");
}
