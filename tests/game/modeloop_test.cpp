#include "game/core/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/TestSeams.h"
#include <gtest/gtest.h>

TEST(ModeLoop, IdleDemoRequestTurnsIntoPlayWithoutRunningAScreen) {
    gnMode = 1010;
    gnSubMode = 0;
    RunMode();
    EXPECT_EQ(gnMode, 3000);
    EXPECT_EQ(gnSubMode, 1010);
    gnSubMode = 0;
}

TEST(ModeLoop, ManualAndWebPageOpenThenTheTitle) {
    std::vector<std::string> opened;
    SetDesktopOpener([&](const std::string& t) {
        opened.push_back(t);
        return false; // the title comes back even when nothing opened
    });
    gsDataPath = "/data";
    gsProject = "PROJ";
    for (int16_t mode : {6000, 7000}) {
        gnMode = mode;
        RunMode();
        EXPECT_EQ(gnMode, 1000);
    }
    SetDesktopOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "/data\\PROJ\\man.html");
    EXPECT_EQ(opened[1], WEB_ADDRESS);
}

TEST(ModeLoop, UnknownModesOnlyYield) {
    gnMode = 1234;
    RunMode();
    EXPECT_EQ(gnMode, 1234);
    gnMode = 0;
}
