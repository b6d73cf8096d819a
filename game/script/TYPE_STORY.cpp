#include "game/script/TYPE_STORY.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/script/modSCRIPT.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"

int16_t gnStoryNo = 0;
int16_t gnStoryLabel = 0;
tScript gtStoryScr;

namespace {
StartValues startValues(gnStoryNo, gnStoryLabel, gtStoryScr);
std::string storyFile; // the file LoadStory compiled last, for the run's error box
} // namespace

void TYPE_STORY_Reset() {
    startValues.Restore();
    storyFile.clear();
}

int16_t (*gpStoryBattle)(int16_t winsNeeded, int16_t turnLimit,
                         const std::string (&alg)[2]) = nullptr;

namespace {
using Cells = VbArray<int16_t>;
using Texts = VbArray<std::string>;

// A story battle: stage, rounds and turn limit, both sides' characters (hundreds give the
// variant) and algorithm texts, then a jump by the winner. false: no winner, the run ends.
bool storyBattle(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    auto c = [&](int k) { return nCode(pc + k); };
    gnStage = c(1);
    std::string alg[2];
    for (int side = 0; side <= 1; ++side) {
        int16_t chr = c(side == 0 ? 4 : 7);
        gnSlotChr(side) = int16_t(chr % 100);
        gnSlotVar(side) = int16_t(chr / 100);
        alg[side] = run.sText(c(side == 0 ? 6 : 9));
    }
    int16_t win0 = c(10), win1 = c(11);
    DoEvents();
    int16_t r = gpStoryBattle ? gpStoryBattle(c(2), c(3), alg) : -1;
    if (r == 0) {
        pc = run.nLabel(win0);
    } else if (r == 1) {
        pc = run.nLabel(win1);
    } else {
        return false;
    }
    return true;
}

// The story runner's own statements, and the end of the program, before every statement.
bool storyHook(tScriptRun& run, bool& stop) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    if (gnMode == MODE_END) {
        stop = true;
        return true;
    }
    VbArray<int16_t>& nFlg = gtFlgData.nFlg;
    switch (nCode(pc)) {
    case OP_LOAD:
        gnStoryNo = nCode(pc + 1);
        gnStoryLabel = nCode(pc + 2);
        stop = true;
        return true;
    case OP_AUTOLOAD: {
        int16_t saved = nFlg(nCode(pc + 1));
        nFlg(0) = 0;
        pc += 1;
        if (saved != 0) {
            // A saved game resumes from the start of the first story.
            gnStoryNo = 1;
            gnStoryLabel = 1;
            stop = true;
        }
        return true;
    }
    case OP_AUTOSAVE:
        nFlg(nCode(pc + 1)) = 1;
        pc += 3;
        return true;
    case OP_BATTLE:
        if (!storyBattle(run)) stop = true;
        return true;
    default: return false;
    }
}
} // namespace

namespace {
// STORYnn.TXT of the project.
std::string storyPath(int16_t n) {
    return PathJoin(gsDataPath, gsProject + "\\STORY" + ZeroPad(n, 2) + ".TXT");
}

// Whether the file just loaded can start at the label: a missing file, or a label the file
// does not have, is named in one box and ends the scene (label 0, the file's top, is always
// there).
bool storyStarts(int16_t n, int16_t label, const VbArray<int16_t>& nLabel) {
    std::string path = storyPath(n);
    if (!FileExists(path)) {
        MsgBox(ErrorDescription(ERR_FILE_NOT_FOUND) + "\r\n" + ShownPath(path), MB_OKONLY);
        return false;
    }
    if (label < 0 || label > nLabel.UBound()) {
        MsgBox("ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\r\nSCRNO=" + Str(label) + " gnLRFLG=" + Str(gnLRFLG) + "\r\n" +
               ShownPath(path));
        return false;
    }
    return true;
}
} // namespace

void LoadStory(int16_t n, VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode,
               VbArray<std::string>& sText, int16_t side) {
    nLabel.ReDim(0, 0);
    nCode.ReDim(0, 0);
    sText.ReDim(0, 0);
    gnLRFLG = side;
    int16_t nCount = 0;
    storyFile = storyPath(n);
    CompileScript(storyFile, nCount, nLabel, nCode, sText, side);
}

int16_t RunStory(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                 int16_t label) {
    switch (RunScript(nLabel, nCode, sText, label, storyHook, storyFile)) {
    case RUN_ENDED:
    case RUN_BAD_LABEL: return -1;
    case RUN_ERROR: // the driver restarts the file at its label
    case RUN_PAST_LAST:
    case RUN_STOPPED: return 0;
    }
    return -1;
}

int16_t PlayStoryFile(int16_t n) {
    gnStoryNo = n;
    gnStoryLabel = 1;
    gnSkipEnable = VB_TRUE;
    // The last runtime error: its file, the label the file was entered at, and its cell. The
    // same error again on the restart it caused would come back for ever: the scene ends,
    // without a second box for the same fault.
    struct {
        int16_t file = -1, label = -1, pc = -1;
    } failed;
    for (;;) {
        LoadStory(gnStoryNo, gtStoryScr.nLabel, gtStoryScr.nCode, gtStoryScr.sText, 0);
        int16_t r = -1;
        if (storyStarts(gnStoryNo, gnStoryLabel, gtStoryScr.nLabel)) {
            int16_t file = gnStoryNo, label = gnStoryLabel;
            bool restart = failed.file == file && failed.label == label;
            gnScrQuietPc = restart ? failed.pc : int16_t(-1); // its box has been shown
            r = RunStory(gtStoryScr.nLabel, gtStoryScr.nCode, gtStoryScr.sText, label);
            if (gnScrErrorPc >= 0) {
                if (failed.file == file && failed.label == label && failed.pc == gnScrErrorPc)
                    r = -1;
                failed = {file, label, gnScrErrorPc};
            } else {
                failed = {};
            }
        }
        if (gnMode == MODE_END) {
            gnSkipEnable = VB_FALSE;
            return MODE_END;
        }
        if (r == -1) {
            gnSkipEnable = VB_FALSE;
            return 0;
        }
        // A chain without any wait must still let the window breathe (and be closed).
        DoEvents();
    }
}
