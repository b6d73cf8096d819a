// The duel's messages: what two games (and the relay) say to each other, their one encoder and
// their one decoder. Nothing here knows the transport; NetLink carries the bytes.
//
// Roles: the host is the referee. It draws the words of every exchange, schedules when they
// appear in its own time, runs the guest's keystroke stream through the game's composer, judges
// who completed first, resolves the hit and sends the outcome. The guest shows what the host
// decides and streams its keys. "Host side" is side 0 on the host's screen; each game draws
// itself on the left, so the guest mirrors sides when it shows a message.
//
// Times: every time on the wire is microseconds. A host time is the host's own clock
// (NetNowMicros on the host); the guest turns it into its own with the clock estimate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

constexpr uint16_t NET_VERSION = 1;          // a peer of another version is refused at Hello
constexpr uint16_t NET_DEFAULT_PORT = 47815; // the host's UDP port ([Duel] Port)
constexpr size_t NET_MAX_PACKET = 1200;      // bytes of one message, header included
constexpr size_t NET_MAX_NAME = 48;          // bytes (UTF-8) of a player's name
constexpr size_t NET_MAX_WORD = 256;         // bytes of a word or a word file's title
constexpr size_t NET_MAX_KEY = 16;           // bytes of one key's text
constexpr size_t NET_MAX_KEYS = 64;          // key records in one Keys message

// First message each way after connecting; nothing else is accepted before it.
// nSession: the host's number for this session (0 from a guest starting afresh); a guest
// coming back after a drop sends the number the host gave, and the host resumes that session.
// nReceived: the other side's session messages (those of NetSend) taken so far in this
// session; on a resume each side sends again those after it.
struct NetHello {
    uint16_t nVersion = NET_VERSION;
    std::string sName; // the player's name for the other side's screen and history
    uint64_t nSession = 0;
    uint32_t nReceived = 0;
};

// Clock estimate: the guest pings, the host answers with its own time.
struct NetPing {
    uint32_t nId = 0;
    int64_t nSentMicros = 0; // guest time
};
struct NetPong {
    uint32_t nId = 0;
    int64_t nPingSentMicros = 0; // echoed
    int64_t nHostMicros = 0;     // host time when the ping was answered
};

// A player's choice in the character select (each side sends its own).
struct NetSelect {
    int16_t nChr = 0;   // character number
    int16_t nVar = 0;   // 0 base, 1 suffix B, 2 suffix C
    int16_t nSkill = 0; // the special skill chosen with the fighter (added by the game's duel)
};

// Host to guest: a battle begins with these fighters and the host's options.
struct NetStart {
    int16_t nChr[2] = {0, 0}; // host side, guest side
    int16_t nVar[2] = {0, 0};
    int16_t nSkill[2] = {0, 0}; // the skills chosen (added by the game's duel)
    int16_t nHPMax = 20;        // the host's 体力
    int16_t nPoint = 0;         // the host's POINT option
    int16_t nWinsNeeded = 1;
    std::string sWordTitle; // the host's word file, by its title
};

// Host to guest: an exchange's words, shown at nShowAtHostMicros on both screens.
struct NetExchange {
    uint16_t nExchange = 0; // 1, 2, 3 ... over the battle
    uint16_t nRound = 0;
    int16_t nKind = 0;    // ability of the exchange: 1 POW, 2 DEX, 3 MAG
    std::string sWord[2]; // host side, guest side
    int64_t nShowAtHostMicros = 0;
};

// Host to guest: a side's word changed within an exchange (a wrong entry draws a new one).
struct NetNewWord {
    uint16_t nExchange = 0;
    uint8_t nSide = 0; // 0 host side, 1 guest side
    std::string sWord;
};

// One key as typed, the same fields as the keystroke record's keys.
struct NetKeyRecord {
    uint32_t nSeq = 0;   // 1, 2, 3 ... over the battle, per sender
    int64_t nMicros = 0; // sender's own clock
    std::string sKey;    // a romaji letter, a kana key's kana, "\b" Backspace, "\n" Enter
};

// Each way, unreliable: the sender's keys not yet acknowledged (oldest first), and the highest
// sequence of the other side's keys it has taken in order.
// nStream counts the sender's NetStreamReset calls (one per battle), so that a late packet of
// the last battle is not taken for this one's; nAckSeq is about the receiver's stream of the
// same number. The records are consecutive sequences, their times never going back.
struct NetKeys {
    uint16_t nExchange = 0;
    uint32_t nAckSeq = 0;
    std::vector<NetKeyRecord> tKeys;
    uint16_t nStream = 0;
};

// Host to guest: the exchange is decided and its hit resolved; the state after it.
struct NetOutcome {
    uint16_t nExchange = 0;
    uint8_t nWinner = 2;         // 0 host side, 1 guest side, 2 blocked
    int16_t nWazaNo = 0;         // the command the winner plays
    int64_t nDoneHostMicros = 0; // when the winning entry was completed, host time
    int16_t nHP[2] = {0, 0};
    int16_t nRenzoku[2] = {0, 0};
    int32_t nScore[2] = {0, 0};
    uint8_t nRevived[2] = {0, 0};
    uint8_t nBattleEnd = 0;   // the round is decided
    uint8_t nRoundWinner = 0; // when it is: 0 host side, 1 guest side
};

// Host to guest: the battle is over (0 host side won, 1 guest side won, -1 no winner).
struct NetBattleEnd {
    int8_t nResult = -1;
};

// After a battle, each way: 0 back to the lobby, 1 again with the same fighters, 2 pick again.
struct NetRematch {
    uint8_t nChoice = 0;
};

// Leaving on purpose (the other side returns to the lobby without waiting for a timeout).
struct NetBye {};

using NetMessage = std::variant<NetHello, NetPing, NetPong, NetSelect, NetStart, NetExchange,
                                NetNewWord, NetKeys, NetOutcome, NetBattleEnd, NetRematch, NetBye>;

// The bytes of a message (at most NET_MAX_PACKET; a message that would be longer is a
// programming error and throws std::length_error).
std::vector<uint8_t> NetEncode(const NetMessage& m);

// The one decoder: a message only if the bytes are exactly one well-formed message of a known
// type with every field in range; anything else (short, long, unknown type, a text over its
// bound or not UTF-8, a side or choice out of range) is nullopt.
std::optional<NetMessage> NetDecode(const uint8_t* data, size_t size);

// What a peer may send, checked message by message after decoding: Hello first and once,
// sequence numbers that only move forward, the messages of its role only (a guest sends no
// Outcome), and rates within bounds. A refusal means: disconnect the peer.
struct NetPeerCheck {
    bool bPeerIsHost = false;
    // state kept by NetAccept
    bool bHelloSeen = false;
    uint32_t nLastKeySeq = 0; // the highest key sequence seen of the stream below
    uint16_t nKeyStream = 0;  // the peer's key stream number last seen
    int64_t nWindowStartMicros = 0;
    uint32_t nInWindow = 0;
};
// At most so many messages of a peer in one second (keys, pings and all) before NetAccept
// refuses: a peer that floods is disconnected.
constexpr uint32_t NET_MAX_MESSAGES_PER_SECOND = 400;
bool NetAccept(NetPeerCheck& check, const NetMessage& m, int64_t nowMicros);
