// The duel's wire format: one type byte, then the fields in order, integers little-endian,
// texts as a length (one byte, or two for words) and their UTF-8 bytes, the key records as a
// count byte and the records. A message is exactly its fields: no byte more, no byte less.
#include "net/NetProto.h"
#include "net/NetControl.h"
#include <algorithm>
#include <random>
#include <stdexcept>
#include <type_traits>

namespace {

// These values go out as the first byte of a message and count up from 1 to T_BYE at 12. Inserting
// or reordering an entry renumbers those after it and breaks exchange with a peer built otherwise;
// 0 matches no type and is refused by decode.
enum : uint8_t {
    T_HELLO = 1,
    T_PING,
    T_PONG,
    T_SELECT,
    T_START,
    T_EXCHANGE,
    T_NEWWORD,
    T_KEYS,
    T_OUTCOME,
    T_BATTLEEND,
    T_REMATCH,
    T_BYE,
};

// Bounds of the game's figures a message may carry.
constexpr int MAX_CHR = 999;
constexpr int MAX_SKILL = 31; // the skills a data folder may name (its 32 skill flags)
// Also the ceiling of a start's nPoint and, negated, the lowest HP an outcome may carry.
constexpr int MAX_HP = 999;
constexpr int MAX_WINS = 9;
constexpr int MAX_WAZA = 9999;

// Append-only buffer behind both the link messages and the control datagrams.
struct Writer {
    std::vector<uint8_t> b;
    // The width on the wire is that of the argument's own type, so changing a field's type in a
    // message struct changes the format, and the matching read in decode must change with it.
    template <class T> void num(T v) {
        using U = std::make_unsigned_t<T>;
        // Shifting is done on the unsigned form so that negative values split cleanly: an int16_t
        // of -1 goes out as FF FF, 0x1234 as 34 12.
        U u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    // The prefix keeps only the low 8 or 16 bits of the size, so the text must be shorter than 256
    // or 65536 bytes for the length to be true.
    void text(const std::string& s, size_t lenBytes) {
        if (lenBytes == 1)
            num<uint8_t>(static_cast<uint8_t>(s.size()));
        else
            num<uint16_t>(static_cast<uint16_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
};

// Walks a buffer it does not own. A failed read clears ok, and nothing sets it again, so a decoder
// can read all its fields in a row and test once at the end. `at` never passes n, which keeps the
// subtraction n - at from wrapping.
struct Reader {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool ok = true;
    template <class T> T num() {
        using U = std::make_unsigned_t<T>;
        // Too few bytes left: the position stays put and the caller gets 0, a value that means
        // nothing until ok has been checked.
        if (n - at < sizeof(T)) {
            ok = false;
            return 0;
        }
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<U>(static_cast<U>(p[at++]) << (8 * i));
        // The cast back restores the sign: FF FF read as int16_t is -1 again.
        return static_cast<T>(u);
    }
    std::string text(size_t lenBytes) {
        size_t len = lenBytes == 1 ? num<uint8_t>() : num<uint16_t>();
        // The announced length is compared with what is left before a string is built, so a prefix
        // of 200 with 10 bytes remaining fails without touching the data.
        if (!ok || n - at < len) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p + at), len);
        at += len;
        return s;
    }
    // True only when every read succeeded and no byte is left over; this is what enforces the
    // exact message length.
    bool done() const { return ok && at == n; }
};

// Well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF) without control
// characters, except the keys "\b" and "\n" where allowed.
bool goodText(const std::string& s, size_t maxBytes, bool allowEmpty, bool keyControls = false) {
    // The limit counts bytes, not characters.
    if (s.size() > maxBytes || (!allowEmpty && s.empty())) return false;
    // Only a text that is exactly one of these two passes; a control inside a longer text still
    // fails below.
    if (keyControls && (s == "\b" || s == "\n")) return true;
    const auto* c = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = c[i];
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) return false;
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // The lead byte gives the length and the top bits of the code point. A stray continuation
        // byte (80 to BF) or a lead of F8 and above matches no pattern and is refused.
        if ((b & 0xE0) == 0xC0)
            len = 2, cp = b & 0x1F;
        else if ((b & 0xF0) == 0xE0)
            len = 3, cp = b & 0x0F;
        else if ((b & 0xF8) == 0xF0)
            len = 4, cp = b & 0x07;
        else
            return false;
        // The sequence must end inside the text, otherwise the loop below would read past it.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((c[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29
            // = 0xE9.
            cp = (cp << 6) | (c[i + k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by len (2 to 4). C0 80 decodes to 0,
        // below 0x80, and is refused as a longer form than needed.
        static const uint32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < MIN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x80 && cp < 0xA0) return false; // C1 controls
        i += len;
    }
    return true;
}

// Serves for yes/no bytes as well as for player indexes.
bool side(int v) {
    return v == 0 || v == 1;
}
// Both ends are included.
bool in(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// One encode overload per message type, chosen by the visit in NetEncode. Each writes its fields
// in exactly the order in which the case of decode reads them, so the two must be changed
// together.
void encode(Writer& w, const NetHello& m) {
    w.num<uint8_t>(T_HELLO), w.num(m.nVersion), w.text(m.sName, 1), w.num(m.nSession);
    w.num(m.nReceived);
}
void encode(Writer& w, const NetPing& m) {
    w.num<uint8_t>(T_PING), w.num(m.nId), w.num(m.nSentMicros);
}
void encode(Writer& w, const NetPong& m) {
    w.num<uint8_t>(T_PONG), w.num(m.nId), w.num(m.nPingSentMicros), w.num(m.nHostMicros);
}
void encode(Writer& w, const NetSelect& m) {
    w.num<uint8_t>(T_SELECT), w.num(m.nChr), w.num(m.nVar), w.num(m.nSkill);
}
void encode(Writer& w, const NetStart& m) {
    w.num<uint8_t>(T_START);
    for (int s = 0; s < 2; ++s) w.num(m.nChr[s]), w.num(m.nVar[s]), w.num(m.nSkill[s]);
    w.num(m.nHPMax), w.num(m.nPoint), w.num(m.nWinsNeeded), w.text(m.sWordTitle, 2);
}
void encode(Writer& w, const NetExchange& m) {
    w.num<uint8_t>(T_EXCHANGE), w.num(m.nExchange), w.num(m.nRound), w.num(m.nKind);
    w.text(m.sWord[0], 2), w.text(m.sWord[1], 2), w.num(m.nShowAtHostMicros);
}
void encode(Writer& w, const NetNewWord& m) {
    w.num<uint8_t>(T_NEWWORD), w.num(m.nExchange), w.num(m.nSide), w.text(m.sWord, 2);
}
void encode(Writer& w, const NetKeys& m) {
    // Checked before anything is written; decode refuses a larger count too.
    if (m.tKeys.size() > NET_MAX_KEYS) throw std::length_error("NetKeys: too many keys");
    w.num<uint8_t>(T_KEYS), w.num(m.nStream), w.num(m.nExchange), w.num(m.nAckSeq);
    w.num<uint8_t>(static_cast<uint8_t>(m.tKeys.size()));
    for (const NetKeyRecord& k : m.tKeys) w.num(k.nSeq), w.num(k.nMicros), w.text(k.sKey, 1);
}
void encode(Writer& w, const NetOutcome& m) {
    w.num<uint8_t>(T_OUTCOME), w.num(m.nExchange), w.num(m.nWinner), w.num(m.nWazaNo);
    w.num(m.nDoneHostMicros);
    for (int s = 0; s < 2; ++s)
        w.num(m.nHP[s]), w.num(m.nRenzoku[s]), w.num(m.nScore[s]), w.num(m.nRevived[s]);
    w.num(m.nBattleEnd), w.num(m.nRoundWinner);
}
void encode(Writer& w, const NetBattleEnd& m) {
    w.num<uint8_t>(T_BATTLEEND), w.num(m.nResult);
}
void encode(Writer& w, const NetRematch& m) {
    w.num<uint8_t>(T_REMATCH), w.num(m.nChoice);
}
// The type byte is the whole message.
void encode(Writer& w, const NetBye&) {
    w.num<uint8_t>(T_BYE);
}

// Each case reads its fields, requires done(), and only then trusts the values enough to check
// their ranges; an out-of-range field refuses the whole message, nothing is clamped.
std::optional<NetMessage> decode(Reader& r) {
    uint8_t type = r.num<uint8_t>();
    switch (type) {
    case T_HELLO: {
        NetHello m;
        // The comma operator runs left to right, which fixes the order of the reads. The version
        // is not judged here: a Hello of another version still decodes, and NetAccept refuses it.
        m.nVersion = r.num<uint16_t>(), m.sName = r.text(1), m.nSession = r.num<uint64_t>();
        m.nReceived = r.num<uint32_t>();
        if (!r.done() || !goodText(m.sName, NET_MAX_NAME, true)) return std::nullopt;
        return m;
    }
    case T_PING: {
        NetPing m;
        m.nId = r.num<uint32_t>(), m.nSentMicros = r.num<int64_t>();
        if (!r.done()) return std::nullopt;
        return m;
    }
    case T_PONG: {
        NetPong m;
        m.nId = r.num<uint32_t>(), m.nPingSentMicros = r.num<int64_t>();
        m.nHostMicros = r.num<int64_t>();
        if (!r.done()) return std::nullopt;
        return m;
    }
    case T_SELECT: {
        NetSelect m;
        m.nChr = r.num<int16_t>(), m.nVar = r.num<int16_t>(), m.nSkill = r.num<int16_t>();
        if (!r.done() || !in(m.nChr, 0, MAX_CHR) || !in(m.nVar, 0, 2) ||
            !in(m.nSkill, 0, MAX_SKILL))
            return std::nullopt;
        return m;
    }
    case T_START: {
        NetStart m;
        for (int s = 0; s < 2; ++s)
            m.nChr[s] = r.num<int16_t>(), m.nVar[s] = r.num<int16_t>(),
            m.nSkill[s] = r.num<int16_t>();
        m.nHPMax = r.num<int16_t>(), m.nPoint = r.num<int16_t>();
        m.nWinsNeeded = r.num<int16_t>(), m.sWordTitle = r.text(2);
        if (!r.done() || !goodText(m.sWordTitle, NET_MAX_WORD, true)) return std::nullopt;
        for (int s = 0; s < 2; ++s)
            if (!in(m.nChr[s], 0, MAX_CHR) || !in(m.nVar[s], 0, 2) ||
                !in(m.nSkill[s], 0, MAX_SKILL))
                return std::nullopt;
        // A battle needs at least 1 HP and one win, while nPoint may be 0.
        if (!in(m.nHPMax, 1, MAX_HP) || !in(m.nPoint, 0, MAX_HP) || !in(m.nWinsNeeded, 1, MAX_WINS))
            return std::nullopt;
        return m;
    }
    case T_EXCHANGE: {
        NetExchange m;
        m.nExchange = r.num<uint16_t>(), m.nRound = r.num<uint16_t>(), m.nKind = r.num<int16_t>();
        m.sWord[0] = r.text(2), m.sWord[1] = r.text(2), m.nShowAtHostMicros = r.num<int64_t>();
        // Exchange number 0 is refused here and in the other messages that decode checks for it; a
        // key packet may carry it.
        if (!r.done() || m.nExchange == 0 || !in(m.nKind, 1, 3)) return std::nullopt;
        for (const std::string& w : m.sWord)
            if (!goodText(w, NET_MAX_WORD, false)) return std::nullopt;
        return m;
    }
    case T_NEWWORD: {
        NetNewWord m;
        m.nExchange = r.num<uint16_t>(), m.nSide = r.num<uint8_t>(), m.sWord = r.text(2);
        if (!r.done() || m.nExchange == 0 || !side(m.nSide) ||
            !goodText(m.sWord, NET_MAX_WORD, false))
            return std::nullopt;
        return m;
    }
    case T_KEYS: {
        NetKeys m;
        m.nStream = r.num<uint16_t>(), m.nExchange = r.num<uint16_t>();
        m.nAckSeq = r.num<uint32_t>();
        size_t count = r.num<uint8_t>();
        // A bad count is refused before a single record is read.
        if (!r.ok || count > NET_MAX_KEYS) return std::nullopt;
        for (size_t i = 0; i < count && r.ok; ++i) {
            NetKeyRecord k;
            k.nSeq = r.num<uint32_t>(), k.nMicros = r.num<int64_t>(), k.sKey = r.text(1);
            if (!r.ok || !goodText(k.sKey, NET_MAX_KEY, false, true)) return std::nullopt;
            // 0 is kept free to mean "no key seen yet", as in NetAccept's nLastKeySeq.
            if (k.nSeq == 0) return std::nullopt;
            // Records in one packet run without gaps and never back in time: 5, 6, 7 passes, 5, 7
            // does not; two keys with equal times are fine.
            if (!m.tKeys.empty() &&
                (k.nSeq != m.tKeys.back().nSeq + 1 || k.nMicros < m.tKeys.back().nMicros))
                return std::nullopt;
            m.tKeys.push_back(std::move(k));
        }
        if (!r.done()) return std::nullopt;
        return m;
    }
    case T_OUTCOME: {
        NetOutcome m;
        m.nExchange = r.num<uint16_t>(), m.nWinner = r.num<uint8_t>(), m.nWazaNo = r.num<int16_t>();
        m.nDoneHostMicros = r.num<int64_t>();
        for (int s = 0; s < 2; ++s) {
            m.nHP[s] = r.num<int16_t>(), m.nRenzoku[s] = r.num<int16_t>();
            m.nScore[s] = r.num<int32_t>(), m.nRevived[s] = r.num<uint8_t>();
        }
        m.nBattleEnd = r.num<uint8_t>(), m.nRoundWinner = r.num<uint8_t>();
        if (!r.done() || m.nExchange == 0 || !in(m.nWinner, 0, 2) || !in(m.nWazaNo, 0, MAX_WAZA) ||
            !side(m.nBattleEnd) || !side(m.nRoundWinner))
            return std::nullopt;
        // HP may be below zero, down to -MAX_HP; nRenzoku and nScore may not.
        for (int s = 0; s < 2; ++s)
            if (!in(m.nHP[s], -MAX_HP, MAX_HP) || m.nRenzoku[s] < 0 || m.nScore[s] < 0 ||
                !side(m.nRevived[s]))
                return std::nullopt;
        return m;
    }
    case T_BATTLEEND: {
        NetBattleEnd m;
        // Read as signed, so the byte FF is the result -1.
        m.nResult = r.num<int8_t>();
        if (!r.done() || !in(m.nResult, -1, 1)) return std::nullopt;
        return m;
    }
    case T_REMATCH: {
        NetRematch m;
        m.nChoice = r.num<uint8_t>();
        if (!r.done() || !in(m.nChoice, 0, 2)) return std::nullopt;
        return m;
    }
    case T_BYE:
        if (!r.done()) return std::nullopt;
        return NetBye{};
    default: return std::nullopt;
    }
}

} // namespace

// Throws std::length_error when the message exceeds NET_MAX_PACKET or holds too many keys, so a
// packet that NetDecode would refuse for its size is not produced.
std::vector<uint8_t> NetEncode(const NetMessage& m) {
    Writer w;
    std::visit([&](const auto& v) { encode(w, v); }, m);
    if (w.b.size() > NET_MAX_PACKET) throw std::length_error("net message too long");
    return w.b;
}

// Null, empty or oversized input gives nullopt, like any malformed message. Texts are copied out,
// so the buffer need not outlive the call.
std::optional<NetMessage> NetDecode(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > NET_MAX_PACKET) return std::nullopt;
    Reader r{data, size};
    return decode(r);
}

// Judges a decoded message by what came before it, keeping its memory in `check`. Call it once per
// message, in order of arrival: every call counts towards the rate, even one that ends in a
// refusal.
bool NetAccept(NetPeerCheck& check, const NetMessage& m, int64_t nowMicros) {
    // The rate: a window of one second, counted message by message.
    if (nowMicros < check.nWindowStartMicros || nowMicros - check.nWindowStartMicros >= 1000000) {
        // A window opened at 0 still counts a message at 999999; one at 1000000 opens the next. A
        // clock that steps back also opens a new window.
        check.nWindowStartMicros = nowMicros;
        check.nInWindow = 0;
    }
    // Counts first, then compares: exactly NET_MAX_MESSAGES_PER_SECOND messages pass in a window.
    if (++check.nInWindow > NET_MAX_MESSAGES_PER_SECOND) return false;

    if (const auto* h = std::get_if<NetHello>(&m)) {
        // One Hello per check: a repeated one is refused, so a new connection needs a fresh state.
        if (check.bHelloSeen || h->nVersion != NET_VERSION) return false;
        // Only a host hands out a session number.
        if (check.bPeerIsHost && h->nSession == 0) return false;
        check.bHelloSeen = true;
        return true;
    }
    // Until the Hello has been accepted, nothing else is.
    if (!check.bHelloSeen) return false;
    const bool host = check.bPeerIsHost;
    // Pings come only from the guest, and the answers and battle messages below only from the
    // host.
    if (std::holds_alternative<NetPing>(m)) return !host;
    if (std::holds_alternative<NetPong>(m) || std::holds_alternative<NetStart>(m) ||
        std::holds_alternative<NetExchange>(m) || std::holds_alternative<NetNewWord>(m) ||
        std::holds_alternative<NetOutcome>(m) || std::holds_alternative<NetBattleEnd>(m))
        return host;
    if (const auto* k = std::get_if<NetKeys>(&m)) {
        // A later stream starts the sequences again; a packet of an earlier one is stale.
        if (k->nStream != check.nKeyStream) {
            // The difference is taken modulo 65536 so that stream numbers may wrap: from 65535,
            // stream 0 is 1 ahead and thus newer; from 5, stream 4 is 65535 ahead and thus old.
            // Old packets can arrive late on an unreliable channel, so they pass without changing
            // the state instead of ending the link.
            if (static_cast<uint16_t>(k->nStream - check.nKeyStream) >= 0x8000) return true;
            check.nKeyStream = k->nStream;
            check.nLastKeySeq = 0;
        }
        // A packet without keys still carries an acknowledgement.
        if (k->tKeys.empty()) return true;
        // The sender repeats everything not yet acknowledged, so its oldest record follows at
        // most right after the highest one seen: a gap is no honest sender's.
        if (k->tKeys.front().nSeq > check.nLastKeySeq + 1) return false;
        // Only ever raised, so a late packet with older keys does not move it back. With 7 as the
        // highest seen, a packet may begin at 8 or lower, not at 9.
        if (k->tKeys.back().nSeq > check.nLastKeySeq) check.nLastKeySeq = k->tKeys.back().nSeq;
        return true;
    }
    return true; // Select, Rematch, Bye: either side
}

// The datagrams outside the link (NetControl.h), with the same reader and writer.
namespace {

const char MAGIC_JOIN[4] = {'K', 'D', 'R', 'J'};
const char MAGIC_WAIT[4] = {'K', 'D', 'R', 'W'};
const char MAGIC_PAIRED[4] = {'K', 'D', 'R', 'P'};
const char MAGIC_REFUSED[4] = {'K', 'D', 'R', 'F'};
const char MAGIC_QUERY[4] = {'K', 'D', 'L', 'Q'};
const char MAGIC_ANSWER[4] = {'K', 'D', 'L', 'A'};

// Taking the array by reference fixes its size at four; there is no terminator to send.
void magic(Writer& w, const char (&m)[4]) {
    w.b.insert(w.b.end(), m, m + 4);
}
// Only ever lengthens: content already longer than n stays whole.
void padTo(Writer& w, size_t n) {
    w.b.resize(std::max(w.b.size(), n), 0);
}

// The code has no length prefix, so it must fill exactly NET_ROOM_CODE_LEN bytes. A shorter one is
// filled with spaces, which NetControlDecode then refuses.
void encodeControl(Writer& w, const NetRelayJoin& c) {
    magic(w, MAGIC_JOIN), w.num(NET_VERSION);
    std::string code = c.sCode;
    code.resize(NET_ROOM_CODE_LEN, ' ');
    w.b.insert(w.b.end(), code.begin(), code.end());
    w.num(c.nNonce), padTo(w, NET_RELAY_JOIN_SIZE);
}
void encodeControl(Writer& w, const NetRelayWait& c) {
    magic(w, MAGIC_WAIT), w.num(c.nNonce);
}
void encodeControl(Writer& w, const NetRelayPaired& c) {
    magic(w, MAGIC_PAIRED), w.num(c.nNonce), w.num(c.nRole);
}
void encodeControl(Writer& w, const NetRelayRefused& c) {
    magic(w, MAGIC_REFUSED), w.num(c.nNonce);
}
void encodeControl(Writer& w, const NetLanQuery& c) {
    magic(w, MAGIC_QUERY), w.num(NET_VERSION), w.num(c.nNonce), padTo(w, NET_LAN_QUERY_SIZE);
}
void encodeControl(Writer& w, const NetLanAnswer& c) {
    magic(w, MAGIC_ANSWER), w.num(NET_VERSION), w.num(c.nNonce), w.num(c.nPort);
    w.text(c.sName, 1);
}

// Reads four bytes unconditionally; the caller must have checked the size.
bool isMagic(const uint8_t* d, const char (&m)[4]) {
    return std::equal(m, m + 4, d);
}

// The padding of a request: zeros to its fixed size.
bool padded(Reader& r, size_t size) {
    // The datagram must have exactly the fixed size, so a short request is refused as well as a
    // long one.
    if (!r.ok || r.n != size) return false;
    for (; r.at < r.n; ++r.at)
        if (r.p[r.at] != 0) return false;
    return true;
}

} // namespace

// Gives the code in its one normal form, or "" when it cannot be one. Blanks around it are
// dropped, blanks inside are not.
std::string NetRoomCode(const std::string& typed) {
    size_t a = typed.find_first_not_of(" \t"), b = typed.find_last_not_of(" \t");
    if (a == std::string::npos) return "";
    std::string code = typed.substr(a, b - a + 1);
    if (code.size() != NET_ROOM_CODE_LEN) return "";
    const std::string alphabet = NET_ROOM_ALPHABET;
    for (char& ch : code) {
        // Raised to upper case before the lookup, so lower case is accepted when typed.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (alphabet.find(ch) == std::string::npos) return "";
    }
    return code;
}

std::string NetNewRoomCode() {
    static std::random_device rd;
    const std::string alphabet = NET_ROOM_ALPHABET;
    std::string code;
    for (size_t i = 0; i < NET_ROOM_CODE_LEN; ++i) code += alphabet[rd() % alphabet.size()];
    return code;
}

std::vector<uint8_t> NetControlEncode(const NetControl& c) {
    Writer w;
    std::visit([&](const auto& v) { encodeControl(w, v); }, c);
    return w.b;
}

// Looks at the first four bytes only; a true result does not mean that the datagram decodes.
bool NetIsControl(const uint8_t* data, size_t size) {
    if (!data || size < 4) return false;
    for (const auto* m :
         {&MAGIC_JOIN, &MAGIC_WAIT, &MAGIC_PAIRED, &MAGIC_REFUSED, &MAGIC_QUERY, &MAGIC_ANSWER})
        if (isMagic(data, *m)) return true;
    return false;
}

std::optional<NetControl> NetControlDecode(const uint8_t* data, size_t size) {
    if (!NetIsControl(data, size) || size > NET_MAX_PACKET) return std::nullopt;
    Reader r{data, size};
    // The magic has been matched already; reading goes on after it.
    r.at = 4;
    if (isMagic(data, MAGIC_JOIN)) {
        NetRelayJoin c;
        // The room for the code is checked before the raw copy below, which does not go through
        // the reader's own checks.
        if (r.num<uint16_t>() != NET_VERSION || r.n - r.at < NET_ROOM_CODE_LEN) return std::nullopt;
        c.sCode.assign(reinterpret_cast<const char*>(data + r.at), NET_ROOM_CODE_LEN);
        r.at += NET_ROOM_CODE_LEN;
        c.nNonce = r.num<uint64_t>();
        // The code must already be in normal form: lower case, fine when typed, is refused on the
        // wire.
        if (NetRoomCode(c.sCode) != c.sCode || !padded(r, NET_RELAY_JOIN_SIZE)) return std::nullopt;
        return c;
    }
    if (isMagic(data, MAGIC_QUERY)) {
        NetLanQuery c;
        if (r.num<uint16_t>() != NET_VERSION) return std::nullopt;
        c.nNonce = r.num<uint64_t>();
        if (!padded(r, NET_LAN_QUERY_SIZE)) return std::nullopt;
        return c;
    }
    if (isMagic(data, MAGIC_ANSWER)) {
        NetLanAnswer c;
        if (r.num<uint16_t>() != NET_VERSION) return std::nullopt;
        c.nNonce = r.num<uint64_t>(), c.nPort = r.num<uint16_t>(), c.sName = r.text(1);
        // Port 0 is refused, as nobody could join there.
        if (!r.done() || c.nPort == 0 || !goodText(c.sName, NET_MAX_NAME, true))
            return std::nullopt;
        return c;
    }
    // The three remaining kinds are relay replies: no version, just the nonce first.
    uint64_t nonce = r.num<uint64_t>();
    if (isMagic(data, MAGIC_PAIRED)) {
        // Only this kind has a byte after the nonce, so it must be handled before the done() check
        // for the other two.
        NetRelayPaired c{nonce, r.num<uint8_t>()};
        if (!r.done() || !side(c.nRole)) return std::nullopt;
        return c;
    }
    if (!r.done()) return std::nullopt;
    if (isMagic(data, MAGIC_WAIT)) return NetRelayWait{nonce};
    // NetIsControl let only six magics through and five are ruled out by now, so this can only be
    // the refusal.
    return NetRelayRefused{nonce};
}
