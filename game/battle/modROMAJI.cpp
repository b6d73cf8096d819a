/*
 * Turns romaji in the entry box into kana by converting the whole text afresh on a change.
 * RomajiToKana cuts the text into runs of letters, convertRun replaces finished syllables and
 * leaves an unfinished tail as letters, and KanaEntryChange fits the kana to a shown word's script
 * and writes them back. Progress lives in the box's half-converted text, so kana already made must
 * pass through. CommitKanaEntry settles a final n, which otherwise waits for more letters.
 */
#include "game/battle/modROMAJI.h"
#include "game/core/frmMAIN.h"
#include "platform/Strings.h"
#include <map>

namespace {

// Keys are lower case and at most four letters long, the limit convertRun searches to. A bare "n"
// must stay out: it would match at once, and "na" typed key by key would become んあ.
const std::map<std::string, std::string>& romajiTable() {
    static const std::map<std::string, std::string> table = {
        {"a", "あ"},     {"i", "い"},     {"u", "う"},     {"e", "え"},     {"o", "お"},
        {"ka", "か"},    {"ki", "き"},    {"ku", "く"},    {"ke", "け"},    {"ko", "こ"},
        {"ca", "か"},    {"cu", "く"},    {"co", "こ"},    {"ga", "が"},    {"gi", "ぎ"},
        {"gu", "ぐ"},    {"ge", "げ"},    {"go", "ご"},    {"sa", "さ"},    {"si", "し"},
        {"shi", "し"},   {"su", "す"},    {"se", "せ"},    {"so", "そ"},    {"za", "ざ"},
        {"zi", "じ"},    {"ji", "じ"},    {"zu", "ず"},    {"ze", "ぜ"},    {"zo", "ぞ"},
        {"ta", "た"},    {"ti", "ち"},    {"chi", "ち"},   {"tu", "つ"},    {"tsu", "つ"},
        {"te", "て"},    {"to", "と"},    {"da", "だ"},    {"di", "ぢ"},    {"du", "づ"},
        {"de", "で"},    {"do", "ど"},    {"na", "な"},    {"ni", "に"},    {"nu", "ぬ"},
        {"ne", "ね"},    {"no", "の"},    {"nn", "ん"},    {"n'", "ん"},    {"ha", "は"},
        {"hi", "ひ"},    {"hu", "ふ"},    {"fu", "ふ"},    {"he", "へ"},    {"ho", "ほ"},
        {"ba", "ば"},    {"bi", "び"},    {"bu", "ぶ"},    {"be", "べ"},    {"bo", "ぼ"},
        {"pa", "ぱ"},    {"pi", "ぴ"},    {"pu", "ぷ"},    {"pe", "ぺ"},    {"po", "ぽ"},
        {"ma", "ま"},    {"mi", "み"},    {"mu", "む"},    {"me", "め"},    {"mo", "も"},
        {"ya", "や"},    {"yu", "ゆ"},    {"yo", "よ"},    {"ra", "ら"},    {"ri", "り"},
        {"ru", "る"},    {"re", "れ"},    {"ro", "ろ"},    {"wa", "わ"},    {"wo", "を"},
        {"kya", "きゃ"}, {"kyu", "きゅ"}, {"kyo", "きょ"}, {"gya", "ぎゃ"}, {"gyu", "ぎゅ"},
        {"gyo", "ぎょ"}, {"sha", "しゃ"}, {"shu", "しゅ"}, {"sho", "しょ"}, {"she", "しぇ"},
        {"sya", "しゃ"}, {"syu", "しゅ"}, {"syo", "しょ"}, {"ja", "じゃ"},  {"ju", "じゅ"},
        {"jo", "じょ"},  {"je", "じぇ"},  {"jya", "じゃ"}, {"jyu", "じゅ"}, {"jyo", "じょ"},
        {"zya", "じゃ"}, {"zyu", "じゅ"}, {"zyo", "じょ"}, {"cha", "ちゃ"}, {"chu", "ちゅ"},
        {"cho", "ちょ"}, {"che", "ちぇ"}, {"tya", "ちゃ"}, {"tyu", "ちゅ"}, {"tyo", "ちょ"},
        {"cya", "ちゃ"}, {"cyu", "ちゅ"}, {"cyo", "ちょ"}, {"dya", "ぢゃ"}, {"dyu", "ぢゅ"},
        {"dyo", "ぢょ"}, {"nya", "にゃ"}, {"nyu", "にゅ"}, {"nyo", "にょ"}, {"hya", "ひゃ"},
        {"hyu", "ひゅ"}, {"hyo", "ひょ"}, {"bya", "びゃ"}, {"byu", "びゅ"}, {"byo", "びょ"},
        {"pya", "ぴゃ"}, {"pyu", "ぴゅ"}, {"pyo", "ぴょ"}, {"mya", "みゃ"}, {"myu", "みゅ"},
        {"myo", "みょ"}, {"rya", "りゃ"}, {"ryu", "りゅ"}, {"ryo", "りょ"}, {"fa", "ふぁ"},
        {"fi", "ふぃ"},  {"fe", "ふぇ"},  {"fo", "ふぉ"},  {"fyu", "ふゅ"}, {"va", "ゔぁ"},
        {"vi", "ゔぃ"},  {"vu", "ゔ"},    {"ve", "ゔぇ"},  {"vo", "ゔぉ"},  {"thi", "てぃ"},
        {"thu", "てゅ"}, {"dhi", "でぃ"}, {"dhu", "でゅ"}, {"twu", "とぅ"}, {"dwu", "どぅ"},
        {"tsa", "つぁ"}, {"tsi", "つぃ"}, {"tse", "つぇ"}, {"tso", "つぉ"}, {"wi", "うぃ"},
        {"we", "うぇ"},  {"who", "うぉ"}, {"ye", "いぇ"},  {"kwa", "くぁ"}, {"gwa", "ぐぁ"},
        {"xa", "ぁ"},    {"xi", "ぃ"},    {"xu", "ぅ"},    {"xe", "ぇ"},    {"xo", "ぉ"},
        {"la", "ぁ"},    {"li", "ぃ"},    {"lu", "ぅ"},    {"le", "ぇ"},    {"lo", "ぉ"},
        {"xya", "ゃ"},   {"xyu", "ゅ"},   {"xyo", "ょ"},   {"lya", "ゃ"},   {"lyu", "ゅ"},
        {"lyo", "ょ"},   {"xtu", "っ"},   {"xtsu", "っ"},  {"ltu", "っ"},   {"ltsu", "っ"},
        {"xwa", "ゎ"},   {"lwa", "ゎ"},
    };
    return table;
}

// True when s can still grow into a romaji syllable.
bool isRomajiStart(const std::string& s) {
    // Keys sharing a prefix sit together in the sorted map and lower_bound lands on the first:
    // "ky" finds "kya"; "kx" lands there too but fails the comparison.
    auto it = romajiTable().lower_bound(s);
    return it != romajiTable().end() && it->first.compare(0, s.size(), s) == 0;
}

bool isVowel(char c) {
    return std::string("aiueo").find(c) != std::string::npos;
}

// One run of letters (lower case) as kana; what may still become a syllable stays as letters.
std::string convertRun(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        bool matched = false;
        for (size_t len = std::min<size_t>(4, s.size() - i); len >= 1 && !matched; --len) {
            auto it = romajiTable().find(s.substr(i, len));
            if (it != romajiTable().end()) {
                out += it->second;
                i += len;
                matched = true;
            }
        }
        if (matched) continue;
        char c = s[i];
        char next = i + 1 < s.size() ? s[i + 1] : 0;
        // y is excepted because "ny" may still grow into にゃ; "nn" and "n'" were already taken by
        // the table. "kanpa" passes here at its n and gives かんぱ.
        if (c == 'n' && next && !isVowel(next) && next != 'y' && next != 'n' && next != '\'') {
            out += "ん"; // n before another consonant
        } else if (next && c == next && c != 'n' && !isVowel(c) && c != '\'') {
            out += "っ"; // a doubled consonant
        } else if (c == 't' && s.compare(i + 1, 2, "ch") == 0) {
            out += "っ"; // "tch"
        } else if (isRomajiStart(s.substr(i))) {
            // The whole rest is the start of one syllable, so nothing behind it needs converting;
            // it is read again once another letter has joined it.
            return out + s.substr(i); // still being typed
        } else {
            out += c;
        }
        // One letter is used up, not the pair: in "kitte" the first t gives っ and the second still
        // starts "te", for きって.
        ++i;
    }
    return out;
}

bool isRunChar(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'\'';
}

char32_t toHiragana(char32_t c) {
    // Katakana lie 0x60 above their hiragana: カ 0x30AB becomes か 0x304B. Others, ー among them,
    // come back unchanged.
    return c >= 0x30A1 && c <= 0x30F6 ? c - 0x60 : c;
}

bool isKanaOnly(const std::u32string& s) {
    for (char32_t c : s)
        if (!((c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == U'ー'))
            return false;
    // An empty word is not kana, so the entry is then left as typed.
    return !s.empty();
}

// When the kana at the start of `text` spell the beginning of `word` in either script,
// rewrites them as the word writes them and returns true.
bool takeScriptOf(std::u32string& text, const std::u32string& word) {
    // Counts what stands before the first letter; the unfinished tail is not compared. With no
    // kana yet, the text counts as matching and stays unchanged.
    size_t kana = 0;
    while (kana < text.size() && !isRunChar(text[kana])) ++kana;
    if (kana > word.size()) return false;
    for (size_t i = 0; i < kana; ++i)
        if (toHiragana(text[i]) != toHiragana(word[i])) return false;
    // One character replaces one, so pending letters keep their place: かーd against カード becomes
    // カーd.
    std::copy(word.begin(), word.begin() + long(kana), text.begin());
    return true;
}

} // namespace

std::string RomajiToKana(const std::string& text) {
    std::u32string s = ToU32(text);
    std::string out, run;
    for (char32_t c : s) {
        if (isRunChar(c)) {
            run += char(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
            continue;
        }
        // Any other character ends the run, so letters on either side of it never join into one
        // syllable.
        out += convertRun(run);
        run.clear();
        out += c == U'-' ? std::string("ー") : Chr(c);
    }
    return out + convertRun(run);
}

void KanaEntryChange() {
    // Keeps SetText below from starting a second conversion inside this one through the change
    // handler.
    static bool busy = false;
    if (busy || !frmMAIN) return;
    tFrmMAIN& m = *frmMAIN;
    std::u32string own = ToU32(m.lblEXNAME(0).Caption());
    if (!isKanaOnly(own)) return;
    std::string before = m.txtINPUT(0).Text();
    std::u32string text = ToU32(RomajiToKana(before));
    // A start that fits both words takes the first label's script. The choice is made anew on each
    // change, so it can move to the second word later; if neither fits, the converted text stands.
    if (!takeScriptOf(text, own)) takeScriptOf(text, ToU32(m.lblEXNAME(1).Caption()));
    std::string after = FromU32(text);
    if (after == before) return;
    busy = true;
    m.txtINPUT(0).SetText(after);
    busy = false;
}

void CommitKanaEntry() {
    tFrmMAIN& m = *frmMAIN;
    std::string text = m.txtINPUT(0).Text();
    if (!isKanaOnly(ToU32(m.lblEXNAME(0).Caption())) || Right(text, 1) != "n") return;
    // The n was pending because な or にゃ could still follow. The call after it gives the new ん the
    // word's script: ホn becomes ホん, then ホン.
    m.txtINPUT(0).SetText(Left(text, long(Len(text)) - 1) + "ん");
    KanaEntryChange();
}
