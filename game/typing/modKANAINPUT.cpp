/*
 * Models typing on the JIS kana layout, and holds the choice between kana and romaji input. The
 * constant key table is indexed once by tables(), by place and by character, and the other
 * functions look keys up there. KanaInputKey and KanaBackspace edit an entry one stroke at a time,
 * while KanaOnTrack and KanaKeyGuide turn entry and word into strokes and compare those instead of
 * characters. The chosen method is a global that InputMethod fills from the settings on first use
 * and SetInputMethod changes and saves.
 */
#include "game/typing/modKANAINPUT.h"
#include "common/StartValues.h"
#include "game/core/modEXTRA.h"
#include "game/typing/modKANA.h"
#include "game/typing/modROMAJI.h"
#include "platform/Strings.h"
#include <algorithm>
#include <unordered_map>

// -2 means not read yet; InputMethod() then loads the setting.
int16_t gnInputMethod = -2;
// Negative means no method was given, and ApplyInputMethodArg leaves the setting alone.
int16_t gnInputMethodArg = -1;

namespace {
StartValues startValues(gnInputMethod, gnInputMethodArg);
} // namespace

namespace {

// The JIS kana layout by the keys' places (Linux input codes). Row by row from the digit row
// down; the small kana, を and the corner brackets and punctuation sit on Shift. The yen key
// types ー and the RO key ろ; a US keyboard has neither, so the key left of 1 (` there,
// 半角/全角 on a JIS keyboard) types ー, and with Shift ろ.
// clang-format off
const std::vector<tKanaKey> KEYS = {
    { 2, "ぬ", "",   "1", nullptr, false}, { 3, "ふ", "",   "2", nullptr, false},
    { 4, "あ", "ぁ", "3", nullptr, false}, { 5, "う", "ぅ", "4", nullptr, false},
    { 6, "え", "ぇ", "5", nullptr, false}, { 7, "お", "ぉ", "6", nullptr, false},
    { 8, "や", "ゃ", "7", nullptr, false}, { 9, "ゆ", "ゅ", "8", nullptr, false},
    {10, "よ", "ょ", "9", nullptr, false}, {11, "わ", "を", "0", nullptr, false},
    {12, "ほ", "",   "-", nullptr, false}, {13, "へ", "",   "^", "=",     false},
    {124, "ー", "",  "¥", "",      false},
    {16, "た", "",   "Q", nullptr, false}, {17, "て", "",   "W", nullptr, false},
    {18, "い", "ぃ", "E", nullptr, false}, {19, "す", "",   "R", nullptr, false},
    {20, "か", "",   "T", nullptr, false}, {21, "ん", "",   "Y", nullptr, false},
    {22, "な", "",   "U", nullptr, false}, {23, "に", "",   "I", nullptr, false},
    {24, "ら", "",   "O", nullptr, false}, {25, "せ", "",   "P", nullptr, false},
    {26, "゛", "",   "@", "[",     false}, {27, "゜", "「", "[", "]",     false},
    {30, "ち", "",   "A", nullptr, false}, {31, "と", "",   "S", nullptr, false},
    {32, "し", "",   "D", nullptr, false}, {33, "は", "",   "F", nullptr, false},
    {34, "き", "",   "G", nullptr, false}, {35, "く", "",   "H", nullptr, false},
    {36, "ま", "",   "J", nullptr, false}, {37, "の", "",   "K", nullptr, false},
    {38, "り", "",   "L", nullptr, false}, {39, "れ", "",   ";", nullptr, false},
    {40, "け", "",   ":", "'",     false}, {43, "む", "」", "]", "\\",    false},
    {44, "つ", "っ", "Z", nullptr, false}, {45, "さ", "",   "X", nullptr, false},
    {46, "そ", "",   "C", nullptr, false}, {47, "ひ", "",   "V", nullptr, false},
    {48, "こ", "",   "B", nullptr, false}, {49, "み", "",   "N", nullptr, false},
    {50, "も", "",   "M", nullptr, false}, {51, "ね", "、", ",", nullptr, false},
    {52, "る", "。", ".", nullptr, false}, {53, "め", "・", "/", nullptr, false},
    {89, "ろ", "",   "\\", "",     false},
    {41, "ー", "ろ", "半角/全角", "`", true},
};
// clang-format on

// The kana that ゛ and ゜ make of the kana before them.
const std::unordered_map<char32_t, char32_t> VOICED = {
    {U'か', U'が'}, {U'き', U'ぎ'}, {U'く', U'ぐ'}, {U'け', U'げ'}, {U'こ', U'ご'}, {U'さ', U'ざ'},
    {U'し', U'じ'}, {U'す', U'ず'}, {U'せ', U'ぜ'}, {U'そ', U'ぞ'}, {U'た', U'だ'}, {U'ち', U'ぢ'},
    {U'つ', U'づ'}, {U'て', U'で'}, {U'と', U'ど'}, {U'は', U'ば'}, {U'ひ', U'び'}, {U'ふ', U'ぶ'},
    {U'へ', U'べ'}, {U'ほ', U'ぼ'}, {U'う', U'ゔ'},
};
// These five kana are in VOICED as well, so the mark decides: ほ becomes ぼ or ぽ.
const std::unordered_map<char32_t, char32_t> HALF_VOICED = {
    {U'は', U'ぱ'}, {U'ひ', U'ぴ'}, {U'ふ', U'ぷ'}, {U'へ', U'ぺ'}, {U'ほ', U'ぽ'},
};
// Both marks are also kana of the key table, which is how they get strokes of their own.
constexpr char32_t MARK_VOICED = U'゛';
constexpr char32_t MARK_HALF = U'゜';

// The lookups over the key table. byPos points into KEYS, so that vector must not change once
// these are built.
struct Tables {
    std::unordered_map<int, const tKanaKey*> byPos;
    std::unordered_map<char32_t, tKanaStroke> stroke;   // a character's key, first keys first
    std::unordered_map<char32_t, tKanaStroke> fallback; // on the stand-in key
    std::unordered_map<char32_t, std::pair<char32_t, char32_t>> marked; // が -> か, ゛
};

// Built on the first call, not at program start, and shared from then on.
const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        for (const tKanaKey& k : KEYS) {
            t.byPos[k.nPos] = &k;
            auto& into = k.bFallback ? t.fallback : t.stroke;
            // emplace keeps the first key entered for a character, so the order of KEYS matters if
            // a kana is listed twice in one map.
            into.emplace(ToU32(k.sKana)[0], tKanaStroke{k.nPos, false});
            if (*k.sShift) into.emplace(ToU32(k.sShift)[0], tKanaStroke{k.nPos, true});
        }
        for (auto [base, v] : VOICED) t.marked[v] = {base, MARK_VOICED};
        for (auto [base, v] : HALF_VOICED) t.marked[v] = {base, MARK_HALF};
        return t;
    }();
    return t;
}

// The same kana in the script of `like`.
char32_t inScriptOf(char32_t kana, char32_t like) {
    // Expects hiragana, which is returned unchanged unless like is katakana.
    return IsKatakana(like) ? ToKatakana(kana) : kana;
}

// The strokes of one character (its hiragana); false when the layout has none.
bool strokesOf(char32_t c, std::vector<tKanaStroke>& out) {
    const Tables& t = tables();
    char32_t h = ToHiragana(c);
    if (auto it = t.stroke.find(h); it != t.stroke.end()) {
        out.push_back(it->second);
        return true;
    }
    if (auto it = t.marked.find(h); it != t.marked.end()) {
        // A marked kana is two strokes, base then mark: が gives places 20 and 26. at() throws if a
        // base or mark has no key, so a new entry in the voiced tables needs its base in KEYS.
        out.push_back(t.stroke.at(it->second.first));
        out.push_back(t.stroke.at(it->second.second));
        return true;
    }
    return false;
}

// The strokes of the text up to its first character the layout cannot type.
std::vector<tKanaStroke> typeablePrefix(const std::string& text, bool& whole) {
    std::vector<tKanaStroke> out;
    whole = true;
    for (char32_t c : ToU32(text))
        if (!strokesOf(c, out)) {
            whole = false;
            break;
        }
    return out;
}

bool isPrefix(const std::vector<tKanaStroke>& a, const std::vector<tKanaStroke>& b) {
    // The size test must come first, as std::equal would otherwise read past the end of b.
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

int16_t InputMethod() {
    if (gnInputMethod == -2) {
        // ParseInputMethod leaves its argument untouched on an unknown word, so this start value
        // is what a bad setting ends up as.
        int16_t m = INPUT_ROMAJI;
        ParseInputMethod(GetExtraSetting("Input", "Method", "romaji"), m);
        gnInputMethod = m;
    }
    return gnInputMethod;
}

void SetInputMethod(int16_t method) {
    // Every value other than INPUT_KANA counts as romaji, so the global and the saved word agree.
    gnInputMethod = method == INPUT_KANA ? INPUT_KANA : INPUT_ROMAJI;
    SaveExtraSetting("Input", "Method", gnInputMethod == INPUT_KANA ? "kana" : "romaji");
}

std::string InputMethodCaption(int16_t method) {
    return method == INPUT_KANA ? "かな" : "ローマ字";
}

bool ParseInputMethod(const std::string& word, int16_t& method) {
    if (word == "kana") {
        method = INPUT_KANA;
    } else if (word == "romaji") {
        method = INPUT_ROMAJI;
    } else {
        return false;
    }
    return true;
}

void ApplyInputMethodArg() {
    // Goes through SetInputMethod, so a method given this way is also saved to the settings.
    if (gnInputMethodArg >= 0) SetInputMethod(gnInputMethodArg);
}

void modKANAINPUT_Reset() {
    startValues.Restore();
}

const std::vector<tKanaKey>& KanaKeyTable() {
    return KEYS;
}

// The place is a Linux input code. Gives null for a key outside the layout; otherwise the pointer
// stays valid, as it points into the constant table.
const tKanaKey* KanaKeyAt(int position) {
    const auto& by = tables().byPos;
    auto it = by.find(position);
    return it == by.end() ? nullptr : it->second;
}

// Adds one key press to the entry and returns the result; a key outside the layout leaves the
// entry as it is.
std::string KanaInputKey(const std::string& entry, int position, bool shift, const std::string& own,
                         const std::string& other) {
    const tKanaKey* k = KanaKeyAt(position);
    if (!k) return entry;
    // Shift on a key without a shifted kana types the plain one. Place 27 gives ゜ alone but 「 with
    // Shift.
    char32_t c = ToU32(shift && *k->sShift ? k->sShift : k->sKana)[0];
    std::u32string t = ToU32(entry);
    // A mark changes the last kana instead of adding a character: か and ゛ become が, カ and ゛ become
    // ガ. When the entry is empty or its last character cannot take the mark, the mark is added as
    // a character below.
    if ((c == MARK_VOICED || c == MARK_HALF) && !t.empty()) {
        const auto& marks = c == MARK_VOICED ? VOICED : HALF_VOICED;
        auto it = marks.find(ToHiragana(t.back()));
        if (it != marks.end()) {
            t.back() = inScriptOf(it->second, t.back());
            return InWordScript(FromU32(t), own, other);
        }
    }
    t += c;
    return InWordScript(FromU32(t), own, other);
}

// Takes back one stroke, not one character: が becomes か, and a second call removes it. The script
// of the character is kept.
std::string KanaBackspace(const std::string& entry) {
    std::u32string t = ToU32(entry);
    if (t.empty()) return entry;
    const auto& marked = tables().marked;
    auto it = marked.find(ToHiragana(t.back()));
    if (it != marked.end()) {
        t.back() = inScriptOf(it->second.first, t.back());
    } else {
        t.pop_back();
    }
    return FromU32(t);
}

// Appends to out without clearing it, and goes on past characters that have no key. Each such
// character is added to bad once, however often it occurs; bad may be null.
bool KanaStrokes(const std::string& text, std::vector<tKanaStroke>& out, std::string* bad) {
    bool all = true;
    for (char32_t c : ToU32(text)) {
        if (strokesOf(c, out)) continue;
        all = false;
        if (bad && bad->find(Chr(c)) == std::string::npos) *bad += Chr(c);
    }
    return all;
}

bool KanaOnTrack(const std::string& entry, const std::string& word) {
    if (word.empty()) return false;
    // Equality is tested before the strokes, so a finished word counts even when it holds
    // characters the layout cannot type.
    if (entry.empty() || entry == word) return true;
    bool entryWhole = false, wordWhole = false;
    std::vector<tKanaStroke> e = typeablePrefix(entry, entryWhole);
    std::vector<tKanaStroke> w = typeablePrefix(word, wordWhole);
    // Comparing strokes puts か on track for が, since place 20 begins the strokes 20, 26. The
    // script makes no difference. The word counts only up to its first character without a key, so
    // a longer entry is off track unless it equals the word.
    return entryWhole && isPrefix(e, w);
}

std::string KanaKeyName(const tKanaStroke& s) {
    const tKanaKey* k = KanaKeyAt(s.nPos);
    if (!k) return "";
    const std::string shift = s.bShift ? "Shift+" : "";
    std::string name = shift + k->sCap;
    // sUsCap has three cases: null when both keyboards share the cap, a text when the US cap
    // differs, and empty when a US keyboard lacks the key. へ is therefore named "^ (US =)".
    if (k->sUsCap && *k->sUsCap) {
        name += " (US " + shift + k->sUsCap + ")";
    } else if (k->sUsCap) {
        // A key a US keyboard lacks: the stand-in key that types the same kana.
        const auto& fb = tables().fallback;
        char32_t c = ToU32(s.bShift && *k->sShift ? k->sShift : k->sKana)[0];
        auto it = fb.find(c);
        if (it != fb.end()) {
            const tKanaKey* f = KanaKeyAt(it->second.nPos);
            name += " (US " + std::string(it->second.bShift ? "Shift+" : "") + f->sUsCap + ")";
        }
    }
    return name;
}

std::string KanaKeyGuide(const std::string& word, const std::string& entry) {
    bool wordWhole = false, entryWhole = false;
    std::vector<tKanaStroke> w = typeablePrefix(word, wordWhole);
    std::vector<tKanaStroke> e = typeablePrefix(entry, entryWhole);
    // No guide when the entry is off the word's strokes or has used them all. The size test also
    // keeps the index below in range.
    if (!entryWhole || !isPrefix(e, w) || e.size() == w.size()) return "";
    // The strokes typed so far index the next one: for が with か entered, that is stroke 1, the ゛
    // key, named "@ (US [)".
    return KanaKeyName(w[e.size()]);
}
