#include "game/script/modSCRIPT_Scene.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMENU_Box.h"
#include "game/script/modCompile.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include <vector>

// Three lines of ten entries, shared by the definition and modSCRIPT_Scene_Reset.
constexpr int MSG_LINES = 3, LAST_MSG_ENTRY = 9;
VbArray2<std::string> gsMsgStack(1, MSG_LINES, 0, LAST_MSG_ENTRY);
int16_t gnTalkLayer = 0;
int16_t gnTalkSize = 0;
int16_t gnTalkWidth = 0;
int16_t gnTalkHeight = 0;

namespace {
StartValues startValues(gsMsgStack, gnTalkLayer, gnTalkSize, gnTalkWidth, gnTalkHeight);
} // namespace

namespace {
using Cells = VbArray<int16_t>;
using Texts = VbArray<std::string>;

// Cell k after the opcode.
int16_t cell(Cells& nCode, int16_t pc, int k) {
    return nCode(pc + k);
}
// The text a text cell names; cell value 0 is text 0, the empty string.
const std::string& textOf(Cells& nCode, Texts& sText, int16_t pc, int k) {
    return sText(cell(nCode, pc, k));
}
// The surface behind a script slot.
PictureBox& slotPic(int16_t slot) {
    return frmMAIN->PIC(gnLayer(slot));
}
// Prints three lines into a text cell: x = 6, one line every size + 6 pixels from y = 6.
// A stored-message entry other than 0 replaces the statement's own lines.
void printLines(PictureBox& pic, int16_t size, int16_t entry, Cells& nCode, Texts& sText,
                int16_t pc, int firstTextCell) {
    Surface& s = pic.surface();
    for (int line = 1; line <= 3; ++line) {
        const std::string& text = entry != 0 ? gsMsgStack(line, entry)
                                             : textOf(nCode, sText, pc, firstTextCell + line - 1);
        s.currentX = 6;
        s.currentY = (size + 6) * (line - 1) + 6;
        s.Print(text);
    }
}
} // namespace

void modSCRIPT_Scene_Reset() {
    startValues.Restore();
}

void ScrGload(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    int16_t layer = gnLayer(cell(nCode, pc, 1));
    int16_t n = cell(nCode, pc, 2);
    bool mirror = cell(nCode, pc, 3) == 1;
    bool mask = cell(nCode, pc, 4) == 1;
    pc += OperandCells(OP_GLOAD);
    std::string path = PathJoin(gsDataPath, gsProject + "\\CG" + ZeroPad(n, 4) + ".BMP");
    // Without the picture the slot keeps what it showed.
    if (FindPicFile(path).empty()) return;
    LoadSheet(*frmMAIN, layer, path, mirror);
    if (mask) LoadSheet(*frmMAIN, int16_t(layer + 1), Left(path, Len(path) - 4) + "M.BMP", mirror);
}

void ScrGput(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    auto c = [&](int k) { return cell(nCode, pc, k); };
    PicBlt(*frmMAIN, c(1), c(2), c(3), c(4), gnLayer(c(5)), c(6), c(7), c(8), c(9), gnLayer(c(10)),
           c(11));
    pc += OperandCells(OP_GPUT);
}

void ScrChrput(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    auto c = [&](int k) { return cell(nCode, pc, k); };
    int16_t whose = c(2);
    // whose 0 is the script's own character, whichever battle slot it fights from.
    int16_t slot = gnLRFLG == 0 ? whose : Add16(1, -whose);
    int16_t x = c(3), y = c(4), w = c(5), h = c(6);
    PutCell(*frmMAIN, c(1), slot, x, y, w, h, gnLayer(c(7)));
    pc += OperandCells(OP_CHRPUT);
}

void ScrMsg(tScriptRun& run) {
    Cells& nCode = run.nCode;
    Texts& sText = run.sText;
    int16_t& pc = run.pc;
    int16_t size = cell(nCode, pc, 2);
    int16_t key = cell(nCode, pc, 6);
    int16_t entry = cell(nCode, pc, 7);
    PictureBox& pic = slotPic(cell(nCode, pc, 1));
    InitTextCell(pic, size);
    printLines(pic, size, entry, nCode, sText, pc, 3);
    pc += OperandCells(OP_MSG);
    if (key == 1) WaitKey();
}

void ScrMsgbox(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    auto c = [&](int k) { return cell(nCode, pc, k); };
    PictureBox& pic = slotPic(c(1));
    pic.SetVisible(false);
    if (c(6) != 1) {
        DoEvents();
    } else {
        pic.Move(c(2), c(3), c(4), c(5));
        InitTextCell(pic);
        pic.SetVisible(true);
    }
    pc += OperandCells(OP_MSGBOX);
}

void ScrChrmsgbox(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    gnTalkLayer = gnLayer(cell(nCode, pc, 1));
    gnTalkSize = cell(nCode, pc, 2);
    gnTalkWidth = cell(nCode, pc, 3);
    gnTalkHeight = cell(nCode, pc, 4);
    pc += OperandCells(OP_CHRMSGBOX);
}

void ScrChrmsg(tScriptRun& run) {
    Cells& nCode = run.nCode;
    Texts& sText = run.sText;
    int16_t& pc = run.pc;
    int16_t who = cell(nCode, pc, 1);
    int16_t key = cell(nCode, pc, 5);
    int16_t entry = cell(nCode, pc, 6);
    PictureBox& pic = frmMAIN->PIC(gnTalkLayer);
    if (who == 0) {
        pic.SetVisible(false);
        pc += OperandCells(OP_CHRMSG);
        return;
    }
    int16_t side = who == 1 ? gnLRFLG : who == 3 ? 1 : 0;
    pic.SetVisible(false);
    // Beside the speaker; with no speaking side (a block) the window stays where it was.
    int left = side == 0 ? 20 : side == 1 ? 300 : pic.Left();
    int top = side == 0 || side == 1 ? 60 : pic.Top();
    pic.Move(left, top, gnTalkWidth, gnTalkHeight);
    InitTextCell(pic, gnTalkSize);
    pic.SetVisible(true);
    printLines(pic, gnTalkSize, entry, nCode, sText, pc, 2);
    pc += OperandCells(OP_CHRMSG);
    if (key == 1) WaitKey();
}

void ScrMsgstack(tScriptRun& run) {
    Cells& nCode = run.nCode;
    Texts& sText = run.sText;
    int16_t& pc = run.pc;
    int16_t e = cell(nCode, pc, 1);
    for (int line = 1; line <= 3; ++line) gsMsgStack(line, e) = textOf(nCode, sText, pc, 1 + line);
    pc += OperandCells(OP_MSGSTACK);
}

// The adventure message window of advmsgbox, on either side; the choice menu of select
// opens below it, so that the line spoken before a choice stays readable above the menu.
constexpr int ADV_MSG_TOP = 60, ADV_MSG_HEIGHT = 80;
constexpr int SELECT_TOP = ADV_MSG_TOP + ADV_MSG_HEIGHT + 8;

void ScrSelect(tScriptRun& run) {
    Cells& nLabel = run.nLabel;
    Cells& nCode = run.nCode;
    Texts& sText = run.sText;
    int16_t& pc = run.pc;
    std::vector<tMenuItem> list{{textOf(nCode, sText, pc, 1), -1, 0}};
    for (int i = 1; i <= 3; ++i) {
        const std::string& choice = textOf(nCode, sText, pc, 1 + i);
        if (!choice.empty()) list.push_back({choice, 0, cell(nCode, pc, 4 + i)});
    }
    if (list.size() == 1) {
        // Nothing to choose: a fault of the script, named once; the run goes on after it.
        MsgBox("ｽｸﾘﾌﾟﾄｴﾗｰselect: 選択肢がありません。\r\n" + list[0].sCaption);
        pc += OperandCells(OP_SELECT);
        return;
    }
    VbArray<tMenuItem> items(0, int(list.size()) - 1);
    for (size_t i = 0; i < list.size(); ++i) items(int(i)) = list[i];
    int16_t cancel = cell(nCode, pc, 8);
    int16_t r = SelectMenu(4, 16, SELECT_TOP, items, Flag(cancel != 0), 0);
    // The Enter that chose must not also answer the next key wait.
    ClearKey();
    if (r == MENU_CLOSED) {
        pc += OperandCells(
            OP_SELECT); // no jump: the runner sees the program closing at its next check
    } else if (r == MENU_CANCEL) {
        pc = nLabel(cancel);
    } else {
        // The chosen line's own label, so a blank choice between two others routes right.
        pc = nLabel(items(r).nCode);
    }
}

void ScrAdvchrset(tScriptRun& run) {
    Cells& nCode = run.nCode;
    int16_t& pc = run.pc;
    auto c = [&](int k) { return cell(nCode, pc, k); };
    int16_t front = c(1), ls = c(2), lf = c(3), rs = c(4), rf = c(5), bs = c(6), os = c(7);
    int16_t work = gnLayer(c(8));
    pc += OperandCells(OP_ADVCHRSET);
    tFrmMAIN& frm = *frmMAIN;
    PicBlt(frm, 0, 0, 480, 240, gnLayer(bs), 0, 0, 480, 240, work, 0);
    // Frames of 160 x 220 side by side: the left character's in the top row, the right's below.
    auto left = [&] {
        if (ls != -1)
            PicBlt(frm, CInt(160.0 * lf), 0, 160, 220, gnLayer(ls), 20, 20, 160, 240, work, 1);
    };
    auto right = [&] {
        if (rs != -1)
            PicBlt(frm, CInt(160.0 * rf), 220, 160, 220, gnLayer(rs), 300, 20, 160, 240, work, 1);
    };
    auto overlay = [&] {
        if (os != -1) PicBlt(frm, 0, 0, 480, 240, gnLayer(os), 0, 0, 480, 240, work, 1);
    };
    // The character drawn last stands in front of the overlay.
    if (front != 0) {
        left();
        overlay();
        right();
    } else {
        right();
        overlay();
        left();
    }
    PicBlt(frm, 0, 0, 480, 240, work, 0, 0, 480, 240, gnLayer(1), 0);
}

void ScrAdvmsgbox(tScriptRun& run) {
    Cells& nCode = run.nCode;
    Texts& sText = run.sText;
    int16_t& pc = run.pc;
    int16_t side = cell(nCode, pc, 1);
    int16_t hide = cell(nCode, pc, 2);
    PictureBox& pic = slotPic(0);
    pic.SetVisible(false);
    pic.Move(side != 0 ? 300 : 20, ADV_MSG_TOP, 260, ADV_MSG_HEIGHT);
    pic.SetVisible(true);
    InitTextCell(pic, 11);
    printLines(pic, 11, 0, nCode, sText, pc, 3);
    pc += OperandCells(OP_ADVMSGBOX);
    WaitKey();
    if (hide == 1) {
        pic.SetVisible(false);
        DoEvents();
        WaitTime100(5);
        DoEvents();
    }
}
