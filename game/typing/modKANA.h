// Kana characters: which characters are kana, their two scripts, and the IME's keys for the
// symbols a word may hold. Shared by the romaji entry, the demo generator and the tests.
#pragma once
#include <string>

// Hiragana letters ぁ..ゖ (small ka and ke included).
bool IsHiragana(char32_t c);
// Katakana letters ァ..ヺ.
bool IsKatakana(char32_t c);
// A kana letter of either script (not ー, not ・).
bool IsKana(char32_t c);
// Katakana ァ..ヶ as hiragana; every other character as it is.
char32_t ToHiragana(char32_t c);
// Hiragana ぁ..ゖ as katakana; every other character as it is.
char32_t ToKatakana(char32_t c);
// The same kana in either script, or the same character.
bool SameKana(char32_t a, char32_t b);
// How many characters at the start of a are the same kana as those of b.
size_t SameKanaPrefix(const std::u32string& a, const std::u32string& b);
// True when the text is not empty and every character is a kana letter or ー.
bool IsKanaOnly(const std::string& utf8);
// True when the text holds a katakana letter.
bool IsKatakanaWord(const std::string& utf8);
// True when the text holds a kana letter.
bool HasKana(const std::string& utf8);
// The key a player presses for a character of a word that is not kana: the half-width form
// of a full-width letter, digit or sign, "/" for ・, "~" for 〜, "." for 。 ...; 0 when the
// character has no key of its own (it is then typed as itself).
char32_t KeyForSymbol(char32_t c);
