#include "game/typing/modROMAJI.h"
#include "game/typing/modKANA.h"
#include "platform/Strings.h"
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// The letter rules of the romaji table of the Microsoft IME, the table most players learned
// on; where other input methods add spellings that do not clash with it (kwi, t'i, d'u,
// t'yu ...), they are here too. Where tables differ: wi/we give うぃ/うぇ (ゐ/ゑ are
// wyi/wye), wu and whu give う, qu gives く, ci/ce give し/せ, xka/xke give the small ka/ke,
// and "tch" doubles as in Hepburn's "matcha". Each kana's first spelling here is the one the
// guide shows until the person picks another. Doubled consonants and "-" follow the table.
// clang-format off
const char* const SPELLINGS[][2] = {
    // vowels
    {"a", "あ"}, {"i", "い"}, {"yi", "い"}, {"u", "う"}, {"wu", "う"}, {"whu", "う"}, {"e", "え"},
    {"o", "お"}, {"ye", "いぇ"},
    // k, g
    {"ka", "か"}, {"ca", "か"}, {"ki", "き"}, {"ku", "く"}, {"cu", "く"}, {"qu", "く"}, {"ke", "け"},
    {"ko", "こ"}, {"co", "こ"}, {"kya", "きゃ"}, {"kyi", "きぃ"}, {"kyu", "きゅ"}, {"kye", "きぇ"},
    {"kyo", "きょ"}, {"qa", "くぁ"}, {"kwa", "くぁ"}, {"qwa", "くぁ"}, {"qi", "くぃ"}, {"kwi", "くぃ"},
    {"qwi", "くぃ"}, {"qyi", "くぃ"}, {"kwu", "くぅ"}, {"qwu", "くぅ"}, {"qe", "くぇ"}, {"kwe", "くぇ"},
    {"qwe", "くぇ"}, {"qye", "くぇ"}, {"qo", "くぉ"}, {"kwo", "くぉ"}, {"qwo", "くぉ"}, {"qya", "くゃ"},
    {"qyu", "くゅ"}, {"qyo", "くょ"}, {"ga", "が"}, {"gi", "ぎ"}, {"gu", "ぐ"}, {"ge", "げ"},
    {"go", "ご"}, {"gya", "ぎゃ"}, {"gyi", "ぎぃ"}, {"gyu", "ぎゅ"}, {"gye", "ぎぇ"}, {"gyo", "ぎょ"},
    {"gwa", "ぐぁ"}, {"gwi", "ぐぃ"}, {"gwu", "ぐぅ"}, {"gwe", "ぐぇ"}, {"gwo", "ぐぉ"},
    // s, z, j
    {"sa", "さ"}, {"shi", "し"}, {"si", "し"}, {"ci", "し"}, {"su", "す"}, {"se", "せ"}, {"ce", "せ"},
    {"so", "そ"}, {"sha", "しゃ"}, {"sya", "しゃ"}, {"syi", "しぃ"}, {"shu", "しゅ"}, {"syu", "しゅ"},
    {"she", "しぇ"}, {"sye", "しぇ"}, {"sho", "しょ"}, {"syo", "しょ"}, {"swa", "すぁ"}, {"swi", "すぃ"},
    {"swu", "すぅ"}, {"swe", "すぇ"}, {"swo", "すぉ"}, {"za", "ざ"}, {"ji", "じ"}, {"zi", "じ"},
    {"zu", "ず"}, {"ze", "ぜ"}, {"zo", "ぞ"}, {"ja", "じゃ"}, {"jya", "じゃ"}, {"zya", "じゃ"},
    {"jyi", "じぃ"}, {"zyi", "じぃ"}, {"ju", "じゅ"}, {"jyu", "じゅ"}, {"zyu", "じゅ"}, {"je", "じぇ"},
    {"jye", "じぇ"}, {"zye", "じぇ"}, {"jo", "じょ"}, {"jyo", "じょ"}, {"zyo", "じょ"},
    // t, d
    {"ta", "た"}, {"chi", "ち"}, {"ti", "ち"}, {"tsu", "つ"}, {"tu", "つ"}, {"te", "て"},
    {"to", "と"}, {"cha", "ちゃ"}, {"tya", "ちゃ"}, {"cya", "ちゃ"}, {"tyi", "ちぃ"}, {"cyi", "ちぃ"},
    {"chu", "ちゅ"}, {"tyu", "ちゅ"}, {"cyu", "ちゅ"}, {"che", "ちぇ"}, {"tye", "ちぇ"}, {"cye", "ちぇ"},
    {"cho", "ちょ"}, {"tyo", "ちょ"}, {"cyo", "ちょ"}, {"tsa", "つぁ"}, {"tsi", "つぃ"}, {"tse", "つぇ"},
    {"tso", "つぉ"}, {"tha", "てゃ"}, {"thi", "てぃ"}, {"t'i", "てぃ"}, {"thu", "てゅ"}, {"t'yu", "てゅ"},
    {"the", "てぇ"}, {"tho", "てょ"}, {"twa", "とぁ"}, {"twi", "とぃ"}, {"twu", "とぅ"}, {"t'u", "とぅ"},
    {"twe", "とぇ"}, {"two", "とぉ"}, {"da", "だ"}, {"di", "ぢ"}, {"du", "づ"}, {"de", "で"},
    {"do", "ど"}, {"dya", "ぢゃ"}, {"dyi", "ぢぃ"}, {"dyu", "ぢゅ"}, {"dye", "ぢぇ"}, {"dyo", "ぢょ"},
    {"dha", "でゃ"}, {"dhi", "でぃ"}, {"d'i", "でぃ"}, {"dhu", "でゅ"}, {"d'yu", "でゅ"}, {"dhe", "でぇ"},
    {"dho", "でょ"}, {"dwa", "どぁ"}, {"dwi", "どぃ"}, {"dwu", "どぅ"}, {"d'u", "どぅ"}, {"dwe", "どぇ"},
    {"dwo", "どぉ"},
    // n
    {"na", "な"}, {"ni", "に"}, {"nu", "ぬ"}, {"ne", "ね"}, {"no", "の"}, {"nya", "にゃ"},
    {"nyi", "にぃ"}, {"nyu", "にゅ"}, {"nye", "にぇ"}, {"nyo", "にょ"}, {"nn", "ん"}, {"n'", "ん"},
    {"xn", "ん"},
    // h, f, b, p
    {"ha", "は"}, {"hi", "ひ"}, {"fu", "ふ"}, {"hu", "ふ"}, {"he", "へ"}, {"ho", "ほ"},
    {"hya", "ひゃ"}, {"hyi", "ひぃ"}, {"hyu", "ひゅ"}, {"hye", "ひぇ"}, {"hyo", "ひょ"}, {"fa", "ふぁ"},
    {"hwa", "ふぁ"}, {"fwa", "ふぁ"}, {"fi", "ふぃ"}, {"hwi", "ふぃ"}, {"fwi", "ふぃ"}, {"fyi", "ふぃ"},
    {"fwu", "ふぅ"}, {"fe", "ふぇ"}, {"hwe", "ふぇ"}, {"fwe", "ふぇ"}, {"fye", "ふぇ"}, {"fo", "ふぉ"},
    {"hwo", "ふぉ"}, {"fwo", "ふぉ"}, {"fya", "ふゃ"}, {"fyu", "ふゅ"}, {"hwyu", "ふゅ"}, {"fyo", "ふょ"},
    {"ba", "ば"}, {"bi", "び"}, {"bu", "ぶ"}, {"be", "べ"}, {"bo", "ぼ"}, {"bya", "びゃ"},
    {"byi", "びぃ"}, {"byu", "びゅ"}, {"bye", "びぇ"}, {"byo", "びょ"}, {"pa", "ぱ"}, {"pi", "ぴ"},
    {"pu", "ぷ"}, {"pe", "ぺ"}, {"po", "ぽ"}, {"pya", "ぴゃ"}, {"pyi", "ぴぃ"}, {"pyu", "ぴゅ"},
    {"pye", "ぴぇ"}, {"pyo", "ぴょ"},
    // m, y, r
    {"ma", "ま"}, {"mi", "み"}, {"mu", "む"}, {"me", "め"}, {"mo", "も"}, {"mya", "みゃ"},
    {"myi", "みぃ"}, {"myu", "みゅ"}, {"mye", "みぇ"}, {"myo", "みょ"}, {"ya", "や"}, {"yu", "ゆ"},
    {"yo", "よ"}, {"ra", "ら"}, {"ri", "り"}, {"ru", "る"}, {"re", "れ"}, {"ro", "ろ"},
    {"rya", "りゃ"}, {"ryi", "りぃ"}, {"ryu", "りゅ"}, {"rye", "りぇ"}, {"ryo", "りょ"},
    // w, v
    {"wa", "わ"}, {"wo", "を"}, {"wi", "うぃ"}, {"whi", "うぃ"}, {"we", "うぇ"}, {"whe", "うぇ"},
    {"wha", "うぁ"}, {"who", "うぉ"}, {"wyi", "ゐ"}, {"wye", "ゑ"}, {"vu", "ゔ"}, {"va", "ゔぁ"},
    {"vi", "ゔぃ"}, {"vyi", "ゔぃ"}, {"ve", "ゔぇ"}, {"vye", "ゔぇ"}, {"vo", "ゔぉ"}, {"vya", "ゔゃ"},
    {"vyu", "ゔゅ"}, {"vyo", "ゔょ"},
    // small kana
    {"xa", "ぁ"}, {"la", "ぁ"}, {"xi", "ぃ"}, {"li", "ぃ"}, {"xyi", "ぃ"}, {"lyi", "ぃ"},
    {"xu", "ぅ"}, {"lu", "ぅ"}, {"xe", "ぇ"}, {"le", "ぇ"}, {"xye", "ぇ"}, {"lye", "ぇ"},
    {"xo", "ぉ"}, {"lo", "ぉ"}, {"xya", "ゃ"}, {"lya", "ゃ"}, {"xyu", "ゅ"}, {"lyu", "ゅ"},
    {"xyo", "ょ"}, {"lyo", "ょ"}, {"xtu", "っ"}, {"ltu", "っ"}, {"xtsu", "っ"}, {"ltsu", "っ"},
    {"xwa", "ゎ"}, {"lwa", "ゎ"}, {"xka", "ゕ"}, {"lka", "ゕ"}, {"xke", "ゖ"}, {"lke", "ゖ"},
};
// clang-format on

// Consonants that give っ when doubled; n is not one ("nn" is ん).
constexpr std::string_view DOUBLING = "bcdfghjklmpqrstvwxyz";

struct Tables {
    std::vector<tRomajiRule> rules; // sorted by romaji
    // Spellings of each kana (hiragana, one or two characters), in the guide's order.
    std::unordered_map<std::u32string, std::vector<std::string>> spell;
};

const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        for (const auto& s : SPELLINGS) {
            t.rules.push_back({s[0], s[1], ""});
            t.spell[ToU32(s[1])].push_back(s[0]);
        }
        for (char c : DOUBLING) t.rules.push_back({std::string(2, c), "っ", std::string(1, c)});
        t.rules.push_back({"tch", "っ", "ch"});
        std::sort(t.rules.begin(), t.rules.end(),
                  [](const tRomajiRule& a, const tRomajiRule& b) { return a.sRomaji < b.sRomaji; });
        return t;
    }();
    return t;
}

struct Lookup {
    const tRomajiRule* exact = nullptr;
    bool longer = false; // some rule starts with the text and is longer
};

Lookup lookup(std::string_view p) {
    const auto& rules = tables().rules;
    auto it =
        std::lower_bound(rules.begin(), rules.end(), p,
                         [](const tRomajiRule& r, std::string_view s) { return r.sRomaji < s; });
    Lookup l;
    if (it != rules.end() && it->sRomaji == p) l.exact = &*it++;
    l.longer = it != rules.end() && std::string_view(it->sRomaji).substr(0, p.size()) == p;
    return l;
}

bool isPending(char32_t c) {
    return (c >= U'a' && c <= U'z') || c == U'\'';
}

bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'\'';
}

bool allPending(const std::u32string& s, size_t from) {
    return std::all_of(s.begin() + long(from), s.end(), isPending);
}

struct Words {
    std::u32string own, other;
    const std::u32string* list[2];
};

// Where the committed text ends and the pending letters begin: after what spells a word,
// when the rest is letters; else before the trailing letters.
size_t committedLen(const std::u32string& text, const Words& w) {
    for (const std::u32string* t : w.list) {
        size_t c = SameKanaPrefix(text, *t);
        if (!t->empty() && allPending(text, c)) return c;
    }
    size_t c = text.size();
    while (c > 0 && isPending(text[c - 1])) --c;
    return c;
}

// The character of a word that the key types there, when the word goes on with a character
// that is neither kana nor ー; 0 when it does not.
char32_t literalFor(const std::u32string& text, char32_t key, const Words& w) {
    for (const std::u32string* t : w.list) {
        if (SameKanaPrefix(text, *t) != text.size() || text.size() >= t->size()) continue;
        char32_t c = (*t)[text.size()];
        if (IsKana(c) || c == U'ー') continue;
        if (c == key || KeyForSymbol(c) == key) return c;
    }
    return 0;
}

void notePref(tRomajiPref* pref, const tRomajiRule& r) {
    if (!pref) return;
    if (!r.sNext.empty()) {
        pref->erase("っ"); // doubled again
    } else if (r.sRomaji == "nn") {
        pref->erase("ん");
    } else {
        (*pref)[r.sKana] = r.sRomaji;
    }
}

// Turns the pending letters p into kana at the end of out, longest rule first; what may
// still grow into a rule stays in p. `final`: nothing more comes (Enter, or a key that is
// not a letter): a pending "n" becomes ん.
void resolve(std::string& p, bool final, std::u32string& out, tRomajiPref* pref) {
    while (!p.empty()) {
        Lookup l = lookup(p);
        if (l.longer && !final) return;
        if (l.exact) {
            out += ToU32(l.exact->sKana);
            notePref(pref, *l.exact);
            p = l.exact->sNext;
            continue;
        }
        if (p[0] == 'n') { // n before what cannot continue it
            out += U'ん';
            if (pref) pref->erase("ん");
            p.erase(0, 1);
            continue;
        }
        if (l.longer) return;  // a beginning left as letters at the end
        out += char32_t(p[0]); // no rule begins so: the letter stays as typed
        p.erase(0, 1);
    }
}

void typeKey(std::u32string& text, char32_t key, const Words& w, tRomajiPref* pref) {
    if (key == char32_t(ROMAJI_BACKSPACE)) {
        if (!text.empty()) text.pop_back();
        return;
    }
    size_t c = committedLen(text, w);
    std::string p;
    for (size_t i = c; i < text.size(); ++i) p += char(text[i]);
    text.resize(c);
    if (isLetter(key)) {
        // A letter of the word itself, also right after a pending n ("ポケモンgo").
        std::u32string flushed = text;
        std::string rest = p;
        resolve(rest, true, flushed, nullptr);
        if (char32_t lit = rest.empty() ? literalFor(flushed, key, w) : 0) {
            resolve(p, true, text, pref);
            text += lit;
            return;
        }
        p += char(key >= U'A' && key <= U'Z' ? key - U'A' + U'a' : key);
        resolve(p, false, text, pref);
        text += ToU32(p);
        return;
    }
    resolve(p, true, text, pref);
    text += ToU32(p);
    if (key == char32_t(ROMAJI_ENTER)) return;
    if (char32_t lit = literalFor(text, key, w))
        text += lit;
    else
        text += key == U'-' ? U'ー' : key;
}

// The script of the word that the entry spells, kana by kana.
void applyScript(std::u32string& text, const Words& w) {
    const std::u32string* t = nullptr;
    size_t best = 0;
    for (const std::u32string* cand : w.list) {
        if (cand->empty()) continue;
        size_t n = SameKanaPrefix(text, *cand);
        if (!t || n > best) t = cand, best = n;
    }
    if (!t) return;
    char32_t ref = 0;
    for (char32_t c : *t)
        if (IsKana(c)) {
            ref = c;
            break;
        }
    for (size_t i = 0; i < text.size(); ++i) {
        if (i < t->size() && IsKana((*t)[i])) ref = (*t)[i];
        if (IsKana(text[i])) text[i] = IsKatakana(ref) ? ToKatakana(text[i]) : ToHiragana(text[i]);
    }
}

// The guide's spellings of the word from character i on, best first: each the romaji and
// the number of characters it types.
using Spelling = std::pair<std::string, size_t>;

void moveFirst(std::vector<Spelling>& v, size_t from, const std::string& s) {
    auto it = std::find_if(v.begin() + long(from), v.end(),
                           [&](const Spelling& x) { return x.first == s; });
    if (it != v.end()) std::rotate(v.begin() + long(from), it, it + 1);
}

const std::string* prefFor(const tRomajiPref& pref, const std::u32string& kana) {
    auto it = pref.find(FromU32(kana));
    return it == pref.end() ? nullptr : &it->second;
}

std::vector<Spelling> spellings(const std::u32string& h, size_t i, const tRomajiPref& pref) {
    std::vector<Spelling> out;
    char32_t c = h[i];
    bool last = i + 1 == h.size();
    if (c == U'ー') return {{"-", 1}};
    if (!IsHiragana(c)) {
        char32_t k = KeyForSymbol(c);
        return {{FromU32(std::u32string(1, k ? k : c)), 1}};
    }
    if (c == U'っ' || c == U'ん') {
        const char* singles[2][4] = {{"xtu", "ltu", "xtsu", "ltsu"}, {"nn", "n'", "xn", nullptr}};
        const char* const* single = singles[c == U'ん'];
        if (!last) {
            for (const Spelling& s : spellings(h, i + 1, pref)) {
                char f = s.first[0];
                if (c == U'っ') {
                    if (DOUBLING.find(f) != std::string_view::npos)
                        out.push_back({f + s.first, s.second + 1});
                    if (s.first.compare(0, 2, "ch") == 0)
                        out.push_back({"t" + s.first, s.second + 1});
                } else if (std::string_view("aiueoyn'").find(f) == std::string_view::npos) {
                    out.push_back({"n" + s.first, s.second + 1});
                }
            }
        }
        for (int k = 0; k < 4 && single[k]; ++k) out.push_back({single[k], 1});
        if (c == U'ん' && last) out.push_back({"n", 1}); // Enter finishes it
        // A spelling of its own that the person used goes before the doubled forms.
        if (const std::string* p = prefFor(pref, std::u32string(1, c))) moveFirst(out, 0, *p);
        return out;
    }
    const auto& spell = tables().spell;
    if (!last) {
        std::u32string two = h.substr(i, 2);
        auto it = spell.find(two);
        if (it != spell.end()) {
            for (const std::string& s : it->second) out.push_back({s, 2});
            if (const std::string* p = prefFor(pref, two)) {
                moveFirst(out, 0, *p);
            } else if (const std::string* p1 = prefFor(pref, h.substr(i, 1))) {
                // A kana spelt "si" spells its small-ya form "sya".
                std::string stem = p1->substr(0, p1->size() - 1) + "y";
                for (const Spelling& s : out)
                    if (s.first.size() == stem.size() + 1 &&
                        s.first.compare(0, stem.size(), stem) == 0) {
                        moveFirst(out, 0, s.first);
                        break;
                    }
            }
        }
    }
    size_t ones = out.size();
    auto it = spell.find(h.substr(i, 1));
    if (it != spell.end())
        for (const std::string& s : it->second) out.push_back({s, 1});
    if (const std::string* p = prefFor(pref, h.substr(i, 1))) moveFirst(out, ones, *p);
    if (out.size() == ones) out.push_back({FromU32(h.substr(i, 1)), 1});
    return out;
}

} // namespace

const std::vector<tRomajiRule>& RomajiTable() {
    return tables().rules;
}

std::string ComposeKana(const std::string& before, const std::string& keys, const std::string& own,
                        const std::string& other, tRomajiPref* pref) {
    std::u32string text = ToU32(before);
    if (!HasKana(own) && !HasKana(other)) {
        for (char32_t k : ToU32(keys)) {
            if (k == char32_t(ROMAJI_BACKSPACE)) {
                if (!text.empty()) text.pop_back();
            } else if (k != char32_t(ROMAJI_ENTER)) {
                text += k;
            }
        }
        return FromU32(text);
    }
    Words w{ToU32(own), ToU32(other), {}};
    w.list[0] = &w.own;
    w.list[1] = &w.other;
    for (char32_t k : ToU32(keys)) typeKey(text, k, w, pref);
    applyScript(text, w);
    return FromU32(text);
}

std::string InWordScript(const std::string& text, const std::string& own,
                         const std::string& other) {
    Words w{ToU32(own), ToU32(other), {}};
    w.list[0] = &w.own;
    w.list[1] = &w.other;
    std::u32string t = ToU32(text);
    applyScript(t, w);
    return FromU32(t);
}

std::string RomajiGuide(const std::string& word, const std::string& entry,
                        const tRomajiPref& pref) {
    if (!HasKana(word)) return "";
    std::u32string w = ToU32(word), text = ToU32(entry), h = w;
    for (char32_t& c : h) c = ToHiragana(c);
    size_t i = SameKanaPrefix(text, w);
    if (!allPending(text, i)) return "";
    std::string p;
    for (size_t k = i; k < text.size(); ++k) p += char(text[k]);
    std::string out;
    while (i < h.size()) {
        std::vector<Spelling> cands = spellings(h, i, pref);
        const Spelling* s = &cands[0];
        if (!p.empty()) {
            s = nullptr;
            for (const Spelling& c : cands)
                if (c.first.compare(0, p.size(), p) == 0) {
                    s = &c;
                    break;
                }
            if (!s) return "";
        }
        out += s->first.substr(p.size());
        p.clear();
        i += s->second;
    }
    return p.empty() ? out : "";
}

std::string KanaToRomaji(const std::string& word, const tRomajiPref& pref) {
    return RomajiGuide(word, "", pref);
}
