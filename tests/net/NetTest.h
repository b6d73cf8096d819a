// Tests of the duel's link: two links of one process (slot 0 and slot 1) on loopback,
// serviced in turn, every wait bounded in rounds and in time.
#pragma once
#include "GameTest.h"
#include "net/NetLink.h"
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A UDP port that nobody uses at the moment (the system's pick), for a host that a test
// starts on a port of its own choosing: a game, a child process.
inline uint16_t FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t n = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), n);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

struct NetTest : GameTest {
    NetTest() { NetLink_Reset(); }
    ~NetTest() override { NetLink_Reset(); }

    // Services both slots (1 ms each) until `done` holds, at most `maxMs` of real time and a
    // bounded number of rounds; true when it held.
    static bool Pump(const std::function<bool()>& done, int maxMs = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        for (int round = 0; round < 100000 && std::chrono::steady_clock::now() < until; ++round) {
            for (int s = 0; s < NET_LINK_SLOTS; ++s) {
                NetUseLink(s);
                NetService(1000);
            }
            NetUseLink(0);
            if (done()) return true;
        }
        return false;
    }
    // The state of a slot, the current slot left at 0.
    static NetState StateOf(int slot) {
        NetUseLink(slot);
        NetState s = NetLinkState();
        NetUseLink(0);
        return s;
    }
    // Slot 0 hosts on a free port, slot 1 joins it on 127.0.0.1; both end Connected.
    static uint16_t Connect(const std::string& hostName = "ホスト",
                            const std::string& guestName = "ゲスト") {
        std::string err;
        NetUseLink(0);
        EXPECT_TRUE(NetHost(0, hostName, err)) << err;
        uint16_t port = NetLocalPort();
        NetUseLink(1);
        EXPECT_TRUE(NetJoin("127.0.0.1", port, guestName, err)) << err;
        NetUseLink(0);
        EXPECT_TRUE(Pump(
            [] { return StateOf(0) == NetState::Connected && StateOf(1) == NetState::Connected; }));
        return port;
    }
};
