#include "game/core/TYPE_INIT.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "common/modDATAPATH.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

VbArray<tProject> gtProject{1, 0};
VbArray<std::string> gsTextFile{1, 0};
int16_t gnTextCount = 0;
void (*gpApplyKeptChrPoints)() = nullptr;
void (*gpBuildScenario)() = nullptr;
void (*gpForgetWords)() = nullptr;
std::string (*gpFindPicFile)(const std::string& name) = nullptr;
void (*gpSetBack)(const std::string& name) = nullptr;

namespace {
StartValues startValues(gtProject, gsTextFile, gnTextCount);
} // namespace

namespace {
const char* const SETTING_FILE = "QUELVAVUZO2.TXT";
const char* const FLAG_FILE = "TYPEDATA2.TXT";
const char* const PROJECT_LIST = "PROJVAVUZO2.TXT";
const char* const FACTORY_FILE = "TYPEINIT2.TXT";

// Flag file layout: three records of a marker and flags 0 to 1024.
constexpr int16_t FLG_MARK = 3;
constexpr size_t FLG_RECORD_VALUES = 1026;
constexpr int LAUNCH_LIMIT = 9999;

// The factory file's second number: read, never used.
int16_t nInitSpare = 0;
} // namespace

void TYPE_INIT_Reset() {
    startValues.Restore();
    nInitSpare = 0;
}

namespace {

bool usableDataPath(const std::string& folder) {
    return !folder.empty() && FileExists(PathJoin(folder, PROJECT_LIST));
}

// The sections after the identity line, in any order, until "END"; other fields are skipped.
void readSettingSections(TextReader& in) {
    auto num16 = [&](int16_t& v) { Try([&] { v = in.ReadInt16(); }); };
    while (!in.Eof()) {
        std::string field;
        if (!Try([&] { field = in.ReadField(); })) break;
        if (field == "END") break;
        if (field == "[ＫＥＹ]") {
            num16(gtSetting.nKey(0));
            num16(gtSetting.nKey(1));
        } else if (field == "[ＷＡＩＴ]") {
            num16(gtSetting.nWait);
        } else if (field == "[１Ｐ]") {
            for (int i = 0; i <= 2; ++i) num16(gtSetting.n1P(i));
        } else if (field == "[ＨＰ]") {
            num16(gtSetting.nHP);
        } else if (field == "[ポイント]") {
            num16(gtSetting.nPoint);
        } else if (field == "[難易度]") {
            num16(gtSetting.nNanido);
        } else if (field == "[起動回数]") {
            Try([&] { gnKidoKaisu = in.ReadInt32(); });
        }
    }
}

// Value `index` (from 0) of a file of little-endian 16-bit values; 0 beyond its end.
int16_t value16(const std::string& bytes, size_t index) {
    if (2 * index + 1 >= bytes.size()) return 0;
    return int16_t(uint16_t(uint8_t(bytes[2 * index])) |
                   uint16_t(uint16_t(uint8_t(bytes[2 * index + 1])) << 8));
}

void put16(std::string& bytes, size_t index, int16_t v) {
    bytes[2 * index] = char(uint16_t(v) & 0xFF);
    bytes[2 * index + 1] = char(uint16_t(v) >> 8);
}

void loadSheet(int index, int width, int height, const std::string& name) {
    PictureBox& pic = frmMAIN->PIC(index);
    pic.SetWidth(width);
    pic.SetHeight(height);
    if (gpFindPicFile)
        pic.LoadPicture(gpFindPicFile(PathJoin(gsDataPath, gsProject + "\\" + name)));
    pic.Refresh();
}
} // namespace

void LoadStartup() {
    std::string folder;
    Try([&] { folder = LoadDataPath(); });
    if (!usableDataPath(folder)) {
        Try([&] { folder = RegDataPath(); });
        if (folder.empty()) EndProgram(0);
    }
    gsDataPath = folder;
    SetDefault();
    if (gpApplyKeptChrPoints) gpApplyKeptChrPoints();

    std::string file = PathJoin(GetWinDir(), SETTING_FILE);
    if (FileExists(file)) {
        TextReader in;
        std::string id;
        Try([&] { in.Open(file); });
        Try([&] { id = in.ReadField(); });
        // A file written for another identity is ignored, then rewritten below.
        if (id == gsInitID) readSettingSections(in);
        in.Close();
    }

    if (gnInitDone == VB_FALSE && CommandLine().find("/back") != std::string::npos &&
        gnKidoKaisu < LAUNCH_LIMIT)
        gnKidoKaisu += 1;
    gnInitDone = VB_TRUE;
    SaveSetting();
}

void SetDefault() {
    Try(
        [] {
            gnMaxChr = 1;
            nInitSpare = 2;
            gsChrPoints = std::string(128, '0');
            gnKidoKaisu = 0;
            gtSetting.nKey(0) = 2;
            gtSetting.nKey(1) = 1;
            gtSetting.nWait = 0;
            gtSetting.nHP = 1;
            gtSetting.nPoint = 1;
            gtSetting.nNanido = 2;
            gsChrUse = "1" + std::string(63, '0');
            gnSelMax = 8;
            gsSelUse = "10101101" + std::string(24, '0');

            std::string file = PathJoin(gsDataPath, FACTORY_FILE);
            if (!FileExists(file)) return;
            TextReader in(file);
            gsInitID = in.ReadField();
            nInitSpare = in.ReadInt16();
            gnKidoKaisu = in.ReadInt32();
            gtSetting.nKey(0) = in.ReadInt16();
            gtSetting.nKey(1) = in.ReadInt16();
            gtSetting.nWait = in.ReadInt16();
            gtSetting.nHP = in.ReadInt16();
            gtSetting.nPoint = in.ReadInt16();
        },
        [](const RuntimeError& e) {
            MsgBox(e.description + "\r\n" + ShownPath(PathJoin(gsDataPath, FACTORY_FILE)),
                   MB_OKONLY);
        });
}

void SaveSetting() {
    Try(
        [] {
            const tSetting& s = gtSetting;
            std::string text;
            auto line = [&](const std::string& l) { text += l + "\r\n"; };
            line(gsInitID);
            line("[ＫＥＹ]");
            line(Str(s.nKey(0)) + "," + Str(s.nKey(1)));
            line("");
            line("[ＷＡＩＴ]");
            line(Str(s.nWait));
            line("");
            line("[１Ｐ]");
            line(Str(s.n1P(0)) + "," + Str(s.n1P(1)) + "," + Str(s.n1P(2)));
            line("");
            line("[ＨＰ]");
            line(Str(s.nHP));
            line("");
            line("[ポイント]");
            line(Str(s.nPoint));
            line("");
            line("[難易度]");
            line(Str(s.nNanido));
            line("");
            line("[起動回数]");
            line(Str(gnKidoKaisu));
            line("");
            line("END");
            // Written beside the old file and renamed over it: never left half-written.
            WriteFileAtomic(PathJoin(GetWinDir(), SETTING_FILE), Cp932FromUtf8(text));
        },
        [](const RuntimeError& e) { MsgBox("ｲﾆｼｬﾙﾌｧｲﾙｴﾗｰ\r\n" + e.description, MB_CRITICAL); });
}

namespace {
int outsideLines = 0; // lines of the project list the last read refused as outside
} // namespace

void LoadProject() {
    UpgradeFlgFile();
    ReadProjList();
    // No usable project is an error for the caller to report, naming the list; when the list
    // named only folders outside the data folder, their boxes have said why already.
    if (gtProject.UBound() < 1 && outsideLines > 0) return;
    if (gtProject.UBound() < 1)
        throw RuntimeError(ERR_SUBSCRIPT, ErrorDescription(ERR_SUBSCRIPT) + "\r\n" +
                                              ShownPath(PathJoin(gsDataPath, PROJECT_LIST)));
    gsProject = gtProject(1).sProjFolder;
    if (gpBuildScenario) gpBuildScenario();
}

void UpgradeFlgFile() {
    std::string file = PathJoin(GetWinDir(), FLAG_FILE);
    std::string old;
    if (FileExists(file)) {
        // A file that exists but cannot be read is left alone rather than overwritten.
        if (!Try([&] { old = ReadFileBytes(file); })) return;
        gtFlgData.nMark = value16(old, 0);
    }
    if (gtFlgData.nMark == FLG_MARK) return;

    int n = 0;
    switch (gtFlgData.nMark) {
    case 0: n = 64; break;
    case 1: n = 128; break;
    case 2: n = 256; break;
    default: return; // a layout we do not know: kept as it is
    }
    std::string records(3 * FLG_RECORD_VALUES * 2, '\0');
    for (int k = 1; k <= 3; ++k) {
        size_t rec = size_t(k - 1) * FLG_RECORD_VALUES;
        put16(records, rec, FLG_MARK);
        for (int i = 0; i <= n; ++i)
            put16(records, rec + 1 + size_t(i), value16(old, size_t((k - 1) * (n + 2) + i + 1)));
    }
    // The records go over the start of the file; anything beyond them stays.
    if (old.size() > records.size()) records += old.substr(records.size());
    Try([&] { WriteFileAtomic(file, records); });
}

void ReadProjList() {
    gtProject.ReDim(1, 0);
    std::string file = PathJoin(gsDataPath, PROJECT_LIST);
    if (!FileExists(file)) return;
    std::vector<std::string> lines;
    ReadTextLines(file, lines);
    outsideLines = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        tProject p;
        p.sProjName = GetField(line, 1);
        p.sProjFolder = GetField(line, 2);
        // A line without a folder name names no project folder.
        if (p.sProjFolder.empty() || !FolderExists(PathJoin(gsDataPath, p.sProjFolder))) continue;
        // Nothing of a project is read from outside the data folder ("..\..\etc", or a link
        // that leads out): the line is named and skipped.
        if (!ResolvesInside(PathJoin(gsDataPath, p.sProjFolder), gsDataPath)) {
            outsideLines += 1;
            MsgBox("ﾌﾟﾛｼﾞｪｸﾄﾌｫﾙﾀﾞｴﾗｰ\r\nプロジェクトフォルダ \"" + p.sProjFolder +
                       "\" はデータフォルダの外にあります。このプロジェクトは使いません。\r\n" +
                       ShownPath(file) + " " + Str(long(i + 1)) + "行目",
                   MB_OKONLY);
            continue;
        }
        Try([&] { p.nFlgFrom = CInt(Val(GetField(line, 3))); });
        Try([&] { p.nFlgTo = CInt(Val(GetField(line, 4))); });
        int last = gtProject.UBound() + 1;
        gtProject.ReDimPreserve(last);
        gtProject(last) = p;
    }
}

void GetTextList() {
    gsTextFile.ReDim(1, 0);
    gnTextCount = 0;
    if (gpForgetWords) gpForgetWords();
    for (const std::string& name : ListDir(PathJoin(PathJoin(gsDataPath, "TEXT"), "*.*"))) {
        gnTextCount = Add16(gnTextCount, 1);
        gsTextFile.ReDimPreserve(gnTextCount);
        gsTextFile(gnTextCount) = name;
    }
}

void LoadPicInit() {
    if (gpSetBack) gpSetBack("BACK.BMP");
    loadSheet(101, 960, 1760, "SELCHR.BMP");
    loadSheet(102, 800, 720, "CARD.BMP");
}
