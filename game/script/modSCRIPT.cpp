#include "game/script/modSCRIPT.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/script/TYPE_SCRIPT.h"
#include "game/script/modCompile.h"
#include "game/script/modSCRIPT_Scene.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include <cmath>
#include <utility>

VbArray<int16_t> gnScrStack{0, 1};
int16_t gnScrErrorPc = -1;
int16_t gnScrQuietPc = -1;
void (*gpScreenInit)(int16_t kind) = nullptr;
void (*gpFlashScreen)(int16_t times) = nullptr;
int16_t& (*gpSideHP)(int16_t side) = nullptr;
void (*gpEnding)(int16_t musicNo) = nullptr;

namespace {
StartValues startValues(gnScrStack, gnScrErrorPc, gnScrQuietPc);
} // namespace

void modSCRIPT_Reset() {
    startValues.Restore();
}

namespace {

// "whose" of a statement: 0 the side the script speaks for, 1 the other one, else side 0.
int16_t Whose(int16_t w) {
    if (w == 0) return gnLRFLG;
    if (w == 1) return int16_t(1 - gnLRFLG);
    return 0;
}

// A fresh draw in [0, 1): re-seeded from the time of day, so draws within one clock tick
// repeat.
double ScriptRnd() {
    Randomize(-TimeOfDay());
    return Rnd();
}
// floor(scale * r + 1.5): 1..10 for scale 9, 1..100 for scale 99.
int16_t Draw(double scale) {
    return int16_t(std::floor(scale * ScriptRnd() + 1.5));
}

// wave, chwave, chwave2 on channel ch: 0 loads the file relPath() names (when it exists),
// 1 plays it, 2 stops the channel and forgets the file.
template <typename F> void SoundStatement(int16_t action, int16_t ch, F relPath) {
    switch (action) {
    case 0: {
        std::string rel = relPath();
        if (!FileExists(PathJoin(gsDataPath, rel))) {
            gnSEOK(ch) = VB_FALSE;
            break;
        }
        gnSEOK(ch) = VB_TRUE;
        // As LoadSE records it: the data folder as stored, the part below it in lower case.
        gtSE(ch) = {0, PathJoin(gsDataPath, LCase(rel))};
        OpenWave(gtSE(ch).sPath, ch);
        break;
    }
    case 1:
        if (gnSEOK(ch) != VB_FALSE) PlaySE(ch, ch);
        break;
    case 2:
        StopSE(ch);
        gnSEOK(ch) = VB_FALSE;
        break;
    }
}

// A voice file of character chr: the project's CHccvv.WAV.
std::string VoiceFile(int16_t chr, int16_t voice) {
    return gsProject + "\\CH" + ZeroPad(chr, 2) + ZeroPad(voice, 2) + ".WAV";
}

// A script may loop without ever waiting: the window's events are still processed at
// least every 50 ms of script time, so it can be closed and Esc reaches the run. The clock
// is read every 32 statements only, which keeps a simple statement cheap.
constexpr double BREATH_SECONDS = 0.05;
constexpr unsigned BREATH_STATEMENTS = 32;
double lastBreath = 0;

// Between two statements: lets the window breathe when it is due, then tells whether the
// run must end because the program is closing or the player skipped the scene. Esc skips
// where skipping is enabled, and always in the idle demo.
// `statements` counts the run's statements since the clock was last read.
bool runInterrupted(unsigned& statements) {
    if (++statements >= BREATH_STATEMENTS) {
        statements = 0;
        double now = SteadySeconds();
        if (now - lastBreath >= BREATH_SECONDS) {
            ProcessPendingEvents();
            lastBreath = now;
        }
    }
    return gnMode == MODE_END ||
           (gnSkipFlg != VB_FALSE && (gnSkipEnable != VB_FALSE || gnSubMode == MODE_DEMO));
}

// The body of `loop N` at pc, N times; pc ends on the endloop cell. With N below 1 nothing
// runs and pc stays on the opcode, so the count cell is read next as an opcode. false when
// the run was interrupted inside the body.
bool RunLoop(tScriptRun& r, unsigned& statements) {
    VbArray<int16_t>& nCode = r.nCode;
    int16_t& pc = r.pc;
    const int16_t top = pc;
    const int16_t count = nCode(top + 1);
    for (int pass = 1; pass <= count; ++pass) {
        pc = Add16(top, int16_t(1 + OperandCells(OP_LOOP)));
        while (nCode(pc) != OP_ENDLOOP) {
            if (runInterrupted(statements)) return false;
            ExecScript(r.nLabel, nCode, r.sText, pc, r.sp);
            pc = Add16(pc, 1);
        }
    }
    return true;
}

// The run from cell `start`; runtime errors are left to RunScript, pc on the failing cell.
tRunEnd RunFrom(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                int16_t start, tRunHook hook, int16_t& pc) {
    gnSkipFlg = VB_FALSE;
    // A run inside another (a story's battle runs the animation scripts) has a return stack
    // of its own; the outer run's stack is back when it ends, however it ends.
    struct KeepOuterStack {
        VbArray<int16_t> outer = gnScrStack;
        ~KeepOuterStack() { gnScrStack = std::move(outer); }
    } keep;
    int16_t sp = 1;
    gnScrStack.ReDim(0, 1);
    gnScrStack(1) = start;
    pc = start;
    tScriptRun run{nLabel, nCode, sText, pc, sp};
    lastBreath = SteadySeconds();
    unsigned statements = 0;
    // A skip hides the message window; closing just ends the run.
    auto interrupted = [] {
        if (gnMode != MODE_END && frmMAIN && frmMAIN->PIC.Exists(gnLayer(0)))
            frmMAIN->PIC(gnLayer(0)).SetVisible(false);
        DoEvents();
        return RUN_ENDED;
    };
    while (pc <= nCode.UBound()) {
        if (runInterrupted(statements)) return interrupted();
        bool handled = false;
        if (hook) {
            bool stop = false;
            handled = hook(run, stop);
            if (stop) return RUN_STOPPED;
        }
        if (!handled) {
            switch (nCode(pc)) {
            case OP_EXIT:
                pc = gnScrStack(sp);
                sp = int16_t(sp - 1);
                if (sp < 1) return RUN_ENDED;
                gnScrStack.ReDimPreserve(sp);
                pc = Add16(pc, 1); // onto the gosub's label cell
                break;
            case OP_END: return RUN_ENDED;
            case OP_LOOP:
                if (!RunLoop(run, statements)) return interrupted();
                break;
            default: ExecScript(nLabel, nCode, sText, pc, sp);
            }
        }
        if (pc >= nCode.UBound()) break;
        ++pc;
    }
    return RUN_PAST_LAST;
}

} // namespace

void ExecScript(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                int16_t& pc, int16_t& sp) {
    // Argument cell k of the statement, a jump to the label in cell k, and the step onto the
    // statement's last cell (past the operands the compiler wrote for it).
    auto arg = [&](int k) { return nCode(pc + k); };
    auto jump = [&](int k) { pc = nLabel(nCode(pc + k)); };
    const int16_t op = nCode(pc);
    tScriptRun run{nLabel, nCode, sText, pc, sp};
    auto advance = [&] { pc = int16_t(pc + OperandCells(op)); };

    switch (nCode(pc)) {
    case OP_GOTO: jump(1); break;
    case OP_GOSUB:
        sp = Add16(sp, 1);
        gnScrStack.ReDimPreserve(sp);
        gnScrStack(sp) = pc;
        jump(1);
        break;
    case OP_WAIT:
        WaitTime(arg(1));
        DoEvents();
        advance();
        break;
    case OP_KEYWAIT: WaitKey(); break;
    case OP_MIRIWAIT:
        WaitTime1000(arg(1));
        DoEvents();
        advance();
        break;
    case OP_GINIT:
        if (gpScreenInit) gpScreenInit(arg(1));
        advance();
        break;
    case OP_FLASH:
        if (gpFlashScreen) gpFlashScreen(arg(1));
        advance();
        break;
    case OP_WAVE:
        SoundStatement(arg(1), arg(2), [&] {
            int16_t src = arg(3), n = arg(4);
            if (src < 0) return "WAV\\SE" + ZeroPad(n, 4) + ".WAV";
            int16_t side = Whose(src);
            return VoiceFile(gnSlotChr(side), gnSlotWav(side, n));
        });
        advance();
        break;
    case OP_CHWAVE:
        SoundStatement(arg(1), arg(2), [&] { return VoiceFile(arg(3), gnSlotWav(0, arg(4))); });
        advance();
        break;
    case OP_CHWAVE2:
        SoundStatement(arg(1), arg(2), [&] { return VoiceFile(arg(3), arg(4)); });
        advance();
        break;
    case OP_MIDI:
        switch (arg(1)) {
        case 0:
            StopMidi();
            gsMusicFile =
                GetShortPath(PathJoin(gsDataPath, "MUSIC\\MUSIC" + ZeroPad(arg(2), 2) + ".MID"));
            break;
        case 1: PlayMidi(); break;
        case 2: StopMidi(); break;
        }
        advance();
        break;
    case OP_FLG:
        gtFlgData.nFlg(arg(1)) = arg(2);
        advance();
        break;
    case OP_CHKFLG: jump(gtFlgData.nFlg(arg(1)) != 0 ? 2 : 3); break;
    case OP_FLGCLR: {
        // Clears flags f1..f2 (none when f1 > f2); both ends must be flags.
        int16_t from = arg(1), to = arg(2);
        if (from < 0 || from > 1024 || to < 0 || to > 1024) RaiseError(ERR_SUBSCRIPT);
        for (int f = from; f <= to; ++f) gtFlgData.nFlg(f) = 0;
        advance();
        break;
    }
    case OP_STATUS: {
        int16_t side = Whose(arg(1)), value = arg(3);
        if (gpSideHP && arg(2) == 0 && arg(4) == 0) gpSideHP(side) = Add16(gpSideHP(side), value);
        if (gpSideHP && arg(2) == 0 && arg(4) == 1) gpSideHP(side) = value;
        advance();
        break;
    }
    case OP_CHKSTATUS: {
        int16_t value = gpSideHP && arg(2) == 0 ? gpSideHP(Whose(arg(1))) : 0;
        jump(value < arg(3) ? 5 : 4);
        break;
    }
    case OP_RND: jump(Draw(9) < 5 ? 2 : 1); break;
    case OP_RND2: jump(Draw(99) < arg(1) ? 3 : 2); break;
    case OP_RNDGOTO: jump((Draw(99) - 1) / 10 + 1); break;
    case OP_ENDING:
        if (gpEnding) gpEnding(arg(1));
        advance();
        break;
    // Pictures, messages and menus (gload, gput, chrput, msg, msgbox, chrmsgbox, chrmsg,
    // msgstack, select, advchrset, advmsgbox) have their cases here.
    case OP_GLOAD: ScrGload(run); break;
    case OP_GPUT: ScrGput(run); break;
    case OP_CHRPUT: ScrChrput(run); break;
    case OP_MSG: ScrMsg(run); break;
    case OP_MSGBOX: ScrMsgbox(run); break;
    case OP_CHRMSGBOX: ScrChrmsgbox(run); break;
    case OP_CHRMSG: ScrChrmsg(run); break;
    case OP_MSGSTACK: ScrMsgstack(run); break;
    case OP_SELECT: ScrSelect(run); break;
    case OP_ADVCHRSET: ScrAdvchrset(run); break;
    case OP_ADVMSGBOX: ScrAdvmsgbox(run); break;
    default: ExecScriptEx(nLabel, nCode, sText, pc, sp);
    }
}

tRunEnd RunScript(VbArray<int16_t>& nLabel, VbArray<int16_t>& nCode, VbArray<std::string>& sText,
                  int16_t label, tRunHook hook, const std::string& file) {
    // Both belong to this run, not to the runs its statements may start (a story's battle).
    const int16_t quiet = gnScrQuietPc;
    gnScrQuietPc = -1;
    gnScrErrorPc = -1;
    if (label < 0 || label > nLabel.UBound()) {
        MsgBox("ｽｸﾘﾌﾟﾄﾌｧｲﾙｴﾗｰです\r\nSCRNO=" + Str(label) + " gnLRFLG=" + Str(gnLRFLG));
        return RUN_BAD_LABEL;
    }
    tRunEnd result = RUN_ERROR;
    int16_t pc = 0;
    Try([&] { result = RunFrom(nLabel, nCode, sText, nLabel(label), hook, pc); },
        [&](const RuntimeError& e) {
            if (pc != quiet)
                MsgBox("ｽｸﾘﾌﾟﾄｴﾗｰ" + e.description +
                       (file.empty() ? "" : "\r\n" + ShownPath(file)));
        });
    gnScrErrorPc = result == RUN_ERROR ? pc : int16_t(-1);
    return result;
}
