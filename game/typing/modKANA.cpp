/*
 * Classifies kana by code point ranges and converts between the scripts by the fixed distance of
 * 0x60 between them. The comparisons and text tests build on these ranges, and KeyForSymbol maps
 * other symbols to keys.
 */
#include "game/typing/modKANA.h"
#include "platform/Strings.h"

bool IsHiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x3096;
}

bool IsKatakana(char32_t c) {
    return c >= 0x30A1 && c <= 0x30FA;
}

bool IsKana(char32_t c) {
    return IsHiragana(c) || IsKatakana(c);
}

char32_t ToHiragana(char32_t c) {
    // Stops at ヶ, short of the range of IsKatakana, because ヷ..ヺ have no single hiragana letter
    // 0x60 below. カ (0x30AB) becomes か (0x304B).
    return c >= 0x30A1 && c <= 0x30F6 ? c - 0x60 : c;
}

char32_t ToKatakana(char32_t c) {
    return IsHiragana(c) ? c + 0x60 : c;
}

bool SameKana(char32_t a, char32_t b) {
    return a == b || (IsKana(a) && IsKana(b) && ToHiragana(a) == ToHiragana(b));
}

size_t SameKanaPrefix(const std::u32string& a, const std::u32string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && SameKana(a[i], b[i])) ++i;
    return i;
}

bool IsKanaOnly(const std::string& utf8) {
    // ー alone passes too.
    for (char32_t c : ToU32(utf8))
        if (!IsKana(c) && c != U'ー') return false;
    return !utf8.empty();
}

bool IsKatakanaWord(const std::string& utf8) {
    for (char32_t c : ToU32(utf8))
        if (IsKatakana(c)) return true;
    return false;
}

bool HasKana(const std::string& utf8) {
    for (char32_t c : ToU32(utf8))
        if (IsKana(c)) return true;
    return false;
}

char32_t KeyForSymbol(char32_t c) {
    // Ａ (0xFF21) becomes A (0x41). ￥ lies outside this range and needs its own case below.
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21; // full-width ASCII
    switch (c) {
    case U'　': return U' ';
    case U'・': return U'/';
    case U'〜': return U'~';
    case U'。': return U'.';
    case U'、': return U',';
    case U'「': return U'[';
    case U'」': return U']';
    case U'￥': return U'\\';
    default: return 0;
    }
}
