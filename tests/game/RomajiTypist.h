// A person typing romaji at the real main window, for the tests that play whole screens:
// keys tapped as the host sends them, a word's romaji at once, or one key a tick along the
// romaji guide with a slip on the way.
#pragma once
#include "game/core/frmMAIN.h"
#include "game/typing/modROMAJI.h"
#include "platform/TestSeams.h"
#include <string>

// The key that types a romaji character: a letter by its key's name ("A"), anything else as
// it is ("-" for ー).
inline std::string RomajiKeyName(char c) {
    return std::string(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
}

// Presses and lets go of a key in the window.
inline void TapKey(Form& f, const std::string& name) {
    SendHostKey(f, name, true);
    SendHostKey(f, name, false);
}

// Taps the keys of the romaji, all at once.
inline void TypeRomaji(Form& f, const std::string& romaji) {
    for (char c : romaji) TapKey(f, RomajiKeyName(c));
}

// At the main window's entry box, one key a call toward the word shown: the next key of the
// romaji guide from what the box holds; an entry gone astray ("nq" made ン of ナ) is taken
// back a key at a time. With a slip due, the first key after the entry's start is a wrong
// one (Q: no kana begins "q" after a letter), and Backspace takes it back. Enter on the
// finished word is held a few ticks, long enough for the game's poll.
struct RomajiTypist {
    bool slipDue = false; // the word is still to get its wrong key
    int enterTicks = -1;  // ticks Enter has been held, -1 when it is up

    // Call first on every tick: true while Enter is held; it is let go on the fourth tick.
    bool holdingEnter() {
        if (enterTicks < 0) return false;
        if (++enterTicks >= 4) {
            SendHostKey(frmMAIN->form, "Return", false);
            enterTicks = -1;
        }
        return true;
    }
    // Presses Enter, to be let go by holdingEnter.
    void holdEnter() {
        SendHostKey(frmMAIN->form, "Return", true);
        enterTicks = 0;
    }
    // Taps the next key toward the word; false, with no key, when the entry is the word.
    bool keyToward(const std::string& word) {
        Form& f = frmMAIN->form;
        const std::string entry = frmMAIN->txtINPUT(0).Text();
        if (entry == word) return false;
        if (slipDue && !entry.empty()) {
            if (entry.back() != 'q') {
                TapKey(f, "Q");
                return true;
            }
            slipDue = false;
            TapKey(f, "Backspace");
            return true;
        }
        std::string rest = RomajiGuide(word, entry);
        TapKey(f, rest.empty() ? "Backspace" : RomajiKeyName(rest[0]));
        return true;
    }
};
