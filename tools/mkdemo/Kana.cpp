/*
 * Cuts a UTF-8 kana text into spoken units in one left-to-right pass, looking at most one
 * character ahead. Anything that is not kana is kept as a mark, so no character is dropped, and an
 * empty text gives an empty list.
 */
#include "tools/mkdemo/Kana.h"
#include "game/typing/modKANA.h"
#include "game/typing/modROMAJI.h"
#include "platform/Strings.h"
#include <string_view>

std::vector<KanaUnit> SplitKana(const std::string& utf8) {
    std::u32string s = ToU32(utf8);
    // Folded first, so the comparisons below need only the hiragana forms.
    for (char32_t& c : s) c = ToHiragana(c);
    std::vector<KanaUnit> out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c == U'っ') {
            out.push_back({KanaUnit::SmallTsu, "xtu"});
        } else if (c == U'ん') {
            out.push_back({KanaUnit::Nasal, "n"});
        } else if (c == U'ー') {
            out.push_back({KanaUnit::Long, "-"});
        } else if (!IsHiragana(c)) {
            out.push_back({KanaUnit::Mark, Chr(c)});
        } else {
            // A kana and the small one after it are one syllable when the romaji table
            // spells them together ("しゃ" is "sha", not "shixya").
            if (i + 1 < s.size() && std::u32string_view(U"ぁぃぅぇぉゃゅょゎ").find(s[i + 1]) !=
                                        std::u32string_view::npos) {
                std::string pair = KanaToRomaji(FromU32(s.substr(i, 2)));
                // An x or l after the first letter means the small kana was spelled on its own:
                // "shixya" has its x at index 3, so し stays alone and the small kana becomes the
                // next unit.
                if (pair.find_first_of("xl", 1) == std::string::npos) {
                    out.push_back({KanaUnit::Syllable, pair});
                    // Steps over the small kana already used in the pair.
                    ++i;
                    continue;
                }
            }
            out.push_back({KanaUnit::Syllable, KanaToRomaji(Chr(c))});
        }
    }
    return out;
}
