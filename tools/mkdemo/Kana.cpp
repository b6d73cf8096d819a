#include "tools/mkdemo/Kana.h"
#include "platform/Strings.h"
#include <map>

namespace {

char32_t ToHiragana(char32_t c) {
    if (c >= 0x30A1 && c <= 0x30F6) return c - 0x60;
    return c;
}

const std::map<char32_t, std::string>& Table() {
    static const std::map<char32_t, std::string> t = [] {
        std::map<char32_t, std::string> m;
        const char* rows[][2] = {
            {"あ", "a"},  {"い", "i"},   {"う", "u"},   {"え", "e"},   {"お", "o"},
            {"か", "ka"}, {"き", "ki"},  {"く", "ku"},  {"け", "ke"},  {"こ", "ko"},
            {"が", "ga"}, {"ぎ", "gi"},  {"ぐ", "gu"},  {"げ", "ge"},  {"ご", "go"},
            {"さ", "sa"}, {"し", "shi"}, {"す", "su"},  {"せ", "se"},  {"そ", "so"},
            {"ざ", "za"}, {"じ", "ji"},  {"ず", "zu"},  {"ぜ", "ze"},  {"ぞ", "zo"},
            {"た", "ta"}, {"ち", "chi"}, {"つ", "tsu"}, {"て", "te"},  {"と", "to"},
            {"だ", "da"}, {"ぢ", "ji"},  {"づ", "zu"},  {"で", "de"},  {"ど", "do"},
            {"な", "na"}, {"に", "ni"},  {"ぬ", "nu"},  {"ね", "ne"},  {"の", "no"},
            {"は", "ha"}, {"ひ", "hi"},  {"ふ", "fu"},  {"へ", "he"},  {"ほ", "ho"},
            {"ば", "ba"}, {"び", "bi"},  {"ぶ", "bu"},  {"べ", "be"},  {"ぼ", "bo"},
            {"ぱ", "pa"}, {"ぴ", "pi"},  {"ぷ", "pu"},  {"ぺ", "pe"},  {"ぽ", "po"},
            {"ま", "ma"}, {"み", "mi"},  {"む", "mu"},  {"め", "me"},  {"も", "mo"},
            {"や", "ya"}, {"ゆ", "yu"},  {"よ", "yo"},  {"ら", "ra"},  {"り", "ri"},
            {"る", "ru"}, {"れ", "re"},  {"ろ", "ro"},  {"わ", "wa"},  {"を", "wo"},
            {"ゔ", "vu"}, {"ぁ", "xa"},  {"ぃ", "xi"},  {"ぅ", "xu"},  {"ぇ", "xe"},
            {"ぉ", "xo"}, {"ゃ", "xya"}, {"ゅ", "xyu"}, {"ょ", "xyo"}, {"ゎ", "xwa"},
        };
        for (auto& r : rows) m[AscW(r[0])] = r[1];
        return m;
    }();
    return t;
}

bool IsSmallY(char32_t c) {
    return c == U'ゃ' || c == U'ゅ' || c == U'ょ';
}
bool IsSmallVowel(char32_t c) {
    return c == U'ぁ' || c == U'ぃ' || c == U'ぅ' || c == U'ぇ' || c == U'ぉ';
}

// The consonant a syllable takes before a small ya/yu/yo or a small vowel.
std::string Blend(const std::string& base, char32_t small) {
    std::string stem = base.substr(0, base.size() - 1); // "shi" -> "sh", "ki" -> "k"
    if (IsSmallY(small)) {
        if (stem == "sh" || stem == "ch" || stem == "j") return stem;
        return stem + "y";
    }
    if (base == "fu") return "f";
    if (base == "te") return "th";
    if (base == "de") return "dh";
    if (base == "u") return "w";
    if (base == "vu") return "v";
    if (base == "tsu") return "ts";
    return stem;
}

char VowelOf(char32_t small) {
    switch (small) {
    case U'ゃ':
    case U'ぁ': return 'a';
    case U'ぃ': return 'i';
    case U'ゅ':
    case U'ぅ': return 'u';
    case U'ぇ': return 'e';
    default: return 'o';
    }
}

} // namespace

std::vector<KanaUnit> SplitKana(const std::string& utf8) {
    std::u32string s = ToU32(utf8);
    for (char32_t& c : s) c = ToHiragana(c);
    std::vector<KanaUnit> out;
    const auto& table = Table();
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c == U'っ') {
            out.push_back({KanaUnit::SmallTsu, "xtsu"});
            continue;
        }
        if (c == U'ん') {
            out.push_back({KanaUnit::Nasal, "n"});
            continue;
        }
        if (c == U'ー') {
            out.push_back({KanaUnit::Long, "-"});
            continue;
        }
        auto it = table.find(c);
        if (it == table.end()) {
            out.push_back({KanaUnit::Mark, Chr(c)});
            continue;
        }
        std::string r = it->second;
        if (i + 1 < s.size() && (IsSmallY(s[i + 1]) || IsSmallVowel(s[i + 1])) && r.size() >= 1 &&
            r[0] != 'x') {
            r = Blend(r, s[i + 1]) + VowelOf(s[i + 1]);
            ++i;
        }
        out.push_back({KanaUnit::Syllable, r});
    }
    return out;
}

std::string ToRomaji(const std::string& utf8) {
    std::vector<KanaUnit> units = SplitKana(utf8);
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const KanaUnit& u = units[i];
        const KanaUnit* next = i + 1 < units.size() ? &units[i + 1] : nullptr;
        switch (u.kind) {
        case KanaUnit::Syllable: out += u.romaji; break;
        case KanaUnit::Long: out += "-"; break;
        case KanaUnit::Mark: break;
        case KanaUnit::SmallTsu:
            if (next && next->kind == KanaUnit::Syllable &&
                std::string("aiueo").find(next->romaji[0]) == std::string::npos)
                out += next->romaji.substr(0, 1) == "c" ? "t" : next->romaji.substr(0, 1);
            else
                out += "xtsu";
            break;
        case KanaUnit::Nasal:
            if (!next || next->kind != KanaUnit::Syllable ||
                std::string("aiueoyn").find(next->romaji[0]) != std::string::npos)
                out += "nn";
            else
                out += "n";
            break;
        }
    }
    return out;
}

int KanaLength(const std::string& utf8) {
    return int(ToU32(utf8).size());
}

bool IsKatakanaWord(const std::string& utf8) {
    for (char32_t c : ToU32(utf8))
        if (c >= 0x30A1 && c <= 0x30F6) return true;
    return false;
}

bool IsKanaOnly(const std::string& utf8) {
    for (char32_t c : ToU32(utf8))
        if (!((c >= 0x3041 && c <= 0x3094) || (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FC))
            return false;
    return !utf8.empty();
}
