// The one-player course (and the challenge and the idle demo on the same road): the
// select, one battle per stage, the win message or the continue, and the ending.
#pragma once
#include <cstdint>
#include <string>

// Last stage of a course.
extern int16_t gnLastStage;
// Opponents of the challenge, one field per stage.
extern std::string gsChallengeList;
// Battles won in this course during which the player's skill was at work.
extern int32_t gnSkillWinCnt;

// Puts the course's program-wide state back to how the program starts.
void modCOURSE_Reset();

// Runs the course of gnSubMode (3100 one player or challenge, 1010 the idle demo):
// MODE_END when the program is closing, else MODE_TITLE.
int16_t Main_Course();
// The opponent of a stage: character, variant and skill, from the player's stage string
// gsCourseStages(0), the random mode, the rival rule and the challenge list.
void GetStageChr(int16_t stage, int16_t& chrNo, int16_t& variant, int16_t& skill);
void SetChallengeList();
// The versus screen before a battle: both fighters' cards are drawn before their panels
// appear, then stay up for 1.5 s of game time. Enter or a click goes on at once (in the
// idle demo any key or click); true when the player did so.
bool ShowVersus();
// The continue countdown: 1 continue, 0 game over, -1 the program is closing.
int16_t AskContinue();
// The winner's portrait and message after a battle (winner in gnLRFLG).
void ShowWinMsg();
