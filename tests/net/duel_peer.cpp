// duel_peer: a headless guest for the duel's end-to-end runs, on the game's own link code.
// It joins a host, says Hello (the link answers nothing itself: it pings, and the clock
// estimate follows), sends its Select, and for every exchange types its side's word (sWord[1])
// in romaji, as the game spells it, at the pace given, from the moment the word is shown on
// its side, then Enter. A new word for its side starts the typing over; the exchange's outcome
// stops it.
//
//   duel_peer (--join HOST[:PORT] | --room CODE [--relay HOST[:PORT]])
//             [--name NAME] [--chr N] [--var N] [--kpm KEYS_PER_MINUTE] [--seconds S]
//             [--no-enter]
//     --join      the host's address (port 47815 when left out)
//     --room      a room code, through the relay (default 127.0.0.1:47817)
//     --name      the name sent in Hello (default "peer")
//     --chr/--var the fighter and its variant sent in Select (default 0 0)
//     --kpm       keys a minute while typing (default 600)
//     --seconds   the longest run (default 120); it also ends on Bye or a lost link
//     --no-enter  no Enter after the word
//
// Standard output, one line per event, first the system's monotonic clock in microseconds
// (CLOCK_MONOTONIC, the same in every process of the machine, for measuring a key from one
// process to the other), then what happened:
//   <µs> STATE <Idle|Listening|Connecting|Connected|Reconnecting|Lost> [reason]
//   <µs> CLOCK offset=<µs> rtt=<µs>           (once, when the estimate is ready)
//   <µs> <MESSAGE> field=value ...            (every message received: HELLO is not among
//                                              them, the link takes it; see below for names)
//   <µs> KEY seq=<n> micros=<sender's µs> key=<key, \b and \n written as such>
//   <µs> SENT exchange=<n> keys=<romaji>      (when it starts typing a word)
// It exits 0 after the host's Bye (printed as BYE) or at --seconds, 1 when the link is lost
// or cannot start.
#include "game/typing/modROMAJI.h"
#include "net/NetControl.h"
#include "net/NetLink.h"
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long monoMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// \b and \n written as such, so that every event stays on one line.
std::string shown(const std::string& keys) {
    std::string out;
    for (char c : keys) out += c == '\b' ? "\\b" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

void line(const std::string& text) {
    printf("%lld %s\n", monoMicros(), text.c_str());
    fflush(stdout);
}

const char* stateName(NetState s) {
    switch (s) {
    case NetState::Idle: return "Idle";
    case NetState::Listening: return "Listening";
    case NetState::Connecting: return "Connecting";
    case NetState::Connected: return "Connected";
    case NetState::Reconnecting: return "Reconnecting";
    case NetState::Lost: return "Lost";
    }
    return "?";
}

std::string describe(const NetMessage& m) {
    auto n = [](auto v) { return std::to_string(v); };
    if (auto* x = std::get_if<NetSelect>(&m))
        return "SELECT chr=" + n(x->nChr) + " var=" + n(x->nVar);
    if (auto* x = std::get_if<NetStart>(&m))
        return "START chr=" + n(x->nChr[0]) + "," + n(x->nChr[1]) + " var=" + n(x->nVar[0]) + "," +
               n(x->nVar[1]) + " hp=" + n(x->nHPMax) + " point=" + n(x->nPoint) +
               " wins=" + n(x->nWinsNeeded) + " title=" + x->sWordTitle;
    if (auto* x = std::get_if<NetExchange>(&m))
        return "EXCHANGE n=" + n(x->nExchange) + " round=" + n(x->nRound) + " kind=" + n(x->nKind) +
               " show=" + n(x->nShowAtHostMicros) + " word0=" + x->sWord[0] +
               " word1=" + x->sWord[1];
    if (auto* x = std::get_if<NetNewWord>(&m))
        return "NEWWORD n=" + n(x->nExchange) + " side=" + n(x->nSide) + " word=" + x->sWord;
    if (auto* x = std::get_if<NetOutcome>(&m))
        return "OUTCOME n=" + n(x->nExchange) + " winner=" + n(x->nWinner) +
               " waza=" + n(x->nWazaNo) + " done=" + n(x->nDoneHostMicros) + " hp=" + n(x->nHP[0]) +
               "," + n(x->nHP[1]) + " renzoku=" + n(x->nRenzoku[0]) + "," + n(x->nRenzoku[1]) +
               " score=" + n(x->nScore[0]) + "," + n(x->nScore[1]) +
               " revived=" + n(x->nRevived[0]) + "," + n(x->nRevived[1]) +
               " end=" + n(x->nBattleEnd) + " roundwinner=" + n(x->nRoundWinner);
    if (auto* x = std::get_if<NetBattleEnd>(&m)) return "BATTLEEND result=" + n(x->nResult);
    if (auto* x = std::get_if<NetRematch>(&m)) return "REMATCH choice=" + n(x->nChoice);
    return "OTHER";
}

void splitHostPort(const std::string& s, uint16_t defPort, std::string& host, uint16_t& port) {
    size_t colon = s.rfind(':');
    host = colon == std::string::npos ? s : s.substr(0, colon);
    port =
        colon == std::string::npos ? defPort : static_cast<uint16_t>(atoi(s.c_str() + colon + 1));
}

struct Typing {
    uint16_t exchange = 0;
    std::string keys; // still to type
    size_t next = 0;
    int64_t startAt = 0; // local µs of the first key
};

} // namespace

int main(int argc, char** argv) {
    std::string join, room, relay = "127.0.0.1", name = "peer";
    int chr = 0, var = 0;
    double kpm = 600, seconds = 120;
    bool enter = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto val = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--join")
            join = val();
        else if (a == "--room")
            room = val();
        else if (a == "--relay")
            relay = val();
        else if (a == "--name")
            name = val();
        else if (a == "--chr")
            chr = atoi(val().c_str());
        else if (a == "--var")
            var = atoi(val().c_str());
        else if (a == "--kpm")
            kpm = atof(val().c_str());
        else if (a == "--seconds")
            seconds = atof(val().c_str());
        else if (a == "--no-enter")
            enter = false;
        else {
            fprintf(stderr, "duel_peer: unknown option %s (see the top of duel_peer.cpp)\n",
                    a.c_str());
            return 2;
        }
    }
    if (kpm <= 0) kpm = 600;
    std::string err, host;
    uint16_t port = 0;
    bool ok;
    if (!room.empty()) {
        splitHostPort(relay, NET_RELAY_PORT, host, port);
        ok = NetJoinRoom(room, host, port, name, err);
    } else {
        splitHostPort(join, NET_DEFAULT_PORT, host, port);
        ok = NetJoin(host, port, name, err);
    }
    if (!ok) {
        line("STATE Lost " + err);
        return 1;
    }
    const int64_t keyEvery = static_cast<int64_t>(60e6 / kpm);
    const long long endAt = monoMicros() + static_cast<long long>(seconds * 1e6);
    NetState last = NetState::Idle;
    bool selected = false, clockShown = false;
    Typing typing;
    while (monoMicros() < endAt) {
        NetService(1000);
        NetState s = NetLinkState();
        if (s != last) {
            line(std::string("STATE ") + stateName(s) +
                 (s == NetState::Lost ? " " + NetLostReason() : ""));
            last = s;
            if (s == NetState::Lost) {
                if (NetPeerLeft()) line("BYE");
                return NetPeerLeft() ? 0 : 1;
            }
        }
        if (s == NetState::Connected && !selected) {
            NetSend(NetSelect{static_cast<int16_t>(chr), static_cast<int16_t>(var)});
            selected = true;
        }
        if (!clockShown && NetClockReady()) {
            line("CLOCK offset=" + std::to_string(NetHostOffsetMicros()) +
                 " rtt=" + std::to_string(NetRoundTripMicros()));
            clockShown = true;
        }
        while (auto m = NetReceive()) {
            line(describe(*m));
            if (std::holds_alternative<NetStart>(*m)) NetStreamReset();
            auto begin = [&](uint16_t exchange, const std::string& word, int64_t at) {
                typing = Typing{exchange, KanaToRomaji(word), 0, at};
                if (typing.keys.empty()) typing.keys = word; // a word without kana: as it is
                if (enter) typing.keys += '\n';
                line("SENT exchange=" + std::to_string(exchange) + " keys=" + shown(typing.keys));
            };
            if (auto* e = std::get_if<NetExchange>(&*m))
                begin(e->nExchange, e->sWord[1], NetFromHostMicros(e->nShowAtHostMicros));
            if (auto* w = std::get_if<NetNewWord>(&*m);
                w && w->nSide == 1 && w->nExchange == typing.exchange)
                begin(w->nExchange, w->sWord, NetNowMicros());
            if (auto* o = std::get_if<NetOutcome>(&*m); o && o->nExchange == typing.exchange)
                typing = Typing{};
        }
        while (auto k = NetReceiveKey())
            line("KEY seq=" + std::to_string(k->nSeq) + " micros=" + std::to_string(k->nMicros) +
                 " key=" + shown(k->sKey));
        // Type what is due: one key every keyEvery, the first when the word shows.
        int64_t now = NetNowMicros();
        while (typing.next < typing.keys.size() &&
               now >= typing.startAt + static_cast<int64_t>(typing.next + 1) * keyEvery) {
            // A key is one character (a byte for romaji; a whole UTF-8 character otherwise).
            size_t len = 1;
            unsigned char c = static_cast<unsigned char>(typing.keys[typing.next]);
            if (c >= 0xF0)
                len = 4;
            else if (c >= 0xE0)
                len = 3;
            else if (c >= 0xC0)
                len = 2;
            NetSendKey(now, typing.keys.substr(typing.next, len), typing.exchange);
            typing.next += len;
        }
    }
    NetClose();
    return 0;
}
