// Kana input: the person types kana straight from the JIS kana layout, one key for each kana,
// beside the romaji entry. Keys are read by their place on the keyboard, not by the text the
// system would give, so the entry is the same under a JIS or a US system layout and with no
// input method. The layout's table, the composition, the key guide and the setting "入力方式"
// that chooses between romaji and kana. Shared by the entry, the guide, the statistics, the
// data checker and the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- the setting

constexpr int16_t INPUT_ROMAJI = 0;
constexpr int16_t INPUT_KANA = 1;

extern int16_t gnInputMethod;    // the person's way of typing; -2 until read from keyduel.ini
extern int16_t gnInputMethodArg; // the way `--input` chose for this run, -1 when none

// The person's way of typing: keyduel.ini's [Input] Method ("kana" or "romaji", romaji when
// missing or unknown), read at the first need.
int16_t InputMethod();
// Changes the way of typing and keeps it in keyduel.ini.
void SetInputMethod(int16_t method);
// The setting's value shown to the person: "ローマ字" or "かな".
std::string InputMethodCaption(int16_t method);
// "kana" or "romaji" (the command line's and keyduel.ini's words); false for anything else.
bool ParseInputMethod(const std::string& word, int16_t& method);
// The game has started (the single-instance lock is held): a way chosen by `--input` becomes
// the setting.
void ApplyInputMethodArg();
void modKANAINPUT_Reset();

// ---- the layout

// One key of the JIS kana layout.
struct tKanaKey {
    int16_t nPos;       // where the key sits: its Linux input code (the X key code less 8)
    const char* sKana;  // the kana it types
    const char* sShift; // with Shift; "" when Shift types the same kana
    const char* sCap;   // its label on a JIS keyboard, for the guide
    const char* sUsCap; // its label on a US keyboard; nullptr the same, "" a US keyboard lacks it
    bool bFallback;     // stands in for keys a US keyboard lacks; the guide names it second
};
// The whole layout, one line a key.
const std::vector<tKanaKey>& KanaKeyTable();
// The key at a place, nullptr when it types no kana.
const tKanaKey* KanaKeyAt(int position);

// A key as it is pressed: its place and whether Shift is held.
struct tKanaStroke {
    int16_t nPos = 0;
    bool bShift = false;
    bool operator==(const tKanaStroke& o) const { return nPos == o.nPos && bShift == o.bShift; }
};

// ---- typing

// The entry after the key at `position` is pressed (with Shift or not) at the end of `entry`,
// while the person's word is `own` and the other side's `other`: the key's kana is added in
// the script of the word it spells; ゛ and ゜ voice the kana before them when they can (か゛
// is が, は゜ is ぱ, う゛ is ゔ) and stand as themselves when they cannot. A key that types no
// kana leaves the entry as it is.
std::string KanaInputKey(const std::string& entry, int position, bool shift, const std::string& own,
                         const std::string& other);
// Backspace: the last kana goes; a voiced kana loses its mark first (が becomes か).
std::string KanaBackspace(const std::string& entry);
// The keys that type `text` from an empty entry, in order. Characters the layout cannot type
// are skipped and collected in `bad` (once each); true when there is none.
bool KanaStrokes(const std::string& text, std::vector<tKanaStroke>& out,
                 std::string* bad = nullptr);
// Whether the entry still spells the beginning of the word, key by key (か is on the way to
// が), or the whole word.
bool KanaOnTrack(const std::string& entry, const std::string& word);
// A key as the guide names it: "T", "Shift+3", "@ (US [)", "¥ (US `)".
std::string KanaKeyName(const tKanaStroke& s);
// The key guide: the next key to press to go on with `word` from `entry`; "" when the word
// is complete, the entry has strayed from it, or the layout cannot type what comes next.
std::string KanaKeyGuide(const std::string& word, const std::string& entry);
