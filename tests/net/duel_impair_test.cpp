// A duel's exchanges over a bad way: the real referee on the host's link, the guest's link
// through the tests' forwarder (100 ms round trip, ±25 ms jitter, 5 % loss each way, and an
// outage of 3 s), scripted typists on both sides whose completion times are known. Both sides
// must agree on every outcome, the side that truly completed first by 20 ms or more must win,
// and the two screens must show each word at nearly the same moment.
#include "Impair.h"
#include "NetTest.h"
#include "game/duel/modREFEREE.h"
#include "tests/ChildProcess.h"
#include "tests/TempDir.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/wait.h>

namespace {

constexpr int64_t MS = 1000;

// One exchange as each side saw it, all times on the one clock of this process.
struct Seen {
    int64_t hostShown = -1, guestShown = -1; // when each screen showed the words
    int64_t hostDone = 0, guestDone = 0;     // when each typist completed (known beforehand)
    int16_t hostWinner = -1, guestWinner = -1;
};

// The guest's typist: the keys of "すし", the last at its completion time.
struct GuestTyping {
    uint16_t exchange = 0;
    int64_t shownAt = 0, doneAfter = 0;
    size_t next = 0;
    bool active = false;
};
const char* const GUEST_KEYS = "susi\n";

struct Figures {
    int exchanges = 0;
    int agreed = 0, judgedAtMargin = 0, wrongAtMargin = 0;
    std::vector<int64_t> showDiff;
    int unshown = 0;
};

// Runs `count` exchanges on a link through the forwarder from `seed`, with an outage of 3 s
// starting at exchange `outageAt` (-1 none).
std::string duelExchanges(int count, uint32_t seed, int outageAt, bool& outageSeen,
                          std::vector<Seen>& seen) {
    std::string err;
    NetUseLink(0);
    if (!NetHost(0, "host", err)) return err;
    Impair fwd(NetLocalPort(), seed);
    for (ImpairWay* w : {&fwd.toHost, &fwd.toGuest}) *w = {50, 25, 0.05, 0, 0};
    NetUseLink(1);
    if (!NetJoin("127.0.0.1", fwd.port(), "guest", err)) return err;
    NetUseLink(0);
    // Connected, and the guest's clock estimate past its quick pings, as before a battle.
    if (!NetTest::Pump(
            [&] {
                fwd.pump();
                NetUseLink(1);
                bool ready = NetLinkState() == NetState::Connected && NetClockPongs() >= 40;
                NetUseLink(0);
                return ready && NetLinkState() == NetState::Connected;
            },
            8000))
        return "not connected";
    for (int s = 0; s < 2; ++s) NetUseLink(s), NetStreamReset();
    NetUseLink(0);

    std::mt19937 rng(seed);
    // Completion times after the words appeared: 40 to 160 ms, so that many exchanges are
    // close and many are decided by 20 ms or more.
    std::uniform_int_distribution<int64_t> typing(40 * MS, 160 * MS);
    seen.assign(size_t(count), Seen{});
    int current = -1;   // the exchange the host has on show (index)
    int64_t showAt = 0; // its host time of showing
    bool hostDoneSent = false;
    int outcomes = 0;
    GuestTyping guest;
    std::vector<int64_t> guestDoneAfter, hostDoneAfter;
    for (int i = 0; i < count; ++i) {
        hostDoneAfter.push_back(typing(rng));
        guestDoneAfter.push_back(typing(rng));
    }

    auto startExchange = [&] {
        ++current;
        if (current == outageAt) fwd.outage(0.05, 3.0);
        showAt = NetNowMicros() + RefereeShowAhead(NetRoundTripMicros(), false);
        NetExchange x;
        x.nExchange = uint16_t(current + 1);
        x.nRound = 1;
        x.nKind = 1;
        x.sWord[0] = "かに";
        x.sWord[1] = "すし";
        x.nShowAtHostMicros = showAt;
        NetSend(x);
        RefereeExchange(showAt, x.sWord[0], x.sWord[1]);
        hostDoneSent = false;
    };
    startExchange();
    bool ok = NetTest::Pump(
        [&] {
            fwd.pump();
            int64_t now = NetNowMicros();
            // The host's screen and typist.
            Seen& h = seen[size_t(current)];
            if (h.hostShown < 0 && now >= showAt) {
                h.hostShown = now;
                h.hostDone = now + hostDoneAfter[size_t(current)];
            }
            if (h.hostShown >= 0 && !hostDoneSent && now >= h.hostDone) {
                RefereeLocalDone(0, h.hostDone);
                hostDoneSent = true;
            }
            RefereeHeard(NetLastHeardMicros(), NetNowMicros());
            while (std::optional<NetKeyRecord> k = NetReceiveKey())
                RefereeRemoteKey(k->sKey, k->nMicros, NetNowMicros());
            if (NetLinkState() == NetState::Reconnecting) outageSeen = true;
            if (NetLinkState() == NetState::Connected) {
                RefereeRoundTrip(NetRoundTripMicros());
                int16_t w = h.hostShown >= 0 ? RefereeJudge(NetNowMicros()) : -1;
                if (w >= 0 && h.hostWinner < 0) {
                    h.hostWinner = w;
                    NetOutcome o;
                    o.nExchange = uint16_t(current + 1);
                    o.nWinner = uint8_t(w);
                    NetSend(o);
                    if (current + 1 < count) startExchange();
                }
            }
            // The guest's screen and typist.
            NetUseLink(1);
            while (std::optional<NetMessage> m = NetReceive()) {
                if (auto* x = std::get_if<NetExchange>(&*m)) {
                    guest = GuestTyping{};
                    guest.exchange = x->nExchange;
                    guest.shownAt = NetFromHostMicros(x->nShowAtHostMicros);
                    guest.doneAfter = guestDoneAfter[x->nExchange - 1u];
                } else if (auto* o = std::get_if<NetOutcome>(&*m)) {
                    int16_t& gw = seen[o->nExchange - 1u].guestWinner;
                    if (gw < 0) ++outcomes;
                    gw = o->nWinner;
                }
            }
            now = NetNowMicros();
            if (guest.exchange && !guest.active && now >= guest.shownAt) {
                guest.active = true;
                guest.shownAt = now;
                Seen& g = seen[guest.exchange - 1u];
                g.guestShown = now;
                g.guestDone = now + guest.doneAfter;
            }
            // Its keys evenly spread, Enter at the completion time, each stamped when typed.
            while (guest.active && guest.next < 5) {
                int64_t at = guest.shownAt + guest.doneAfter * int64_t(guest.next + 1) / 5;
                if (now < at) break;
                NetSendKey(NetToHostMicros(at), std::string(1, GUEST_KEYS[guest.next]),
                           guest.exchange);
                ++guest.next;
            }
            NetUseLink(0);
            return outcomes == count;
        },
        count * 1500 + 10000);
    if (!ok) return "outcomes " + std::to_string(outcomes) + " of " + std::to_string(count);
    if (NetTest::StateOf(0) != NetState::Connected || NetTest::StateOf(1) != NetState::Connected)
        return "not connected at the end";
    return "";
}

void tally(const std::vector<Seen>& seen, Figures& run) {
    for (const Seen& s : seen) {
        ++run.exchanges;
        if (s.hostWinner >= 0 && s.hostWinner == s.guestWinner) ++run.agreed;
        // An exchange the guest's screen never showed (its words came after the next ones)
        // counts as shown infinitely late.
        bool shown = s.hostShown >= 0 && s.guestShown >= 0;
        run.showDiff.push_back(shown ? std::llabs(s.hostShown - s.guestShown) : INT64_MAX);
        if (!shown) ++run.unshown;
        int64_t margin = s.guestDone - s.hostDone;
        if (shown && std::llabs(margin) >= 20 * MS) {
            ++run.judgedAtMargin;
            if (s.hostWinner != (margin > 0 ? 0 : 1)) ++run.wrongAtMargin;
        }
    }
}

int64_t percentile99(std::vector<int64_t> v) {
    if (v.empty()) return INT64_MAX;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

} // namespace

// One run of exchanges in a child process, so that several runs (each with its own link,
// forwarder and seed) go side by side: the times each side saw, one exchange a line.
TEST_CHILD(DuelImpairedRun) {
    NetLink_Reset();
    std::vector<Seen> seen;
    bool outageSeen = false;
    std::string error = duelExchanges(
        std::atoi(std::getenv("DUEL_RUN_COUNT")), uint32_t(std::atol(std::getenv("DUEL_RUN_SEED"))),
        std::atoi(std::getenv("DUEL_RUN_OUTAGE_AT")), outageSeen, seen);
    NetLink_Reset();
    FILE* f = std::fopen(std::getenv("DUEL_RUN_OUT"), "w");
    if (!f) return 2;
    std::fprintf(f, "%d %s\n", outageSeen ? 1 : 0, error.empty() ? "ok" : error.c_str());
    for (const Seen& x : seen)
        std::fprintf(f, "%lld %lld %lld %lld %d %d\n", (long long)x.hostShown,
                     (long long)x.guestShown, (long long)x.hostDone, (long long)x.guestDone,
                     x.hostWinner, x.guestWinner);
    std::fclose(f);
    return error.empty() ? 0 : 1;
}

struct DuelImpaired : NetTest {};

TEST_F(DuelImpaired, FiveHundredExchangesAreJudgedRightAndShownTogether) {
    // Four runs of 125 exchanges side by side, each with a 3 s outage in its middle.
    constexpr int RUNS = 4, COUNT = 125;
    TempDir dir;
    std::vector<pid_t> pids;
    for (int r = 0; r < RUNS; ++r)
        pids.push_back(StartTestChild("DuelImpairedRun", [&] {
            setenv("DUEL_RUN_COUNT", std::to_string(COUNT).c_str(), 1);
            setenv("DUEL_RUN_SEED", std::to_string(2718 + r).c_str(), 1);
            setenv("DUEL_RUN_OUTAGE_AT", std::to_string(COUNT / 2).c_str(), 1);
            setenv("DUEL_RUN_OUT", (dir.str() + "/run" + std::to_string(r)).c_str(), 1);
        }));
    for (pid_t p : pids) {
        ASSERT_GT(p, 0);
        int status = -1;
        // Each run is bounded by its own pumps; this wait is bounded too.
        for (int i = 0; i < 3000 && waitpid(p, &status, WNOHANG) == 0; ++i) usleep(100000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run ended " << status;
    }
    Figures run;
    int outages = 0;
    for (int r = 0; r < RUNS; ++r) {
        FILE* f = std::fopen((dir.str() + "/run" + std::to_string(r)).c_str(), "r");
        ASSERT_TRUE(f) << r;
        int outage = 0;
        char what[200] = {};
        ASSERT_EQ(std::fscanf(f, "%d %199[^\n]", &outage, what), 2);
        EXPECT_STREQ(what, "ok") << "run " << r;
        outages += outage;
        long long a, b, c, d;
        int hw, gw;
        std::vector<Seen> seen;
        while (std::fscanf(f, "%lld %lld %lld %lld %d %d", &a, &b, &c, &d, &hw, &gw) == 6)
            seen.push_back({a, b, c, d, int16_t(hw), int16_t(gw)});
        std::fclose(f);
        EXPECT_EQ(seen.size(), size_t(COUNT)) << "run " << r;
        tally(seen, run);
    }
    int64_t p99 = percentile99(run.showDiff);
    std::printf("exchanges %d, agreed %d, decided by 20 ms or more %d, wrong winners %d, "
                "show-time difference p99 %.1f ms, never shown on the guest %d, "
                "outages survived %d of %d\n",
                run.exchanges, run.agreed, run.judgedAtMargin, run.wrongAtMargin, p99 / 1000.0,
                run.unshown, outages, RUNS);
    EXPECT_EQ(run.exchanges, RUNS * COUNT);
    EXPECT_EQ(run.agreed, run.exchanges);
    EXPECT_EQ(run.wrongAtMargin, 0);
    EXPECT_GT(run.judgedAtMargin, run.exchanges / 2);
    EXPECT_LE(p99, 25 * MS);
    EXPECT_EQ(outages, RUNS);
}
