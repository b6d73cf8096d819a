// The LAN list on loopback: every host of the machine that waits for a guest answers the
// question sent to 127.255.255.255, on a discovery port of the test's own.
#include "NetTest.h"
#include "RawPeer.h"
#include "net/NetControl.h"
#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A UDP port nobody uses right now, so that no other test's hosts answer this one.
uint16_t freeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

std::vector<NetLanHost> listed() {
    auto hosts = NetLanHosts();
    std::sort(hosts.begin(), hosts.end(),
              [](const NetLanHost& a, const NetLanHost& b) { return a.sName < b.sName; });
    return hosts;
}

} // namespace

struct NetLan : NetTest {};

TEST_F(NetLan, EveryWaitingHostOfTheMachineIsListedAndAJoinedOneLeavesTheList) {
    const uint16_t discovery = freeUdpPort();
    NetSetDiscoveryPort(discovery);
    std::string err;
    uint16_t ports[2];
    const char* names[2] = {"あかね", "ひかる"};
    for (int s = 0; s < 2; ++s) {
        NetUseLink(s);
        ASSERT_TRUE(NetHost(0, names[s], err)) << err;
        ports[s] = NetLocalPort();
    }
    NetUseLink(0);
    NetLanStart("127.255.255.255", discovery);
    ASSERT_TRUE(Pump([] { return NetLanHosts().size() >= 2; }));
    auto hosts = listed();
    ASSERT_EQ(hosts.size(), 2u);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(hosts[s].sName, names[s]);
        EXPECT_EQ(hosts[s].sAddress, "127.0.0.1:" + std::to_string(ports[s]));
    }
    // Once a host has its guest it answers no more, and after 3 s without an answer the list
    // forgets it; the other host stays (the clock runs 10 times as fast from here).
    RawPeer guest;
    guest.connect(ports[0]);
    ASSERT_TRUE(Pump([&] {
        guest.service();
        return guest.connected;
    }));
    guest.send(NetHello{NET_VERSION, "guest", 0});
    ASSERT_TRUE(Pump([&] {
        guest.service();
        return StateOf(0) == NetState::Connected;
    }));
    UseFastClock(10);
    ASSERT_TRUE(Pump([] { return NetLanHosts().size() == 1; }));
    EXPECT_EQ(NetLanHosts()[0].sName, names[1]);
    NetLanStop();
    EXPECT_TRUE(NetLanHosts().empty());
}
