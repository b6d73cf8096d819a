// The word files of the TEXT folder: a theme title, then 50 words with the computer's
// base time per character, ten words per level from short everyday words to long ones.
#pragma once
#include <string>
#include <vector>

class DemoWriter;

struct WordFile {
    std::string file;  // name in TEXT
    std::string title; // theme title, shown in the battle
    std::vector<std::string> words;
};

const std::vector<WordFile>& WordFiles();
// Seconds per character that make the computer of a NORMAL first stage about as fast as
// a player who types romaji at a steady four keys a second, confirms the kana with Enter
// (converting katakana first) and sends the word with Enter.
double BaseTime(const std::string& word);
void WriteWordFiles(DemoWriter& out);
