// The duel's referee: the other player's stream composed as the person's entry is, claims
// bounded by their arrival, and the earlier completion winning.
#include "game/duel/modREFEREE.h"
#include "tests/GameTest.h"
#include <gtest/gtest.h>

namespace {
constexpr int64_t MS = 1000;

struct DuelReferee : GameTest {
    // Words on show from host time 1 s; the remote side types "すし", the local "かに".
    void SetUp() override { RefereeExchange(1000 * MS, "かに", "すし"); }
    // Types `keys` one by one, each claimed at `at` and arriving `late` after it.
    int16_t type(const std::string& keys, int64_t at, int64_t late = 0) {
        int16_t last = STREAM_TYPED;
        for (char c : keys) last = RefereeRemoteKey(std::string(1, c), at, at + late);
        return last;
    }
};
} // namespace

TEST_F(DuelReferee, StreamComposesAsTheEntryDoes) {
    struct Case {
        const char* keys;
        int16_t result;
        const char* entry;
    } cases[] = {
        {"susi\n", STREAM_OWN, "すし"},
        {"sushi\n", STREAM_OWN, "すし"},
        {"kani\n", STREAM_BLOCK, "かに"},
        {"sus\bsi\n", STREAM_OWN, "すし"},
        {"suso\n", STREAM_WRONG, ""},
        {"\n", STREAM_WRONG, ""}, // an empty entry with a word to type is a miss, as in the box
        {"sus", STREAM_TYPED, "すs"},
    };
    for (const Case& c : cases) {
        tStreamEntry e{"", "すし", "かに"};
        int16_t last = STREAM_TYPED;
        for (const char* k = c.keys; *k; ++k) last = StreamEntryKey(e, std::string(1, *k));
        EXPECT_EQ(last, c.result) << c.keys;
        EXPECT_EQ(e.sEntry, c.entry) << c.keys;
    }
    tStreamEntry done{"すし", "すし", "かに", true};
    EXPECT_EQ(StreamEntryKey(done, "\n"), STREAM_LATE);
}

TEST_F(DuelReferee, OnlyAKeySequenceThatSpellsTheWordCompletes) {
    // Enter on a wrong entry draws a new word: no claim, and the entry starts again.
    EXPECT_EQ(type("susu\n", 1500 * MS), STREAM_WRONG);
    EXPECT_EQ(gtRefRemoteClaim.nKind, -1);
    EXPECT_EQ(RefereeJudge(9000 * MS), -1);
    RefereeNewWord(1, "たこ");
    EXPECT_EQ(type("susi\n", 1600 * MS), STREAM_WRONG); // the old word no longer counts
    EXPECT_EQ(type("tako\n", 1700 * MS), STREAM_OWN);
    EXPECT_EQ(RefereeJudge(1700 * MS), 1);
    // Keys after the completion change nothing.
    EXPECT_EQ(type("x\n", 1800 * MS), STREAM_LATE);
}

TEST_F(DuelReferee, ClaimsAreBoundedByArrivalAndRoundTrip) {
    RefereeRoundTrip(20 * MS);
    ASSERT_EQ(gnRefBound, 60 * MS);
    struct Case {
        int64_t claimed, arrived, taken;
    } cases[] = {
        {1500 * MS, 1530 * MS, 1500 * MS}, // within the bound: as claimed
        {1500 * MS, 1400 * MS, 1400 * MS}, // in the future: its arrival
        {1000 * MS, 1800 * MS, 1740 * MS}, // backdated: no earlier than arrival - bound
    };
    for (const Case& c : cases) {
        gnRefLastKeyAt = INT64_MIN;
        EXPECT_EQ(RefereeKeyTime(c.claimed, c.arrived), c.taken);
    }
    // Never before the key before it.
    gnRefLastKeyAt = 1600 * MS;
    EXPECT_EQ(RefereeKeyTime(1500 * MS, 1530 * MS), 1600 * MS);
    // The bound keeps within its limits.
    RefereeRoundTrip(5 * MS);
    EXPECT_EQ(gnRefBound, 60 * MS);
    RefereeRoundTrip(10'000 * MS);
    EXPECT_EQ(gnRefBound, REF_MAX_BOUND);
}

TEST_F(DuelReferee, KeysFromBeforeTheWordsAppearedAreIgnored) {
    EXPECT_EQ(type("susi\n", 900 * MS, 10 * MS), STREAM_LATE);
    EXPECT_EQ(gtRefRemote.sEntry, "");
    EXPECT_EQ(gtRefRemoteClaim.nKind, -1);
}

TEST_F(DuelReferee, TheEarlierCompletionWins) {
    RefereeRoundTrip(50 * MS);
    // The local person finishes at 2.000 s; the remote's completion at 1.990 s arrives 40 ms
    // later: the local side waits out the bound and the remote side wins.
    RefereeLocalDone(0, 2000 * MS);
    EXPECT_EQ(RefereeJudge(2010 * MS), -1);
    EXPECT_EQ(type("susi\n", 1990 * MS, 40 * MS), STREAM_OWN);
    EXPECT_EQ(RefereeJudge(2030 * MS), 1);
}

TEST_F(DuelReferee, JudgeTable) {
    struct Case {
        int16_t localKind;
        int64_t localAt;
        const char* remoteKeys; // "" types nothing
        int64_t remoteAt, now;
        int16_t winner;
    } cases[] = {
        {0, 2000 * MS, "", 0, 2019 * MS, -1},              // within the bound: wait
        {0, 2000 * MS, "", 0, 2020 * MS, 0},               // bound waited out: local
        {2, 2000 * MS, "", 0, 2020 * MS, 2},               // the local side blocked
        {-1, 0, "susi\n", 2000 * MS, 2000 * MS, 1},        // remote alone decides at once
        {-1, 0, "kani\n", 2000 * MS, 2000 * MS, 2},        // the remote side blocked
        {0, 2000 * MS, "susi\n", 2000 * MS, 2000 * MS, 0}, // a tie: the local side
        {0, 2000 * MS, "susi\n", 2001 * MS, 2001 * MS, 0}, // local 1 ms earlier
        {2, 1999 * MS, "susi\n", 2000 * MS, 2000 * MS, 2}, // an earlier block stops the hit
    };
    for (const Case& c : cases) {
        RefereeExchange(1000 * MS, "かに", "すし");
        gnRefLastKeyAt = INT64_MIN;
        if (c.localKind >= 0) RefereeLocalDone(c.localKind, c.localAt);
        type(c.remoteKeys, c.remoteAt);
        EXPECT_EQ(RefereeJudge(c.now), c.winner) << c.localAt << " " << c.remoteKeys;
    }
}

TEST_F(DuelReferee, ASilentLinkHoldsTheLocalCompletionAndExcusesItsKeys) {
    gnRefBound = 100 * MS;
    // The local person finishes at 2.000 s; the other side was last heard at 1.950 s and then
    // falls silent: however long that lasts, the local side does not win by default.
    RefereeLocalDone(0, 2000 * MS);
    RefereeHeard(1950 * MS, 2100 * MS);
    EXPECT_EQ(RefereeJudge(2100 * MS), -1);
    RefereeHeard(1950 * MS, 4000 * MS);
    EXPECT_EQ(RefereeJudge(4000 * MS), -1);
    // The link comes back at 4.3 s: the local side waits twice the bound out from there.
    RefereeHeard(4300 * MS, 4300 * MS);
    EXPECT_EQ(RefereeJudge(4499 * MS), -1);
    // The remote completion typed at 1.990 s, within the silence, arrives at 4.5 s and is
    // taken as typed (no earlier than the silence's start less the bound).
    RefereeHeard(4500 * MS, 4500 * MS);
    EXPECT_EQ(type("susi\n", 1990 * MS, 2510 * MS), STREAM_OWN);
    EXPECT_EQ(gtRefRemoteClaim.nAt, 1990 * MS);
    EXPECT_EQ(RefereeJudge(4500 * MS), 1);
    // A backdated claim still has its limit.
    RefereeExchange(5000 * MS, "かに", "すし");
    gnRefQuietFrom = 5400 * MS;
    EXPECT_EQ(RefereeKeyTime(5000 * MS, 8000 * MS), 5300 * MS);
    gnRefQuietFrom = -1;
    // Heard in time, the local completion wins once the bound is waited out.
    RefereeLocalDone(0, 5500 * MS);
    RefereeHeard(5650 * MS, 5650 * MS);
    EXPECT_EQ(RefereeJudge(5650 * MS), 0);
}
