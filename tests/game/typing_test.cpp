#include "MessageBoxes.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modWAVEMIX.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include "platform/TextFile.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/MainWindow.h"
#include "tests/game/RomajiTypist.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

const std::string SUBSCRIPT = "インデックスが有効範囲にありません。";

// A word file: the title, then `count` pairs named w01, w02, ... with the given time.
std::string wordFile(int count, const std::string& time = "0.20",
                     const std::string& title = "テスト") {
    std::string s = Cp932FromUtf8(title) + "\r\n";
    for (int i = 1; i <= count; ++i) s += "w" + ZeroPad(i, 2) + "," + time + "\r\n";
    return s;
}

int wordNumber(const std::string& caption) {
    return caption.size() == 3 && caption[0] == 'w' ? std::stoi(caption.substr(1)) : 0;
}

class Typing : public GameTest {
  protected:
    TempDir dir;
    std::vector<MsgBoxCall> boxes;
    tFrmMAIN* m = nullptr;

    void SetUp() override {
        m = &ShownMainWindow();
        m->fraTYPES->SetVisible(true);
        gsDataPath = dir.str();
        SetMsgBoxResponder([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return int(MR_OK);
        });
        for (int s = 0; s <= 1; ++s) {
            for (int k = 0; k <= 2; ++k) gnSlotAbl(s, k) = 2;
            m->txtINPUT(s).SetText("");
            ShowWord(int16_t(s), "");
        }
        gtSetting.nNanido = 2;
        gnStage = 1;
        gnTurn = 1;
        gnLRFLG = 2;
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        m->fraTYPES->SetVisible(false);
    }
    // Writes the only word file of the data folder and loads it.
    void load(const std::string& bytes, const std::string& name = "WORDS.TXT") {
        dir.write("TEXT/" + name, bytes);
        GetTextList();
        LoadWordFile();
    }
    void pressEnter() { gnKeyCode = 13; }
};

TEST_F(Typing, WordFileGivesFiveLevelsInFileOrder) {
    struct Case {
        int pairs;
        int32_t perLevel;
    } cases[] = {{50, 10}, {12, 2}, {13, 3}, {2, 0}, {1, 0}};
    for (const Case& c : cases) {
        load(wordFile(c.pairs, "0.35", "食べもの"));
        EXPECT_EQ(gnWordCount, c.pairs) << c.pairs;
        EXPECT_EQ(gnWordPerLevel, c.perLevel) << c.pairs;
        EXPECT_EQ(gsWordTitle, "食べもの");
        EXPECT_EQ(gtWord(c.pairs).sWord, "w" + ZeroPad(c.pairs, 2));
        EXPECT_FLOAT_EQ(gtWord(1).nTime, 0.35f);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Typing, BrokenWordFilesEndTheLoadingSilently) {
    // Only a title: nothing read.
    load(Cp932FromUtf8("題") + "\r\n");
    EXPECT_EQ(gnWordCount, 0);
    EXPECT_EQ(gnWordPerLevel, 0);
    // A bad time after three pairs: the pairs stay, the levels are not set.
    load(wordFile(3) + "w04,fast\r\nw05,0.2\r\n");
    EXPECT_EQ(gnWordCount, 3);
    EXPECT_EQ(gnWordPerLevel, 0);
    // A word without its time at the end of the file.
    load(wordFile(10) + "w11\r\n");
    EXPECT_EQ(gnWordCount, 10);
    EXPECT_EQ(gnWordPerLevel, 0);
    // No TEXT folder at all; the list of an earlier battle is gone.
    std::filesystem::remove_all(dir.path / "TEXT");
    GetTextList();
    LoadWordFile();
    EXPECT_EQ(gnWordCount, 0);
    EXPECT_EQ(gtWord.UBound(), 0);
    EXPECT_TRUE(boxes.empty());
}

// A word file with bytes that are not Shift_JIS (here a line whose time cannot be read):
// one box naming the file and the line, then the battle uses the words that can be read,
// with no box at any exchange.
TEST_F(Typing, UnreadableLinesOfAWordFileAreNamedOnceAndSkipped) {
    std::string words = wordFile(11);
    size_t line7 = 0;
    for (int i = 0; i < 6; ++i) line7 = words.find("\r\n", line7) + 2;
    size_t end7 = words.find("\r\n", line7);
    words.replace(line7, end7 - line7, "w\xFF\xFE,0.\x80\xFD"); // in place of w06
    load(words);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(ShownPath(PathJoin(dir.str(), "TEXT\\WORDS.TXT")) + " 7行目"),
              std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(gnWordCount, 10);
    EXPECT_EQ(gnWordPerLevel, 2);
    EXPECT_EQ(gtWord(5).sWord, "w05");
    EXPECT_EQ(gtWord(6).sWord, "w07");
    EXPECT_EQ(gtWord(10).sWord, "w11");
    for (int16_t turn = 1; turn <= 3; ++turn) {
        gnTurn = turn;
        InitExchange();
        EXPECT_GE(wordNumber(m->lblEXNAME(0).Caption()), 1);
        EXPECT_GE(wordNumber(m->lblEXNAME(1).Caption()), 1);
    }
    // The next battle with the same file says nothing more.
    LoadWordFile();
    EXPECT_EQ(gnWordCount, 10);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Typing, LevelComesFromAbilityAndCombo) {
    load(wordFile(50));
    struct Case {
        int16_t ability, combo;
        int lo, hi;
    } cases[] = {
        {3, 0, 11, 20}, // v 3 -> level 2
        {9, 4, 41, 50}, // v 13 -> level 5
        {5, 0, 11, 20}, // 2.5 rounds to even: level 2
        {7, 0, 31, 40}, // 3.5 rounds to even: level 4
        {0, 0, 1, 10},  // raised to level 1
        {1, -1, 1, 10}, // combo -1
        {4, 2, 21, 30}, // combo counts
    };
    for (const Case& c : cases) {
        gnTurn = 2; // DEX
        for (int s = 0; s <= 1; ++s) {
            gnSlotAbl(s, 1) = c.ability;
            gnRenzoku(s) = c.combo;
        }
        InitExchange();
        for (int s = 0; s <= 1; ++s) {
            int n = wordNumber(m->lblEXNAME(s).Caption());
            EXPECT_GE(n, c.lo) << c.ability << "+" << c.combo;
            EXPECT_LE(n, c.hi) << c.ability << "+" << c.combo;
        }
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Typing, TwelveWordsLeaveTheLastTwoUnused) {
    load(wordFile(12));
    gnAtkKind(0) = 1;
    gnSlotAbl(0, 0) = 9;
    gnRenzoku(0) = 1; // level 5: words 9 and 10
    for (int i = 0; i < 3; ++i) {
        SelectWord(0);
        int n = wordNumber(m->lblEXNAME(0).Caption());
        EXPECT_TRUE(n == 9 || n == 10) << n;
    }
}

TEST_F(Typing, WordPastTheListIsReportedAndTheLabelKept) {
    load(wordFile(8)); // two per level: level 5 would be words 9 and 10
    ShowWord(0, "まえ");
    ShowWord(1, "あと");
    gnSlotAbl(0, 0) = 11; // level 5
    gnSlotAbl(1, 0) = 11;
    gnAtkKind(0) = 1;
    gnAtkKind(1) = 1;
    SelectWord(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, SUBSCRIPT);
    EXPECT_EQ(boxes[0].style, MB_OKONLY);
    EXPECT_EQ(m->lblEXNAME(0).Caption(), "まえ");
    boxes.clear();
    gfComSpeed = 0; // as the exchange set-up leaves it
    SelectWord(1);  // the word and then its time fail; the speed falls to its floor
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, SUBSCRIPT);
    EXPECT_EQ(m->lblEXNAME(1).Caption(), "あと");
    EXPECT_FLOAT_EQ(gfComSpeed, 0.05f);

    // An empty list: the same report, nothing shown.
    boxes.clear();
    std::filesystem::remove_all(dir.path / "TEXT");
    GetTextList();
    LoadWordFile();
    SelectWord(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, SUBSCRIPT);
    EXPECT_EQ(m->lblEXNAME(0).Caption(), "まえ");
}

TEST_F(Typing, ComputerSpeedByWordDifficultyAndStage) {
    struct Case {
        int16_t nanido, stage;
        const char* time;
        float speed;
    } cases[] = {
        {2, 1, "0.2", 0.2f},  {6, 4, "0.2", 0.05f}, {0, 1, "0.2", 0.5f},   {1, 1, "0.40", 0.55f},
        {3, 1, "0.5", 0.35f}, {2, 3, "0.3", 0.25f}, {4, 2, "0.6", 0.275f},
    };
    for (const Case& c : cases) {
        load(wordFile(10, c.time));
        gtSetting.nNanido = c.nanido;
        gnStage = c.stage;
        InitExchange();
        EXPECT_NEAR(gfComSpeed, c.speed, 1e-5) << c.nanido << " " << c.stage << " " << c.time;
    }
}

TEST_F(Typing, EachTurnLightsItsAbility) {
    load(wordFile(10));
    m->lblTITLE->SetCaption("");
    for (int16_t turn = 1; turn <= 4; ++turn) {
        gnTurn = turn;
        InitExchange();
        int16_t kind = int16_t((turn - 1) % 3 + 1);
        EXPECT_EQ(gnAtkKind(0), kind);
        EXPECT_EQ(gnAtkKind(1), kind);
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(m->lblABL(i).BackColor(), i % 3 == kind - 1 ? 0xFF4040u : 0xFFC0C0u)
                << turn << " " << i;
    }
    EXPECT_EQ(m->lblTITLE->Caption(), "テスト");
    EXPECT_EQ(gnTypedChars, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Typing, ComputerTypesOneCharacterWhenItsTimeHasCome) {
    load(wordFile(10));
    InitExchange();
    ShowWord(1, "たこやき");
    gfComSpeed = 10;
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(m->txtINPUT(1).Text(), ""); // not yet
    gfComLast -= 11;
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(m->txtINPUT(1).Text(), "た");
    EXPECT_EQ(PollTyping(), 0); // the clock starts again from that keystroke
    EXPECT_EQ(m->txtINPUT(1).Text(), "た");
    // Past midnight the clock reads earlier than the last keystroke.
    gfComLast = float(TimeOfDay()) + 30;
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(m->txtINPUT(1).Text(), "たこ");

    // At the fastest pace: one character per poll, then one more poll before it wins.
    gfComSpeed = 0.05f;
    int polls = 0;
    do {
        gfComLast -= 1;
        ++polls;
    } while (PollTyping() == 0 && polls < 20);
    EXPECT_EQ(polls, 4); // "や", "き", the poll that sees it complete, the one that decides
    EXPECT_EQ(gnLRFLG, 1);
    EXPECT_EQ(gnTypedChars, 4);
}

TEST_F(Typing, EnterJudgesThePersonsEntry) {
    load(wordFile(50));
    InitExchange();
    const std::string own = m->lblEXNAME(0).Caption();
    ShowWord(1, "w99");

    m->txtINPUT(0).SetText(own);
    pressEnter();
    EXPECT_EQ(PollTyping(), 1);
    EXPECT_EQ(gnLRFLG, 0);

    m->txtINPUT(0).SetText("w99");
    pressEnter();
    EXPECT_EQ(PollTyping(), 1);
    EXPECT_EQ(gnLRFLG, 2); // blocked

    // Case matters.
    m->txtINPUT(0).SetText("W99");
    gnLRFLG = 2;
    gfComSpeed = 100; // the computer waits
    pressEnter();
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(gnKeyCode, 0);
}

TEST_F(Typing, MissGivesANewWordAndTheComputerGoesOn) {
    load(wordFile(50));
    gnSlotAbl(0, 0) = 6; // level 3
    InitExchange();
    ShowWord(1, "ながいことば");
    m->txtINPUT(1).SetText("なが");
    gnTypedChars = 2;
    m->txtINPUT(0).SetText("まちがい");
    pressEnter();
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(gnKeyCode, 0);
    EXPECT_EQ(m->txtINPUT(0).Text(), "");
    int n = wordNumber(m->lblEXNAME(0).Caption());
    EXPECT_TRUE(n >= 21 && n <= 30) << n;
    EXPECT_EQ(gtSE(3).sPath, PathJoin(gsDataPath, "wav\\se0011.wav"));
    EXPECT_EQ(m->lblEXNAME(1).Caption(), "ながいことば");
    EXPECT_EQ(m->txtINPUT(1).Text(), "なが");
    gfComLast -= 5;
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(m->txtINPUT(1).Text(), "ながい");
    EXPECT_EQ(gnTypedChars, 3);
}

TEST_F(Typing, PersonStillWinsOnThePollAfterTheComputerFinished) {
    load(wordFile(10));
    InitExchange();
    const std::string own = m->lblEXNAME(0).Caption();
    ShowWord(1, "あ");
    gfComLast -= 5;
    EXPECT_EQ(PollTyping(), 0); // the computer types its last character
    EXPECT_EQ(PollTyping(), 0); // and is seen complete
    EXPECT_EQ(gnTypedDone, VB_TRUE);
    m->txtINPUT(0).SetText(own);
    pressEnter();
    EXPECT_EQ(PollTyping(), 1);
    EXPECT_EQ(gnLRFLG, 0);
}

// After the redraw empties the frame, a side whose word could not be drawn has nothing on
// show: the race never judges a word nobody can see, the last exchange's or an empty one.
TEST_F(Typing, TheRaceJudgesOnlyTheWordsShown) {
    load(wordFile(8)); // two words per level: level 5 would be words 9 and 10
    auto nextExchange = [&](int16_t ability0, int16_t ability1) {
        InitExchange();
        ASSERT_FALSE(m->lblEXNAME(0).Caption().empty());
        ASSERT_FALSE(m->lblEXNAME(1).Caption().empty());
        ResetTypeFrame(); // the redraw before the next exchange
        gnSlotAbl(0, 0) = ability0;
        gnSlotAbl(1, 0) = ability1;
        InitExchange();
        gnKeyCode = 0; // as ClearKey leaves it
        boxes.clear();
        gtSE(3) = {};
        gfComSpeed = 0.05f;
    };
    auto computerPolls = [&](int n) {
        int16_t r = 0;
        for (int i = 0; i < n && r == 0; ++i) {
            gfComLast -= 1;
            r = PollTyping();
        }
        return r;
    };

    // The person has no word: Enter on the empty entry is no miss; the computer types its own.
    nextExchange(11, 2);
    ASSERT_EQ(m->lblEXNAME(0).Caption(), "");
    const std::string theirs = m->lblEXNAME(1).Caption();
    pressEnter();
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(gnKeyCode, 0);
    EXPECT_EQ(gtSE(3).sPath, ""); // no miss sound
    EXPECT_TRUE(boxes.empty());   // and no new draw
    EXPECT_EQ(computerPolls(10), 1);
    EXPECT_EQ(gnLRFLG, 1);
    EXPECT_EQ(m->txtINPUT(1).Text(), theirs);

    // The computer has no word: it types nothing and cannot win; the person still can.
    for (int s = 0; s <= 1; ++s) gnSlotAbl(s, 0) = 2;
    nextExchange(2, 11);
    ASSERT_EQ(m->lblEXNAME(1).Caption(), "");
    const std::string own = m->lblEXNAME(0).Caption();
    EXPECT_EQ(computerPolls(10), 0);
    EXPECT_EQ(m->txtINPUT(1).Text(), "");
    m->txtINPUT(0).SetText(own);
    pressEnter();
    EXPECT_EQ(PollTyping(), 1);
    EXPECT_EQ(gnLRFLG, 0);

    // Neither side has a word: nobody can type, and the exchange ends blocked at once.
    for (int s = 0; s <= 1; ++s) gnSlotAbl(s, 0) = 2;
    nextExchange(11, 11);
    EXPECT_EQ(PollTyping(), 1);
    EXPECT_EQ(gnLRFLG, 2);
    EXPECT_EQ(m->txtINPUT(1).Text(), "");
}

// The person types through the real window: key events reach the focused entry box.
class Race : public Typing {
  protected:
    void typeKeys(const std::string& romaji) { TypeRomaji(m->form, romaji); }
    // Polls as the battle does until the exchange is decided; Enter is pressed after
    // `enterAfter` polls (never when negative) and held.
    int16_t race(int enterAfter) {
        for (int poll = 0; poll < 400; ++poll) {
            if (poll == enterAfter) SendHostKey(m->form, "Return", true);
            if (PollTyping() == 1) {
                SendHostKey(m->form, "Return", false);
                return gnLRFLG;
            }
            SleepMs(5);
            DoEvents();
        }
        return -1;
    }
    void start(const std::string& own, const std::string& other) {
        load(wordFile(10));
        InitExchange();
        ShowWord(0, own);
        ShowWord(1, other);
        gfComSpeed = 0.05f;
    }
};

TEST_F(Race, PersonTypesTheWordAndWins) {
    start("ドーナツ", "オムライスとハンバーグステーキ");
    typeKeys("do-natu");
    EXPECT_EQ(m->txtINPUT(0).Text(), "ドーナツ");
    EXPECT_EQ(race(0), 0);
    EXPECT_LT(Len(m->txtINPUT(1).Text()), Len(m->lblEXNAME(1).Caption()));
}

TEST_F(Race, TypingTheComputersWordBlocks) {
    start("すし", "ぎょうざ");
    typeKeys("gyouza");
    EXPECT_EQ(race(0), 2);
}

TEST_F(Race, ComputerWinsWhenThePersonIsTooSlow) {
    start("ちゃわんむし", "のり");
    typeKeys("chawa");
    EXPECT_EQ(race(-1), 1);
    EXPECT_EQ(m->txtINPUT(1).Text(), "のり");
    EXPECT_EQ(m->txtINPUT(0).Text(), "ちゃわ");
}

TEST_F(Race, WrongEntryIsAMissAndTheRaceGoesOn) {
    start("すし", "のり");
    gfComSpeed = 100;
    typeKeys("mochi");
    SendHostKey(m->form, "Return", true);
    EXPECT_EQ(PollTyping(), 0);
    EXPECT_EQ(m->txtINPUT(0).Text(), "");
    EXPECT_EQ(gnKeyCode, 0);
    EXPECT_EQ(m->lblEXNAME(0).Caption().substr(0, 1), "w"); // a word of the file
    SendHostKey(m->form, "Return", false);
    gfComSpeed = 0.05f;
    EXPECT_EQ(race(-1), 1);
}

} // namespace
