// The settings and flag files survive the program being killed while it writes them: after
// a SIGKILL at any moment each file is whole, either as it was before the write or after.
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/core/TYPE_INIT.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/TextFile.h"
#include "tests/ChildProcess.h"
#include "tests/GameTest.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// A flag file of the oldest layout (marker 0): three records of the marker and flags 0..64.
std::string oldFlagFile(int variant) {
    std::string b;
    for (int rec = 0; rec < 3; ++rec)
        for (int i = 0; i <= 65; ++i) {
            int16_t v = i == 0 ? 0 : int16_t((i * (variant + 2) + rec) % 3);
            b += char(v & 0xFF);
            b += char((v >> 8) & 0xFF);
        }
    return b;
}

std::string flagPath() {
    return PathJoin(GetWinDir(), "TYPEDATA2.TXT");
}
std::string settingPath() {
    return PathJoin(GetWinDir(), "QUELVAVUZO2.TXT");
}

void prepareSettings() {
    GameState_Reset();
    gsInitID = "KEYDUEL KILL TEST";
    gtSetting.nWait = 3;
    gtSetting.nNanido = 1;
}
} // namespace

// The writer, run in a child process by SettingsAndFlagFileAreAlwaysWhole: it rewrites both
// files again and again until it is killed (for a minute of real time at most).
TEST_CHILD(SaveKillWriter) {
    const char* dir = std::getenv("KEYDUEL_SAVEKILL_DIR");
    const char* base = std::getenv("KEYDUEL_SAVEKILL_BASE");
    if (!dir || !base) return 2;
    setenv("XDG_CONFIG_HOME", dir, 1);
    prepareSettings();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int32_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
        gnKidoKaisu = std::atoi(base) + i; // the parent sees how far the writer got
        SaveSetting();
        WriteFileAtomic(flagPath(), oldFlagFile(i % 2));
        gtFlgData.nMark = 0;
        UpgradeFlgFile();
    }
    return 0;
}

struct SaveKill : GameTest {};

TEST_F(SaveKill, SettingsAndFlagFileAreAlwaysWhole) {
    // What each file may hold: the flag file in either old layout or upgraded, the settings
    // file as SaveSetting writes it for the launch count it names.
    prepareSettings();
    std::set<std::string> flagStates;
    for (int variant = 0; variant <= 1; ++variant) {
        std::string old = oldFlagFile(variant);
        flagStates.insert(old);
        WriteFileAtomic(flagPath(), old);
        gtFlgData.nMark = 0;
        UpgradeFlgFile();
        std::string upgraded = ReadFileBytes(flagPath());
        ASSERT_NE(upgraded, old);
        flagStates.insert(upgraded);
    }
    auto countIn = [](const std::string& written) {
        std::string text = Utf8FromCp932(written);
        std::string key = "[起動回数]\r\n";
        size_t at = text.find(key);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size());
    };
    auto settingFor = [&](const std::string& written) {
        gnKidoKaisu = countIn(written);
        SaveSetting();
        return ReadFileBytes(settingPath());
    };

    TempDir dir;
    std::mt19937 rng(18);
    const std::string flagFile = dir.str() + "/keyduel/TYPEDATA2.TXT";
    const std::string settingFile = dir.str() + "/keyduel/QUELVAVUZO2.TXT";
    const int kills = 20;
    long writes = 0;
    for (int k = 1; k <= kills; ++k) {
        const int base = k * 100000;
        pid_t child = StartTestChild("SaveKillWriter", [&] {
            setenv("KEYDUEL_SAVEKILL_DIR", dir.str().c_str(), 1);
            setenv("KEYDUEL_SAVEKILL_BASE", std::to_string(base).c_str(), 1);
        });
        ASSERT_GT(child, 0);
        // Once this writer has written (the launch count shows its base), kill it at a
        // random moment a few hundred writes later.
        for (int i = 0; i < 4000; ++i) {
            std::error_code ec;
            if (std::filesystem::exists(settingFile, ec) &&
                countIn(ReadFileBytes(settingFile)) >= base)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

        std::string flags = ReadFileBytes(flagFile);
        EXPECT_TRUE(flagStates.count(flags))
            << "torn flag file after kill " << k << ": " << flags.size() << " bytes";
        std::string setting = ReadFileBytes(settingFile);
        EXPECT_GE(countIn(setting), base) << "the writer was killed before it wrote";
        EXPECT_EQ(setting, settingFor(setting)) << "torn settings file after kill " << k;
        writes += std::max(0, countIn(setting) - base + 1);
    }
    std::printf(
        "writer killed %d times after %ld writes of each file, both files whole each time\n", kills,
        writes);
}
