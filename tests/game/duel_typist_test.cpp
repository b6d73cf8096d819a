// The battle with a remote typist on slot 1: the one battle loop, with the words, the other
// side's typing, the new word after a miss, the hit and a lost link given by the hooks.
#include "BattleWindow.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
#include "platform/Files.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What the hooks saw and what they are to do; plain state, since the hooks are plain
// procedures.
struct Remote {
    std::string keys;               // the person's keys as the battle streamed them
    int exchanges = 0;              // initExchange calls
    int wrong = 0;                  // wrongEntry calls
    int hits = 0;                   // calcDamage calls
    std::vector<int16_t> localDone; // every poll's localDone other than -1
    bool remoteWins = false;        // the other side completes at its first poll
    bool lose = false;              // the link is gone from the first exchange on
};
Remote remote;

void hookInit() {
    ++remote.exchanges;
    ShowWord(0, "すし");
    ShowWord(1, "かに");
}
int16_t hookPoll(int16_t localDone) {
    if (localDone >= 0) remote.localDone.push_back(localDone);
    if (localDone >= 0) {
        gnLRFLG = localDone;
        return 1;
    }
    if (remote.remoteWins) {
        gnLRFLG = 1;
        return 1;
    }
    return 0;
}
void hookWrong() {
    ++remote.wrong;
    ShowWord(0, "すし");
}
void hookKeys(const std::string& k) {
    remote.keys += k;
}
void hookHit() {
    ++remote.hits;
    CalcDamage();
}
bool hookLost() {
    return remote.lose && remote.exchanges > 0;
}

struct DuelTypist : GameTest {
    NoMessageBoxes noBoxes;
    TempDir history;
    std::string oldData, cwd = CurrentDir();
    tFrmMAIN* m = nullptr;
    InputScript script;

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        const char* d = std::getenv("XDG_DATA_HOME");
        oldData = d ? d : "";
        setenv("XDG_DATA_HOME", history.str().c_str(), 1);
        remote = Remote{};
        m = &OpenDemoWindow();
        gtSetting.nHP = 0; // 10 hit points
        gnMode = MODE_DUEL;
        gnSubMode = MODE_DUEL;
        gnWinsNeeded = 1;
        for (int16_t s = 0; s <= 1; ++s) {
            gnSlotChr(s) = s;
            LoadBattleChr(s, 0, s); // with the skill of its file
            gnLoadedChrNo(s) = -1;
        }
        gnTypist = TYPIST_REMOTE;
        gtTypist = {hookInit, hookPoll, hookWrong, hookKeys, hookHit, hookLost};
        gsStatsOpponent = "ゆうき";
        ClearKey();
    }
    void TearDown() override {
        setenv("XDG_DATA_HOME", oldData.c_str(), 1);
        if (m) EndBattleTest(cwd);
    }
    void key(const std::string& name) {
        SendHostKey(m->form, name, true);
        SendHostKey(m->form, name, false);
    }
    // Types `romaji` and Enter once per exchange, when the own word shows.
    void typeEachExchange(const std::string& romaji) {
        script.everyTick = [this, romaji, done = 0]() mutable {
            if (m->lblEXNAME(0).Caption().empty() || m->txtINPUT(0).Locked() ||
                done == remote.exchanges)
                return;
            done = remote.exchanges;
            for (char c : romaji) key(std::string(1, char(std::toupper(c))));
            key("Return");
        };
    }
    std::string historyFile() const { return history.read("keyduel/history.tsv"); }
};
} // namespace

TEST_F(DuelTypist, ThePersonsCompletionGoesToTheRefereeAndItsKeysAreStreamed) {
    UseFastClock();
    typeEachExchange("susi");
    EXPECT_EQ(script.run(Main_Battle), 0);
    EXPECT_EQ(gnHP(1), 0);
    EXPECT_GT(remote.exchanges, 1);
    // Each exchange: the keys as typed, then Enter; every completion went to the referee.
    std::string each = std::string("susi") + ROMAJI_ENTER;
    for (char& c : remote.keys)
        if (c == 8) c = 'B';
    ASSERT_EQ(remote.keys.size(), each.size() * size_t(remote.exchanges)) << remote.keys;
    EXPECT_EQ(remote.keys.substr(0, each.size()), each);
    EXPECT_EQ(remote.localDone, std::vector<int16_t>(size_t(remote.exchanges), 0));
    EXPECT_EQ(remote.hits, remote.exchanges);                       // the hook resolved every hit
    EXPECT_NE(historyFile().find("\tゆうき\t"), std::string::npos); // the person's name
}

TEST_F(DuelTypist, TheRemoteSideWinsWithoutAComputerTyping) {
    UseFastClock();
    remote.remoteWins = true;
    EXPECT_EQ(script.run(Main_Battle), 1);
    EXPECT_EQ(gnHP(0), 0);
    EXPECT_EQ(m->lblEXNAME(1).Caption(), "かに"); // the hook's word, not one drawn
    EXPECT_EQ(m->txtINPUT(1).Text(), "");         // nobody typed into the other's box
}

TEST_F(DuelTypist, AWrongEntryAsksTheHookForTheNewWord) {
    UseFastClock();
    remote.remoteWins = false;
    int tries = 0;
    script.everyTick = [&] {
        if (m->lblEXNAME(0).Caption().empty() || m->txtINPUT(0).Locked()) return;
        // The first entry of the first exchange is wrong, the next right.
        std::string romaji = tries++ == 0 ? "susu" : "susi";
        for (char c : romaji) key(std::string(1, char(std::toupper(c))));
        key("Return");
    };
    EXPECT_EQ(script.run(Main_Battle), 0);
    EXPECT_EQ(remote.wrong, 1);
    EXPECT_EQ(remote.keys.substr(0, 5), std::string("susu") + ROMAJI_ENTER);
}

TEST_F(DuelTypist, ALostLinkEndsTheBattleWithNothingWritten) {
    UseFastClock();
    remote.lose = true;
    typeEachExchange("susi");
    EXPECT_EQ(script.run(Main_Battle), -1);
    EXPECT_LE(remote.exchanges, 1);
    EXPECT_EQ(historyFile(), "");
}
