// ResetGameState puts every module's program-wide variables back to the values the program
// starts with. Each variable of the table is changed, as a test may leave it, and must be
// back at its start value when the next test's fixture has started afresh: a module whose
// reset forgets a variable (or that has none) fails here, in one process, as its tests
// would fail by test order in the sanitizer stage's single process.
#include "common/frmFILESEL.h"
#include "common/modCOMMON.h"
#include "datatool/modUTL.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/battle/modPAUSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/duel/modDUEL.h"
#include "game/duel/modREFEREE.h"
#include "game/media/modCOLOURS.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/practice/modPRACTICE.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/TYPE_STORY.h"
#include "game/script/modANIME.h"
#include "game/script/modMENU.h"
#include "game/script/modSCRIPT.h"
#include "game/script/modSCRIPT_Scene.h"
#include "game/top/TYPE_MAIN.h"
#include "game/typing/modKANAINPUT.h"
#include "game/windows/frmSETTINGS.h"
#include "net/NetLink.h"
#include "game/typing/modSTATS.h"
#include "tests/ChildProcess.h"
#include "tests/GameTest.h"
#include "tests/TempDir.h"
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <type_traits>
#include <vector>

namespace {
// Every value as text, so that one comparison serves every type.
template <typename T>
requires std::is_arithmetic_v<T> std::string show(T v) {
    // The unary plus promotes narrow integers to int: without it an int8_t of 65 would be written
    // as the letter A. A bool comes out as 1 or 0.
    std::ostringstream s;
    s << +v;
    return s.str();
}
// The quotes make an empty string visible and keep neighbouring fields apart when a struct's
// values are joined.
std::string show(const std::string& v) {
    return "\"" + v + "\"";
}
// Here and in the struct overloads below, a field that is not in the sum is not compared, so a
// reset that forgets it would pass. A field added to one of these structs has to be added to its
// overload too.
std::string show(const tSE& v) {
    return show(v.nLoop) + show(v.sPath);
}
std::string show(const tWord& v) {
    return show(v.sWord) + show(double(v.nTime));
}
std::string show(const tProject& v) {
    return show(v.sProjName) + show(v.sProjFolder) + show(v.nFlgFrom) + show(v.nFlgTo);
}
std::string show(const tCommand& v) {
    return show(v.sName) + show(v.nLo) + show(v.nHi) + show(v.nScrNo);
}
std::string show(const tFileList& v) {
    return show(v.nKind) + show(v.sName);
}
// Declared ahead of its body because the two depend on each other: the array template below shows
// tScript elements, and a tScript is itself made of arrays. The template would not find a later
// declaration, since argument-dependent lookup does not reach into this unnamed namespace.
std::string show(const tScript& v);
// The bounds are part of the text, so two arrays with equal elements but other bounds differ.
// Three zeros from index 0 read "(0 To 2) 0 0 0"; an array put back to the wrong size is caught
// even if its elements are blank.
template <typename T> std::string show(const VbArray<T>& a) {
    std::string s = "(" + show(a.LBound()) + " To " + show(a.UBound()) + ")";
    for (const T& x : a) s += " " + show(x);
    return s;
}
// Both pairs of bounds come first, then the elements with the second index running fastest. The
// bounds are inclusive, so ReDim(0, 0, 0, 0) leaves one element to show, not none.
template <typename T> std::string show(const VbArray2<T>& a) {
    std::string s = "(" + show(a.LBound(1)) + " To " + show(a.UBound(1)) + ", " +
                    show(a.LBound(2)) + " To " + show(a.UBound(2)) + ")";
    for (int i = a.LBound(1); i <= a.UBound(1); ++i)
        for (int j = a.LBound(2); j <= a.UBound(2); ++j) s += " " + show(a(i, j));
    return s;
}
std::string show(const tScript& v) {
    return show(v.nLabel) + show(v.nCode) + show(v.sText);
}
std::string show(const tSetting& v) {
    return show(v.nKey) + show(v.nHP) + show(v.nPoint) + show(v.nWait) + show(v.n1P) +
           show(v.nNanido);
}
std::string show(const tFlgData& v) {
    return show(v.nMark) + show(v.nFlg);
}
std::string show(const tStatsTally& v) {
    return show(v.nCorrect) + show(v.nMissed) + show(v.nBackspace) + show(v.fTypeSecs) +
           show(v.fFirstKeySecs) + show(v.nFirstKeys);
}

// A hook has no printable value, so each one is reduced to set (1) or not set (0). With poll alone
// set the text is "010000". Replacing one set hook by another does not change the text; what is
// compared is whether a hook is there at all.
std::string show(const tTypistHooks& v) {
    return show(v.initExchange != nullptr) + show(v.poll != nullptr) +
           show(v.wrongEntry != nullptr) + show(v.keys != nullptr) + show(v.calcDamage != nullptr) +
           show(v.lost != nullptr);
}
std::string show(const tStreamEntry& v) {
    return show(v.sEntry) + show(v.sOwn) + show(v.sOther) + show(v.bDone);
}
std::string show(const tClaim& v) {
    return show(v.nKind) + show(v.nAt);
}
std::string show(const tDuelStart& v) {
    return show(v.nHow) + show(v.sHost) + show(v.nPort) + show(v.sRoom) + show(v.sRelay);
}

// One row of the table: how to name a variable, read it and spoil it. The functions work on the
// live variable at the time of the call, so the same row serves before the change, after it and
// after the reset.
struct Variable {
    // Also the key under which the child process writes the value and the parent looks it up, so
    // it has to be unique in the table.
    const char* name;
    std::function<std::string()> shown;
    // Has to alter the text that shown gives; the first test checks this for each row.
    std::function<void()> change; // as a test might leave it
};

// The name is the expression's own spelling, so a single field such as gtPractice.nDone can be a
// row. The lambdas capture nothing, which suffices for program-wide variables. Commas in the
// change are fine inside parentheses, as in ReDim(0, 3); a bare one would be taken as a further
// macro argument and not compile.
#define VAR(v, change)                                                                             \
    Variable {                                                                                     \
#v, [] { return show(v); }, [] { change; }                                                 \
    }

// Every program-wide variable of the game's modules, the common modules and the data
// utility, in the order of ResetGameState. Tables are left with other bounds, as a reader
// that re-dimensions them leaves them: a reset that only empties them is not enough.
const std::vector<Variable>& variables() {
    // Built at the first call and kept, so the indexes stay the same between calls and the first
    // test can pair rows with saved values by position. Nothing is read while it is built, as the
    // rows hold functions and not values. A new program-wide variable is watched once it has a row
    // here. Of gtPractice three fields are watched, each by a row of its own.
    static const std::vector<Variable> table = {
        // modCOMMON
        VAR(gsInputQue, gsInputQue = "013"),
        VAR(gnKeyCode, gnKeyCode = 13),
        VAR(gnMouseButton, gnMouseButton = 1),
        VAR(gnMouseIndex, gnMouseIndex = 3),
        VAR(gsKeyPress, gsKeyPress = "0D"),
        VAR(gnKeyDown, gnKeyDown = 13),
        VAR(gnMouseClick, gnMouseClick = 1),
        VAR(gnMouseClickIndex, gnMouseClickIndex = 2),
        VAR(gnSkipEnable, gnSkipEnable = VB_TRUE),
        VAR(gnSkipFlg, gnSkipFlg = VB_TRUE),
        // frmFILESEL
        VAR(gsFileSel, gsFileSel = "/tmp"),
        // GameState
        VAR(gnMode, gnMode = MODE_END),
        VAR(gnLRFLG, gnLRFLG = 1),
        VAR(gnStage, gnStage = 3),
        VAR(gsWordTitle, gsWordTitle = "K"),
        VAR(gnSubMode, gnSubMode = SUBMODE_1P),
        VAR(gnIsChallenge, gnIsChallenge = VB_TRUE),
        VAR(gsDataPath, gsDataPath = "/data"),
        VAR(gsProject, gsProject = "DUEL"),
        VAR(gtSetting, gtSetting.nKey(1) = 2),
        VAR(gnKidoKaisu, gnKidoKaisu = 7),
        VAR(gsInitID, gsInitID = "ID"),
        VAR(gnInitDone, gnInitDone = VB_TRUE),
        VAR(gtFlgData, gtFlgData.nFlg(201) = 1),
        VAR(gnMaxChr, gnMaxChr = 9),
        VAR(gsChrUse, gsChrUse = "1"),
        VAR(gnSelMax, gnSelMax = 4),
        VAR(gsSelUse, gsSelUse = "1"),
        VAR(gsChrPoints, gsChrPoints = "01"),
        // TYPE_INIT
        VAR(gtProject, gtProject.ReDim(1, 2)),
        VAR(gsTextFile, gsTextFile.ReDim(1, 3)),
        VAR(gnTextCount, gnTextCount = 3),
        // modGRAPHIC
        VAR(gnLayer, gnLayer(3) = 7),
        VAR(gsBackName, gsBackName = "BG01.BMP"),
        // modWAVEMIX
        VAR(gtSE, gtSE(1).sPath = "se.wav"),
        VAR(gnSEOK, gnSEOK(2) = VB_TRUE),
        VAR(gnMixSession, gnMixSession = 5),
        VAR(gnWaveHandle, gnWaveHandle.ReDim(0, 3)),
        // modMIDI
        VAR(gsMusicFile, gsMusicFile = "M.MID"),
        VAR(gsMciReply, gsMciReply = "stopped"),
        // TYPE_CHRDATA
        VAR(gsRosterName, gsRosterName.ReDim(0, 0)),
        VAR(gnRosterAbl, gnRosterAbl.ReDim(0, 0, 0, 0)),
        VAR(gsRosterDesc, gsRosterDesc.ReDim(0, 0, 0, 0)),
        VAR(gsSkillName, gsSkillName.ReDim(0, 0)),
        VAR(gnSlotChr, gnSlotChr.ReDim(0, 0)),
        VAR(gnSlotVar, gnSlotVar.ReDim(0, 0)),
        VAR(gnLoadedChrNo, gnLoadedChrNo.ReDim(0, 0)),
        VAR(gnLoadedChrVar, gnLoadedChrVar.ReDim(0, 0)),
        VAR(gsChrText, gsChrText.ReDim(0, 0, 0, 0)),
        VAR(gnSlotAbl, gnSlotAbl.ReDim(0, 0, 0, 0)),
        VAR(gsChrBack, gsChrBack.ReDim(0, 0)),
        VAR(gsCourseName, gsCourseName.ReDim(0, 0)),
        VAR(gsCourseStages, gsCourseStages.ReDim(0, 0)),
        VAR(gsChrRival, gsChrRival.ReDim(0, 0)),
        VAR(gsChrAlg, gsChrAlg.ReDim(0, 0)),
        VAR(gnSlotBgm, gnSlotBgm.ReDim(0, 0)),
        VAR(gnSlotWav, gnSlotWav.ReDim(0, 0, 0, 0)),
        VAR(gnSlotStartVoice, gnSlotStartVoice.ReDim(0, 0, 0, 0)),
        VAR(gsChrMsg, gsChrMsg.ReDim(0, 0, 0, 0)),
        VAR(gnSlotPattern, gnSlotPattern.ReDim(0, 0, 0, 0)),
        // modSCRIPT, TYPE_SCRIPT, modSCRIPT_Scene, modANIME, modMENU, TYPE_STORY
        VAR(gnScrStack, gnScrStack.ReDim(0, 5)),
        VAR(gtCommand, gtCommand.ReDim(0, 0, 0, 0)),
        VAR(gnNumCmd, gnNumCmd = 3),
        VAR(gnDemoLabel, gnDemoLabel.ReDim(0, 0)),
        VAR(gsMsgStack, gsMsgStack.ReDim(0, 0, 0, 0)),
        VAR(gnTalkLayer, gnTalkLayer = 7),
        VAR(gnTalkSize, gnTalkSize = 2),
        VAR(gnTalkWidth, gnTalkWidth = 100),
        VAR(gnTalkHeight, gnTalkHeight = 50),
        VAR(gtBattleScr, gtBattleScr.ReDim(0, 3)),
        VAR(gtDemoScr, gtDemoScr.nCode.ReDim(0, 4)),
        VAR(gnUseChr, gnUseChr.ReDim(0, 2)),
        VAR(gnUseSkill, gnUseSkill.ReDim(0, 2)),
        VAR(gnStoryNo, gnStoryNo = 3),
        VAR(gnStoryLabel, gnStoryLabel = 2),
        VAR(gtStoryScr, gtStoryScr.sText.ReDim(0, 2)),
        // TYPE_BATTLE with its hit resolution and loop
        VAR(gtWord, gtWord.ReDim(1, 5)),
        VAR(gnWordCount, gnWordCount = 5),
        VAR(gnWordPerLevel, gnWordPerLevel = 1),
        VAR(gnAtkKind, gnAtkKind(1) = 3),
        VAR(gfComLast, gfComLast = 12.5f),
        VAR(gfComSpeed, gfComSpeed = 0.5f),
        VAR(gnTypedChars, gnTypedChars = 3),
        VAR(gnTypedDone, gnTypedDone = VB_TRUE),
        VAR(gsExWord, gsExWord(0) = "L"),
        VAR(gsEntryText, gsEntryText = "M"),
        VAR(gnRomajiGuide, gnRomajiGuide = VB_TRUE),
        VAR(gnTurn, gnTurn = 4),
        VAR(gnTypist, gnTypist = TYPIST_REMOTE),
        VAR(
            gtTypist, gtTypist.poll = [](int16_t) -> int16_t { return 1; }),
        VAR(gnRenzoku, gnRenzoku(0) = 2),
        VAR(gnHP, gnHP(0) = 3),
        VAR(gnHPMax, gnHPMax(1) = 40),
        VAR(gnScore, gnScore(0) = 500),
        VAR(gnRevived, gnRevived(1) = VB_TRUE),
        VAR(gnRoundWin, gnRoundWin(0) = 2),
        VAR(gnTotalWin, gnTotalWin(0) = 12),
        VAR(gnWazaNo, gnWazaNo = 5),
        VAR(gnBattleEnd, gnBattleEnd = VB_TRUE),
        VAR(gnTurnLimit, gnTurnLimit = 30),
        VAR(gnSkillEvent, gnSkillEvent = VB_TRUE),
        VAR(gnWinsNeeded, gnWinsNeeded = 3),
        VAR(gnSkipEvent, gnSkipEvent = VB_TRUE),
        VAR(gnRivalFlg, gnRivalFlg = VB_TRUE),
        VAR(gsAlgOverride, gsAlgOverride(1) = "N"),
        // modSTATS
        VAR(gtStatsExchange, gtStatsExchange.nCorrect = 4),
        VAR(gtStatsBattle, gtStatsBattle.nMissed = 2),
        VAR(gtStatsSession, gtStatsSession.fTypeSecs = 9),
        VAR(gnStatsBattles, gnStatsBattles = 3),
        VAR(gnStatsChanges, gnStatsChanges = 11),
        VAR(gsStatsOpponent, gsStatsOpponent = "相手"),
        // modPRACTICE
        VAR(gtPractice.nDone, gtPractice.nDone = 7),
        VAR(gtPractice.sNote, gtPractice.sNote = "にがて"),
        VAR(gtPractice.bGhost, gtPractice.bGhost = true),
        // modKANAINPUT, modPAUSE, modCOLOURS, frmSETTINGS
        VAR(gnInputMethod, gnInputMethod = INPUT_KANA),
        VAR(gnInputMethodArg, gnInputMethodArg = INPUT_KANA),
        VAR(gbPaused, gbPaused = true),
        VAR(gnColourSet, gnColourSet = COLOURSET_SAFE),
        VAR(gnMusicVolume, gnMusicVolume = 20),
        VAR(gnEffectVolume, gnEffectVolume = 30),
        VAR(gbAutoPause, gbAutoPause = false),
        // modCOURSE
        VAR(gnLastStage, gnLastStage = 5),
        VAR(gsChallengeList, gsChallengeList = "20,10"),
        VAR(gnSkillWinCnt, gnSkillWinCnt = 2),
        // TYPE_CHRSELECT
        VAR(gnSelChrIdx, gnSelChrIdx(1) = 2),
        VAR(gnSelSkillIdx, gnSelSkillIdx(0) = 1),
        VAR(gnSelDecided, gnSelDecided(0) = VB_TRUE),
        // modREFEREE, modDUEL
        VAR(gtRefRemote, gtRefRemote.sEntry = "す"),
        VAR(gtRefLocal, gtRefLocal.nKind = 0),
        VAR(gtRefRemoteClaim, gtRefRemoteClaim.nAt = 5),
        VAR(gnRefShowAt, gnRefShowAt = 7),
        VAR(gnRefLastKeyAt, gnRefLastKeyAt = 8),
        VAR(gnRefBound, gnRefBound = 90000),
        VAR(gnRefHeardAt, gnRefHeardAt = 9),
        VAR(gnRefQuietFrom, gnRefQuietFrom = 10),
        VAR(gnRefResumedAt, gnRefResumedAt = 11),
        VAR(gtDuelStart, gtDuelStart.nHow = DUEL_HOST),
        // the data utility's modUTL
        VAR(gtFileList, gtFileList.ReDim(0, 2)),
    };
    return table;
}
#undef VAR

// The values the program starts with, before any reset, as a fresh process holds them.
TEST_CHILD(StartValues) {
    // The parent passes the file's path through the environment. Without it the exit code is 2,
    // which tells a child started without its variable from one that could not write (1).
    const char* out = std::getenv("KEYDUEL_START_VALUES");
    if (!out) return 2;
    std::ofstream file(out, std::ios::binary);
    // One line for each variable: name, tab, value. The reader takes a line break as the end of a
    // value, so a start value must not contain one.
    for (const Variable& v : variables()) file << v.name << '\t' << v.shown() << '\n';
    // A stream that failed to open or to write stays in its failed state, so one check after the
    // loop covers every line.
    return file ? 0 : 1;
}

using ResetGameStateTest = GameTest;
} // namespace

// Shows that the reset undoes each change, measured against the values this test itself began
// with. Whether those are the program's own start values is left to the next test.
TEST_F(ResetGameStateTest, EveryVariableLeftChangedIsBackAtItsStartValue) {
    // Taken for all the rows before the first change, in table order, so that start[i] belongs to
    // row i.
    std::vector<std::string> start;
    for (const Variable& v : variables()) start.push_back(v.shown());
    // One test leaves everything changed ...
    for (size_t i = 0; i < variables().size(); ++i) {
        // Checked at once, because a change that happened to equal the start value would let the
        // comparison below pass with no reset at all: if gnTurn started at 4, setting it to 4
        // would prove nothing.
        variables()[i].change();
        EXPECT_NE(variables()[i].shown(), start[i]) << variables()[i].name << ": not changed";
    }
    // ... and the next starts afresh.
    GameTest::StartAfresh();
    // A mismatch does not stop the loop, so one run names all the variables that were forgotten.
    for (size_t i = 0; i < variables().size(); ++i)
        EXPECT_EQ(variables()[i].shown(), start[i])
            << variables()[i].name << " is not put back by ResetGameState";
}

// Needs a second process: in this one the fixture has already started afresh, so the values the
// program was loaded with can no longer be seen. The child writes its values to a file, and they
// are compared with the ones standing here.
TEST_F(ResetGameStateTest, StartValuesAreTheProgramsOwnAtItsStart) {
    TempDir dir;
    const std::string file = dir.str() + "/start.tsv";
    pid_t child =
        StartTestChild("StartValues", [&] { setenv("KEYDUEL_START_VALUES", file.c_str(), 1); });
    // Has to come before the wait: given -1, waitpid would wait for any child instead of reporting
    // that none was started.
    ASSERT_GT(child, 0);
    int status = 0;
    // The wait also makes sure that the child has finished with the file before it is read.
    waitpid(child, &status, 0);
    // The exit code has a meaning only after a normal exit, so that is asked first; a child ended
    // by a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::map<std::string, std::string> atStart;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The first tab ends the name, so a value may contain tabs itself. For "gnTurn", a tab and
        // "0" the tab is at 6, the name is the six characters before it and the value starts at 7.
        size_t tab = line.find('\t');
        atStart[line.substr(0, tab)] = line.substr(tab + 1);
    }
    // Catches a file cut short, two rows with the same name, which fall together in the map, and a
    // value broken over two lines, which adds an entry. It also comes first because looking up a
    // missing name below would quietly insert an empty string.
    ASSERT_EQ(atStart.size(), variables().size());
    for (const Variable& v : variables())
        EXPECT_EQ(v.shown(), atStart[v.name]) << v.name << ": the reset and the start differ";
}

// The duel's link is program-wide too: a test (or a battle) that left one hosting would keep
// its port, and the next one could not host.
TEST_F(ResetGameStateTest, ALinkLeftOpenIsClosed) {
    std::string err;
    ASSERT_TRUE(NetHost(0, "host", err)) << err;
    // Without this the last check could pass on a link that was never open.
    ASSERT_EQ(NetLinkState(), NetState::Listening);
    // Called directly, so that closing the link is shown to be the work of the reset itself and
    // not of another step of the fixture.
    ResetGameState();
    EXPECT_EQ(NetLinkState(), NetState::Idle);
}
