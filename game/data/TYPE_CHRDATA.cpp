#include "game/data/TYPE_CHRDATA.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

// The tables' bounds: characters, skills, the two battle slots, and the entries of each.
constexpr int LAST_CHR = 63, LAST_SKILL = 31, LAST_SIDE = 1, LAST_ABL = 2, LAST_DESC = 5,
              LAST_TEXT = 4, LAST_SLOT_ABL = 3, LAST_WAV = 31, LAST_MSG = 15, LAST_PATTERN = 100;

VbArray<std::string> gsRosterName(0, LAST_CHR);
VbArray2<int16_t> gnRosterAbl(0, LAST_CHR, 0, LAST_ABL);
VbArray2<std::string> gsRosterDesc(0, LAST_CHR, 0, LAST_DESC);
VbArray<std::string> gsSkillName(0, LAST_SKILL);

VbArray<int16_t> gnSlotChr(0, LAST_SIDE);
VbArray<int16_t> gnSlotVar(0, LAST_SIDE);
VbArray<int16_t> gnLoadedChrNo(0, LAST_SIDE);
VbArray<int16_t> gnLoadedChrVar(0, LAST_SIDE);
VbArray2<std::string> gsChrText(0, LAST_SIDE, 0, LAST_TEXT);
VbArray2<int16_t> gnSlotAbl(0, LAST_SIDE, 0, LAST_SLOT_ABL);
VbArray<std::string> gsChrBack(0, LAST_SIDE);
VbArray<std::string> gsCourseName(0, LAST_SIDE);
VbArray<std::string> gsCourseStages(0, LAST_SIDE);
VbArray<std::string> gsChrRival(0, LAST_SIDE);
VbArray<std::string> gsChrAlg(0, LAST_SIDE);
VbArray<int16_t> gnSlotBgm(0, LAST_SIDE);
VbArray2<int16_t> gnSlotWav(0, LAST_SIDE, 0, LAST_WAV);
VbArray2<int16_t> gnSlotStartVoice(0, LAST_SIDE, 0, LAST_CHR);
VbArray2<std::string> gsChrMsg(0, LAST_SIDE, 0, LAST_MSG);
VbArray2<int16_t> gnSlotPattern(0, LAST_SIDE, 0, LAST_PATTERN);

namespace {
StartValues startValues(gsRosterName, gnRosterAbl, gsRosterDesc, gsSkillName, gnSlotChr, gnSlotVar,
                        gnLoadedChrNo, gnLoadedChrVar, gsChrText, gnSlotAbl, gsChrBack,
                        gsCourseName, gsCourseStages, gsChrRival, gsChrAlg, gnSlotBgm, gnSlotWav,
                        gnSlotStartVoice, gsChrMsg, gnSlotPattern);
// The file being read (named in the box) and the section of it being read. A fault is shown
// once in a run for each file and section: a damaged section (say 200 victory lines) gives one
// box per kind of fault, not one per line, and a damaged file is not reported again at every
// battle that loads it.
std::string chrFile;
std::string slotSection;
std::set<std::tuple<std::string, std::string, std::string>> chrReported;
// Where each slot's chosen course line stands: its file and line, for ReportCourseLine.
std::string courseFile[2];
int courseLineNo[2] = {};
} // namespace

void TYPE_CHRDATA_Reset() {
    chrFile.clear();
    slotSection.clear();
    chrReported.clear();
    for (int s = 0; s <= 1; ++s) {
        courseFile[s].clear();
        courseLineNo[s] = 0;
    }
    // Every table back to its start bounds, empty.
    startValues.Restore();
}

namespace {
constexpr int COURSE_LINES = 12;

void reportChrError(const RuntimeError& e) {
    if (chrReported.insert({chrFile, slotSection, e.description}).second)
        MsgBox("ｷｬﾗｸﾀｰﾃﾞｰﾀｴﾗｰ\r\n" + e.description + "\r\n" + ShownPath(chrFile), MB_CRITICAL);
}

// One statement of the slot reader: a failure is reported and the next statement runs.
bool Step(const std::function<void()>& statement) {
    return Try(statement, reportChrError);
}

// A file of the current project: prefix, two-digit number, suffix, ".TXT".
std::string projectFile(const std::string& prefix, int no, const std::string& suffix = "") {
    return PathJoin(gsDataPath, gsProject + "\\" + prefix + ZeroPad(no, 2) + suffix + ".TXT");
}

// The character file of a variant; a missing variant file falls back to the base file.
std::string battleChrFile(int16_t chrNo, int16_t variant) {
    const char* suffix = variant == 1 ? "B" : variant == 2 ? "C" : nullptr;
    if (suffix) {
        std::string file = projectFile("CHR", chrNo, suffix);
        if (FileExists(file)) return file;
    }
    return projectFile("CHR", chrNo);
}

// Reads `count` integers into table(slot, first...). A read past the end of the file is
// reported once and ends the section, instead of once for every number left.
void readInts(TextReader& in, VbArray2<int16_t>& table, int16_t slot, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (!Step([&] { table(slot, first + i) = in.ReadInt16(); }) && in.Eof()) return;
}

// Whole lines up to the first empty one; of the k-th line the second field is victory line k.
void readVictoryLines(TextReader& in, int16_t slot) {
    for (int k = 1;; ++k) {
        std::string line;
        if (!Step([&] { line = in.LineInput(); }) || line.empty()) return;
        Step([&] { gsChrMsg(slot, k) = GetField(line, 2); });
    }
}

// Twelve course lines; the points decide how many of them can be drawn.
void readCourse(TextReader& in, int16_t slot) {
    VbArray<std::string> lines(0, COURSE_LINES - 1);
    const int first = in.LineNo();
    for (int i = 0; i < COURSE_LINES; ++i)
        if (!Step([&] { lines(i) = in.LineInput(); })) break;
    Step([&] {
        int32_t p = SumChrPoints();
        int n = p >= 0 && p <= 8 ? 4 : p >= 9 && p <= 15 ? 7 : 11;
        // Seeded from the second, so two choices within one second give the same line.
        Randomize(-std::floor(TimeOfDay()));
        int index = int(std::floor(Rnd() * n + 0.5));
        if (gnStage == 0) {
            gsCourseName(slot) = GetField(lines(index), 1);
            gsCourseStages(slot) = GetField(lines(index), 2);
            courseFile[slot] = chrFile;
            courseLineNo[slot] = first + index;
        }
    });
}
} // namespace

void ReportCourseLine(int16_t slot, const std::string& fault) {
    if (slot < 0 || slot > 1) return;
    std::string where = ShownPath(courseFile[slot]) + ":" + std::to_string(courseLineNo[slot]);
    if (chrReported.insert({courseFile[slot], where, fault}).second)
        MsgBox("ｷｬﾗｸﾀｰﾃﾞｰﾀｴﾗｰ\r\n" + fault + "\r\n" + where, MB_CRITICAL);
}

void LoadBattleChr(int16_t chrNo, int16_t variant, int16_t slot) {
    std::string file = battleChrFile(chrNo, variant);
    chrFile = file;
    slotSection.clear();
    // Only a slot number out of range fails here; nothing of the file could be stored.
    if (!Step([&] { gsChrBack(slot) = ""; })) return;
    TextReader in;
    Step([&] { in.Open(file); });
    while (!in.Eof()) {
        std::string field;
        if (!Step([&] { field = in.ReadField(); })) break;
        if (field == "END") break;
        if (Left(field, 1) == "[") slotSection = field;
        if (field == "[名前]") {
            Step([&] { gsChrText(slot, 0) = in.ReadField(); });
        } else if (field == "[ダメージ]") {
            Step([&] { gsChrText(slot, 2) = in.ReadField(); });
        } else if (field == "[能力値]") {
            readInts(in, gnSlotAbl, slot, 0, 3);
        } else if (field == "[背景]") {
            Step([&] { gsChrBack(slot) = in.ReadField(); });
        } else if (field == "[ライバルバトル]") {
            Step([&] { gsChrRival(slot) = in.ReadField(); });
        } else if (field == "[アルゴリズム]") {
            Step([&] { gsChrAlg(slot) = in.ReadField(); });
        } else if (field == "[ＢＧＭ]") {
            Step([&] { gnSlotBgm(slot) = in.ReadInt16(); });
        } else if (field == "[ＷＡＶ]") {
            readInts(in, gnSlotWav, slot, 0, 32);
        } else if (field == "[開始]") {
            readInts(in, gnSlotStartVoice, slot, 0, 64);
        } else if (field == "[パターン]") {
            readInts(in, gnSlotPattern, slot, 1, 100);
        } else if (field == "[勝利]") {
            readVictoryLines(in, slot);
        } else if (field == "[対戦キャラ]") {
            readCourse(in, slot);
        }
    }
    in.Close();
}

void LoadChrRoster() {
    Try(
        [] {
            for (int n = 0; n <= gnMaxChr - 1; ++n) {
                std::string file = projectFile("CHR", n);
                if (!FileExists(file)) break;
                chrFile = file;
                slotSection.clear();
                TextReader in(file);
                while (!in.Eof()) {
                    std::string field = in.ReadField();
                    if (field == "END") break;
                    if (field == "[名前]") {
                        gsRosterName(n) = in.ReadField();
                    } else if (field == "[能力値]") {
                        for (int i = 0; i <= 2; ++i) gnRosterAbl(n, i) = in.ReadInt16();
                    } else if (field == "[説明]") {
                        // Its own "END" closes the description, not the file.
                        int line = 0;
                        while (!in.Eof()) {
                            std::string text = in.ReadField();
                            if (text == "END") break;
                            gsRosterDesc(n, ++line) = text;
                        }
                        for (int i = line + 1; i <= 5; ++i) gsRosterDesc(n, i) = "";
                    }
                }
            }
        },
        reportChrError);
}

void LoadChrMsg(int16_t slot, int16_t fileChrNo, int16_t msgNo) {
    TextReader in;
    Try([&] {
        for (int i = 1; i <= 3; ++i) gsChrMsg(slot, i) = "";
        in.Open(projectFile("MSG", fileChrNo));
        for (int j = 0; !in.Eof(); ++j) {
            std::string field = in.ReadField();
            if (j / 3 != msgNo) continue;
            gsChrMsg(slot, j % 3 + 1) = field;
            if (j % 3 == 2) break;
        }
    });
    in.Close();
}

void InitSkillNames() {
    const char* const names[] = {"サムライマイト", "コンボアタック",   "リザレクション",
                                 "火事場パワー",   "スーパーアーマー", "スピードスター",
                                 "オウガパワー",   "ポジティヴ",       "マイペース"};
    for (int i = 0; i <= 8; ++i) gsSkillName(i) = names[i];
}

int32_t SumChrPoints() {
    int32_t sum = 0;
    for (int n = 0; n <= gnMaxChr - 1; ++n) sum += int32_t(Val(Mid(gsChrPoints, 2 * n + 1, 2)));
    return sum;
}
