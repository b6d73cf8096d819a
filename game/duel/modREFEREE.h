// The duel's referee: composes a player's key stream with the game's own composer, turns the
// stream's times into claims bounded by their arrival, and judges who completed first. It
// knows no transport: the duel hands it keys with their times on the host's clock (µs).
#pragma once
#include <cstdint>
#include <string>

// One side's entry as its key stream composes it, key by key, as the person's entry box does.
struct tStreamEntry {
    std::string sEntry; // the entry composed so far
    std::string sOwn;   // the side's word
    std::string sOther; // the other side's word (typing it blocks)
    bool bDone = false; // completed: takes no more keys until the next exchange
};
// What a key did to the entry.
constexpr int16_t STREAM_TYPED = 0; // composed into the entry (or nothing to do)
constexpr int16_t STREAM_OWN = 1;   // Enter on the own word: a completion
constexpr int16_t STREAM_BLOCK = 2; // Enter on the other side's word: a block
constexpr int16_t STREAM_WRONG = 3; // Enter on anything else: the side gets a new word
constexpr int16_t STREAM_LATE = 4;  // the entry was completed already: the key is ignored
// Takes one key: a letter or kana, ROMAJI_BACKSPACE or ROMAJI_ENTER. A wrong Enter empties
// the entry, for the new word.
int16_t StreamEntryKey(tStreamEntry& e, const std::string& key);

// A completion claimed by a side: 0 the own word, 2 a block, -1 none yet; at: host time.
struct tClaim {
    int16_t nKind = -1;
    int64_t nAt = 0;
};

// The host's referee for the exchange on show: the local side is the host's person, the
// remote side the other player, whose stream gtRefRemote composes.
extern tStreamEntry gtRefRemote;
extern tClaim gtRefLocal, gtRefRemoteClaim;
extern int64_t gnRefShowAt;    // host time the exchange's words appeared
extern int64_t gnRefLastKeyAt; // host time given to the remote side's last key
extern int64_t gnRefBound;     // how long before its arrival a remote key may have been typed
extern int64_t gnRefHeardAt;   // host time the other side was last heard from
extern int64_t gnRefQuietFrom; // start of a silence of the other side in this exchange, or -1
extern int64_t gnRefResumedAt; // when the other side was first heard again after it, or -1
// The other side is heard at least four times a second; half a second without it is a
// silence (an outage), in which keys may have been typed that could not arrive.
constexpr int64_t REF_SILENCE = 500000;
// The bound's limits: the round trips seen give it, within these.
constexpr int64_t REF_MIN_BOUND = 20000;
constexpr int64_t REF_MAX_BOUND = 1000000;
void modREFEREE_Reset();

// How far ahead of now the host shows an exchange's words, for a link whose round trip is
// roundTripMicros: long enough for the words to reach the other screen first even when their
// packet is lost once and sent again (three round trips and a margin); the first
// exchange of a round waits for the slower screen's round opening too.
int64_t RefereeShowAhead(int64_t roundTripMicros, bool roundOpening);

// A new exchange: both words, on show from host time showAt.
void RefereeExchange(int64_t showAt, const std::string& localWord, const std::string& remoteWord);
// A side's word changed (after a wrong entry): side 0 local, 1 remote.
void RefereeNewWord(int16_t side, const std::string& word);
// A round trip of the link was seen: the bound is three times the largest seen, within its
// limits, so that a key whose packet was lost twice still arrives within it (every packet
// repeats the keys not yet acknowledged, about a round trip after the one before).
void RefereeRoundTrip(int64_t roundTripMicros);
// The link last heard the other side at heardAt; now is the host time. A silence longer than
// REF_SILENCE within the exchange is remembered until its end.
void RefereeHeard(int64_t heardAt, int64_t now);
// The host time a remote key is taken at: its claimed time, never later than its arrival, nor
// earlier than the arrival less the bound (after a silence: its start less the bound, since
// the key may have waited out the silence), nor before the key before it.
int64_t RefereeKeyTime(int64_t claimedAt, int64_t arrivedAt);
// One key of the remote stream with its claimed host time and its arrival. A key that would lie
// before the words appeared is ignored (STREAM_LATE): it cannot have been meant for them.
int16_t RefereeRemoteKey(const std::string& key, int64_t claimedAt, int64_t arrivedAt);
// The host's person completed the entry (kind 0 own word, 2 block) at host time at.
void RefereeLocalDone(int16_t kind, int64_t at);
// The exchange's winner as far as it can be told at host time now: 0 the local side, 1 the
// remote side, 2 blocked, -1 not yet. A local completion waits out the bound, within which an
// earlier remote one may still arrive, and until the other side has been heard from after
// that (a silent link may be holding its completion); after a silence, twice the bound is
// waited out from the link's return (the other side learns of the return a round trip later,
// then sends the keys it held). A remote one decides at
// once, since the
// local side's
// completions are known as they happen. The earlier completion wins; a tie goes to the local
// side's.
int16_t RefereeJudge(int64_t now);
