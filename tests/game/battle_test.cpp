#include "BattleWindow.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/battle/modROMAJI.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/TYPE_MAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modANIME.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A player at the real window: for each round it either types every shown word as romaji
// keys at once and taps Enter (a winning round), or first misses with a wrong entry and
// then types one key every few ticks, too slow for the computer (a losing round).
struct Player {
    tFrmMAIN& m;
    std::vector<bool> wins; // per round; the last entry holds for later rounds
    int misses = 0, enters = 0;
    bool enterHeld = false;
    int exchange = 0, slowTicks = 0, heldTicks = 0;
    size_t round = 0;
    size_t typed = 0;
    bool missed = false, tapped = false;
    // Rolls from the last letter onto Enter: the letter is let go while Enter is down, all
    // before the game looks.
    bool rolling = false;

    void key(const std::string& name, bool press) { SendHostKey(m.form, name, press); }
    void typeKeys(const std::string& romaji) {
        for (char c : romaji) {
            std::string k(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
            key(k, true);
            key(k, false);
        }
    }
    void enter() {
        key("Return", true);
        enterHeld = true;
        heldTicks = 0;
        ++enters;
    }
    void tick() {
        if (enterHeld) { // a quick tap, shorter than a poll's 50 ms: two ticks
            if (++heldTicks < 2) return;
            key("Return", false);
            enterHeld = false;
            return;
        }
        const std::string word = m.lblEXNAME(0).Caption();
        // The race of exchange gnTurn is on once its ability is lit; until the redraw the
        // words of the exchange before still show.
        if (gnTurn < 1 || m.lblABL((gnTurn - 1) % 3).BackColor() != 0xFF4040u) return;
        if (!m.fraTYPES->Visible() || word.empty()) return;
        if (gnTurn != exchange) { // a new exchange; the turns count again in a new round
            if (gnTurn < exchange) ++round;
            exchange = gnTurn;
            typed = 0;
            missed = false;
            tapped = false;
        }
        bool win = wins.empty() || wins[std::min(round, wins.size() - 1)];
        const std::string entry = m.txtINPUT(0).Text();
        if (entry.empty()) typed = 0; // a new word after a miss
        std::string romaji = KanaToRomaji(word);
        if (win && rolling) {
            if (tapped) return;
            std::string last(1, char(std::toupper(static_cast<unsigned char>(romaji.back()))));
            typeKeys(romaji.substr(0, romaji.size() - 1));
            key(last, true);
            key("Return", true);
            key(last, false);
            key("Return", false);
            tapped = true;
            ++enters;
            return;
        }
        if (win) {
            if (entry == word && !tapped) {
                tapped = true;
                return enter();
            }
            if (tapped) return;
            typeKeys(romaji.substr(typed));
            typed = romaji.size();
            return;
        }
        if (!missed) {
            typeKeys("x");
            missed = true;
            ++misses;
            return enter();
        }
        if (++slowTicks % 12 == 0 && typed + 1 < romaji.size()) typeKeys(romaji.substr(typed++, 1));
    }
};

// Main_Battle on the demo data: character 0 (the player) against character 1.
struct BattleLoop : GameTest {
    NoMessageBoxes noBoxes;
    tFrmMAIN* m = nullptr;
    std::string cwd = CurrentDir();
    InputScript script;

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        useData(KEYDUEL_DEMO_DIR);
        m = &ShownMainWindow();
        LoadPicInit();
        TYPE_BATTLE_Reset();
        gtSetting.nHP = 0; // 10 hit points
        gtSetting.nWait = 0;
        gtSetting.nNanido = 2;
        gnMode = MODE_COURSE;
        gnSubMode = SUBMODE_1P;
        gnStage = 1;
        gnIsChallenge = 0;
        gnTurnLimit = 0;
        // The opening talk waits for Enter at every line; these battles are about the
        // rounds, so they start at round 1's fight (the talk is tested with the scripts).
        gnSkipEvent = VB_TRUE;
        for (int16_t s = 0; s <= 1; ++s) {
            gnSlotChr(s) = s;
            gnSlotVar(s) = 0;
            LoadBattleChr(s, 0, s);
            gnSlotAbl(s, 3) = 0;
            gnLoadedChrNo(s) = -1; // loaded afresh by the battle
            gnTotalWin(s) = 0;
        }
        ClearKey();
    }
    void TearDown() override {
        if (!m) return;
        EndBattleTest(cwd);
    }
    void useData(const std::string& dir) {
        gsDataPath = dir;
        gsProject = "DUEL";
        GetTextList();
    }
    // The loaded characters kept, with the given abilities and skill for a side.
    void fixSide(int16_t side, int16_t ability, int16_t skill) {
        for (int16_t s = 0; s <= 1; ++s) {
            gnLoadedChrNo(s) = gnSlotChr(s);
            gnLoadedChrVar(s) = gnSlotVar(s);
        }
        for (int k = 0; k <= 2; ++k) gnSlotAbl(side, k) = ability;
        gnSlotAbl(side, 3) = skill;
    }
    int16_t battle() {
        gnSkipEvent = VB_TRUE; // cleared by every battle after its first round
        return script.run(Main_Battle);
    }
    // The race of exchange gnTurn is on: its ability is lit (the labels of the exchange
    // before stay until the redraw).
    bool racing() { return gnTurn >= 1 && m->lblABL((gnTurn - 1) % 3).BackColor() == 0xFF4040u; }
    // Closes the program as soon as the first race has begun.
    void closeAtTheFirstRace() {
        script.everyTick = [this] {
            if (!m->lblEXNAME(1).Caption().empty()) gnMode = MODE_END;
        };
    }
};

TEST_F(BattleLoop, StartedWhileClosingReturnsWithoutTheLayout) {
    m->PIC(4).Move(0, 0, 32, 32);
    m->PIC(4).SetVisible(false);
    gnMode = MODE_END;
    EXPECT_EQ(Main_Battle(), -1);
    EXPECT_FALSE(m->PIC(4).Visible());
    EXPECT_EQ(m->PIC(4).Left(), 0);
    EXPECT_FALSE(m->tmrMUSIC.Enabled());
}

TEST_F(BattleLoop, SecondCallWithTheSameCharactersDoesNotReload) {
    gnMode = MODE_END;
    gsChrText(1, 0) = "stale";
    Main_Battle(); // loads both sides afresh
    EXPECT_EQ(gsChrText(1, 0), "レイカ");
    EXPECT_EQ(gtCommand(1, 0).sName, "一閃"); // the first command of SCR01.TXT
    EXPECT_EQ(gnLoadedChrNo(0), 0);
    EXPECT_EQ(gnLoadedChrNo(1), 1);
    EXPECT_EQ(gnLoadedChrVar(1), 0);
    // Marks in what a reload would overwrite.
    gsChrText(0, 0) = "mark0";
    gsChrText(1, 0) = "mark1";
    gtBattleScr(1).nCode.ReDim(0, 3);
    gtBattleScr(1).nCode(3) = 4242;
    Main_Battle();
    EXPECT_EQ(gsChrText(0, 0), "mark0");
    EXPECT_EQ(gsChrText(1, 0), "mark1");
    ASSERT_EQ(gtBattleScr(1).nCode.UBound(), 3);
    EXPECT_EQ(gtBattleScr(1).nCode(3), 4242);
}

// The tests below play whole battles under the fast clock.

TEST_F(BattleLoop, TwoOneBattleTakesThreeRounds) {
    UseFastClock();
    gnWinsNeeded = 2;
    Player p{*m, {true, false, true}};
    script.everyTick = [&] { p.tick(); };
    EXPECT_EQ(battle(), 0);
    EXPECT_EQ(gnRoundWin(0), 2);
    EXPECT_EQ(gnRoundWin(1), 1);
    EXPECT_EQ(gnTotalWin(0) + gnTotalWin(1), 3);
    EXPECT_EQ(m->lblPOINT(0).Caption(), "☆☆");
    EXPECT_EQ(m->lblPOINT(1).Caption(), "☆");
    // The battle's end hides its stars and frame and stops the music.
    EXPECT_FALSE(m->picPOINT(0).Visible());
    EXPECT_FALSE(m->fraTYPES->Visible());
    EXPECT_FALSE(m->tmrMUSIC.Enabled());
}

TEST_F(BattleLoop, WholeBattleWonByTypingFast) {
    UseFastClock();
    Player p{*m, {true}};
    script.everyTick = [&] { p.tick(); };
    EXPECT_EQ(battle(), 0);
    EXPECT_EQ(gnRoundWin(0), 1);
    EXPECT_EQ(gnRoundWin(1), 0);
    EXPECT_EQ(m->lblPOINT(0).Caption(), "☆");
    EXPECT_EQ(gnHP(1), 0);
    EXPECT_EQ(gnHP(0), gnHPMax(0)); // never hit
    EXPECT_EQ(gnHPMax(0), 10);
    EXPECT_EQ(p.misses, 0);
    EXPECT_EQ(p.enters, gnTurn); // every tap of Enter was judged
    EXPECT_GT(gnScore(0), 0);
}

TEST_F(BattleLoop, EnterRolledOntoFromTheLastLetterIsJudged) {
    UseFastClock();
    Player p{*m, {true}};
    p.rolling = true;
    script.everyTick = [&] { p.tick(); };
    EXPECT_EQ(battle(), 0);
    EXPECT_EQ(gnHP(0), gnHPMax(0));
    EXPECT_EQ(p.enters, gnTurn); // one Enter per exchange, none lost
}

TEST_F(BattleLoop, WholeBattleLostBySlowTypingWithMisses) {
    UseFastClock();
    Player p{*m, {false}};
    script.everyTick = [&] { p.tick(); };
    EXPECT_EQ(battle(), 1);
    EXPECT_EQ(gnRoundWin(1), 1);
    EXPECT_EQ(m->lblPOINT(1).Caption(), "☆");
    EXPECT_EQ(m->lblPOINT(0).Caption(), "");
    EXPECT_EQ(gnHP(0), 0);
    EXPECT_EQ(gnHP(1), gnHPMax(1));
    EXPECT_GE(p.misses, 2);
    EXPECT_EQ(gtSE(3).sPath, LCase(PathJoin(gsDataPath, "WAV\\SE0011.WAV"))); // the miss
}

TEST_F(BattleLoop, IdleDemoEndsAtTheExchangeAfterAKey) {
    UseFastClock();
    gnSubMode = MODE_DEMO;
    fixSide(1, 1, 5); // the computer deals no damage: only the key can end it
    bool pressed = false;
    script.everyTick = [&] {
        if (!pressed && gnTurn == 2 && racing()) {
            pressed = true;
            frmMAIN_KeyDown(KEY_SPACE);
            frmMAIN_KeyUp(KEY_SPACE);
        }
    };
    EXPECT_EQ(battle(), -1);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(gnTurn, 3);
    EXPECT_EQ(gnRoundWin(0) + gnRoundWin(1), 0);
}

TEST_F(BattleLoop, IdleDemoEndsBeforeThe31stExchange) {
    UseFastClock();
    gnSubMode = MODE_DEMO;
    gnStage = 30; // the computer at its fastest pace
    fixSide(1, 1, 5);
    int races = 0, lastTurn = 0;
    script.everyTick = [&] {
        if (racing() && gnTurn != lastTurn) {
            lastTurn = gnTurn;
            ++races;
        }
    };
    EXPECT_EQ(battle(), -1);
    EXPECT_EQ(gnTurn, 31);
    EXPECT_EQ(races, 30);
    EXPECT_EQ(gnRoundWin(1), 0);
}

TEST_F(BattleLoop, MusicIsTheOpponentsUnlessSkill8) {
    UseFastClock();
    struct Case {
        int16_t skill;
        const char* piece;
    } cases[] = {{0, "music31.mid"}, {8, "music30.mid"}}; // character 1's, character 0's
    for (const Case& c : cases) {
        gnMode = MODE_COURSE;
        fixSide(0, 5, c.skill);
        gsMusicFile = "";
        closeAtTheFirstRace();
        EXPECT_EQ(battle(), -1);
        EXPECT_NE(LCase(gsMusicFile).find(c.piece), std::string::npos)
            << c.skill << ": " << gsMusicFile;
    }
}

TEST_F(BattleLoop, RoundVoiceOnlyWithTheAnnouncer) {
    UseFastClock();
    // The demo data without NV0000.WAV, its other files linked.
    TempDir mirror;
    for (const auto& e : fs::directory_iterator(KEYDUEL_DEMO_DIR)) {
        if (e.path().filename() != "DUEL") {
            fs::create_symlink(e.path(), mirror.path / e.path().filename());
            continue;
        }
        fs::create_directory(mirror.path / "DUEL");
        for (const auto& f : fs::directory_iterator(e.path()))
            if (f.path().filename() != "NV0000.WAV")
                fs::create_symlink(f.path(), mirror.path / "DUEL" / f.path().filename());
    }
    ASSERT_TRUE(fs::exists(mirror.path / "DUEL" / "NV0001.WAV"));
    for (bool announcer : {true, false}) {
        gnMode = MODE_COURSE;
        useData(announcer ? std::string(KEYDUEL_DEMO_DIR) : mirror.str());
        fixSide(0, 5, 0);
        std::set<std::string> slot2;
        closeAtTheFirstRace();
        auto close = script.everyTick;
        script.everyTick = [&] {
            slot2.insert(gtSE(2).sPath);
            close();
        };
        EXPECT_EQ(battle(), -1);
        std::string round1 = LCase(PathJoin(gsDataPath, "DUEL\\NV0001.WAV"));
        EXPECT_EQ(slot2.count(round1), announcer ? 1u : 0u) << announcer;
    }
}

TEST_F(BattleLoop, WaitScreenHoldsTheBattleUntilEnter) {
    UseFastClock();
    gtSetting.nWait = 1;
    Surface& win = m->form.surface();
    win.Cls();
    bool waitShown = false, layoutBeforeEnter = false;
    auto close = [this] {
        if (racing()) gnMode = MODE_END;
    };
    script.everyTick = [&] {
        if (!waitShown) {
            for (int x = 270; x < 310 && !waitShown; ++x)
                for (int y = 360; y < 380 && !waitShown; ++y)
                    waitShown = win.Point(x, y) == 0xFFFFFF;
            if (!waitShown) return;
            layoutBeforeEnter = m->PIC(4).Visible();
            frmMAIN_KeyDown(KEY_RETURN);
            return;
        }
        close();
    };
    EXPECT_EQ(battle(), -1);
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(layoutBeforeEnter);
    EXPECT_FALSE(win.Allocated()); // cleared once confirmed
    gtSetting.nWait = 0;
}

TEST_F(BattleLoop, AnErrorIsReportedWithItsPhaseAndTheBattleGoesOn) {
    UseFastClock();
    std::vector<MsgBoxCall> boxes;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        boxes.push_back(c);
        return int(MR_OK);
    });
    Player p{*m, {true}};
    bool broken = false;
    script.everyTick = [&] {
        if (gnTurn == 1 && racing() && !broken) {
            broken = true;
            gnAtkKind(0) = 0; // no ability to hit with: the hit cannot be worked out
        }
        if (gnTurn == 2 && racing()) gnMode = MODE_END;
        p.tick();
    };
    EXPECT_EQ(battle(), -1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "Main_Battle:CALC:インデックスが有効範囲にありません。");
    EXPECT_EQ(boxes[0].style, MB_OKONLY);
    EXPECT_EQ(gnTurn, 2); // the next exchange began
}

TEST_F(BattleLoop, AnErrorInTheSetUpIsReportedAsItsPhase) {
    UseFastClock();
    std::vector<MsgBoxCall> boxes;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        boxes.push_back(c);
        return int(MR_OK);
    });
    // A story battle's own way of fighting for side 1, which has no algorithm entry.
    gsAlgOverride(1) = "1";
    gsChrAlg.ReDim(0, 0);
    script.everyTick = [&] {
        if (racing()) gnMode = MODE_END;
    };
    EXPECT_EQ(battle(), -1);
    // The character file's reader reports the missing entry too, in its own words.
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const MsgBoxCall& c) {
        return c.text == "Main_Battle:INIT:インデックスが有効範囲にありません。";
    }));
}

} // namespace
