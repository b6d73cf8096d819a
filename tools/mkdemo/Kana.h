// Kana as typed and as spoken: the romaji a player types for a word, the number of
// keys that takes, and the syllables (morae) the voice synthesiser pronounces.
#pragma once
#include <string>
#include <vector>

// One unit of a kana text.
struct KanaUnit {
    enum Kind { Syllable, SmallTsu, Nasal, Long, Mark } kind = Syllable;
    std::string romaji; // Syllable: "ka", "sha", "tsu"; Mark: the punctuation itself
};

std::vector<KanaUnit> SplitKana(const std::string& utf8);
// Hepburn romaji as a player types it: "っ" doubles the next consonant, "ん" is "nn"
// before a vowel, "y", "n" or the end, "ー" is "-".
std::string ToRomaji(const std::string& utf8);
// Number of kana characters (small ones count: the computer types them one by one).
int KanaLength(const std::string& utf8);
bool IsKatakanaWord(const std::string& utf8);
// True when every character is hiragana, katakana or the long-vowel mark.
bool IsKanaOnly(const std::string& utf8);
