// The relay on 127.0.0.1: two links meet by room code and duel through it; the room rules;
// no answer longer than the question; the real program starts, pairs and stops on SIGTERM.
#include "Impair.h"
#include "NetTest.h"
#include "net/NetControl.h"
#include "tools/relay/Relay.h"
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A plain UDP socket of the test's, on loopback, that counts what it sends and receives.
struct Udp {
    // Owned by the object and closed in the destructor. A copy would close it a second time, so
    // the tests pass these sockets around by pointer.
    int fd;
    // The relay's address. The socket itself is never bound, so the system gives it a port of its
    // own at the first send, and each Udp looks like a separate client to the relay.
    sockaddr_in to{};
    int64_t sent = 0, received = 0;
    // Each datagram received since the start. It is never cleared, so count() and got.size() are
    // running totals.
    std::vector<std::vector<uint8_t>> got;
    explicit Udp(uint16_t port) {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
    }
    ~Udp() { close(fd); }
    void send(const std::vector<uint8_t>& b) {
        sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        sent += static_cast<int64_t>(b.size());
    }
    // Reads until the non-blocking socket has nothing left, when recv returns -1. The buffer is
    // larger than the 1600-byte datagram of the rate test, so that one would arrive whole if it
    // were passed on.
    void drain() {
        uint8_t buf[2048];
        for (int i = 0; i < 10000; ++i) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            received += n;
            got.emplace_back(buf, buf + n);
        }
    }
    // Counts the received datagrams that decode as control message T. Forwarded data that is not a
    // control datagram is skipped.
    template <class T> int count() const {
        int n = 0;
        for (const auto& b : got)
            if (auto c = NetControlDecode(b.data(), b.size()); c && std::holds_alternative<T>(*c))
                ++n;
        return n;
    }
};

RelayOptions quiet() {
    RelayOptions o;
    // Port 0 lets the system pick a free one, so tests do not collide. RelayPort() tells which it
    // was once the relay is open.
    o.port = 0;
    o.bind = "127.0.0.1";
    o.log = false;
    return o;
}

// Services both links and the relay.
bool pumpAll(const std::function<bool()>& done, int maxMs = 3000) {
    return NetTest::Pump(
        [&] {
            // The relay runs in the test's own thread and moves only when it is called, so it gets
            // a turn on each check of the condition.
            RelayService(0, NetNowMicros());
            return done();
        },
        maxMs);
}

bool bothConnected() {
    return NetTest::StateOf(0) == NetState::Connected && NetTest::StateOf(1) == NetState::Connected;
}

} // namespace

struct NetRelay : NetTest {
    // Closes the relay even when a failed ASSERT leaves the test early, so the next test can open
    // its own.
    ~NetRelay() override { RelayClose(); }
};

TEST_F(NetRelay, TwoPlayersWithOneCodeMeetAndDuelThroughIt) {
    std::string err;
    ASSERT_TRUE(RelayOpen(quiet(), err)) << err;
    const uint16_t port = RelayPort();
    // The Net calls act on the link selected last, so the test selects one before each group of
    // calls.
    NetUseLink(0);
    ASSERT_TRUE(NetJoinRoom(" ab23xz", "127.0.0.1", port, "さき", err)) << err;
    // The condition is never true, so this just runs for 100 ms. The first join must reach the
    // relay before the second, because that order makes link 0 the host.
    pumpAll([] { return false; }, 100); // the first one waits alone
    EXPECT_EQ(NetLinkState(), NetState::Connecting);
    NetUseLink(1);
    ASSERT_TRUE(NetJoinRoom("AB23XZ", "127.0.0.1", port, "あと", err)) << err;
    ASSERT_TRUE(pumpAll(bothConnected));
    NetUseLink(0);
    EXPECT_TRUE(NetIsHost()); // the relay saw it first
    EXPECT_EQ(NetPeerName(), "あと");
    NetSend(NetStart{});
    NetUseLink(1);
    EXPECT_FALSE(NetIsHost());
    EXPECT_EQ(NetPeerName(), "さき");
    NetSendKey(10, "a", 1);
    NetSendKey(20, "b", 1);
    bool start = false;
    std::vector<std::string> keys;
    // Start, keys and clock may become ready in different rounds, and receiving takes a message
    // off its queue. The results are therefore collected outside the lambda instead of being
    // judged round by round.
    ASSERT_TRUE(pumpAll([&] {
        NetUseLink(1);
        while (auto m = NetReceive()) start |= std::holds_alternative<NetStart>(*m);
        NetUseLink(0);
        while (auto k = NetReceiveKey()) keys.push_back(k->sKey);
        NetUseLink(1);
        bool ready = NetClockReady();
        NetUseLink(0);
        return start && keys.size() == 2 && ready;
    }));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    RelayCounts c = RelayCount();
    EXPECT_EQ(c.rooms, 1u);
    EXPECT_EQ(c.paired, 1u);
    EXPECT_GT(c.forwarded, 0u);
    EXPECT_LE(c.worstUnpairedExcess, 0);
    // A third with the same code is turned away.
    NetLink_Reset();
    ASSERT_TRUE(NetJoinRoom("AB23XZ", "127.0.0.1", port, "third", err));
    ASSERT_TRUE(pumpAll([] { return NetLinkState() == NetState::Lost; }));
    EXPECT_EQ(NetLostReason(), "このルームには入れません（満員か中継サーバーが満杯）");
    // Five characters are no room code, so the join fails at once with false and the link stays
    // idle, without the relay being asked.
    EXPECT_FALSE(NetJoinRoom("AB23X", "127.0.0.1", port, "x", err));
    EXPECT_EQ(NetLinkState(), NetState::Idle);
}

TEST_F(NetRelay, RoomsAreBoundedAndIdleOnesClose) {
    RelayOptions o = quiet();
    o.maxRooms = 2;
    o.idleSeconds = 30;
    std::string err;
    ASSERT_TRUE(RelayOpen(o, err)) << err;
    const uint16_t port = RelayPort();
    // The relay takes its time from the caller, so the test moves the clock by hand and 30 idle
    // seconds pass without waiting.
    int64_t now = 1000000;
    // One round: the relay handles what has arrived, then the given clients collect their answers.
    auto step = [&](std::vector<Udp*> socks) {
        RelayService(5, now);
        for (Udp* u : socks) u->drain();
    };
    Udp a(port), b(port), c(port);
    a.send(NetControlEncode(NetRelayJoin{"AAAAAA", 1}));
    b.send(NetControlEncode(NetRelayJoin{"BBBBBB", 2}));
    c.send(NetControlEncode(NetRelayJoin{"CCCCCC", 3})); // a third room: over the bound
    for (int i = 0; i < 5; ++i) step({&a, &b, &c});
    EXPECT_EQ(a.count<NetRelayWait>(), 1);
    EXPECT_EQ(b.count<NetRelayWait>(), 1);
    EXPECT_EQ(c.count<NetRelayRefused>(), 1);
    EXPECT_EQ(RelayCount().rooms, 2u);
    // Only what came from a client before pairing goes back to it, and less of it.
    for (Udp* u : {&a, &b, &c}) EXPECT_LT(u->received, u->sent);
    // Datagrams from a client that is not paired are not passed on, nor answered.
    a.send(std::vector<uint8_t>(100, 7));
    c.send(std::vector<uint8_t>(100, 7));
    step({&a, &b, &c});
    // Still one datagram each, namely the answer to the join.
    EXPECT_EQ(a.got.size(), 1u);
    EXPECT_EQ(c.got.size(), 1u);
    EXPECT_EQ(RelayCount().forwarded, 0u);
    // 31 s later, with room B kept busy: room A closes, B stays.
    for (int s = 0; s < 31; ++s) {
        // Room A was last heard from at 1000000 and the clock ends at 32000000, so it has been
        // silent for 31 s against a limit of 30. B joins again each second and is never silent
        // that long.
        now += 1000000;
        b.send(NetControlEncode(NetRelayJoin{"BBBBBB", 2}));
        step({&a, &b});
    }
    EXPECT_EQ(RelayCount().rooms, 1u);
    EXPECT_EQ(RelayCount().closed, 1u);
    // Now there is room for C.
    c.send(NetControlEncode(NetRelayJoin{"CCCCCC", 3}));
    step({&c});
    EXPECT_EQ(c.count<NetRelayWait>(), 1);
}

TEST_F(NetRelay, APairedClientOverItsRateIsCutShort) {
    std::string err;
    RelayOptions o = quiet();
    o.packetsPerSecond = 50;
    ASSERT_TRUE(RelayOpen(o, err)) << err;
    Udp a(RelayPort()), b(RelayPort());
    a.send(NetControlEncode(NetRelayJoin{"RATE22", 1}));
    // Serviced between the two joins, so that A opens the room and B completes it.
    RelayService(5, 1000000);
    b.send(NetControlEncode(NetRelayJoin{"RATE22", 2}));
    RelayService(5, 1000000);
    a.drain(), b.drain();
    ASSERT_EQ(a.count<NetRelayPaired>(), 1);
    ASSERT_EQ(b.count<NetRelayPaired>(), 1);
    // 200 datagrams within one instant: about a second's worth passes.
    for (int i = 0; i < 200; ++i) {
        a.send(std::vector<uint8_t>(40, static_cast<uint8_t>(i)));
        // The relay is serviced after each 20 datagrams, so they do not pile up in its socket's
        // buffer, where the system might drop some and falsify the count. The time stays at
        // 1000000, so no new allowance builds up.
        if (i % 20 == 19) RelayService(0, 1000000);
    }
    RelayService(5, 1000000);
    b.drain();
    // The one taken off is the pairing answer B had already received.
    int forwarded = static_cast<int>(b.got.size()) - 1;
    EXPECT_GE(forwarded, 40);
    EXPECT_LE(forwarded, 50);
    // Too big a datagram is never passed on.
    a.send(std::vector<uint8_t>(1600, 1));
    RelayService(5, 3000000);
    b.drain();
    EXPECT_EQ(static_cast<int>(b.got.size()) - 1, forwarded);
}

TEST_F(NetRelay, TheProgramPairsTwoAndStopsOnSigterm) {
    const std::string exe = std::string(KEYDUEL_BIN_DIR) + "/tools/relay/keyduel-relay";
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // The program logs to standard error, so that goes into the pipe, where the test reads the
        // port and the later messages.
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        execl(exe.c_str(), "keyduel-relay", "--port", "0", "--bind", "127.0.0.1", (char*)nullptr);
        // Reached only if execl fails. _exit ends the child at once, so it does not carry on as a
        // second copy of the test program.
        _exit(127);
    }
    close(errPipe[1]);
    // Non-blocking, so that readLog returns when the pipe is empty instead of waiting for the
    // running program.
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
    std::string log;
    auto readLog = [&] {
        char buf[4096];
        for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) > 0;) log.append(buf, n);
    };
    uint16_t port = 0;
    // Waits up to 300 times 10 ms, about 3 s, for the line that names the port.
    for (int i = 0; i < 300 && port == 0; ++i) {
        pollfd p{errPipe[0], POLLIN, 0};
        poll(&p, 1, 10);
        readLog();
        auto at = log.find("listening on 127.0.0.1:");
        if (at != std::string::npos) port = static_cast<uint16_t>(atoi(log.c_str() + at + 23));
    }
    ASSERT_NE(port, 0) << log;
    std::string err;
    NetUseLink(0);
    ASSERT_TRUE(NetJoinRoom("ZZ99ZZ", "127.0.0.1", port, "one", err));
    NetUseLink(1);
    ASSERT_TRUE(NetJoinRoom("ZZ99ZZ", "127.0.0.1", port, "two", err));
    // Plain Pump is enough here, because this relay is a process of its own and services itself.
    EXPECT_TRUE(Pump(bothConnected));
    kill(pid, SIGTERM);
    // WIFEXITED is false for -1, so if the program has not ended when the wait below runs out, it
    // is killed and the test fails.
    int status = -1;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
    if (!WIFEXITED(status)) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    // Read again after the program has ended, as its last lines are written while it stops.
    readLog();
    close(errPipe[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(log.find("room ZZ99ZZ: paired"), std::string::npos) << log;
    EXPECT_NE(log.find("stopping: 1 rooms open, 1 paired"), std::string::npos) << log;
}

TEST_F(NetRelay, AnOutageBetweenAPlayerAndTheRelayIsSurvived) {
    std::string err;
    ASSERT_TRUE(RelayOpen(quiet(), err)) << err;
    NetUseLink(0);
    ASSERT_TRUE(NetJoinRoom("QUT234", "127.0.0.1", RelayPort(), "host", err));
    pumpAll([] { return false; }, 50);
    // The second player reaches the relay through the forwarder, which then cuts it off.
    Impair fwd(RelayPort(), 5);
    NetUseLink(1);
    ASSERT_TRUE(NetJoinRoom("QUT234", "127.0.0.1", fwd.port(), "guest", err));
    // The forwarder also lives in this thread, so it must be pumped in each round or nothing from
    // the guest would reach the relay.
    ASSERT_TRUE(pumpAll([&] { return fwd.pump(), bothConnected(); }));
    fwd.outage(0.1, 3.0);
    bool sawReconnecting = false;
    int sent = 0;
    std::vector<uint32_t> seqs;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpAll(
        [&] {
            fwd.pump();
            sawReconnecting |= StateOf(1) == NetState::Reconnecting;
            // Whole tenths of a second since the start. The loop below sends each key that is due:
            // at 250 ms this is 2, so keys 0, 1 and 2 have gone out. The 40th goes out at 3.9 s,
            // so typing continues while the line is cut.
            auto due = (std::chrono::steady_clock::now() - t0) / std::chrono::milliseconds(100);
            for (; sent < 40 && sent <= due; ++sent) {
                NetUseLink(1);
                NetSendKey(NetNowMicros(), "k", 1);
            }
            NetUseLink(0);
            while (auto k = NetReceiveKey()) seqs.push_back(k->nSeq);
            // At least 40 rather than exactly 40, so a key delivered twice ends the wait and is
            // then reported by the size check, instead of running into the time limit.
            return sent == 40 && seqs.size() >= 40 && bothConnected();
        },
        9000));
    EXPECT_TRUE(sawReconnecting);
    ASSERT_EQ(seqs.size(), 40u);
    // Numbers 1 to 40 in order: no key typed during the outage was lost, repeated or moved.
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(seqs[i], i + 1);
}
