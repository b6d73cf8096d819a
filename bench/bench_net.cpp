// The duel's figures on loopback: the key stream's bytes a second each way at 1,200 keys a
// minute, how soon a LAN host is listed, and one relay process's CPU and memory with 1,000
// rooms typing at that pace.
#include "net/NetControl.h"
#include "net/NetLink.h"
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Host and guest both live in this one thread, so each slot has to be serviced in turn or one end
// would wait on the other for ever. Link 0 is selected again on return.
void serviceBoth() {
    for (int s = 0; s < NET_LINK_SLOTS; ++s) {
        NetUseLink(s);
        NetService(1000);
    }
    NetUseLink(0);
}

// Slot 0 hosts and slot 1 joins it over loopback, then both are serviced for up to 5 s. On success
// link 0 is the one selected.
bool connectPair() {
    std::string err;
    NetLink_Reset();
    if (!NetHost(0, "host", err)) return false;
    // Read while link 0 is still selected: the host was started with port 0, and the guest needs
    // the number it actually got.
    uint16_t port = NetLocalPort();
    NetUseLink(1);
    if (!NetJoin("127.0.0.1", port, "guest", err)) return false;
    auto t0 = Clock::now();
    while (secondsSince(t0) < 5) {
        serviceBoth();
        NetUseLink(1);
        // The guest must have its clock ready as well as being connected; the host is only asked
        // for the connection.
        bool ok = NetLinkState() == NetState::Connected && NetClockReady();
        NetUseLink(0);
        if (ok && NetLinkState() == NetState::Connected) return true;
    }
    return false;
}

// Both players type 1,200 keys a minute for 10 s; the bytes each side's socket sent, with 28
// bytes of IP and UDP header per datagram.
void BM_NetKeyBandwidth(benchmark::State& state) {
    for (auto _ : state) {
        if (!connectPair()) return state.SkipWithError("no link");
        uint64_t sent0[2], packets0[2];
        // The starting counts are taken once the link is up, so the handshake's traffic stays out
        // of the figures.
        for (int s = 0; s < 2; ++s) {
            NetUseLink(s);
            sent0[s] = NetBytesSent(), packets0[s] = NetPacketsSent();
        }
        NetUseLink(0);
        const double seconds = 10;
        auto t0 = Clock::now();
        int keys = 0;
        while (secondsSince(t0) < seconds) {
            // Worked out from the elapsed time, so a slow pass is made up by a burst on the next
            // one and the rate holds. At 2.5 s, 50 keys are due.
            int due = static_cast<int>(secondsSince(t0) * 20); // 1,200 a minute
            for (; keys < due; ++keys)
                for (int s = 0; s < 2; ++s) {
                    NetUseLink(s);
                    // The last argument goes up by one every ten keys: keys 0 to 9 carry 1, key 10
                    // carries 2.
                    NetSendKey(NetNowMicros(), std::string(1, static_cast<char>('a' + keys % 26)),
                               static_cast<uint16_t>(1 + keys / 10));
                    // Received keys are thrown away; only the socket counters matter here.
                    while (NetReceiveKey()) {
                    }
                }
            serviceBoth();
            for (int s = 0; s < 2; ++s) {
                NetUseLink(s);
                while (NetReceiveKey()) {
                }
            }
            NetUseLink(0);
        }
        double wire[2];
        for (int s = 0; s < 2; ++s) {
            NetUseLink(s);
            // The counters named bps are bytes a second, not bits: 200 datagrams totalling 10,000
            // bytes make 15,600 on the wire, or 1,560 a second.
            wire[s] = static_cast<double>(NetBytesSent() - sent0[s]) +
                      28.0 * static_cast<double>(NetPacketsSent() - packets0[s]);
        }
        NetUseLink(0);
        state.counters["host_to_guest_bps"] = wire[0] / seconds;
        state.counters["guest_to_host_bps"] = wire[1] / seconds;
        NetLink_Reset();
    }
}
BENCHMARK(BM_NetKeyBandwidth)->Iterations(1)->Unit(benchmark::kMillisecond);

// A host starts; the list asks on a loopback broadcast address: the time until it is listed.
void BM_NetLanListed(benchmark::State& state) {
    for (auto _ : state) {
        NetLink_Reset();
        // The port lies between 47900 and 47989, under the relay's 47990 below; pid 12345 gives
        // 47915. NetLanStart must be given the same number or the question never reaches the host.
        NetSetDiscoveryPort(47900 + static_cast<uint16_t>(getpid() % 90));
        std::string err;
        auto t0 = Clock::now();
        if (!NetHost(0, "host", err)) return state.SkipWithError("no host");
        NetLanStart("127.255.255.255", 47900 + static_cast<uint16_t>(getpid() % 90));
        // Stays -1 when nothing is listed within 5 s, so a negative listed_ms means a timeout.
        double ms = -1;
        while (secondsSince(t0) < 5) {
            NetService(1000);
            if (!NetLanHosts().empty()) {
                ms = secondsSince(t0) * 1000;
                break;
            }
        }
        state.counters["listed_ms"] = ms;
        NetLink_Reset();
    }
}
BENCHMARK(BM_NetLanListed)->Iterations(1)->Unit(benchmark::kMillisecond);

// User plus system time of a process in clock ticks, or -1 when its stat line cannot be read.
long procTicks(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    // The program name stands in brackets and may itself hold spaces or brackets, so fields are
    // counted from the last closing one. Two characters on is field 3, which is why the loop
    // starts at 3.
    size_t at = s.rfind(')');
    if (at == std::string::npos) return -1;
    std::istringstream in(s.substr(at + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// The kernel gives this figure in kB, so 51200 comes back as 50. The result is -1 when the process
// or the line is absent.
double rssMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6) / 1024.0;
    return -1;
}

// The real keyduel-relay, 1,000 rooms of two simulated players (2,000 sockets of this
// process), each player sending a key packet 20 times a second (1,200 keys a minute) for 10 s.
void BM_NetRelayThousandRooms(benchmark::State& state) {
    for (auto _ : state) {
        const uint16_t port = 47990;
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(KEYDUEL_RELAY_EXE, "keyduel-relay", "--port", std::to_string(port).c_str(),
                  "--bind", "127.0.0.1", (char*)nullptr);
            // Reached only if execl fails. _exit leaves the parent's exit handlers and copied
            // output buffers alone in the child.
            _exit(127);
        }
        // UDP gives no sign that the relay is listening, and joins sent before it has bound its
        // port would be lost.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sockaddr_in relay{};
        relay.sin_family = AF_INET;
        relay.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        relay.sin_port = htons(port);
        const int ROOMS = 1000;
        std::vector<int> fds(2 * ROOMS);
        for (int& fd : fds) {
            // Non-blocking, so the draining loop below stops at an empty queue instead of hanging
            // on the first quiet socket.
            fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
            int small = 4096;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        auto sendTo = [&](int fd, const std::vector<uint8_t>& b) {
            sendto(fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&relay), sizeof relay);
        };
        // Six characters and a closing zero, which the loop below never overwrites.
        char code[7] = {};
        const std::string alphabet = NET_ROOM_ALPHABET;
        for (int r = 0; r < ROOMS; ++r) {
            // Writes the room number in base alphabet size, lowest digit first, so that each room
            // gets its own code.
            for (int i = 0, n = r; i < 6; ++i, n /= static_cast<int>(alphabet.size()))
                code[i] = alphabet[n % alphabet.size()];
            for (int k = 0; k < 2; ++k)
                sendTo(fds[2 * r + k], NetControlEncode(NetRelayJoin{code, 1}));
            // A pause after every 200 joins gives the relay time to empty its socket queue, as
            // datagrams that overflow it are dropped.
            if (r % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // A key packet as the link sends it: a Keys message with a few records, in ENet's
        // framing (about 60 bytes).
        std::vector<uint8_t> packet(60, 0x11);
        const double seconds = 10;
        // Taken after the joins have settled, so the CPU figure covers forwarding only.
        long ticks0 = procTicks(pid);
        auto t0 = Clock::now();
        long sent = 0;
        uint8_t buf[2048];
        while (secondsSince(t0) < seconds) {
            // 40,000 packets a second in all. They go round the 2,000 sockets in turn, so each
            // socket sends once in every 50 ms.
            long due = static_cast<long>(secondsSince(t0) * 20 * 2 * ROOMS);
            for (; sent < due; ++sent) sendTo(fds[sent % fds.size()], packet);
            for (int fd : fds)
                while (recv(fd, buf, sizeof buf, 0) > 0) {
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        double elapsed = secondsSince(t0);
        long ticks = procTicks(pid) - ticks0;
        // Ticks over ticks per second are CPU seconds: 150 ticks at 100 a second over 10 s are 15
        // percent of one core.
        state.counters["relay_cpu_percent"] = 100.0 * ticks / sysconf(_SC_CLK_TCK) / elapsed;
        // Must be read before the kill, since an ended process has no resident memory to report.
        state.counters["relay_rss_mb"] = rssMb(pid);
        state.counters["packets_per_second"] = sent / elapsed;
        kill(pid, SIGTERM);
        int status = 0;
        // Reaps the child, so no zombie is left and the port is free again before the benchmark
        // returns.
        waitpid(pid, &status, 0);
        for (int fd : fds) close(fd);
    }
}
BENCHMARK(BM_NetRelayThousandRooms)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
