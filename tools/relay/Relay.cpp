// The relay's rooms and its forwarding (see Relay.h).
#include "tools/relay/Relay.h"
#include "net/NetControl.h"
#include "net/NetProto.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t MAX_DATAGRAM = 1500; // the link's datagrams are at most ENet's MTU, 1400
// In microseconds, like nowMicros: at most one sweep a second.
constexpr int64_t SWEEP_EVERY = 1000000;

using Addr = uint64_t; // IPv4 address and port in one number

// A client is kept only while it sits in a room: a refused one is erased at once, the others along
// with their room.
struct Client {
    std::string room;
    int64_t bytesIn = 0, bytesOut = 0; // before pairing
    double packets = 0, bytes = 0;     // token buckets
    int64_t refilledAt = 0;
};

// member[0] opened the room and member[1] joined it; only the first count slots are filled. Each
// nonce is from that member's latest accepted join, and answers repeat it.
struct Room {
    Addr member[2] = {0, 0};
    int count = 0;
    int64_t lastAt = 0;
    uint64_t nonce[2] = {0, 0};
};

struct Relay {
    RelayOptions opt;
    int fd = -1;
    std::map<Addr, Client> clients;
    std::map<std::string, Room> rooms;
    RelayCounts counts;
    int64_t sweptAt = 0;
};
Relay gRelay;

// The port takes the low 16 bits and the address the 32 above them, both in host byte order;
// addrOf undoes this.
Addr key(const sockaddr_in& a) {
    return (static_cast<Addr>(ntohl(a.sin_addr.s_addr)) << 16) | ntohs(a.sin_port);
}
sockaddr_in addrOf(Addr k) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(static_cast<uint32_t>(k >> 16));
    a.sin_port = htons(static_cast<uint16_t>(k & 0xFFFF));
    return a;
}

// fmt must take the room first, as %s; n may follow as %llu and is ignored if unused.
void logLine(const char* fmt, const std::string& room, uint64_t n = 0) {
    if (!gRelay.opt.log) return;
    char when[32];
    time_t t = time(nullptr);
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", localtime(&t));
    fprintf(stderr, "%s keyduel-relay: ", when);
    fprintf(stderr, fmt, room.c_str(), static_cast<unsigned long long>(n));
    fputc('\n', stderr);
}

// The rate of a client: packets and bytes a second, with a second's worth of burst.
bool withinRate(Client& c, size_t size, int64_t now) {
    // Clamping to one second caps the refill, and a clock that steps back gives none. With a limit
    // of 100 packets, half a second gives back 50.
    double dt = std::clamp((now - c.refilledAt) / 1e6, 0.0, 1.0);
    c.refilledAt = now;
    c.packets =
        std::min<double>(gRelay.opt.packetsPerSecond, c.packets + dt * gRelay.opt.packetsPerSecond);
    c.bytes = std::min<double>(gRelay.opt.bytesPerSecond, c.bytes + dt * gRelay.opt.bytesPerSecond);
    if (c.packets < 1 || c.bytes < static_cast<double>(size)) return false;
    c.packets -= 1, c.bytes -= static_cast<double>(size);
    return true;
}

void sendTo(Addr to, const std::vector<uint8_t>& b) {
    sockaddr_in a = addrOf(to);
    sendto(gRelay.fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

// An answer to a client not yet paired: only within what it has sent.
void answerUnpaired(Addr to, const NetControl& c) {
    auto it = gRelay.clients.find(to);
    if (it == gRelay.clients.end()) return;
    std::vector<uint8_t> b = NetControlEncode(c);
    Client& cl = it->second;
    // An answer that would take bytesOut past bytesIn is left unsent; only further joins from the
    // client raise its credit.
    if (cl.bytesOut + static_cast<int64_t>(b.size()) > cl.bytesIn) return;
    cl.bytesOut += static_cast<int64_t>(b.size());
    gRelay.counts.worstUnpairedExcess =
        std::max(gRelay.counts.worstUnpairedExcess, cl.bytesOut - cl.bytesIn);
    sendTo(to, b);
}

Client* newClient(Addr from, int64_t now) {
    Relay& r = gRelay;
    // Two clients to a room is all the rooms can hold; past that the join is dropped without an
    // answer.
    if (r.clients.size() >= 2 * static_cast<size_t>(r.opt.maxRooms)) return nullptr;
    Client& c = r.clients[from];
    c.packets = r.opt.packetsPerSecond, c.bytes = r.opt.bytesPerSecond, c.refilledAt = now;
    return &c;
}

void takeJoin(Addr from, Client* c, const NetRelayJoin& j, size_t size, int64_t now) {
    Relay& r = gRelay;
    if (!c) {
        c = newClient(from, now);
        if (!c) return void(++r.counts.dropped);
    }
    c->bytesIn += static_cast<int64_t>(size);
    // A client stays with its first room code until the idle sweep closes that room.
    if (!c->room.empty() && c->room != j.sCode) return void(++r.counts.dropped);
    auto it = r.rooms.find(j.sCode);
    if (it == r.rooms.end()) {
        if (r.rooms.size() >= r.opt.maxRooms) {
            ++r.counts.refused;
            answerUnpaired(from, NetRelayRefused{j.nNonce});
            // Erased only after the answer, which needs the client's byte credit; c dangles from
            // here on.
            r.clients.erase(from);
            return;
        }
        Room& room = r.rooms[j.sCode];
        room.member[0] = from, room.nonce[0] = j.nNonce, room.count = 1, room.lastAt = now;
        c->room = j.sCode;
        logLine("room %s: waiting", j.sCode);
        return answerUnpaired(from, NetRelayWait{j.nNonce});
    }
    Room& room = it->second;
    // 0 or 1 is the slot of a member repeating its join, for instance after a lost answer; -1 is a
    // newcomer.
    int me = room.member[0] == from ? 0 : room.count == 2 && room.member[1] == from ? 1 : -1;
    if (me < 0 && room.count == 2) {
        ++r.counts.refused;
        answerUnpaired(from, NetRelayRefused{j.nNonce});
        r.clients.erase(from);
        return;
    }
    room.lastAt = now;
    if (me < 0) {
        room.member[1] = from, room.nonce[1] = j.nNonce, room.count = 2, me = 1;
        c->room = j.sCode;
        ++r.counts.paired;
        logLine("room %s: paired", j.sCode);
        // The one who waited hears it at once (within what it has sent, as ever).
        answerUnpaired(room.member[0], NetRelayPaired{room.nonce[0], 0});
    }
    // A repeated join may bring a new nonce; storing it lets the pairing notice to the waiting
    // member carry the latest one.
    room.nonce[me] = j.nNonce;
    if (room.count == 1) return answerUnpaired(from, NetRelayWait{j.nNonce});
    // This also reaches a waiting member whose notice above was withheld, once it joins again.
    answerUnpaired(from, NetRelayPaired{j.nNonce, static_cast<uint8_t>(me)});
}

// A known client's datagram is charged to its rate before anything else; an unknown sender has no
// buckets yet and gets further only with a valid join.
void take(const uint8_t* data, size_t size, Addr from, int64_t now) {
    Relay& r = gRelay;
    auto it = r.clients.find(from);
    Client* c = it == r.clients.end() ? nullptr : &it->second;
    if (c && !withinRate(*c, size, now)) return void(++r.counts.dropped);
    if (NetIsControl(data, size)) {
        auto ctl = NetControlDecode(data, size);
        const auto* j = ctl ? std::get_if<NetRelayJoin>(&*ctl) : nullptr;
        if (!j) return void(++r.counts.dropped);
        return takeJoin(from, c, *j, size, now);
    }
    // Anything else is passed on, from a paired client only.
    if (!c) return void(++r.counts.dropped);
    auto room = r.rooms.find(c->room);
    if (room == r.rooms.end() || room->second.count != 2) return void(++r.counts.dropped);
    Room& rm = room->second;
    rm.lastAt = now;
    sendTo(rm.member[0] == from ? rm.member[1] : rm.member[0],
           std::vector<uint8_t>(data, data + size));
    ++r.counts.forwarded;
}

void sweep(int64_t now) {
    Relay& r = gRelay;
    if (now - r.sweptAt < SWEEP_EVERY) return;
    r.sweptAt = now;
    for (auto it = r.rooms.begin(); it != r.rooms.end();) {
        if (now - it->second.lastAt > static_cast<int64_t>(r.opt.idleSeconds * 1e6)) {
            // The members go with the room, or they would keep filling the client limit and name a
            // room that is gone.
            for (int i = 0; i < it->second.count; ++i) r.clients.erase(it->second.member[i]);
            logLine("room %s: closed (idle)", it->first);
            ++r.counts.closed;
            it = r.rooms.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

bool RelayOpen(const RelayOptions& options, std::string& error) {
    // Must come before the options are stored: it resets the whole of gRelay, with the rooms and
    // counts of an earlier run.
    RelayClose();
    Relay& r = gRelay;
    r.opt = options;
    r.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(options.port);
    if (inet_pton(AF_INET, options.bind.c_str(), &a.sin_addr) != 1) {
        error = "not an IPv4 address: " + options.bind;
        RelayClose();
        return false;
    }
    if (r.fd < 0 || bind(r.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        error = "cannot listen on " + options.bind + ":" + std::to_string(options.port);
        RelayClose();
        return false;
    }
    return true;
}

// Asks the socket itself, so with port 0 in the options it yields the one the system chose. A
// result of 0 means not open or failed.
uint16_t RelayPort() {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (gRelay.fd < 0 || getsockname(gRelay.fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return 0;
    return ntohs(a.sin_port);
}

// Needs calling again and again: it drains the socket, and the idle sweep runs nowhere else.
// nowMicros stands for the whole batch, so a client's buckets refill at most once per call.
void RelayService(int waitMs, int64_t nowMicros) {
    Relay& r = gRelay;
    if (r.fd < 0) return;
    pollfd p{r.fd, POLLIN, 0};
    if (waitMs > 0) poll(&p, 1, waitMs);
    // The spare byte exposes oversized datagrams: recvfrom cuts them to 1501 bytes, over the
    // limit, so they are dropped instead of forwarded cut short.
    uint8_t buf[MAX_DATAGRAM + 1];
    // The cap gives the sweep and the caller their turn however fast datagrams arrive.
    for (int i = 0; i < 10000; ++i) {
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t len = recvfrom(r.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (len < 0) break;
        if (len == 0 || static_cast<size_t>(len) > MAX_DATAGRAM || from.sin_family != AF_INET) {
            ++r.counts.dropped;
            continue;
        }
        take(buf, static_cast<size_t>(len), key(from), nowMicros);
    }
    sweep(nowMicros);
}

RelayCounts RelayCount() {
    RelayCounts c = gRelay.counts;
    c.rooms = gRelay.rooms.size();
    c.clients = gRelay.clients.size();
    return c;
}

// The reset leaves fd at -1, so a second call closes nothing. It also clears the counts, so read
// RelayCount first.
void RelayClose() {
    if (gRelay.fd >= 0) close(gRelay.fd);
    gRelay = Relay{};
}
