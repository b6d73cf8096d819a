// The word files of the TEXT folder. Their words live as plain text in tools/mkdemo/words/
// (one file per theme: the theme title on the first line, then one word a line, "#" lines
// are comments), built into the generator by CMake. A theme's words are ordered by the
// keys they take, so that each fifth of the file, one level of the game, is longer than
// the one before; each word goes with the computer's base time per character.
#pragma once
#include <string>
#include <vector>

class DemoWriter;

struct WordFile {
    std::string file;               // name in TEXT
    std::string title;              // theme title, shown in the battle
    std::vector<std::string> words; // in file order: level 1 first
};

// One theme's text as it stands in the words folder; written by CMake (WordSources.cpp).
struct WordSource {
    const char* name; // the file name without ".txt", upper case: the name in TEXT
    const char* text; // UTF-8
};
const std::vector<WordSource>& WordSources();

// The themes, read from their sources. Throws std::runtime_error naming the theme when a
// word is not plain kana, repeats, or the count does not fill five equal levels.
const std::vector<WordFile>& WordFiles();
// Parses one theme's source text.
WordFile ParseWordSource(const std::string& name, const std::string& text);
// Seconds per character that make the computer of a NORMAL first stage about as fast as
// a player who types romaji at a steady four keys a second, confirms the kana with Enter
// (converting katakana first) and sends the word with Enter.
double BaseTime(const std::string& word);
void WriteWordFiles(DemoWriter& out);
