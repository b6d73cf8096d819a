// Kana as spoken: the syllables (morae) the voice synthesiser pronounces. Which characters
// are kana and how they are typed come from the game's kana and romaji modules.
#pragma once
#include <string>
#include <vector>

// One unit of a kana text.
struct KanaUnit {
    enum Kind { Syllable, SmallTsu, Nasal, Long, Mark } kind = Syllable;
    std::string romaji; // Syllable: "ka", "sha", "tsu"; Mark: the punctuation itself
};

std::vector<KanaUnit> SplitKana(const std::string& utf8);
