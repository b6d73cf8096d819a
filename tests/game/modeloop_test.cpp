#include "game/core/frmMAIN.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Runtime.h"
#include "platform/TestSeams.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include <gtest/gtest.h>

struct ModeLoop : GameTest {};

TEST_F(ModeLoop, IdleDemoRequestTurnsIntoPlayWithoutRunningAScreen) {
    gnMode = 1010;
    gnSubMode = 0;
    RunMode();
    EXPECT_EQ(gnMode, 3000);
    EXPECT_EQ(gnSubMode, 1010);
    gnSubMode = 0;
}

// The manual and the web page go to the system's opener, and the title comes back. When
// nothing could open them, one box says what to open by hand: the file, or the address.
TEST_F(ModeLoop, ManualAndWebPageOpenThenTheTitle) {
    std::vector<std::string> opened;
    bool opens = true;
    SetDesktopOpener([&](const std::string& t) {
        opened.push_back(t);
        return opens;
    });
    std::vector<MsgBoxCall> boxes;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        boxes.push_back(c);
        return int(MR_OK);
    });
    // The page as a data folder from Windows may spell it.
    TempDir data;
    data.write("PROJ/MAN.HTML", "<html></html>");
    gsDataPath = data.str();
    gsProject = "proj";
    for (bool opener : {true, false}) {
        opens = opener;
        for (int16_t mode : {6000, 7000}) {
            gnMode = mode;
            RunMode();
            EXPECT_EQ(gnMode, 1000);
        }
    }
    SetDesktopOpener(nullptr);
    SetMsgBoxResponder(nullptr);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[0], "file://" + data.str() + "/PROJ/MAN.HTML");
    EXPECT_EQ(opened[1], WEB_ADDRESS);
    ASSERT_EQ(boxes.size(), 2u); // none while the opener worked
    EXPECT_NE(boxes[0].text.find("マニュアルを開けませんでした。"), std::string::npos);
    EXPECT_NE(boxes[0].text.find(data.str() + "/PROJ/MAN.HTML"), std::string::npos)
        << boxes[0].text;
    EXPECT_NE(boxes[1].text.find(WEB_ADDRESS), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[1].style, int(MB_EXCLAMATION));
}

TEST_F(ModeLoop, UnknownModesOnlyYield) {
    gnMode = 1234;
    RunMode();
    EXPECT_EQ(gnMode, 1234);
    gnMode = 0;
}

// A screen that fails is reported by Main's handler ("エラー発生", "Main:" and the error's
// description) and the loop goes on with the title. Here the options fail: their window has
// none of the menu lines they draw on (and no music to play, which the music reports itself).
TEST_F(ModeLoop, AFailedScreenIsReportedAndTheTitleComesNext) {
    std::vector<MsgBoxCall> boxes;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        if (c.title == "エラー発生") boxes.push_back(c);
        return int(MR_OK);
    });
    tFrmMAIN* kept = frmMAIN;
    frmMAIN = new tFrmMAIN;
    gnMode = 5000;
    RunMode();
    EXPECT_EQ(gnMode, 1000);
    delete frmMAIN;
    frmMAIN = kept;
    SetMsgBoxResponder(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Main:\r\n" + ErrorDescription(ERR_CONTROL_ARRAY));
    EXPECT_EQ(boxes[0].style, int(MB_CRITICAL));
}
