// The relay: pairs two clients that give the same room code and forwards their datagrams to
// each other, so that two players behind home routers can duel. Plain UDP; it never looks
// inside what it forwards. Bounds: rooms, clients, datagram size, packets and bytes a second
// per client; rooms without traffic are dropped. Before a client is paired the relay never
// sends it more bytes than it has received from it (its answers are shorter than the
// requests), so it cannot be used to flood a third party.
#pragma once
#include <cstdint>
#include <string>

struct RelayOptions {
    uint16_t port = 47817;        // NET_RELAY_PORT
    std::string bind = "0.0.0.0"; // address to listen on
    uint32_t maxRooms = 10000;
    double idleSeconds = 30;          // a room without a datagram this long is dropped
    uint32_t packetsPerSecond = 300;  // per client; more are dropped
    uint32_t bytesPerSecond = 131072; // per client; more are dropped
    bool log = true;                  // one line on standard error per event
};

struct RelayCounts {
    uint64_t rooms = 0, paired = 0, clients = 0;
    uint64_t forwarded = 0; // datagrams passed on
    uint64_t dropped = 0;   // refused: not a request, too big, over a rate, unknown sender
    uint64_t refused = 0;   // requests answered "no room"
    uint64_t closed = 0;    // rooms dropped for idleness
    // Before pairing, per client, the most bytes ever sent to it less what it had sent
    // (never above 0).
    int64_t worstUnpairedExcess = 0;
};

// Opens the socket; false with the reason when it cannot.
bool RelayOpen(const RelayOptions& options, std::string& error);
uint16_t RelayPort();
// Waits at most waitMs for datagrams, handles those that came (a bounded number), and drops
// idle rooms. nowMicros: a monotonic clock.
void RelayService(int waitMs, int64_t nowMicros);
RelayCounts RelayCount();
// Closes the socket and forgets every room.
void RelayClose();
