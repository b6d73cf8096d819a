#include "BattleWindow.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "RomajiTypist.h"
#include "TempDir.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modANIME.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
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
    void typeKeys(const std::string& romaji) { TypeRomaji(m.form, romaji); }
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
        m = &OpenDemoWindow();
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
        SlotTheFirstTwoFighters();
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

// A step of the set-up that fails is reported once, with the procedure's name and the
// set-up's phase.
TEST_F(BattleLoop, ASetUpFailureNamesTheBattleOnce) {
    std::vector<std::string> boxes;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        boxes.push_back(c.text);
        return int(MR_OK);
    });
    gnSlotChr(1) = 70; // no character: the opening talk's table has no entry for it
    gnSkipEvent = VB_FALSE;
    closeAtTheFirstRace();
    script.run(Main_Battle);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                        "Main_Battle:INIT:インデックスが有効範囲にありません。"),
              boxes.end());
    for (const std::string& b : boxes) EXPECT_EQ(b.find("Main_Battle::"), std::string::npos) << b;
}

// The idle demo loads its fighters without the player's opening talks. A course after it
// with the demo's fighter in slot 0 still has that character's talks, not none and not
// those of the course before the demo.
TEST_F(BattleLoop, ACourseAfterTheIdleDemoHasItsPlayersOpeningTalks) {
    tScript own; // character 0's talks, compiled on their own
    LoadAnimeScript(0, 0, own.nLabel, own.nCode, own.sText, 0, -1);
    VbArray<int16_t> ownLabels = gnDemoLabel;
    ASSERT_NE(ownLabels(1), -1);
    gnMode = MODE_END; // each battle loads its scripts, then returns at once
    gnSlotChr(0) = 2;
    Main_Battle(); // a course with character 2
    gnSubMode = MODE_DEMO;
    gnSlotChr(0) = 0;
    Main_Battle(); // the idle demo with character 0
    gnSubMode = SUBMODE_1P;
    Main_Battle(); // a course with character 0
    EXPECT_TRUE(std::equal(gtDemoScr.nCode.begin(), gtDemoScr.nCode.end(), own.nCode.begin(),
                           own.nCode.end()));
    EXPECT_TRUE(
        std::equal(gnDemoLabel.begin(), gnDemoLabel.end(), ownLabels.begin(), ownLabels.end()));
}

// The tests below play whole battles under the fast clock.

// A whole battle in kana mode: a typist at the real window types each word it is shown by
// its keys at once and taps Enter.
TEST_F(BattleLoop, WonAgainstTheComputerByKanaKeys) {
    UseFastClock();
    gnInputMethod = INPUT_KANA;
    gnWinsNeeded = 1;
    int exchange = 0, heldTicks = 0, typedWords = 0;
    bool enterHeld = false;
    script.everyTick = [&] {
        if (enterHeld) { // a quick tap of Enter
            if (++heldTicks < 2) return;
            SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", false);
            enterHeld = false;
            return;
        }
        const std::string word = m->lblEXNAME(0).Caption();
        if (gnTurn < 1 || m->lblABL((gnTurn - 1) % 3).BackColor() != 0xFF4040u) return;
        if (!m->fraTYPES->Visible() || word.empty() || gnTurn == exchange) return;
        exchange = gnTurn;
        std::vector<tKanaStroke> keys;
        ASSERT_TRUE(KanaStrokes(word, keys)) << word;
        for (const tKanaStroke& k : keys) {
            SendHostKeyAt(m->form, k.nPos, "", "x", true, k.bShift);
            SendHostKeyAt(m->form, k.nPos, "", "x", false, k.bShift);
        }
        EXPECT_EQ(m->txtINPUT(0).Text(), word);
        ++typedWords;
        SendHostKeyAt(m->form, POS_ENTER, "Return", "\r", true);
        enterHeld = true;
        heldTicks = 0;
    };
    EXPECT_EQ(script.run(Main_Battle), 0);
    EXPECT_EQ(gnRoundWin(0), 1);
    EXPECT_EQ(gnHP(0), gnHPMax(0)); // never hit
    EXPECT_GT(typedWords, 0);
    EXPECT_EQ(gtStatsBattle.nMissed, 0);
    EXPECT_GT(StatsKanaPm(gtStatsBattle), 0);
    EXPECT_GE(StatsKpm(gtStatsBattle), StatsKanaPm(gtStatsBattle)); // a kana is a key or two
}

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

// An Enter held down repeats its key-down; only the press sends the entry. Its repeats,
// the system's and not the player's, would each judge the empty entry again, a miss each.
TEST_F(BattleLoop, HeldEnterIsJudgedOnce) {
    UseFastClock();
    int ticks = 0;
    script.everyTick = [&] {
        if (!racing() || gnTurn != 1) return;
        ++ticks;
        if (ticks == 1) SendHostKey(m->form, "Return", true);
        if (ticks > 1 && ticks <= 12) SendHostKey(m->form, "Return", true, false, true);
        if (ticks == 13) SendHostKey(m->form, "Return", false);
        if (ticks == 20) gnMode = MODE_END;
    };
    EXPECT_EQ(battle(), -1);
    EXPECT_EQ(gtStatsExchange.nEnters, 1);
    EXPECT_EQ(gtStatsExchange.nMissed, 1);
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
    EXPECT_EQ(gtSE(3).sPath, PathJoin(gsDataPath, "wav\\se0011.wav")); // the miss
}

// Any key ends the idle demo at once, in the middle of its exchange: the race stops and no
// hit is worked out after it. Letters typed reach no entry.
TEST_F(BattleLoop, IdleDemoEndsAtTheFirstKey) {
    UseFastClock();
    gnSubMode = MODE_DEMO;
    fixSide(1, 1, 5); // the computer deals no damage: only the key can end it
    bool pressed = false;
    int16_t turnAtKey = 0, hpAtKey = 0;
    std::string entryAfterKey = "-";
    script.everyTick = [&] {
        if (!pressed && gnTurn == 2 && racing()) {
            pressed = true;
            turnAtKey = gnTurn;
            hpAtKey = gnHP(1);
            for (const char* k : {"I", "N", "U"}) {
                SendHostKey(m->form, k, true);
                SendHostKey(m->form, k, false);
            }
            entryAfterKey = m->txtINPUT(0).Text();
        }
    };
    EXPECT_EQ(battle(), -1);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(gnTurn, turnAtKey); // no exchange began after the key
    EXPECT_EQ(gnHP(1), hpAtKey);  // and no hit was resolved
    EXPECT_EQ(entryAfterKey, "");
    EXPECT_EQ(gnRoundWin(0) + gnRoundWin(1), 0);
    EXPECT_EQ(gnSkipEnable, VB_FALSE); // the demo's skip ends with it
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
        std::string round1 = PathJoin(gsDataPath, "duel\\nv0001.wav");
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
