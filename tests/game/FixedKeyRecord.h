// A keystroke record whose figures were worked out by hand (see the figures' test).
#pragma once
#include "game/typing/modKANAINPUT.h"
#include "game/typing/modKEYREC.h"
#include <string>

inline tKeyStroke stroke(uint32_t seq, double secs, char judge, const std::string& k,
                         const std::string& text = "") {
    return {seq, int64_t(secs * 1e6 + 0.5), k, judge, text};
}

// Two romaji words of two seconds each, every key 0.2 s after the one before: すし with a slip (y
// for u) taken back, かに with a slip (m for n) and the key after it, taken back with one Backspace
// (かみ becomes か).
inline tKeyRecord fixedRecord() {
    tKeyRecord r;
    r.sResult = "PRACTICE";
    tKeyWord a;
    a.sWord = "すし";
    a.nMethod = INPUT_ROMAJI;
    a.nExchange = 1;
    a.tKeys = {stroke(1, 0.5, 'c', "s"),         stroke(2, 0.7, 'm', "y", "す"),
               stroke(3, 0.9, 'b', "\b"),        stroke(4, 1.1, 'c', "u"),
               stroke(5, 1.3, 'c', "s"),         stroke(6, 1.5, 'c', "i"),
               stroke(7, 2.0, 'e', "\n", "すし")};
    a.nTimeMicros = 2000000;
    tKeyWord b;
    b.sWord = "かに";
    b.nShownMicros = 3000000;
    b.nMethod = INPUT_ROMAJI;
    b.nExchange = 2;
    b.tKeys = {stroke(8, 0.4, 'c', "k"),        stroke(9, 0.6, 'c', "a"),
               stroke(10, 0.8, 'm', "m", "に"), stroke(11, 1.0, 'm', "i"),
               stroke(12, 1.2, 'b', "\b"),      stroke(13, 1.4, 'c', "n"),
               stroke(14, 1.6, 'c', "i"),       stroke(15, 2.0, 'e', "\n", "かに")};
    b.nTimeMicros = 2000000;
    r.tWords = {a, b};
    r.nExchanges = 2;
    return r;
}
