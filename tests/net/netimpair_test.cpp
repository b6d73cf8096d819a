// The link over a bad way: 100 ms round trip, ±25 ms jitter and 5 % loss each way (and
// duplicates and reordering for the key stream), and an outage of 3 s, through the tests'
// own forwarder on loopback.
#include "Impair.h"
#include "NetTest.h"
#include <cstdlib>
#include <memory>

namespace {

// Puts a lossy, jittery forwarder between a host in slot 0 and a guest in slot 1, then checks the
// clock estimate, key and message delivery, recovery from an outage and the final loss of the
// link. Each test first calls connectThrough, and its waits call fwd->pump() so that the forwarder
// runs alongside the links. The current slot is shared state: the helpers go back to slot 0 when
// they finish, and code that needs the guest selects slot 1 itself.
struct Bad {
    Impair fwd;
    explicit Bad(uint16_t hostPort, uint32_t seed, double dup = 0, double reorder = 0)
        : fwd(hostPort, seed) {
        for (ImpairWay* w : {&fwd.toHost, &fwd.toGuest}) *w = {50, 25, 0.05, dup, reorder};
    }
};

// Slot 0 hosts, slot 1 joins through the forwarder; pumps until both are connected.
bool connectThrough(Impair*& fwd, std::unique_ptr<Bad>& bad, uint32_t seed, double dup = 0,
                    double reorder = 0) {
    std::string err;
    NetUseLink(0);
    if (!NetHost(0, "host", err)) return false;
    // The host must be listening first: its port is picked by the system, and the forwarder needs
    // it. The guest then joins the forwarder's port, not the host's.
    bad = std::make_unique<Bad>(NetLocalPort(), seed, dup, reorder);
    fwd = &bad->fwd;
    NetUseLink(1);
    if (!NetJoin("127.0.0.1", fwd->port(), "guest", err)) return false;
    NetUseLink(0);
    return NetTest::Pump(
        [&] {
            fwd->pump();
            return NetTest::StateOf(0) == NetState::Connected &&
                   NetTest::StateOf(1) == NetState::Connected;
        },
        4000);
}

std::vector<NetKeyRecord> drainKeys(int slot) {
    NetUseLink(slot);
    std::vector<NetKeyRecord> out;
    while (auto k = NetReceiveKey()) out.push_back(*k);
    NetUseLink(0);
    return out;
}

// Key i must carry the text i and the sequence number i + 1, so a lost, repeated or swapped key
// shows up. The ASSERT leaves only this helper; the calling test goes on.
void expectOnceInOrder(const std::vector<NetKeyRecord>& got, int n, const char* side) {
    ASSERT_EQ(got.size(), static_cast<size_t>(n)) << side;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(got[i].nSeq, static_cast<uint32_t>(i + 1)) << side;
        EXPECT_EQ(got[i].sKey, std::to_string(i)) << side;
    }
}

} // namespace

struct NetImpaired : NetTest {
    // Owns the forwarder that fwd points into, so fwd is valid only while this is set.
    std::unique_ptr<Bad> bad;
    Impair* fwd = nullptr;
};

TEST_F(NetImpaired, ClockEstimateIsWithinAFewMillisecondsOfTheTruth) {
    ASSERT_TRUE(connectThrough(fwd, bad, 11));
    // The quick pings at the start (48 of them, of which some are lost).
    ASSERT_TRUE(Pump(
        [&] {
            fwd->pump();
            NetUseLink(1);
            int pongs = NetClockPongs();
            NetUseLink(0);
            // With 5 % loss each way about 0.95 × 0.95 = 90 % of pings are answered, some 43 of
            // 48, so 40 leaves a little room.
            return pongs >= 40;
        },
        5000));
    NetUseLink(1);
    EXPECT_TRUE(NetClockReady());
    // One clock for both links: the truth is 0. No round trip is shorter than the two
    // shortest delays the forwarder adds.
    EXPECT_LE(std::llabs(NetHostOffsetMicros()), 5000) << "offset " << NetHostOffsetMicros();
    // The lower bound is 2 × (50 - 25) ms, the upper one the round trip without jitter, 2 × 50 ms.
    EXPECT_GE(NetRoundTripMicros(), 50000);
    EXPECT_LE(NetRoundTripMicros(), 100000);
}

TEST_F(NetImpaired, EveryKeyArrivesExactlyOnceInOrderBothWays) {
    ASSERT_TRUE(connectThrough(fwd, bad, 22, 0.05, 0.05));
    const int N = 200;
    std::vector<NetKeyRecord> atHost, atGuest;
    int sent = 0;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pump(
        [&] {
            fwd->pump();
            // A key each way every 5 ms.
            auto due = (std::chrono::steady_clock::now() - t0) / std::chrono::milliseconds(5);
            // Catches up with the clock: if a pass comes 12 ms after the start, due is 2 and keys
            // 0 to 2 have gone out by its end.
            for (; sent < N && sent <= due; ++sent)
                for (int s = 0; s < 2; ++s) {
                    NetUseLink(s);
                    NetSendKey(NetNowMicros(), std::to_string(sent), 1);
                }
            NetUseLink(0);
            auto h = drainKeys(0), g = drainKeys(1);
            atHost.insert(atHost.end(), h.begin(), h.end());
            atGuest.insert(atGuest.end(), g.begin(), g.end());
            return atHost.size() >= N && atGuest.size() >= N;
        },
        6000));
    // The condition stays false, so this runs for the full 200 ms and a duplicate still under way
    // would be counted below.
    Pump([&] { return fwd->pump(), false; }, 200); // late copies change nothing
    auto h = drainKeys(0), g = drainKeys(1);
    atHost.insert(atHost.end(), h.begin(), h.end());
    atGuest.insert(atGuest.end(), g.begin(), g.end());
    expectOnceInOrder(atHost, N, "host");
    expectOnceInOrder(atGuest, N, "guest");
    // Shows that the way really was bad, and that the keys did not arrive merely because nothing
    // was lost.
    EXPECT_GT(fwd->dropped, 0);
    EXPECT_EQ(StateOf(0), NetState::Connected);
}

TEST_F(NetImpaired, AThreeSecondOutageIsSurvived) {
    ASSERT_TRUE(connectThrough(fwd, bad, 33));
    // Keys and messages before, during and after the outage.
    fwd->outage(0.2, 3.0);
    // At one per 70 ms the last goes out at 59 × 70 = 4130 ms. Numbers 0 to 2 fall before the
    // outage, 3 to 45 within it (210 to 3150 ms) and the rest after it.
    const int N = 60;
    int sent = 0;
    bool sawReconnecting[2] = {false, false};
    std::vector<NetKeyRecord> atHost;
    std::vector<int> msgs;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pump(
        [&] {
            fwd->pump();
            auto due = (std::chrono::steady_clock::now() - t0) / std::chrono::milliseconds(70);
            for (; sent < N && sent <= due; ++sent) {
                NetUseLink(1);
                NetSendKey(NetNowMicros(), std::to_string(sent), 1);
                NetUseLink(0);
                NetSend(NetRematch{static_cast<uint8_t>(sent % 3)}); // host to guest
            }
            // Remembered with |= because the state is passing: both sides are connected again when
            // the wait ends.
            for (int s = 0; s < 2; ++s) sawReconnecting[s] |= StateOf(s) == NetState::Reconnecting;
            auto k = drainKeys(0);
            atHost.insert(atHost.end(), k.begin(), k.end());
            NetUseLink(1);
            while (auto m = NetReceive())
                if (auto* r = std::get_if<NetRematch>(&*m)) msgs.push_back(r->nChoice);
            NetUseLink(0);
            return sent == N && atHost.size() >= N && msgs.size() >= N &&
                   StateOf(0) == NetState::Connected && StateOf(1) == NetState::Connected;
        },
        9000));
    EXPECT_TRUE(sawReconnecting[0]);
    EXPECT_TRUE(sawReconnecting[1]);
    expectOnceInOrder(atHost, N, "host");
    ASSERT_EQ(msgs.size(), static_cast<size_t>(N));
    // The choices cycle 0, 1, 2, so swapped neighbours break the pattern; the size check above
    // catches missing or extra ones.
    for (int i = 0; i < N; ++i) EXPECT_EQ(msgs[i], i % 3) << i;
    NetUseLink(1);
    EXPECT_EQ(NetPeerName(), "host");
}

TEST_F(NetImpaired, ALinkThatStaysAwayIsLost) {
    ASSERT_TRUE(connectThrough(fwd, bad, 44));
    // Far longer than the 11 s wait, so the link cannot come back during the test.
    fwd->outage(0, 60);
    ASSERT_TRUE(Pump(
        [&] {
            fwd->pump();
            return StateOf(0) == NetState::Lost && StateOf(1) == NetState::Lost;
        },
        11000));
    EXPECT_EQ(NetLostReason(), "通信が切れました");
    NetUseLink(1);
    EXPECT_EQ(NetLostReason(), "通信が切れました");
}
