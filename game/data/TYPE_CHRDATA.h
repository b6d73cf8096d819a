// Character files: roster, battle slots, message files, skill names.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <string>

// Roster, read from every CHRnn.TXT at start-up (character 0..63).
extern VbArray<std::string> gsRosterName;  // display name
extern VbArray2<int16_t> gnRosterAbl;      // POW, DEX, MAG (0..2)
extern VbArray2<std::string> gsRosterDesc; // description lines 1..5; 0 unused
// Skill names by skill number; nine are filled, the rest stay empty.
extern VbArray<std::string> gsSkillName;

// Battle slots: 0 = 1P (the person), 1 = 2P (the computer).
extern VbArray<int16_t> gnSlotChr; // character number, set by the callers
extern VbArray<int16_t> gnSlotVar; // 0 base file, 1 suffix B, 2 suffix C
// Character number and variant loaded in each battle slot; -1 forces a reload.
extern VbArray<int16_t> gnLoadedChrNo;
extern VbArray<int16_t> gnLoadedChrVar;
extern VbArray2<std::string> gsChrText;   // 0 battle name, 2 damage text
extern VbArray2<int16_t> gnSlotAbl;       // POW, DEX, MAG; 3 = skill number (set by callers)
extern VbArray<std::string> gsChrBack;    // background picture name
extern VbArray<std::string> gsCourseName; // course chosen from the course lines
extern VbArray<std::string> gsCourseStages;
extern VbArray<std::string> gsChrRival;    // rival's character number, as text
extern VbArray<std::string> gsChrAlg;      // algorithm text
extern VbArray<int16_t> gnSlotBgm;         // music number
extern VbArray2<int16_t> gnSlotWav;        // voice numbers 0..31; 0 = the losing voice
extern VbArray2<int16_t> gnSlotStartVoice; // start voice against each character 0..63
extern VbArray2<std::string> gsChrMsg;     // victory lines 1..15; 0 unused
// Sprite cell code of each battle slot's patterns (side 0..1, pattern 0..100; 1..100 filled).
extern VbArray2<int16_t> gnSlotPattern;
// Empties the roster and both battle slots, at their start bounds.
void TYPE_CHRDATA_Reset();

// Fills battle slot `slot` from CHRnn.TXT, or CHRnnB.TXT / CHRnnC.TXT for variants 1 and 2
// when they exist. Failures are reported and reading goes on.
void LoadBattleChr(int16_t chrNo, int16_t variant, int16_t slot);
// A fault of the course line chosen for slot: one box in a run for each line and fault,
// naming the character file and the line.
void ReportCourseLine(int16_t slot, const std::string& fault);
// Fills the roster from CHR00.TXT on, up to gnMaxChr characters or the first missing file.
// The first failure is reported and ends the load.
void LoadChrRoster();
// Fills gsChrMsg(slot, 1..3) with group msgNo of MSGnn.TXT of character fileChrNo; a
// failure leaves the lines not yet read empty, silently.
void LoadChrMsg(int16_t slot, int16_t fileChrNo, int16_t msgNo);
void InitSkillNames();
// Sum of every declared character's two-digit points in gsChrPoints.
int32_t SumChrPoints();
