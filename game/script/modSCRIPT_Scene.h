// The script statements that build scenes: pictures, sprite cells, message windows, the
// two-character adventure scene and the choice menu. ExecScript hands them their run;
// each takes its pc on the opcode cell and leaves it on the statement's last cell, or on the
// label cell its jump chose. Errors (a slot, entry, pattern or side out of range) are raised
// and left to the runner.
#pragma once
#include "game/script/modSCRIPT.h"
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// Stored messages: lines 1..3 of entries 0..9, filled by msgstack, printed by msg and
// chrmsg in place of their own lines. They live for the whole program run.
extern VbArray2<std::string> gsMsgStack;
// The character speech window set up by chrmsgbox: its surface (already a PIC index), text
// size and size in pixels.
extern int16_t gnTalkLayer;
extern int16_t gnTalkSize;
extern int16_t gnTalkWidth;
extern int16_t gnTalkHeight;

// Empties the stored messages and forgets the speech window settings.
void modSCRIPT_Scene_Reset();

// gload s, n, mirror, mask: CGnnnn.BMP of the project (and its mask) into slot s.
void ScrGload(tScriptRun& run);
// gput: a rectangle from one slot onto another, stretched when the sizes differ.
void ScrGput(tScriptRun& run);
// chrput p, whose, x, y, w, h, ds: a sprite cell of a battle slot's character.
void ScrChrput(tScriptRun& run);
// msg s, size, t1, t2, t3, key, entry: three lines into a window, which stays where it is.
void ScrMsg(tScriptRun& run);
// msgbox s, left, top, w, h, show: places and shows a window as an empty text cell, or hides it.
void ScrMsgbox(tScriptRun& run);
// chrmsgbox s, size, w, h: remembers the speech window; draws nothing.
void ScrChrmsgbox(tScriptRun& run);
// chrmsg who, t1, t2, t3, key, entry: the speech window beside a character (who 0 hides it).
void ScrChrmsg(tScriptRun& run);
// msgstack e, t1, t2, t3: stores three lines as entry e.
void ScrMsgstack(tScriptRun& run);
// select prompt, c1, c2, c3, L1, L2, L3, cancel: the menu box; jumps to the chosen label.
void ScrSelect(tScriptRun& run);
// advchrset front, ls, lf, rs, rf, bs, os, ws: background, two characters and an overlay,
// composed in slot ws and shown in slot 1.
void ScrAdvchrset(tScriptRun& run);
// advmsgbox side, hide, t1, t2, t3: the adventure message window (slot 0); waits for a key.
void ScrAdvmsgbox(tScriptRun& run);
