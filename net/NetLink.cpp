// The duel's link on ENet: channel 0 reliable and ordered for the session's messages,
// channel 1 unsequenced for the key stream and the clock pings. Everything that arrives goes
// through NetDecode and NetAccept before the link or the game looks at it.
#include "net/NetLink.h"
#include "platform/Clock.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <enet/enet.h>
#include <random>

namespace {

constexpr int CHANNELS = 2;
constexpr uint8_t CH_SESSION = 0;
constexpr uint8_t CH_STREAM = 1;
constexpr size_t HOST_PEERS = 4; // the guest, and room to turn away others
constexpr int64_t HELLO_TIMEOUT = 5000000;
constexpr int CLOCK_PINGS = 16; // before the clock counts as ready
constexpr int64_t PING_FAST_EVERY = 30000;
constexpr int64_t PING_SLOW_EVERY = 1000000;
constexpr size_t CLOCK_WINDOW = 32; // the fastest of so many latest answers counts
constexpr size_t PINGS_REMEMBERED = 64;
constexpr int64_t KEY_RESEND_MIN = 30000;
constexpr int64_t ACK_EVERY = 20000;
constexpr size_t MAX_QUEUED = 4096; // messages and keys the game has not taken yet

const char* const REASON_TIMEOUT = "通信が切れました";
const char* const REASON_BYE = "相手が対戦をやめました";
const char* const REASON_GARBAGE = "相手から不正なデータが届きました";
const char* const REASON_CONNECT = "相手に接続できませんでした";
const char* const REASON_FULL = "受け取れないデータがたまりました";

struct ClockSample {
    int64_t rtt;
    int64_t offset;
};

struct Link {
    NetState state = NetState::Idle;
    bool isHost = false;
    std::string myName, peerName, lostReason;
    uint64_t session = 0;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr; // the other player, once connected at ENet's level
    bool helloSent = false, helloHeard = false;
    int64_t connectedAt = 0;
    NetPeerCheck check;
    std::deque<NetMessage> inbox;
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
};

Link gLinks[NET_LINK_SLOTS];
int gCur = 0;
Link& L() {
    return gLinks[gCur];
}

bool enetReady() {
    static bool ok = enet_initialize() == 0;
    return ok;
}

uint64_t newSession() {
    std::random_device rd;
    uint64_t s = 0;
    while (s == 0) s = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    return s;
}

void sendOn(Link& l, const NetMessage& m, uint8_t channel) {
    if (!l.peer) return;
    std::vector<uint8_t> b = NetEncode(m);
    ENetPacket* p = enet_packet_create(b.data(), b.size(),
                                       channel == CH_SESSION ? ENET_PACKET_FLAG_RELIABLE
                                                             : ENET_PACKET_FLAG_UNSEQUENCED);
    if (enet_peer_send(l.peer, channel, p) != 0) enet_packet_destroy(p);
}

void forgetSession(Link& l) {
    l.helloSent = l.helloHeard = false;
    l.check = NetPeerCheck{};
    l.check.bPeerIsHost = !l.isHost;
    l.peerName.clear();
    l.inbox.clear();
    l.pingsOut.clear();
    l.samples.clear();
    l.pongs = 0;
    l.offset = l.bestRtt = 0;
    l.outStream = l.inStream = 0;
    l.nextSeq = 1;
    l.unacked.clear();
    l.keysIn.clear();
    l.delivered = 0;
    l.ackDue = false;
}

void goLost(Link& l, const char* reason) {
    if (l.peer) enet_peer_disconnect_now(l.peer, 0);
    l.peer = nullptr;
    l.state = NetState::Lost;
    l.lostReason = reason;
}

// A peer that broke the rules: cut it off. A host that had no guest yet keeps listening.
void refusePeer(Link& l, ENetPeer* from) {
    if (from != l.peer || (l.isHost && !l.helloHeard)) {
        enet_peer_disconnect_now(from, 0);
        if (from == l.peer) {
            l.peer = nullptr;
            forgetSession(l);
            l.state = NetState::Listening;
        }
        return;
    }
    goLost(l, REASON_GARBAGE);
}

void sendHello(Link& l) {
    NetHello h;
    h.sName = l.myName;
    h.nSession = l.session;
    sendOn(l, h, CH_SESSION);
    l.helloSent = true;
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

void takeMessage(Link& l, ENetPeer* from, const uint8_t* data, size_t size, int64_t now) {
    std::optional<NetMessage> m = NetDecode(data, size);
    if (!m || from != l.peer || !NetAccept(l.check, *m, now)) {
        refusePeer(l, from);
        return;
    }
    if (const auto* h = std::get_if<NetHello>(&*m)) {
        if (l.isHost && h->nSession != 0 && h->nSession != l.session) {
            refusePeer(l, from); // another session's guest
            return;
        }
        if (!l.isHost) l.session = h->nSession;
        l.peerName = h->sName;
        l.helloHeard = true;
        if (!l.helloSent) sendHello(l);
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
        return;
    }
    if (l.inbox.size() >= MAX_QUEUED) {
        goLost(l, REASON_FULL);
        return;
    }
    l.inbox.push_back(std::move(*m));
}

void onConnect(Link& l, ENetPeer* p, int64_t now) {
    if (l.peer && l.peer != p) {
        enet_peer_disconnect_now(p, 0); // one guest at a time
        return;
    }
    l.peer = p;
    l.connectedAt = now;
    enet_peer_timeout(p, 0, 2000, 3000);
    // The guest speaks first; the host answers its Hello with the session number.
    if (!l.isHost) sendHello(l);
}

void onDisconnect(Link& l, ENetPeer* p) {
    if (p != l.peer) return;
    l.peer = nullptr;
    if (l.isHost && !l.helloHeard) {
        forgetSession(l);
        l.state = NetState::Listening;
        return;
    }
    l.state = NetState::Lost;
    l.lostReason = l.helloHeard ? REASON_TIMEOUT : REASON_CONNECT;
}

void periodic(Link& l, int64_t now) {
    if (l.peer && !l.helloHeard && now - l.connectedAt > HELLO_TIMEOUT) {
        if (l.isHost)
            refusePeer(l, l.peer);
        else
            goLost(l, REASON_CONNECT);
        return;
    }
    if (l.state != NetState::Connected) return;
    if (!l.isHost) {
        int64_t every = l.pongs < CLOCK_PINGS ? PING_FAST_EVERY : PING_SLOW_EVERY;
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
        case ENET_EVENT_TYPE_DISCONNECT: onDisconnect(l, ev.peer); break;
        case ENET_EVENT_TYPE_RECEIVE:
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
        enet_host_destroy(l.host);
    }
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
    return true;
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
    l.session = newSession();
    forgetSession(l);
    l.state = NetState::Listening;
    return true;
}

bool NetJoin(const std::string& hostName, uint16_t port, const std::string& name,
             std::string& error) {
    closeLink(L());
    Link& l = L();
    ENetAddress a;
    if (!enetReady() || enet_address_set_host(&a, hostName.c_str()) != 0) {
        error = "アドレスが見つかりません: " + hostName;
        return false;
    }
    a.port = port;
    if (!startHost(l, nullptr, 1, error)) return false;
    l.isHost = false;
    l.myName = name;
    forgetSession(l);
    l.peer = enet_host_connect(l.host, &a, CHANNELS, 0);
    if (!l.peer) {
        closeLink(l);
        error = REASON_CONNECT;
        return false;
    }
    l.connectedAt = NetNowMicros();
    l.state = NetState::Connecting;
    return true;
}

void NetClose() {
    closeLink(L());
}

void NetService(int64_t waitMicros) {
    Link& l = L();
    if (!l.host) return;
    int waitMs = waitMicros <= 0 ? 0 : static_cast<int>(std::min<int64_t>(waitMicros / 1000, 1000));
    serviceEvents(l, waitMs);
    periodic(l, NetNowMicros());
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
std::string NetPeerName() {
    return L().peerName;
}

void NetSend(const NetMessage& m) {
    Link& l = L();
    if (l.state != NetState::Connected || std::holds_alternative<NetKeys>(m)) return;
    sendOn(l, m, CH_SESSION);
}

std::optional<NetMessage> NetReceive() {
    Link& l = L();
    if (l.inbox.empty()) return std::nullopt;
    NetMessage m = std::move(l.inbox.front());
    l.inbox.pop_front();
    return m;
}

bool NetClockReady() {
    return L().isHost ? L().state == NetState::Connected : L().pongs >= CLOCK_PINGS;
}
int64_t NetHostOffsetMicros() {
    return L().isHost ? 0 : L().offset;
}
int64_t NetRoundTripMicros() {
    return L().bestRtt;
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

void NetUseLink(int slot) {
    if (slot >= 0 && slot < NET_LINK_SLOTS) gCur = slot;
}

void NetLink_Reset() {
    for (int i = 0; i < NET_LINK_SLOTS; ++i) closeLink(gLinks[i]);
    gCur = 0;
}

uint64_t NetBytesSent() {
    return L().host ? L().host->totalSentData : 0;
}
uint64_t NetBytesReceived() {
    return L().host ? L().host->totalReceivedData : 0;
}

uint16_t NetLocalPort() {
    ENetAddress a{};
    if (!L().host || enet_socket_get_address(L().host->socket, &a) != 0) return 0;
    return a.port;
}
int NetClockPongs() {
    return L().pongs;
}
size_t NetUnackedKeys() {
    return L().unacked.size();
}
