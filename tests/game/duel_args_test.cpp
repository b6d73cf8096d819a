// The duel's start from the command line and its addresses: --host [PORT], --join
// HOST[:PORT], --room CODE [--relay HOST[:PORT]].
#include "game/core/modEXTRA.h"
#include "game/duel/modDUEL.h"
#include "net/NetProto.h"
#include "tests/ConfigScope.h"
#include "tests/GameTest.h"
#include "tests/ProgramRun.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// Feeds whole command lines to ParseDuelArg and gathers the result in one tDuelStart, so a case
// can combine options, such as a room with its relay.
struct DuelArgs : GameTest {
    // Parses the words as the command line from argv[1] on: the words taken by the first.
    int parse(std::vector<std::string> words, tDuelStart& out, std::string& error) {
        // Inserted before the pointers are gathered: argv points into the strings of words, which
        // must not change or move afterwards.
        words.insert(words.begin(), "keyduel");
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        int i = 1, taken = 0;
        while (i < int(argv.size())) {
            int n = ParseDuelArg(int(argv.size()), argv.data(), i, out, error);
            // Zero (not a duel option) and a negative value (refused) both end the parse and are
            // returned as they are, dropping the words counted so far.
            if (n <= 0) return n;
            taken += n;
            i += n;
        }
        return taken;
    }
};
} // namespace

TEST_F(DuelArgs, OptionsTable) {
    struct Case {
        std::vector<std::string> words;
        // The words consumed, or -1 when the option is refused.
        int taken;
        int16_t how;
        std::string host;
        // 0 means that no port was given; a written port of 0 is refused, so the two can't be
        // confused.
        uint16_t port;
        std::string room, relay;
    } cases[] = {
        {{"--host"}, 1, DUEL_HOST, "", 0, "", ""},
        {{"--host", "5000"}, 2, DUEL_HOST, "", 5000, "", ""},
        {{"--join", "127.0.0.1"}, 2, DUEL_JOIN, "127.0.0.1", 0, "", ""},
        {{"--join", "127.0.0.2:4000"}, 2, DUEL_JOIN, "127.0.0.2", 4000, "", ""},
        {{"--join", "[::1]:4000"}, 2, DUEL_JOIN, "::1", 4000, "", ""},
        {{"--room", "ab23cd"}, 2, DUEL_ROOM, "", 0, "AB23CD", ""},
        {{"--room", "AB23CD", "--relay", "127.0.0.1:9000"},
         4,
         DUEL_ROOM,
         "",
         0,
         "AB23CD",
         "127.0.0.1:9000"},
        // Written wrong: refused with a reason.
        {{"--host", "70000"}, -1, DUEL_HOST, "", 0, "", ""},
        {{"--join"}, -1, DUEL_JOIN, "", 0, "", ""},
        {{"--join", "--host"}, -1, DUEL_JOIN, "", 0, "", ""},
        {{"--join", "127.0.0.1:"}, -1, DUEL_JOIN, "", 0, "", ""},
        {{"--join", "127.0.0.1:0"}, -1, DUEL_JOIN, "", 0, "", ""},
        {{"--room", "ABC"}, -1, DUEL_ROOM, "", 0, "", ""},
        {{"--room", "AB-2CD"}, -1, DUEL_ROOM, "", 0, "", ""},
        {{"--room", "AB10CD"}, -1, DUEL_ROOM, "", 0, "", ""}, // 1 and 0 are in no code
        {{"--relay"}, -1, DUEL_LOBBY, "", 0, "", ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no option or error text carries over from the one before.
        tDuelStart d;
        std::string error;
        std::string shown = c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : "");
        EXPECT_EQ(parse(c.words, d, error), c.taken) << shown;
        // Checked for refused cases too: "--host 70000" still leaves DUEL_HOST, while a lone
        // "--relay" leaves DUEL_LOBBY.
        EXPECT_EQ(d.nHow, c.how) << shown;
        if (c.taken < 0) {
            EXPECT_FALSE(error.empty()) << shown;
            continue;
        }
        EXPECT_EQ(d.sHost, c.host) << shown;
        EXPECT_EQ(d.nPort, c.port) << shown;
        // The code is kept in capitals: "ab23cd" comes out as "AB23CD".
        EXPECT_EQ(d.sRoom, c.room) << shown;
        EXPECT_EQ(d.sRelay, c.relay) << shown;
    }
    // Any other word is none of the duel's.
    tDuelStart d;
    std::string error;
    EXPECT_EQ(parse({"--stats"}, d, error), 0);
}

TEST_F(DuelArgs, SettingsHaveDefaultsAndAreKept) {
    ConfigScope config;
    // The defaults are read before anything is saved below, so this order matters.
    EXPECT_EQ(DuelName(), "");
    EXPECT_EQ(DuelPort(), NET_DEFAULT_PORT);
    EXPECT_EQ(DuelRelay(), "");
    SaveDuelName("ゆうき");
    SaveExtraSetting("Duel", "Port", "5001");
    SaveExtraSetting("Duel", "Discovery", "127.255.255.255");
    EXPECT_EQ(DuelName(), "ゆうき");
    EXPECT_EQ(DuelPort(), 5001);
    EXPECT_EQ(DuelDiscovery(), "127.255.255.255");
    // This replaces the 5001 saved above, which must not survive as a fallback.
    SaveExtraSetting("Duel", "Port", "port"); // a port written wrong is the default's
    EXPECT_EQ(DuelPort(), NET_DEFAULT_PORT);
}

// The table's refusal of a bare "--join", seen from outside: exit status 2, with both the reason
// and the usage in the output.
TEST_F(DuelArgs, TheProgramRefusesADuelOptionWrittenWrong) {
    ProgramRun r = RunKeyduel("--join");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--join needs HOST[:PORT]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Usage: keyduel"), std::string::npos);
}
