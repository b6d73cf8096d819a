// The duel's connection: one link to the other player at a time, hosted, joined by address or
// through a relay by room code, plus the LAN list of hosts. Driven from the game's own polling:
// NetService never blocks for longer than it is told, and no thread of its own touches the
// game's state. Messages reach the game only after NetDecode and NetAccept; a peer whose
// message is refused is disconnected.
#pragma once
#include "net/NetProto.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class NetState {
    Idle,         // no link
    Listening,    // hosting, no guest yet
    Connecting,   // joining (address or relay), not yet through Hello
    Connected,    // Hello exchanged both ways
    Reconnecting, // the link dropped less than NET_RESUME_SECONDS ago; it may come back
    Lost,         // the link is gone for good (NetLostReason says why); NetClose to go Idle
};
constexpr double NET_RESUME_SECONDS = 5.0;
// A link that hears nothing of the other side for 1.5 s on NetNowMicros's clock (the other side
// pings or answers four times a second) goes Reconnecting: service it at least that often.

// The local clock every time of the link is on, in microseconds (monotonic; the game's test
// clock when that is set, so that timing tests own it).
int64_t NetNowMicros();

// Starting a link; false with a reason for the player when it cannot start (port in use,
// address not found, ...). `name` is this player's name, sent in Hello.
bool NetHost(uint16_t port, const std::string& name, std::string& error);
bool NetJoin(const std::string& host, uint16_t port, const std::string& name, std::string& error);
// Through a relay (tools/relay, default port NET_RELAY_PORT): both players give the same room
// code (six letters of NET_ROOM_ALPHABET, see net/NetControl.h; lower case is taken); the one
// the relay saw first becomes the host (NetIsHost, from the pairing on), the other joins it.
// The state is Connecting until paired and through Hello.
bool NetJoinRoom(const std::string& code, const std::string& relayHost, uint16_t relayPort,
                 const std::string& name, std::string& error);
// Ends the link (a Bye is sent when connected) and forgets everything of it.
void NetClose();

// Does the link's work for at most `waitMicros` (0: what is pending only): sends, receives,
// pings, resumes. Call it from every poll of a screen that has a link.
void NetService(int64_t waitMicros);

NetState NetLinkState();
// When the other side was last heard from (NetNowMicros's clock).
int64_t NetLastHeardMicros();
std::string NetLostReason();
bool NetPeerLeft(); // Lost because the other side left on purpose (its Bye), not a fault
bool NetIsHost();
std::string NetPeerName(); // the other player's name from its Hello ("" before)

// Reliable, ordered messages (everything but Keys and Hello). Sending while Reconnecting keeps
// the message for the resume; sending in any other state but Connected does nothing. After a
// resume each side has every message of the other exactly once, in order.
void NetSend(const NetMessage& m);
// The next accepted message of the other side, oldest first (Keys never appear here: they go
// to the key stream below).
std::optional<NetMessage> NetReceive();

// Clock estimate (guest): host time minus guest time, from the fastest round trip of at least
// 16 pings before the battle, refreshed while connected. On the host it is 0. The guest pings
// every 30 ms for its first 48 answers, then four times a second; the estimate is that of the
// fastest of the latest 64 answers, ready from the 16th (on the host: once connected).
bool NetClockReady();
int64_t NetHostOffsetMicros();
// The guest: the fastest round trip seen. The host: the transport's smoothed round trip to
// the guest (the host sends no pings), 0 while not connected.
int64_t NetRoundTripMicros();
int64_t NetToHostMicros(int64_t localMicros);
int64_t NetFromHostMicros(int64_t hostMicros);

// The key stream: this side's keys go out unreliably, every packet repeating those not yet
// acknowledged; the other side's keys come in once each, in sequence order, with gaps filled.
void NetStreamReset(); // a new battle: sequences start again from 1 both ways
void NetSendKey(int64_t localMicros, const std::string& key, uint16_t exchange);
std::optional<NetKeyRecord> NetReceiveKey();

// LAN list: the list asks once a second at discoveryAddress:port (the [Duel] Discovery
// setting, NET_DEFAULT_DISCOVERY on a real network, a loopback address such as
// 127.255.255.255 in tests; port: NET_DISCOVERY_PORT, see net/NetControl.h), and every host of
// the network that still waits for a guest answers with its name and link port. A host
// listens for the questions on the port of NetSetDiscoveryPort (NET_DISCOVERY_PORT unless set;
// from its next NetHost), shared with the other hosts of the same machine. The list is kept
// fresh by NetLanHosts and NetService, whichever is called.
struct NetLanHost {
    std::string sName;
    std::string sAddress; // host:port as NetJoin takes it
};
void NetLanStart(const std::string& discoveryAddress, uint16_t port);
void NetSetDiscoveryPort(uint16_t port);
void NetLanStop();
std::vector<NetLanHost> NetLanHosts(); // those heard within the last 3 s

// The UDP port this link's socket is bound to (a host started on port 0 gets a free one).
uint16_t NetLocalPort();
// Answers to this side's clock pings taken so far, and this side's keys not yet acknowledged.
int NetClockPongs();
size_t NetUnackedKeys();

// Bytes this link's socket sent and received since it started (UDP payloads, ENet's headers
// included), for the figures of the benchmarks.
uint64_t NetBytesSent();
uint64_t NetBytesReceived();
uint64_t NetPacketsSent(); // the datagrams of NetBytesSent

// Back to no link (every slot closed, slot 0 current): the tests' and the game's fresh start.
void NetLink_Reset();
// A second link in the same process, for tests that connect two links to each other: every
// call above acts on the slot last chosen (0, the program's own, until told otherwise).
constexpr int NET_LINK_SLOTS = 2;
void NetUseLink(int slot);
