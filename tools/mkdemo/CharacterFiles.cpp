#include "tools/mkdemo/CharacterFiles.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/MusicList.h"
#include "tools/mkdemo/Personality.h"
#include "tools/mkdemo/Rng.h"
#include "tools/mkdemo/Scenery.h"
#include "tools/mkdemo/SpriteSheet.h"
#include "tools/mkdemo/Stories.h"
#include <algorithm>
#include <set>

namespace {

std::string Joined(const std::vector<int>& v, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count && i < v.size(); ++i)
        s += (i > from ? "," : "") + std::to_string(v[i]);
    return s;
}

// Numbers in rows of `perLine`, so that no line ends with a comma.
void Rows(std::vector<std::string>& out, const std::vector<int>& v, size_t perLine) {
    for (size_t i = 0; i < v.size(); i += perLine) out.push_back(Joined(v, i, perLine));
}

// Opponents ranked by one ability, strongest first, the character itself left out.
std::vector<int> RankedBy(const Character& self, int Character::*ability) {
    std::vector<int> v;
    for (const Character& o : Roster())
        if (o.no != self.no) v.push_back(o.no);
    std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
        return Roster()[size_t(a)].*ability > Roster()[size_t(b)].*ability;
    });
    return v;
}

} // namespace

std::vector<std::string> CourseLines(const Character& c) {
    Rng rng(500 + uint64_t(c.no));
    const int n = int(Roster().size());
    // The final is the champion's, as the stories tell (the champion's own lines, never
    // played, take another).
    const int champion = c.no == kStoryChampion ? 13 : kStoryChampion;
    // Distinct opponents for the first three stages: the wanted ones first, then random
    // fill-ins; never the stories' cast. Stages 5 and 6 are never fought.
    auto course = [&](std::vector<int> want) {
        std::set<int> used{c.no, champion};
        used.insert(std::begin(kStoryCast), std::end(kStoryCast));
        std::vector<int> stages;
        for (int w : want) {
            if (w >= 0 && used.count(w)) w = -2; // taken: draw a fixed one instead
            if (w == -2) {
                do w = rng.Int(0, n - 1);
                while (used.count(w));
            }
            if (w >= 0) used.insert(w);
            stages.push_back(w);
        }
        stages.insert(stages.end(), {champion, -1, -1});
        std::string s;
        for (int w : stages) s += w < 0 ? "??????" : ZeroPad(w, 2) + "????";
        return s;
    };
    const int R = -2, D = -1; // R: a fixed opponent chosen here; D: drawn by the game
    std::vector<int> power = RankedBy(c, &Character::pow), speed = RankedBy(c, &Character::dex),
                     magic = RankedBy(c, &Character::mag);
    std::vector<std::string> lines = {
        "BEGINNER," + course({R, R, R}),
        "RIVAL," + course({R, R, c.rival}),
        "FRIENDS," + course({D, D, D}),
        "POWER," + course({power[2], power[1], power[0]}),
        "SPEED," + course({speed[2], speed[1], speed[0]}),
        "MAGIC," + course({magic[2], magic[1], magic[0]}),
        "HOMETOWN," + course({R, D, R}),
        "CHAMPION," + course({R, R, R}),
        "RANDOM," + course({D, D, D}),
        "MASTER," + course({6, 20, R}),
        "DREAM," + course({R, D, R}),
        "LEGEND," + course({R, R, c.rival}),
    };
    return lines;
}

std::vector<std::string> CharacterFileLines(const Character& c) {
    const Speech& sp = SpeechOf(c.personality);
    std::vector<std::string> f;
    f.push_back("[名前]");
    f.push_back(c.name);
    f.push_back("[能力値]");
    f.push_back(std::to_string(c.pow) + "," + std::to_string(c.dex) + "," + std::to_string(c.mag));
    f.push_back("[背景]");
    f.push_back(BackgroundName(c));
    f.push_back("[ダメージ]");
    f.push_back(sp.damage);
    f.push_back("[対戦キャラ]");
    for (const std::string& line : CourseLines(c)) f.push_back(line);
    f.push_back("[ライバルバトル]");
    f.push_back(std::to_string(c.rival));
    f.push_back("[アルゴリズム]");
    f.push_back("normal");
    f.push_back("[ＢＧＭ]");
    f.push_back(std::to_string(ThemeMusic(c.no)));
    // Voice numbers: the nine voice files, then the same list again; entry 0 is the
    // voice of a lost battle.
    std::vector<int> wav(32);
    for (int i = 0; i < 32; ++i) wav[size_t(i)] = i % kVoiceCount;
    f.push_back("[ＷＡＶ]");
    Rows(f, wav, 8);
    std::vector<int> start(64, kVoStart);
    start[size_t(c.rival)] = kVoRival;
    f.push_back("[開始]");
    Rows(f, start, 16);
    f.push_back("[勝利]");
    for (size_t i = 0; i < sp.victory.size(); ++i)
        f.push_back(std::to_string(i + 1) + "," + sp.victory[i]);
    f.push_back("");
    f.push_back("[パターン]");
    Rows(f, PatternCodes(), 10);
    f.push_back("[説明]");
    for (const std::string& d : c.description) f.push_back(d);
    f.push_back("END");
    f.push_back("END");
    return f;
}

std::vector<std::string> MessageFileLines(const Character& c) {
    std::vector<std::string> f;
    for (const Character& o : Roster()) {
        // Shown after the battle in a window 320 wide at text size 12, three lines.
        std::array<std::string, 3> m = WinMessage(c, o);
        std::vector<std::string> text(m.begin(), m.end());
        // A remark that a long name breaks onto two lines leaves no room for the last line.
        if (c.no != o.no && Wrap(m[1], WindowColumns(320, 12)).size() > 1) text.pop_back();
        for (const std::string& line : FitWindow(text, WindowColumns(320, 12), 3))
            f.push_back(line);
    }
    return f;
}

void WriteCharacterFiles(DemoWriter& out, const std::string& folder) {
    for (const Character& c : Roster()) {
        out.Text(folder + "/CHR" + ZeroPad(c.no, 2) + ".TXT", CharacterFileLines(c));
        out.Text(folder + "/MSG" + ZeroPad(c.no, 2) + ".TXT", MessageFileLines(c));
    }
}
