#include "game/core/modEXTRA.h"
#include "platform/Files.h"
#include "tests/GameTest.h"
#include <filesystem>
#include <gtest/gtest.h>

struct ExtraSettings : GameTest {};

// Our own settings land in keyduel.ini beside the settings file and survive a re-read.
TEST_F(ExtraSettings, KeptInOwnFileBesideTheSettingsFile) {
    EXPECT_EQ(GetExtraSetting("Test", "Missing", "dflt"), "dflt");
    SaveExtraSetting("Test", "Scale", "2");
    SaveExtraSetting("Test", "Guide", "1\r\n");
    EXPECT_EQ(GetExtraSetting("Test", "Scale"), "2");
    EXPECT_EQ(GetExtraSetting("Test", "Guide"), "1");
    EXPECT_TRUE(std::filesystem::exists(WindowsFolder() + "/keyduel.ini"));
}
