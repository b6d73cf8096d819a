// The duel's link between two links of one process on 127.0.0.1: Hello both ways, the
// reliable messages, the clock estimate, the key stream, leaving and being cut off.
#include "NetTest.h"
#include "RawPeer.h"
#include "platform/Clock.h"
#include <cstdlib>

namespace {

// The keys the current slot has received so far, drained.
std::vector<NetKeyRecord> takeKeys(int slot) {
    NetUseLink(slot);
    std::vector<NetKeyRecord> out;
    while (auto k = NetReceiveKey()) out.push_back(*k);
    NetUseLink(0);
    return out;
}

NetKeys keysFrom(uint32_t from, int count, uint16_t stream = 1) {
    NetKeys k;
    k.nStream = stream;
    for (int i = 0; i < count; ++i)
        k.tKeys.push_back(
            {from + static_cast<uint32_t>(i), 10 * (from + i), std::to_string(from + i)});
    return k;
}

} // namespace

struct NetLink : NetTest {};

TEST_F(NetLink, HelloBothWaysThenMessagesArriveInOrder) {
    Connect("ホスト", "ゲスト");
    EXPECT_TRUE(NetIsHost());
    EXPECT_EQ(NetPeerName(), "ゲスト");
    NetUseLink(1);
    EXPECT_FALSE(NetIsHost());
    EXPECT_EQ(NetPeerName(), "ホスト");
    // Both ways at once, many of them: each side takes the other's in the order sent.
    for (int i = 0; i < 300; ++i) NetSend(NetSelect{static_cast<int16_t>(i % 1000), 0});
    NetUseLink(0);
    for (int i = 0; i < 300; ++i) {
        NetExchange e;
        e.nExchange = static_cast<uint16_t>(i + 1), e.nKind = 1, e.sWord[0] = "a", e.sWord[1] = "b";
        NetSend(e);
    }
    std::vector<int> atHost, atGuest;
    ASSERT_TRUE(Pump([&] {
        for (int s = 0; s < 2; ++s) {
            NetUseLink(s);
            while (auto m = NetReceive()) {
                if (auto* sel = std::get_if<NetSelect>(&*m)) atHost.push_back(sel->nChr);
                if (auto* e = std::get_if<NetExchange>(&*m)) atGuest.push_back(e->nExchange);
            }
        }
        NetUseLink(0);
        return atHost.size() >= 300 && atGuest.size() >= 300;
    }));
    ASSERT_EQ(atHost.size(), 300u);
    ASSERT_EQ(atGuest.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(atHost[i], i);
        EXPECT_EQ(atGuest[i], i + 1);
    }
}

TEST_F(NetLink, ClockEstimateFromSixteenPingsKeepsBeingRefreshed) {
    Connect();
    ASSERT_TRUE(Pump([] {
        NetUseLink(1);
        bool ready = NetClockReady();
        NetUseLink(0);
        return ready;
    }));
    NetUseLink(1);
    EXPECT_GE(NetClockPongs(), 16);
    // Both links read one clock: the true offset is 0, and the estimate is off by at most
    // half the round trip it came from (the host's reading lies within the round trip).
    int64_t rtt = NetRoundTripMicros();
    EXPECT_GT(rtt, 0);
    EXPECT_LE(std::llabs(NetHostOffsetMicros()), rtt / 2 + 1);
    EXPECT_EQ(NetFromHostMicros(NetToHostMicros(123456789)), 123456789);
    int before = NetClockPongs();
    NetUseLink(0);
    EXPECT_TRUE(NetClockReady()); // the host's own clock is the host time
    EXPECT_EQ(NetHostOffsetMicros(), 0);
    // A ping a second goes on while connected: at 20 times real speed, a few more come.
    UseFastClock(20);
    ASSERT_TRUE(Pump([&] {
        NetUseLink(1);
        int now = NetClockPongs();
        NetUseLink(0);
        return now >= before + 3;
    }));
}

TEST_F(NetLink, KeysArriveOnceEachInOrderAndAreAcknowledged) {
    Connect();
    const int N = 300;
    std::vector<NetKeyRecord> got;
    NetUseLink(1);
    for (int i = 0; i < N; ++i) {
        NetUseLink(1);
        NetSendKey(1000 + i, std::string(1, static_cast<char>('a' + i % 26)), 1);
        if (i % 10 == 0) Pump([] { return true; }); // several keys in some packets
        auto k = takeKeys(0);
        got.insert(got.end(), k.begin(), k.end());
    }
    ASSERT_TRUE(Pump([&] {
        auto k = takeKeys(0);
        got.insert(got.end(), k.begin(), k.end());
        NetUseLink(1);
        size_t left = NetUnackedKeys();
        NetUseLink(0);
        return got.size() >= static_cast<size_t>(N) && left == 0;
    }));
    ASSERT_EQ(got.size(), static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(got[i].nSeq, static_cast<uint32_t>(i + 1));
        EXPECT_EQ(got[i].nMicros, 1000 + i);
        EXPECT_EQ(got[i].sKey, std::string(1, static_cast<char>('a' + i % 26)));
    }
    // A new battle: sequences start again from 1, and the stream goes on.
    NetStreamReset();
    NetUseLink(1);
    NetStreamReset();
    NetSendKey(5, "x", 1);
    NetSendKey(6, "\n", 1);
    std::vector<NetKeyRecord> next;
    ASSERT_TRUE(Pump([&] {
        auto k = takeKeys(0);
        next.insert(next.end(), k.begin(), k.end());
        return next.size() >= 2;
    }));
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].nSeq, 1u);
    EXPECT_EQ(next[1].sKey, "\n");
}

TEST_F(NetLink, RepeatedAndLateKeysAreTakenOnceAndAGapCutsThePeerOff) {
    std::string err;
    ASSERT_TRUE(NetHost(0, "ホスト", err));
    RawPeer guest;
    guest.connect(NetLocalPort());
    auto pumpGuest = [&](auto done) {
        return Pump([&] {
            guest.service();
            return done();
        });
    };
    ASSERT_TRUE(pumpGuest([&] { return guest.connected; }));
    guest.send(NetHello{NET_VERSION, "forger", 0});
    ASSERT_TRUE(pumpGuest([] { return NetLinkState() == NetState::Connected; }));
    NetStreamReset(); // stream 1, as the guest's
    // Overlapping packets, out of order, some twice, a late one of an earlier stream.
    for (const NetKeys& k : {keysFrom(1, 3), keysFrom(1, 3), keysFrom(2, 4), keysFrom(1, 2),
                             keysFrom(4, 3), keysFrom(1, 9, 0)})
        guest.send(k, 1);
    std::vector<NetKeyRecord> got;
    ASSERT_TRUE(pumpGuest([&] {
        auto k = takeKeys(0);
        got.insert(got.end(), k.begin(), k.end());
        return got.size() >= 6;
    }));
    Pump([] { return false; }, 50); // nothing more comes
    auto more = takeKeys(0);
    got.insert(got.end(), more.begin(), more.end());
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].nSeq, i + 1);
    // The host acknowledged them.
    ASSERT_TRUE(pumpGuest([&] {
        auto acks = guest.received<NetKeys>();
        return !acks.empty() && acks.back().nAckSeq == 6;
    }));
    // Keys that skip ahead are no honest sender's: the guest is cut off.
    guest.send(keysFrom(9, 1), 1);
    ASSERT_TRUE(pumpGuest([&] { return NetLinkState() == NetState::Lost; }));
    EXPECT_EQ(NetLostReason(), "相手から不正なデータが届きました");
    EXPECT_TRUE(pumpGuest([&] { return guest.disconnected; }));
}

TEST_F(NetLink, GarbageBeforeHelloLeavesTheHostListeningForTheRealGuest) {
    std::string err;
    ASSERT_TRUE(NetHost(0, "ホスト", err));
    uint16_t port = NetLocalPort();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"random bytes", {0xde, 0xad, 0xbe, 0xef}},
        {"a message before Hello", NetEncode(NetSelect{1, 0})},
        {"another version's Hello", NetEncode(NetHello{NET_VERSION + 1, "x", 0})},
        {"a host's message", NetEncode(NetHello{NET_VERSION, "x", 12345})},
    };
    for (const Case& c : cases) {
        RawPeer forger;
        forger.connect(port);
        ASSERT_TRUE(Pump([&] {
            forger.service();
            return forger.connected;
        })) << c.what;
        forger.send(c.bytes);
        EXPECT_TRUE(Pump([&] {
            forger.service();
            return forger.disconnected;
        })) << c.what;
        EXPECT_EQ(NetLinkState(), NetState::Listening) << c.what;
        EXPECT_TRUE(NetReceive() == std::nullopt) << c.what;
    }
    NetUseLink(1);
    ASSERT_TRUE(NetJoin("127.0.0.1", port, "ゲスト", err));
    EXPECT_TRUE(Pump(
        [] { return StateOf(0) == NetState::Connected && StateOf(1) == NetState::Connected; }));
}

TEST_F(NetLink, ASecondGuestIsTurnedAway) {
    uint16_t port = Connect();
    RawPeer second;
    second.connect(port);
    ASSERT_TRUE(Pump([&] {
        second.service();
        return second.connected;
    }));
    second.send(NetHello{NET_VERSION, "second", 0});
    EXPECT_TRUE(Pump([&] {
        second.service();
        return second.disconnected;
    }));
    EXPECT_TRUE(second.received<NetHello>().empty());
    EXPECT_EQ(StateOf(0), NetState::Connected);
    EXPECT_EQ(StateOf(1), NetState::Connected);
}

TEST_F(NetLink, GarbageFromTheHostEndsTheGuestsLink) {
    RawPeer host(true);
    std::string err;
    ASSERT_TRUE(NetJoin("127.0.0.1", host.port(), "ゲスト", err));
    EXPECT_EQ(NetLinkState(), NetState::Connecting);
    ASSERT_TRUE(Pump([&] {
        host.service();
        return !host.received<NetHello>().empty();
    }));
    EXPECT_EQ(host.received<NetHello>()[0].nSession, 0u);
    host.send(NetHello{NET_VERSION, "ほすと", 77});
    ASSERT_TRUE(Pump([&] {
        host.service();
        return NetLinkState() == NetState::Connected;
    }));
    EXPECT_EQ(NetPeerName(), "ほすと");
    host.send(NetPing{1, 1}, 1); // a host does not ping
    ASSERT_TRUE(Pump([&] {
        host.service();
        return NetLinkState() == NetState::Lost;
    }));
    EXPECT_EQ(NetLostReason(), "相手から不正なデータが届きました");
    NetClose();
    EXPECT_EQ(NetLinkState(), NetState::Idle);
}

TEST_F(NetLink, ByeEndsTheOtherSideAtOnceAndCloseGoesIdle) {
    Connect();
    NetUseLink(1);
    NetClose();
    EXPECT_EQ(NetLinkState(), NetState::Idle);
    EXPECT_EQ(NetPeerName(), "");
    NetUseLink(0);
    ASSERT_TRUE(Pump([] { return StateOf(0) == NetState::Lost; }, 1000));
    EXPECT_EQ(NetLostReason(), "相手が対戦をやめました");
    // Nothing goes out on a link that is not connected.
    NetSend(NetRematch{1});
    NetSendKey(1, "a", 1);
    EXPECT_EQ(NetUnackedKeys(), 0u);
    NetClose();
    EXPECT_EQ(NetLinkState(), NetState::Idle);
    EXPECT_EQ(NetLostReason(), "");
}

TEST_F(NetLink, HostingOnAPortInUseSaysSo) {
    std::string err;
    ASSERT_TRUE(NetHost(0, "a", err));
    uint16_t port = NetLocalPort();
    NetUseLink(1);
    EXPECT_FALSE(NetHost(port, "b", err));
    EXPECT_NE(err.find(std::to_string(port)), std::string::npos) << err;
    EXPECT_EQ(NetLinkState(), NetState::Idle);
    EXPECT_FALSE(NetJoin("no.such.host.invalid", 1, "b", err));
    EXPECT_EQ(NetLinkState(), NetState::Idle);
}

TEST_F(NetLink, NowFollowsTheTestClock) {
    SetManualClock();
    int64_t t0 = NetNowMicros();
    EXPECT_EQ(NetNowMicros(), t0);
    AdvanceClock(0.25);
    EXPECT_EQ(NetNowMicros(), t0 + 250000);
    HoldClock(true); // a paused game: the link's clock goes on
    AdvanceClock(0.5);
    EXPECT_EQ(NetNowMicros(), t0 + 750000);
    HoldClock(false);
}

TEST_F(NetLink, AJoinThatNobodyAnswersIsLostAfterFiveSeconds) {
    // A port with a silent ENet host behind it: the connection never comes through.
    RawPeer silent(true);
    std::string err;
    UseFastClock(20);
    ASSERT_TRUE(NetJoin("127.0.0.1", silent.port(), "guest", err));
    const int64_t t0 = NetNowMicros();
    ASSERT_TRUE(Pump([] { return NetLinkState() == NetState::Lost; }, 3000));
    EXPECT_GE(NetNowMicros() - t0, 5000000);
    EXPECT_EQ(NetLostReason(), "相手に接続できませんでした");
}
