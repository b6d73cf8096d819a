/*
 * Turns the theme sources into checked, sorted word lists and writes each as a title line followed
 * by "word,time" lines. WriteWordFiles takes the lists from WordFiles, which has ParseWordSource
 * build them once, and the times from BaseTime. The key count from KanaToRomaji is behind both the
 * order and the times.
 */
#include "tools/mkdemo/WordFiles.h"
#include "game/typing/modKANA.h"
#include "game/typing/modROMAJI.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

size_t keys(const std::string& word) {
    return KanaToRomaji(word).size();
}

} // namespace

WordFile ParseWordSource(const std::string& name, const std::string& text) {
    WordFile f{name + ".TXT", "", {}};
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("words/" + name + ".txt: " + why);
    };
    std::set<std::string> seen;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // The first line that is neither blank nor a comment becomes the title, and it is not held
        // to kana.
        if (f.title.empty()) {
            f.title = line;
            continue;
        }
        if (!IsKanaOnly(line) || KanaToRomaji(line).empty()) fail("not a kana word: " + line);
        if (!seen.insert(line).second) fail("word twice: " + line);
        f.words.push_back(line);
    }
    // Zero is a multiple of five, so an empty list needs its own test.
    if (f.words.empty() || f.words.size() % 5 != 0)
        fail(std::to_string(f.words.size()) + " words do not make five equal levels");
    // Stable, so words with equal key counts keep their source order.
    std::stable_sort(f.words.begin(), f.words.end(),
                     [](const std::string& a, const std::string& b) { return keys(a) < keys(b); });
    return f;
}

const std::vector<WordFile>& WordFiles() {
    // Parsed at the first call; if a theme throws, nothing is kept and the next call tries again.
    static const std::vector<WordFile> files = [] {
        std::vector<WordFile> all;
        for (const WordSource& s : WordSources()) all.push_back(ParseWordSource(s.name, s.text));
        return all;
    }();
    return files;
}

double BaseTime(const std::string& word) {
    const double keysPerSecond = 4.0, reading = 0.6;
    // Six keys over three characters, not katakana: (6 + 2) / 4 + 0.6 = 2.6 seconds, divided by 3
    // and rounded to 0.87.
    double keys = double(KanaToRomaji(word).size()) + 2 + (IsKatakanaWord(word) ? 1 : 0);
    double t = (keys / keysPerSecond + reading) / double(Len(word));
    return std::round(t * 100) / 100;
}

void WriteWordFiles(DemoWriter& out) {
    for (const WordFile& f : WordFiles()) {
        std::vector<std::string> lines{f.title};
        for (const std::string& w : f.words) {
            char t[16];
            std::snprintf(t, sizeof t, "%.2f", BaseTime(w));
            lines.push_back(w + "," + t);
        }
        out.Text("TEXT/" + f.file, lines);
    }
}
