/*
 * Checks the figures of the built program's --stats report, as text and as JSON, against sessions
 * whose results are known. The fixture writes history lines and one keystroke record in this
 * process; the program then runs as a child on the same data folder. The two meet through files,
 * so a test has to write its history before it runs the command. Expected pieces are looked for
 * one by one in the captured output, so their order is free.
 */
#include "game/typing/modREPORT.h"
#include "tests/ConfigScope.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include "tests/game/FixedKeyRecord.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct StatsReport : GameTest {
    DataScope data; // the history and the keystroke records
    void SetUp() override {
        modSTATS_Reset();
    }
    void TearDown() override {
        modSTATS_Reset();
    }
    static tStatsRecord line(const std::string& date, const std::string& result, double kpm,
                             const std::string& opponent = "ライバル") {
        tStatsRecord r;
        r.sDate = date;
        r.sWordFile = "たべもの";
        r.sOpponent = opponent;
        r.fKpm = kpm;
        r.fAccuracy = 95;
        r.sResult = result;
        return r;
    }
    // Two battles and two practices; the last practice's keys are the hand-worked record.
    void writeHistory() {
        AppendStatsHistory(line("2026-12-19 08:00:00", "WIN", 200));
        AppendStatsHistory(line("2026-12-19 08:01:00", "PRACTICE", 100, "20語"));
        AppendStatsHistory(line("2026-12-19 08:02:00", "LOSE", 180));
        tStatsRecord last = line("2026-12-19 08:03:00", "PRACTICE", 130, "20語");
        AppendStatsHistory(last);
        // The record takes its date, word file and opponent from the last history line, so that
        // both tell of one session. In a practice line the opponent field holds the length, here
        // 20語.
        tKeyRecord r = fixedRecord();
        r.sDate = last.sDate;
        r.sWordFile = last.sWordFile;
        r.sOpponent = last.sOpponent;
        ASSERT_FALSE(WriteKeyRecord(r).empty());
    }
    std::string run(const std::string& args) {
        // With the display variables taken away, the report has to work without a screen. Errors
        // go to the same file as the output, so a failing run shows its message.
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME='" +
                          data.str() + "' '" + KEYDUEL_BIN_DIR + "/keyduel' " + args + " > '" +
                          data.str() + "/out' 2>&1";
        int st = std::system(cmd.c_str());
        EXPECT_EQ(st, 0) << data.read("out");
        return data.read("out");
    }
};

TEST_F(StatsReport, StatsCommandNamesTheWeakestAndTheLastPracticeAndCountsNoPracticeAsABattle) {
    writeHistory();
    const std::string out = run("--stats");
    // The battle mean is (200 + 180) / 2 = 190.0; with the practices of 100 and 130 counted in it
    // would be 152.5. One key record was written, hence one session, and the best practice is 130,
    // not 100.
    for (const char* want : {
             "2 battles, 1 won, 1 lost",
             "All battles:      190.0 KPM",
             "Weakest of the last 1 sessions",
             "  kana:      す 50.0 %, に 50.0 %",
             "  keys:      n 50.0 %, u 50.0 %",
             "  key pairs: an 100.0 %, su 100.0 %",
             "Last practice: 2026-12-19 08:03:00, たべもの, 20語, 130.0 KPM, 95.0 %, 116.1 RKPM, "
             "first key after 0.5 s, consistency 64.6 %",
             "  たべもの, 20語: 130.0 KPM, 95.0 %",
         })
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
}

TEST_F(StatsReport, JsonCarriesTheSameFiguresAndIsValid) {
    writeHistory();
    const std::string out = run("--stats --json");
    for (const char* want : {
             "\"battles\": {\"count\": 2, \"won\": 1, \"lost\": 1, \"mean_kpm\": 190.0",
             "\"weakest_kana\": [{\"what\": \"す\", \"miss_rate\": 50.0, \"mean_secs\": 0.200}",
             "\"rkpm\": 116.1, \"first_key_secs\": 0.450, \"consistency\": 64.6",
             "\"best_practice\": [{\"file\": \"たべもの\", \"length\": \"20語\", \"kpm\": 130.0",
         })
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
    data.write("report.json", out);
    std::string check = "python3 -c 'import json,sys; json.load(open(sys.argv[1]))' '" +
                        data.str() + "/report.json'";
    EXPECT_EQ(std::system(check.c_str()), 0) << out;

    // Nothing recorded: still JSON, with no practice; --json alone is no command.
    TempDir empty;
    // The command below names no data folder of its own and inherits this one.
    setenv("XDG_DATA_HOME", empty.str().c_str(), 1);
    std::string none = StatsReportJson({}, DrillRanking({}), nullptr, nullptr);
    EXPECT_NE(none.find("\"last_practice\": null"), std::string::npos) << none;
    std::string cmd =
        "env -u DISPLAY '" + std::string(KEYDUEL_BIN_DIR) + "/keyduel' --json >/dev/null 2>&1";
    // std::system returns a wait status, so the exit code 2 has to be taken out of it; a status of
    // 0 can be compared as it is.
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}

} // namespace
