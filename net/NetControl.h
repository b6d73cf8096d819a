// The datagrams around the duel's link, outside ENet: a client's word with the relay (join a
// room, wait, paired) and the LAN list's query and answer. Each starts with four magic bytes
// that no packet of the link starts with (its first two bytes would name a peer number far
// above any the link uses), so one socket can carry both. One encoder, one decoder, as for
// the messages. A request is always at least as long as any answer to it, so that nobody can
// make a host or the relay send more to an address than came from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The LAN list's port: hosts listen on it (shared by every host of a machine) and answer.
constexpr uint16_t NET_DISCOVERY_PORT = 47816;
// Where the LAN list asks on a real network; tests and tries use a loopback address.
constexpr const char* NET_DEFAULT_DISCOVERY = "255.255.255.255";
constexpr uint16_t NET_RELAY_PORT = 47817;
constexpr size_t NET_ROOM_CODE_LEN = 6;
// A room code's letters: digits and capitals without 0 O 1 I L, which read alike.
constexpr const char* NET_ROOM_ALPHABET = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr size_t NET_RELAY_JOIN_SIZE = 64;
constexpr size_t NET_LAN_QUERY_SIZE = 80;

// A room code as typed (spaces around it and lower case allowed), in its canonical form, or
// "" when it is not six letters of the alphabet.
std::string NetRoomCode(const std::string& typed);
// A fresh random room code.
std::string NetNewRoomCode();

struct NetRelayJoin { // client to relay, repeated until paired (and after, harmlessly)
    std::string sCode;
    uint64_t nNonce = 0;
};
struct NetRelayWait { // relay to client: in the room, alone so far
    uint64_t nNonce = 0;
};
struct NetRelayPaired { // relay to client: both are there; 0 hosts the link, 1 joins it
    uint64_t nNonce = 0;
    uint8_t nRole = 0;
};
struct NetRelayRefused { // relay to client: the room is full or the relay has no room left
    uint64_t nNonce = 0;
};
struct NetLanQuery {
    uint64_t nNonce = 0;
};
struct NetLanAnswer {
    uint64_t nNonce = 0;
    uint16_t nPort = 0; // the host's link port
    std::string sName;
};
using NetControl = std::variant<NetRelayJoin, NetRelayWait, NetRelayPaired, NetRelayRefused,
                                NetLanQuery, NetLanAnswer>;

std::vector<uint8_t> NetControlEncode(const NetControl& c);
// A control datagram only if the bytes are exactly one, well-formed; else nullopt.
std::optional<NetControl> NetControlDecode(const uint8_t* data, size_t size);
// Whether the bytes start as a control datagram (the link's socket hands them on here).
bool NetIsControl(const uint8_t* data, size_t size);
