// Forged, replayed, cut and random messages by the hundred thousand, at a host link and at
// the relay: nothing the game would act on gets through, nothing crashes, and memory stays
// within a bound.
#include "NetTest.h"
#include "RawPeer.h"
#include "net/NetControl.h"
#include "tools/relay/Relay.h"
#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The bound on growth: 16 MB, and under the address sanitizer also its quarantine, which
// holds freed memory back (256 MB by default) so that a use after free is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr long GROWTH_KB = (16 + 256) * 1024;
#else
constexpr long GROWTH_KB = 16 * 1024;
#endif

long rssKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6);
    return -1;
}

// Bytes a forger makes from a seed: random, a valid message cut or with a byte changed, or a
// valid one of the wrong role or out of order.
std::vector<uint8_t> forged(std::mt19937& rng) {
    static const std::vector<std::vector<uint8_t>> seeds = [] {
        NetOutcome win;
        win.nExchange = 1, win.nWinner = 1;
        NetKeys ahead;
        ahead.nStream = 1;
        ahead.tKeys = {{50, 1, "a"}};
        return std::vector<std::vector<uint8_t>>{
            NetEncode(win),
            NetEncode(NetExchange{1, 1, 1, {"a", "b"}, 0}),
            NetEncode(NetStart{}),
            NetEncode(NetBattleEnd{1}),
            NetEncode(NetHello{NET_VERSION, "again", 0, 0}),
            NetEncode(NetPong{1, 2, 3}),
            NetEncode(ahead),
            NetEncode(NetKeys{1, 0, {{1, 5, "k"}, {2, 6, "a"}}, 1}),
            NetControlEncode(NetRelayJoin{"ABCDEF", 1}),
        };
    }();
    std::uniform_int_distribution<int> pick(0, 99);
    const auto& s = seeds[rng() % seeds.size()];
    std::vector<uint8_t> b = s;
    int how = pick(rng);
    if (how < 30) { // random bytes
        b.resize(1 + rng() % 200);
        for (auto& x : b) x = static_cast<uint8_t>(rng());
    } else if (how < 55) { // cut
        b.resize(rng() % b.size());
    } else if (how < 85) { // a byte changed
        b[rng() % b.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    } // else: as it is, replayed or of the wrong role
    return b;
}

} // namespace

struct NetForgery : NetTest {
    ~NetForgery() override { RelayClose(); }
};

TEST_F(NetForgery, AHostLinkTakesNothingForgedAndKeepsItsMemory) {
    // A host with its real guest; forgers connect beside it, one after another, some with a
    // Hello (of a new guest, or of a guessed session), and send forged messages on both
    // channels in bursts.
    const uint16_t port = Connect("host", "real");
    std::mt19937 rng(2024);
    const long before = rssKb();
    int sent = 0, forgers = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (sent < 100000 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60)) {
        RawPeer f;
        f.connect(port);
        if (!Pump([&] { return f.service(), f.connected; }, 1000)) continue;
        ++forgers;
        if (forgers % 3 == 1) f.send(NetHello{NET_VERSION, "forger", 0});
        if (forgers % 3 == 2) f.send(NetHello{NET_VERSION, "forger", rng()});
        for (int i = 0; i < 2000 && sent < 100000; ++i, ++sent) f.send(forged(rng), rng() % 2);
        Pump([&] { return f.service(), f.disconnected; }, 1000);
        // Nothing reaches the game: neither messages nor keys; the real guest stays.
        ASSERT_FALSE(NetReceive().has_value()) << forgers;
        ASSERT_FALSE(NetReceiveKey().has_value()) << forgers;
        ASSERT_EQ(NetLinkState(), NetState::Connected) << forgers;
        ASSERT_TRUE(f.disconnected) << forgers;
        EXPECT_TRUE(f.received<NetHello>().empty()) << forgers;
    }
    EXPECT_EQ(sent, 100000);
    // Memory: within the bound of where it started, after 100,000 forgeries.
    EXPECT_LT(rssKb() - before, GROWTH_KB) << before << " kB before";
    // The real guest's messages still come, and a guest that forges is cut off at once.
    NetUseLink(1);
    NetSend(NetSelect{2, 1});
    NetUseLink(0);
    std::optional<NetMessage> m;
    ASSERT_TRUE(Pump([&] { return (m = NetReceive()).has_value(); }));
    EXPECT_EQ(std::get<NetSelect>(*m).nChr, 2);
}

TEST_F(NetForgery, AGuestThatClaimsTheHostsPartIsCutOff) {
    std::string err;
    ASSERT_TRUE(NetHost(0, "host", err));
    NetOutcome claim;
    claim.nExchange = 1, claim.nWinner = 1;
    for (const NetMessage& m : {NetMessage(claim), NetMessage(NetExchange{1, 1, 1, {"a", "b"}, 0}),
                                NetMessage(NetBattleEnd{1}), NetMessage(NetStart{})}) {
        RawPeer g;
        g.connect(NetLocalPort());
        ASSERT_TRUE(Pump([&] { return g.service(), g.connected; }));
        g.send(NetHello{NET_VERSION, "guest", 0});
        ASSERT_TRUE(Pump([&] { return g.service(), NetLinkState() == NetState::Connected; }));
        g.send(m);
        ASSERT_TRUE(Pump([&] { return g.service(), NetLinkState() == NetState::Lost; }));
        EXPECT_FALSE(NetReceive().has_value());
        EXPECT_EQ(NetLostReason(), "相手から不正なデータが届きました");
        ASSERT_TRUE(NetHost(0, "host", err));
    }
}

TEST_F(NetForgery, TheRelayForwardsNothingUnpairedAndAnswersNoMoreThanItHears) {
    RelayOptions o;
    o.port = 0, o.bind = "127.0.0.1", o.log = false, o.maxRooms = 100;
    std::string err;
    ASSERT_TRUE(RelayOpen(o, err)) << err;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(RelayPort());
    // A few forging sockets, each counting what it sent and what came back.
    struct Forger {
        int fd;
        int64_t sent = 0, back = 0;
    } forgers[8];
    for (Forger& f : forgers) f.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    std::mt19937 rng(77);
    const long before = rssKb();
    int64_t now = 1000000;
    uint8_t buf[2048];
    for (int i = 0; i < 100000; ++i) {
        Forger& f = forgers[rng() % 8];
        std::vector<uint8_t> b = forged(rng);
        if (b.empty()) b.push_back(0);
        sendto(f.fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        f.sent += static_cast<int64_t>(b.size());
        if (i % 50 == 49) {
            now += 5000;
            RelayService(0, now);
            for (Forger& g : forgers)
                for (ssize_t n; (n = recv(g.fd, buf, sizeof buf, 0)) > 0;) g.back += n;
        }
    }
    RelayService(5, now);
    for (Forger& g : forgers) {
        for (ssize_t n; (n = recv(g.fd, buf, sizeof buf, 0)) > 0;) g.back += n;
        EXPECT_LE(g.back, g.sent);
        close(g.fd);
    }
    RelayCounts c = RelayCount();
    // Changed bytes make other valid room codes too; still, an address holds one place at
    // most, so the forgers hold at most one each.
    EXPECT_LE(c.rooms, 8u);
    EXPECT_LE(c.clients, 8u);
    EXPECT_LE(c.worstUnpairedExcess, 0);
    EXPECT_GT(c.dropped, 50000u);
    EXPECT_LT(rssKb() - before, GROWTH_KB);
}
