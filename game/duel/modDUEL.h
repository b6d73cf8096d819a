// The duel: two people on two machines. Its start (the lobby, or the command line), its
// settings, the link's servicing, and the session of select, battle and rematch, with the
// battle's remote typist: the host referees, the guest shows what the host decides.
#pragma once
#include <cstdint>
#include <string>

// How a duel is started.
constexpr int16_t DUEL_LOBBY = 0; // the lobby's menu
constexpr int16_t DUEL_HOST = 1;  // host at once (--host [PORT])
constexpr int16_t DUEL_JOIN = 2;  // join a host by address (--join HOST[:PORT])
constexpr int16_t DUEL_ROOM = 3;  // join by room code through a relay (--room CODE)
struct tDuelStart {
    int16_t nHow = DUEL_LOBBY;
    std::string sHost;  // DUEL_JOIN: the host's address
    uint16_t nPort = 0; // DUEL_HOST, DUEL_JOIN: the port (0: the setting's)
    std::string sRoom;  // DUEL_ROOM: the code, in capitals
    std::string sRelay; // DUEL_ROOM: HOST[:PORT] of the relay ("": the setting's)
};
// The command line's duel, taken once by the duel mode (then back to DUEL_LOBBY).
extern tDuelStart gtDuelStart;
void modDUEL_Reset();

// Reads a duel option at argv[i] into out: the words it takes, 0 when argv[i] is no duel
// option, -1 when it is one written wrong (error says how).
int ParseDuelArg(int argc, char** argv, int i, tDuelStart& out, std::string& error);
// Splits HOST[:PORT] ("[::1]:47815" for an IPv6 address); a missing port is defPort. False
// when the host is empty or the port is no number from 1 to 65535.
bool SplitHostPort(const std::string& text, uint16_t defPort, std::string& host, uint16_t& port);

// [Duel] settings of keyduel.ini.
std::string DuelName(); // the player's name in the lobby and the other side's history
void SaveDuelName(const std::string& name);
uint16_t DuelPort();         // the port a host listens on
std::string DuelRelay();     // HOST[:PORT] of the relay for room codes ("" none)
std::string DuelDiscovery(); // the address LAN discovery queries go to

// The duel mode: the lobby (or the command line's duel), then select, battle and rematch
// while the link holds. Returns the next mode (the title, or MODE_END when closing).
int16_t Main_Duel();
