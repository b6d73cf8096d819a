// A UDP forwarder of the tests' own that stands between a guest and a host on loopback and
// makes the way between them bad: delay, jitter, loss, duplicates, reordering and outages,
// each way apart, from a seed. The guest is pointed at port(); whoever sends to it first is the
// guest, and everything from the host goes back to that address. Driven by pump() from the
// test's own loop; times are real time, as ENet's are.
#pragma once
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <queue>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

struct ImpairWay {
    double delayMs = 0;  // one way
    double jitterMs = 0; // each packet's delay is delay ± jitter, evenly spread
    double loss = 0;     // share of packets dropped
    double dup = 0;      // share of packets sent twice (the copy with a delay of its own)
    double reorder = 0;  // share of packets held back by another delay's worth
};

struct Impair {
    using Clock = std::chrono::steady_clock;
    ImpairWay toHost, toGuest;
    Clock::time_point outageFrom{}, outageTo{}; // every packet in between is lost, both ways
    int64_t forwarded = 0, dropped = 0;

    Impair(uint16_t hostPort, uint32_t seed) : rng(seed) {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        host = loopback(hostPort);
    }
    ~Impair() { close(fd); }
    uint16_t port() const {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    void outage(double fromNowS, double lastingS) {
        auto now = Clock::now();
        outageFrom = now + std::chrono::microseconds(static_cast<int64_t>(fromNowS * 1e6));
        outageTo = outageFrom + std::chrono::microseconds(static_cast<int64_t>(lastingS * 1e6));
    }
    // Takes in what has come and sends on what is due.
    void pump() {
        auto now = Clock::now();
        uint8_t buf[2048];
        for (int i = 0; i < 1000; ++i) {
            sockaddr_in from{};
            socklen_t n = sizeof from;
            ssize_t len = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
            if (len <= 0) break;
            bool fromHost =
                from.sin_port == host.sin_port && from.sin_addr.s_addr == host.sin_addr.s_addr;
            if (!fromHost) guest = from, haveGuest = true;
            if (fromHost && !haveGuest) continue;
            const ImpairWay& w = fromHost ? toGuest : toHost;
            std::vector<uint8_t> bytes(buf, buf + len);
            if ((now >= outageFrom && now < outageTo) || chance(w.loss)) {
                ++dropped;
                continue;
            }
            int copies = chance(w.dup) ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                double ms = w.delayMs + (uniform() * 2 - 1) * w.jitterMs;
                if (chance(w.reorder)) ms += w.delayMs + w.jitterMs;
                auto due =
                    now + std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, ms) * 1000));
                queue.push({due, seq++, fromHost ? guest : host, bytes});
            }
        }
        for (int i = 0; i < 10000 && !queue.empty() && queue.top().due <= now; ++i) {
            const Held& h = queue.top();
            sendto(fd, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to),
                   sizeof h.to);
            ++forwarded;
            queue.pop();
        }
    }

  private:
    struct Held {
        Clock::time_point due;
        uint64_t order;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
        bool operator>(const Held& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    static sockaddr_in loopback(uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng); }
    bool chance(double p) { return p > 0 && uniform() < p; }
    int fd = -1;
    sockaddr_in host{}, guest{};
    bool haveGuest = false;
    std::mt19937 rng;
    uint64_t seq = 0;
    std::priority_queue<Held, std::vector<Held>, std::greater<Held>> queue;
};
