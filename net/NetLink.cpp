// The duel's link on ENet: channel 0 reliable and ordered for the session's messages,
// channel 1 unsequenced for the key stream and the clock pings. Everything that arrives goes
// through NetDecode and NetAccept (or NetControlDecode, for the relay's and the LAN list's
// datagrams) before the link or the game looks at it.
//
// A dropped link: the guest connects again (to the host or the relay) and says Hello with the
// session number and how many session messages it took; the host does the same in its
// answer, and each sends again what the other missed. The key stream needs nothing: its
// packets repeat what is not acknowledged.
#include "net/NetLink.h"
#include "net/NetControl.h"
#include "platform/Clock.h"
#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <cmath>
#include <deque>
#include <enet/enet.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int CHANNELS = 2;
constexpr uint8_t CH_SESSION = 0;
constexpr uint8_t CH_STREAM = 1;
constexpr size_t HOST_PEERS = 8; // the guest, one coming back, and room to turn away others
constexpr int64_t HELLO_TIMEOUT = 5000000;
constexpr int CLOCK_PINGS = 16;      // before the clock counts as ready
constexpr int CLOCK_FAST_PINGS = 48; // pinged quickly at first, for a good estimate early
constexpr int64_t PING_FAST_EVERY = 30000;
constexpr int64_t PING_SLOW_EVERY = 250000;
constexpr size_t CLOCK_WINDOW = 64; // the fastest of so many latest answers counts
constexpr size_t PINGS_REMEMBERED = 64;
constexpr int64_t KEY_RESEND_MIN = 30000;
constexpr int64_t ACK_EVERY = 20000;
constexpr size_t MAX_QUEUED = 4096; // messages and keys the game has not taken yet
constexpr size_t LOG_KEPT = 4096;   // session messages kept for sending again on a resume
constexpr int64_t RECONNECT_EVERY = 250000;
constexpr int64_t ATTEMPT_GIVEUP = 1000000;
constexpr int64_t RELAY_JOIN_EVERY = 250000;
constexpr int64_t RELAY_SILENT_GIVEUP = 10000000;
constexpr int64_t LAN_QUERY_EVERY = 1000000;
constexpr int64_t LAN_FORGET = 3000000;
constexpr int LAN_ANSWERS_PER_SECOND = 50;
// A peer not heard from for this long has dropped (it pings, or answers pings, four times a
// second); ENet's own give-up below comes later, its retries backing off.
constexpr int64_t DROP_SILENCE = 1500000;
// ENet gives up on a peer whose packets go unanswered this long (ms).
constexpr enet_uint32 DROP_MIN_MS = 1500, DROP_MAX_MS = 2500;

const char* const REASON_TIMEOUT = "通信が切れました";
const char* const REASON_BYE = "相手が対戦をやめました";
const char* const REASON_GARBAGE = "相手から不正なデータが届きました";
const char* const REASON_CONNECT = "相手に接続できませんでした";
const char* const REASON_FULL = "受け取れないデータがたまりました";
const char* const REASON_RELAY = "中継サーバーに接続できませんでした";
const char* const REASON_ROOM = "このルームには入れません（満員か中継サーバーが満杯）";
const char* const REASON_RESUME = "対戦を再開できませんでした";

struct ClockSample {
    int64_t rtt;
    int64_t offset;
};

struct Pending {
    ENetPeer* peer;
    int64_t since;
};

struct Link {
    NetState state = NetState::Idle;
    bool isHost = false;
    std::string myName, peerName, lostReason;
    uint64_t session = 0;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;     // the other player (the guest: also an attempt to reach it)
    ENetAddress target{};         // the guest's: where it connects (host or relay)
    std::vector<Pending> pending; // the host's: connected at ENet's level, no Hello yet
    bool helloSent = false, helloHeard = false;
    bool peerLeft = false; // Lost by the other side's Bye
    int64_t connectedAt = 0;
    int64_t droppedAt = 0, lastAttemptAt = 0, lastHeardAt = 0;
    NetPeerCheck check;
    std::deque<NetMessage> inbox;
    // session messages, for a resume
    std::deque<std::vector<uint8_t>> log;
    uint32_t logFirst = 1, nSent = 0, nReceived = 0;
    // relay
    bool viaRelay = false, paired = false;
    std::string roomCode;
    uint64_t relayNonce = 0;
    int64_t relayJoinAt = -1, relayHeardAt = 0; // -1: not asked yet
    // clock
    uint32_t nextPingId = 1;
    int64_t lastPingAt = 0;
    std::deque<std::pair<uint32_t, int64_t>> pingsOut;
    std::deque<ClockSample> samples;
    int pongs = 0;
    int64_t offset = 0, bestRtt = 0;
    // key stream, out
    uint16_t outStream = 0;
    uint32_t nextSeq = 1;
    uint16_t exchange = 0;
    std::deque<NetKeyRecord> unacked;
    int64_t lastKeyMicros = INT64_MIN;
    int64_t lastKeysAt = 0;
    // key stream, in
    uint16_t inStream = 0;
    uint32_t delivered = 0; // highest sequence taken in
    std::deque<NetKeyRecord> keysIn;
    bool ackDue = false;
    int64_t lastAckAt = 0;
    // the LAN list's questions, answered while listening
    int lanFd = -1;
    int64_t answerWindowAt = 0;
    int answersInWindow = 0;
};

Link gLinks[NET_LINK_SLOTS];
int gCur = 0;
Link& L() {
    return gLinks[gCur];
}
uint16_t gDiscoveryPort = NET_DISCOVERY_PORT;

struct Lan {
    int fd = -1;
    sockaddr_in to{};
    uint64_t nonce = 0;
    int64_t lastQueryAt = 0;
    struct Heard {
        std::string name;
        int64_t at;
    };
    std::map<std::string, Heard> hosts; // by host:port
};
Lan gLan;

bool enetReady() {
    static bool ok = enet_initialize() == 0;
    return ok;
}

uint64_t random64() {
    static std::random_device rd;
    uint64_t s = 0;
    while (s == 0) s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    return s;
}

void sendBytes(ENetPeer* to, const std::vector<uint8_t>& b, uint8_t channel) {
    ENetPacket* p = enet_packet_create(b.data(), b.size(),
                                       channel == CH_SESSION ? ENET_PACKET_FLAG_RELIABLE
                                                             : ENET_PACKET_FLAG_UNSEQUENCED);
    if (enet_peer_send(to, channel, p) != 0) enet_packet_destroy(p);
}

void sendOn(Link& l, const NetMessage& m, uint8_t channel) {
    if (l.peer && l.peer->state == ENET_PEER_STATE_CONNECTED)
        sendBytes(l.peer, NetEncode(m), channel);
}

void sendRaw(ENetHost* h, const ENetAddress& to, const std::vector<uint8_t>& b) {
    ENetBuffer buf;
    buf.data = const_cast<uint8_t*>(b.data());
    buf.dataLength = b.size();
    enet_socket_send(h->socket, &to, &buf, 1);
}

void closeLanAnswers(Link& l) {
    if (l.lanFd >= 0) close(l.lanFd);
    l.lanFd = -1;
}

// A socket on the discovery port, shared with every other host of this machine: a query
// sent to a broadcast address reaches each of them.
void openLanAnswers(Link& l) {
    closeLanAnswers(l);
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(gDiscoveryPort);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return;
    }
    l.lanFd = fd;
}

uint16_t localPort(const Link& l) {
    ENetAddress a{};
    if (!l.host || enet_socket_get_address(l.host->socket, &a) != 0) return 0;
    return a.port;
}

// The LAN list's datagrams waiting on a socket, at most 256 a call: each one that decodes as a
// T goes to `take` with its sender.
template <typename T, typename F> void takeControl(int fd, F take) {
    uint8_t buf[NET_MAX_PACKET + 1];
    for (int i = 0; i < 256; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) return;
        auto c = NetControlDecode(buf, static_cast<size_t>(n));
        if (const auto* m = c ? std::get_if<T>(&*c) : nullptr) take(*m, from, len);
    }
}

void answerLan(Link& l, int64_t now) {
    if (l.lanFd < 0) return;
    takeControl<NetLanQuery>(
        l.lanFd, [&](const NetLanQuery& q, const sockaddr_in& from, socklen_t len) {
            // Only a host that still waits for a guest is on the list.
            if (l.state != NetState::Listening) return;
            if (now - l.answerWindowAt >= 1000000 || now < l.answerWindowAt)
                l.answerWindowAt = now, l.answersInWindow = 0;
            if (++l.answersInWindow > LAN_ANSWERS_PER_SECOND) return;
            std::string name = l.myName.substr(0, NET_MAX_NAME);
            std::vector<uint8_t> b = NetControlEncode(NetLanAnswer{q.nNonce, localPort(l), name});
            sendto(l.lanFd, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&from), len);
        });
}

void forgetSession(Link& l) {
    l.helloSent = l.helloHeard = false;
    l.check = NetPeerCheck{};
    l.check.bPeerIsHost = !l.isHost;
    l.peerName.clear();
    l.inbox.clear();
    l.log.clear();
    l.logFirst = 1, l.nSent = l.nReceived = 0;
    l.pingsOut.clear();
    l.samples.clear();
    l.pongs = 0;
    l.offset = l.bestRtt = 0;
    l.lastPingAt = 0;
    l.outStream = l.inStream = 0;
    l.nextSeq = 1;
    l.unacked.clear();
    l.lastKeyMicros = INT64_MIN;
    l.keysIn.clear();
    l.delivered = 0;
    l.ackDue = false;
}

void dropPending(Link& l, ENetPeer* p) {
    enet_peer_disconnect_now(p, 0);
    std::erase_if(l.pending, [&](const Pending& x) { return x.peer == p; });
}

void goLost(Link& l, const char* reason) {
    if (l.peer) enet_peer_disconnect_now(l.peer, 0);
    l.peer = nullptr;
    for (Pending& p : l.pending) enet_peer_disconnect_now(p.peer, 0);
    l.pending.clear();
    closeLanAnswers(l);
    l.state = NetState::Lost;
    l.lostReason = reason;
}

// A peer that broke the rules: cut it off. A host that had no guest yet keeps listening.
void refusePeer(Link& l, ENetPeer* from) {
    if (from != l.peer) {
        dropPending(l, from);
        return;
    }
    goLost(l, REASON_GARBAGE);
}

void sendHello(Link& l, ENetPeer* to) {
    NetHello h;
    h.sName = l.myName;
    h.nSession = l.session;
    h.nReceived = l.nReceived;
    sendBytes(to, NetEncode(h), CH_SESSION);
    l.helloSent = true;
}

// Sends again the session messages after the `had` the other side says it took.
bool resendAfter(Link& l, uint32_t had) {
    if (had > l.nSent || (had + 1 < l.logFirst && had < l.nSent)) return false;
    for (uint32_t i = had + 1; i <= l.nSent; ++i)
        sendBytes(l.peer, l.log[i - l.logFirst], CH_SESSION);
    return true;
}

void sendKeys(Link& l, int64_t now) {
    NetKeys k;
    k.nStream = l.outStream;
    k.nExchange = l.exchange;
    k.nAckSeq = l.delivered;
    for (size_t i = 0; i < l.unacked.size() && i < NET_MAX_KEYS; ++i)
        k.tKeys.push_back(l.unacked[i]);
    sendOn(l, k, CH_STREAM);
    l.lastKeysAt = now;
    l.lastAckAt = now;
    l.ackDue = false;
}

void takeKeys(Link& l, const NetKeys& k) {
    // The acknowledgement is about our stream of the same number only.
    if (k.nStream == l.outStream)
        while (!l.unacked.empty() && l.unacked.front().nSeq <= k.nAckSeq) l.unacked.pop_front();
    if (k.nStream != l.inStream) {
        if (static_cast<uint16_t>(k.nStream - l.inStream) >= 0x8000) return; // a late packet
        l.inStream = k.nStream;
        l.delivered = 0;
    }
    // Only the peer's stream of our own battle reaches the game.
    if (l.inStream != l.outStream) return;
    for (const NetKeyRecord& r : k.tKeys) {
        if (r.nSeq <= l.delivered) continue;  // a repeat
        if (r.nSeq != l.delivered + 1) break; // NetAccept lets no gap through
        if (l.keysIn.size() >= MAX_QUEUED) {
            goLost(l, REASON_FULL);
            return;
        }
        l.keysIn.push_back(r);
        l.delivered = r.nSeq;
    }
    if (!k.tKeys.empty()) l.ackDue = true;
}

void takePong(Link& l, const NetPong& p, int64_t now) {
    auto it = std::find_if(l.pingsOut.begin(), l.pingsOut.end(),
                           [&](const auto& e) { return e.first == p.nId; });
    if (it == l.pingsOut.end() || it->second != p.nPingSentMicros || now < p.nPingSentMicros)
        return; // not a ping of ours, or answered already
    l.pingsOut.erase(it);
    ClockSample s;
    s.rtt = now - p.nPingSentMicros;
    s.offset = p.nHostMicros - (p.nPingSentMicros + s.rtt / 2);
    l.samples.push_back(s);
    if (l.samples.size() > CLOCK_WINDOW) l.samples.pop_front();
    ++l.pongs;
    const ClockSample* best = &l.samples.front();
    for (const ClockSample& c : l.samples)
        if (c.rtt < best->rtt) best = &c;
    l.offset = best->offset;
    l.bestRtt = best->rtt;
}

// The host: a Hello from a peer that is not (yet) its guest.
void takePendingHello(Link& l, ENetPeer* from, const uint8_t* data, size_t size, int64_t now) {
    std::optional<NetMessage> m = NetDecode(data, size);
    const NetHello* h = m ? std::get_if<NetHello>(&*m) : nullptr;
    if (!h || h->nVersion != NET_VERSION) return refusePeer(l, from);
    std::erase_if(l.pending, [&](const Pending& x) { return x.peer == from; });
    if (h->nSession == 0 && !l.helloHeard &&
        (l.state == NetState::Listening || l.state == NetState::Connecting)) {
        // A new guest.
        NetPeerCheck fresh;
        if (!NetAccept(fresh, *m, now)) return refusePeer(l, from);
        l.check = fresh;
        l.peer = from;
        l.lastHeardAt = now;
        l.peerName = h->sName;
        l.helloHeard = true;
        sendHello(l, from);
        l.state = NetState::Connected;
        closeLanAnswers(l);
        return;
    }
    if (h->nSession == l.session && l.helloHeard &&
        (l.state == NetState::Reconnecting || l.state == NetState::Connected)) {
        // The guest coming back (the old peer may not have timed out here yet).
        if (l.peer && l.peer != from) enet_peer_disconnect_now(l.peer, 0);
        l.peer = from;
        l.lastHeardAt = now;
        sendHello(l, from);
        if (!resendAfter(l, h->nReceived)) return goLost(l, REASON_RESUME);
        l.state = NetState::Connected;
        return;
    }
    enet_peer_disconnect_now(from, 0); // another session's guest, or one too many
}

void takeMessage(Link& l, ENetPeer* from, const uint8_t* data, size_t size, int64_t now) {
    if (l.isHost && from != l.peer) {
        bool pending = std::any_of(l.pending.begin(), l.pending.end(),
                                   [&](const Pending& x) { return x.peer == from; });
        if (pending)
            takePendingHello(l, from, data, size, now);
        else
            enet_peer_disconnect_now(from, 0);
        return;
    }
    std::optional<NetMessage> m = NetDecode(data, size);
    if (!m || from != l.peer || !NetAccept(l.check, *m, now)) return refusePeer(l, from);
    l.lastHeardAt = now;
    if (const auto* h = std::get_if<NetHello>(&*m)) {
        // The guest: the host's answer, at the start or after coming back.
        if (l.helloHeard && h->nSession != l.session) return goLost(l, REASON_RESUME);
        l.session = h->nSession;
        l.peerName = h->sName;
        l.helloHeard = true;
        if (!resendAfter(l, h->nReceived)) return goLost(l, REASON_RESUME);
        l.state = NetState::Connected;
        return;
    }
    if (const auto* p = std::get_if<NetPing>(&*m)) {
        NetPong pong;
        pong.nId = p->nId;
        pong.nPingSentMicros = p->nSentMicros;
        pong.nHostMicros = now;
        sendOn(l, pong, CH_STREAM);
        return;
    }
    if (const auto* p = std::get_if<NetPong>(&*m)) return takePong(l, *p, now);
    if (const auto* k = std::get_if<NetKeys>(&*m)) return takeKeys(l, *k);
    if (std::holds_alternative<NetBye>(*m)) {
        goLost(l, REASON_BYE);
        l.peerLeft = true;
        return;
    }
    if (l.inbox.size() >= MAX_QUEUED) return goLost(l, REASON_FULL);
    ++l.nReceived;
    l.inbox.push_back(std::move(*m));
}

void onConnect(Link& l, ENetPeer* p, int64_t now) {
    enet_peer_timeout(p, 0, DROP_MIN_MS, DROP_MAX_MS);
    if (l.isHost) {
        if (l.pending.size() >= 2 || l.state == NetState::Lost) {
            enet_peer_disconnect_now(p, 0); // a crowd at the door: one at a time
            return;
        }
        l.pending.push_back({p, now});
        return;
    }
    if (p != l.peer) {
        enet_peer_disconnect_now(p, 0); // a guest takes no connections
        return;
    }
    l.connectedAt = now;
    l.check.bHelloSeen = false; // the host says Hello again after a drop
    sendHello(l, p);
}

// The link went quiet or ENet gave up on it: wait for the guest to come back (the host) or
// go and get it back (the guest).
void dropped(Link& l, int64_t now) {
    if (l.peer) enet_peer_reset(l.peer);
    l.peer = nullptr;
    l.state = NetState::Reconnecting;
    l.droppedAt = now;
    l.lastAttemptAt = now - RECONNECT_EVERY; // the first attempt at once
}

void onDisconnect(Link& l, ENetPeer* p, int64_t now) {
    if (p != l.peer) {
        std::erase_if(l.pending, [&](const Pending& x) { return x.peer == p; });
        return;
    }
    l.peer = nullptr;
    if (l.state == NetState::Connected) return dropped(l, now);
    if (l.state == NetState::Reconnecting) return; // an attempt that failed; another follows
    if (!l.isHost) goLost(l, REASON_CONNECT);
}

void relayJoin(Link& l, int64_t now) {
    if (l.paired || (l.relayJoinAt >= 0 && now - l.relayJoinAt < RELAY_JOIN_EVERY)) return;
    sendRaw(l.host, l.target, NetControlEncode(NetRelayJoin{l.roomCode, l.relayNonce}));
    l.relayJoinAt = now;
    if (now - l.relayHeardAt > RELAY_SILENT_GIVEUP) goLost(l, REASON_RELAY);
}

void takeControl(Link& l, const NetControl& c, const ENetAddress& from, int64_t now) {
    if (!l.viaRelay || from.host != l.target.host || from.port != l.target.port) return;
    if (const auto* w = std::get_if<NetRelayWait>(&c)) {
        if (w->nNonce == l.relayNonce) l.relayHeardAt = now;
    } else if (const auto* r = std::get_if<NetRelayRefused>(&c)) {
        if (r->nNonce == l.relayNonce && !l.paired) goLost(l, REASON_ROOM);
    } else if (const auto* p = std::get_if<NetRelayPaired>(&c)) {
        if (p->nNonce != l.relayNonce || l.paired) return;
        l.paired = true;
        l.relayHeardAt = now;
        l.isHost = p->nRole == 0;
        l.check.bPeerIsHost = !l.isHost;
        if (l.isHost) {
            l.session = random64();
            return; // the other one connects through the relay
        }
        l.peer = enet_host_connect(l.host, &l.target, CHANNELS, 0);
        l.connectedAt = now;
        if (!l.peer) goLost(l, REASON_RELAY);
    }
}

// Datagrams on the link's socket that are not ENet's: the relay's answers.
int ENET_CALLBACK intercept(ENetHost* h, ENetEvent*) {
    if (!NetIsControl(h->receivedData, h->receivedDataLength)) return 0;
    for (Link& l : gLinks)
        if (l.host == h) {
            if (auto c = NetControlDecode(h->receivedData, h->receivedDataLength))
                takeControl(l, *c, h->receivedAddress, NetNowMicros());
        }
    return 1;
}

void periodic(Link& l, int64_t now) {
    if (l.viaRelay && !l.paired && l.state == NetState::Connecting) return relayJoin(l, now);
    for (size_t i = 0; i < l.pending.size();)
        if (now - l.pending[i].since > HELLO_TIMEOUT)
            dropPending(l, l.pending[i].peer);
        else
            ++i;
    if (!l.isHost && l.peer && !l.helloHeard && now - l.connectedAt > HELLO_TIMEOUT)
        return goLost(l, REASON_CONNECT);
    // Paired through the relay as the host, but the other one never came through.
    if (l.viaRelay && l.isHost && !l.helloHeard && now - l.relayHeardAt > HELLO_TIMEOUT)
        return goLost(l, REASON_CONNECT);
    if (l.state == NetState::Reconnecting) {
        if (now - l.droppedAt > static_cast<int64_t>(NET_RESUME_SECONDS * 1e6))
            return goLost(l, REASON_TIMEOUT);
        if (!l.isHost) {
            // An attempt that hangs is given up for a fresh one.
            if (l.peer && l.peer->state != ENET_PEER_STATE_CONNECTED &&
                now - l.lastAttemptAt > ATTEMPT_GIVEUP) {
                enet_peer_reset(l.peer);
                l.peer = nullptr;
            }
            if (!l.peer && now - l.lastAttemptAt >= RECONNECT_EVERY) {
                l.peer = enet_host_connect(l.host, &l.target, CHANNELS, 0);
                l.lastAttemptAt = now;
            }
        }
        return;
    }
    if (l.state != NetState::Connected) return;
    if (now - l.lastHeardAt > DROP_SILENCE) return dropped(l, now);
    if (!l.isHost) {
        int64_t every = l.pongs < CLOCK_FAST_PINGS ? PING_FAST_EVERY : PING_SLOW_EVERY;
        if (now - l.lastPingAt >= every || l.lastPingAt == 0) {
            NetPing p;
            p.nId = l.nextPingId++;
            p.nSentMicros = now;
            l.pingsOut.emplace_back(p.nId, now);
            if (l.pingsOut.size() > PINGS_REMEMBERED) l.pingsOut.pop_front();
            sendOn(l, p, CH_STREAM);
            l.lastPingAt = now;
        }
    }
    int64_t resend = std::max<int64_t>(KEY_RESEND_MIN, l.bestRtt + l.bestRtt / 4);
    if (!l.unacked.empty() && now - l.lastKeysAt >= resend)
        sendKeys(l, now);
    else if (l.ackDue && now - l.lastAckAt >= ACK_EVERY)
        sendKeys(l, now);
}

void serviceEvents(Link& l, int waitMs) {
    ENetEvent ev;
    // A bounded number of events per call, so that a flood cannot hold the game.
    for (int i = 0; i < 4096 && l.host; ++i) {
        int r = enet_host_service(l.host, &ev, i == 0 ? static_cast<enet_uint32>(waitMs) : 0);
        if (r <= 0) break;
        int64_t now = NetNowMicros();
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: onConnect(l, ev.peer, now); break;
        case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(l, ev.peer, now); break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (l.state != NetState::Lost)
                takeMessage(l, ev.peer, ev.packet->data, ev.packet->dataLength, now);
            enet_packet_destroy(ev.packet);
            break;
        default: break;
        }
    }
}

void closeLink(Link& l) {
    if (l.host) {
        if (l.peer && l.state == NetState::Connected) {
            sendOn(l, NetBye{}, CH_SESSION);
            enet_peer_disconnect_later(l.peer, 0);
            enet_host_flush(l.host);
        } else if (l.peer) {
            enet_peer_disconnect_now(l.peer, 0);
        }
        for (Pending& p : l.pending) enet_peer_disconnect_now(p.peer, 0);
        enet_host_destroy(l.host);
    }
    closeLanAnswers(l);
    l = Link{};
}

bool startHost(Link& l, const ENetAddress* bindTo, size_t peers, std::string& error) {
    if (!enetReady()) {
        error = "ネットワークを初期化できません";
        return false;
    }
    l.host = enet_host_create(bindTo, peers, CHANNELS, 0, 0);
    if (!l.host) {
        error = bindTo ? "ポート " + std::to_string(bindTo->port) + " を開けません（使用中？）"
                       : "ネットワークを開けません";
        return false;
    }
    l.host->intercept = intercept;
    return true;
}

bool resolve(const std::string& name, uint16_t port, ENetAddress& a, std::string& error) {
    if (!enetReady() || name.empty() || enet_address_set_host(&a, name.c_str()) != 0) {
        error = "アドレスが見つかりません: " + name;
        return false;
    }
    a.port = port;
    return true;
}

void lanPoll(int64_t now) {
    if (gLan.fd < 0) return;
    if (gLan.lastQueryAt == 0 || now - gLan.lastQueryAt >= LAN_QUERY_EVERY ||
        now < gLan.lastQueryAt) {
        std::vector<uint8_t> q = NetControlEncode(NetLanQuery{gLan.nonce});
        sendto(gLan.fd, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&gLan.to),
               sizeof gLan.to);
        gLan.lastQueryAt = now;
    }
    takeControl<NetLanAnswer>(
        gLan.fd, [&](const NetLanAnswer& a, const sockaddr_in& from, socklen_t) {
            if (a.nNonce != gLan.nonce || gLan.hosts.size() >= 256) return;
            char ip[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
            gLan.hosts[std::string(ip) + ":" + std::to_string(a.nPort)] = {a.sName, now};
        });
    std::erase_if(gLan.hosts, [&](const auto& h) { return now - h.second.at > LAN_FORGET; });
}

} // namespace

int64_t NetNowMicros() {
    // The clock without its holds: a paused game's link goes on pinging.
    return static_cast<int64_t>(std::llround(RunningSeconds() * 1e6));
}

bool NetHost(uint16_t port, const std::string& name, std::string& error) {
    closeLink(L());
    Link& l = L();
    ENetAddress a;
    a.host = ENET_HOST_ANY;
    a.port = port;
    if (!startHost(l, &a, HOST_PEERS, error)) return false;
    l.isHost = true;
    l.myName = name;
    l.session = random64();
    forgetSession(l);
    l.state = NetState::Listening;
    openLanAnswers(l);
    return true;
}

bool NetJoin(const std::string& hostName, uint16_t port, const std::string& name,
             std::string& error) {
    closeLink(L());
    Link& l = L();
    if (!resolve(hostName, port, l.target, error)) return false;
    if (!startHost(l, nullptr, 1, error)) return false;
    l.isHost = false;
    l.myName = name;
    forgetSession(l);
    l.peer = enet_host_connect(l.host, &l.target, CHANNELS, 0);
    if (!l.peer) {
        closeLink(l);
        error = REASON_CONNECT;
        return false;
    }
    l.connectedAt = NetNowMicros();
    l.state = NetState::Connecting;
    return true;
}

bool NetJoinRoom(const std::string& code, const std::string& relayHost, uint16_t relayPort,
                 const std::string& name, std::string& error) {
    closeLink(L());
    Link& l = L();
    std::string room = NetRoomCode(code);
    if (room.empty()) {
        error = "ルームコードは6文字です（" + std::string(NET_ROOM_ALPHABET) + "）";
        return false;
    }
    if (!resolve(relayHost, relayPort, l.target, error)) return false;
    // Two peers: the other player through the relay, and one more to turn away.
    if (!startHost(l, nullptr, 2, error)) return false;
    l.myName = name;
    l.viaRelay = true;
    l.roomCode = room;
    l.relayNonce = random64();
    l.relayHeardAt = NetNowMicros();
    forgetSession(l);
    l.state = NetState::Connecting;
    relayJoin(l, l.relayHeardAt);
    enet_host_flush(l.host);
    return true;
}

void NetClose() {
    closeLink(L());
}

void NetService(int64_t waitMicros) {
    int64_t now = NetNowMicros();
    lanPoll(now);
    Link& l = L();
    if (!l.host) return;
    int waitMs = waitMicros <= 0 ? 0 : static_cast<int>(std::min<int64_t>(waitMicros / 1000, 1000));
    serviceEvents(l, waitMs);
    now = NetNowMicros();
    answerLan(l, now);
    if (l.state != NetState::Lost) periodic(l, now);
    if (l.host) enet_host_flush(l.host);
}

NetState NetLinkState() {
    return L().state;
}
std::string NetLostReason() {
    return L().state == NetState::Lost ? L().lostReason : "";
}
bool NetIsHost() {
    return L().isHost;
}
bool NetPeerLeft() {
    return L().state == NetState::Lost && L().peerLeft;
}
std::string NetPeerName() {
    return L().peerName;
}

void NetSend(const NetMessage& m) {
    Link& l = L();
    if ((l.state != NetState::Connected && l.state != NetState::Reconnecting) ||
        std::holds_alternative<NetKeys>(m) || std::holds_alternative<NetHello>(m))
        return;
    std::vector<uint8_t> b = NetEncode(m);
    ++l.nSent;
    l.log.push_back(b);
    if (l.log.size() > LOG_KEPT) l.log.pop_front(), ++l.logFirst;
    if (l.state == NetState::Connected && l.peer) sendBytes(l.peer, b, CH_SESSION);
}

std::optional<NetMessage> NetReceive() {
    Link& l = L();
    if (l.inbox.empty()) return std::nullopt;
    NetMessage m = std::move(l.inbox.front());
    l.inbox.pop_front();
    return m;
}

int64_t NetLastHeardMicros() {
    return L().lastHeardAt;
}

bool NetClockReady() {
    return L().isHost ? L().state == NetState::Connected : L().pongs >= CLOCK_PINGS;
}
int64_t NetHostOffsetMicros() {
    return L().isHost ? 0 : L().offset;
}
int64_t NetRoundTripMicros() {
    // The host does not ping (the guest does, for its clock estimate): its figure is the
    // transport's own, measured on the acknowledgements of what it sends the guest.
    const Link& l = L();
    if (l.isHost)
        return l.peer && l.state == NetState::Connected ? int64_t(l.peer->roundTripTime) * 1000 : 0;
    return l.bestRtt;
}
int64_t NetToHostMicros(int64_t localMicros) {
    return localMicros + NetHostOffsetMicros();
}
int64_t NetFromHostMicros(int64_t hostMicros) {
    return hostMicros - NetHostOffsetMicros();
}

void NetStreamReset() {
    Link& l = L();
    ++l.outStream;
    l.nextSeq = 1;
    l.unacked.clear();
    l.lastKeyMicros = INT64_MIN;
    // Keys of the peer's last battle that the game has not taken are of no use now.
    if (l.inStream != l.outStream) {
        l.keysIn.clear();
        l.delivered = 0;
    }
}

void NetSendKey(int64_t localMicros, const std::string& key, uint16_t exchange) {
    Link& l = L();
    if (l.state != NetState::Connected && l.state != NetState::Reconnecting) return;
    NetKeyRecord r;
    r.nSeq = l.nextSeq++;
    // Times never go back within a stream (the decoder refuses a packet whose times do).
    r.nMicros = std::max(localMicros, l.lastKeyMicros);
    l.lastKeyMicros = r.nMicros;
    r.sKey = key;
    l.exchange = exchange;
    l.unacked.push_back(std::move(r));
    if (l.state == NetState::Connected) sendKeys(l, NetNowMicros());
}

std::optional<NetKeyRecord> NetReceiveKey() {
    Link& l = L();
    if (l.keysIn.empty()) return std::nullopt;
    NetKeyRecord r = std::move(l.keysIn.front());
    l.keysIn.pop_front();
    return r;
}

void NetSetDiscoveryPort(uint16_t port) {
    gDiscoveryPort = port;
}

void NetLanStart(const std::string& discoveryAddress, uint16_t port) {
    NetLanStop();
    addrinfo hints{}, *res = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    if (getaddrinfo(discoveryAddress.c_str(), nullptr, &hints, &res) != 0 || !res) return;
    gLan.to = *reinterpret_cast<sockaddr_in*>(res->ai_addr);
    gLan.to.sin_port = htons(port);
    freeaddrinfo(res);
    gLan.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (gLan.fd < 0) return;
    int one = 1;
    setsockopt(gLan.fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    gLan.nonce = random64();
    lanPoll(NetNowMicros());
}

void NetLanStop() {
    if (gLan.fd >= 0) close(gLan.fd);
    gLan = Lan{};
}

std::vector<NetLanHost> NetLanHosts() {
    lanPoll(NetNowMicros());
    std::vector<NetLanHost> out;
    for (const auto& [address, h] : gLan.hosts) out.push_back({h.name, address});
    return out;
}

void NetUseLink(int slot) {
    if (slot >= 0 && slot < NET_LINK_SLOTS) gCur = slot;
}

void NetLink_Reset() {
    for (Link& l : gLinks) closeLink(l);
    gCur = 0;
    NetLanStop();
    gDiscoveryPort = NET_DISCOVERY_PORT;
}

uint64_t NetBytesSent() {
    return L().host ? L().host->totalSentData : 0;
}
uint64_t NetBytesReceived() {
    return L().host ? L().host->totalReceivedData : 0;
}
uint16_t NetLocalPort() {
    return localPort(L());
}
int NetClockPongs() {
    return L().pongs;
}
size_t NetUnackedKeys() {
    return L().unacked.size();
}
uint64_t NetPacketsSent() {
    return L().host ? L().host->totalSentPackets : 0;
}
