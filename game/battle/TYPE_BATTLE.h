// The battle: the word list and the typing race of every exchange, the hit resolution with
// combos and skills, and the battle screen's steps that they call.
#pragma once
#include "platform/Runtime.h"
#include <cstdint>
#include <optional>
#include <string>

// Word list, rebuilt by every battle.
struct tWord {
    std::string sWord; // the word to type
    float nTime = 0;   // base seconds per character for the computer
};
extern VbArray<tWord> gtWord;  // words 1..gnWordCount
extern int32_t gnWordCount;    // words read from the current word file
extern int32_t gnWordPerLevel; // words per difficulty level (five levels)

// Exchange state.
extern VbArray<int16_t> gnAtkKind; // ability of this exchange per side: 1 POW, 2 DEX, 3 MAG
extern float gfComLast;            // time of day of the computer's last keystroke
extern float gfComSpeed;           // seconds per character for the computer, at least 0.05
extern int16_t gnTypedChars;       // characters the computer has typed
extern int16_t gnTypedDone;        // the computer's word was seen complete by the last poll

// The typing path: the words live here, the labels only show them.
extern VbArray<std::string> gsExWord; // the word of each side in this exchange
extern std::string gsEntryText;       // the person's entry as last composed
extern int16_t gnRomajiGuide;         // the romaji guide is shown (F2; kept in keyduel.ini)

// The battle loop's state, read here.
extern int16_t gnTurn; // exchanges played in the current round
// The hit resolution's state, read here.
extern VbArray<int16_t> gnRenzoku; // combo counter of each side

// Puts the battle's state back to its start values: the word list and the race here, then
// the hit resolution's (TYPE_BATTLE_Hit_Reset) and the battle loop's (TYPE_BATTLE_Main_Reset).
// Each file of the battle resets what it defines.
void TYPE_BATTLE_Reset();
void TYPE_BATTLE_Hit_Reset();
void TYPE_BATTLE_Main_Reset();

// Reads a word file drawn at random from the TEXT folder. Any failure ends the loading
// silently, keeping the words read so far.
void LoadWordFile();
// The same for word file n (1..gnTextCount) of the list.
void LoadWordFileAt(int32_t n);
// Sets up an exchange: the ability of the turn, both words, the focus and the computer's clock.
void InitExchange();
// Sets up a practice's word: the person's alone, no opponent and no ability; a wrong Enter
// shows the same word again. The race (PollTyping) decides it when it is typed.
void InitPracticeWord(const std::string& word);
// Decides the exchange running, if any, as the race does: the entry locked, the statistics
// counted up to now.
void CloseExchange();
// Draws a word of the side's level and shows it; for slot 1 also sets the computer's speed.
void SelectWord(int16_t slot);
// Gives a side its word and shows it.
void ShowWord(int16_t slot, const std::string& word);
// The person's entry box changed: composes the keys typed into it and updates the guide.
void TypeEntryChange();
// A key pressed in the person's entry box; in kana mode it composes from the key's place
// (Linux input code; 0 for a key that types nothing, such as one pressed with Ctrl) and
// Shift, and true keeps the key from the box. Romaji mode leaves every key to the box (false).
bool TypeEntryKey(int16_t key, int position, bool shift);
// Shows or hides the romaji guide and remembers the choice (F2).
void ToggleRomajiGuide();
// The way of typing changed (F4): the guide follows it.
void InputMethodChanged();
// Switches the way of typing between romaji and kana, keeps it and says so (F4).
void ToggleInputMethod();
// A side's typist: slot 1 is typed by the computer, or in a duel by the other player, whose
// keys arrive over the duel's link. The duel sets the hooks before its battle; the battle loop
// stays the one loop and calls them at its own steps.
constexpr int16_t TYPIST_COMPUTER = 0;
constexpr int16_t TYPIST_REMOTE = 1;
extern int16_t gnTypist; // slot 1's typist
struct tTypistHooks {
    // Gives both sides their words for the exchange (in place of drawing them) and returns
    // once they are on show; the words are shown with ShowWord.
    void (*initExchange)() = nullptr;
    // One step of the other player's typing, in place of the computer's. localDone: the
    // person's entry was completed in this step, 0 with the own word, 2 with the other side's
    // (a block), -1 not. 1 when the exchange is decided (winner in gnLRFLG), else 0.
    int16_t (*poll)(int16_t localDone) = nullptr;
    // The person's entry was wrong: the side's next word (the miss sound has played).
    void (*wrongEntry)() = nullptr;
    // The keys the person typed into the entry, in order: letters or kana, ROMAJI_BACKSPACE,
    // ROMAJI_ENTER.
    void (*keys)(const std::string& keys) = nullptr;
    // The hit of the decided exchange, in place of CalcDamage.
    void (*calcDamage)() = nullptr;
    // The other player is gone for good: the battle ends at once with no winner.
    bool (*lost)() = nullptr;
};
extern tTypistHooks gtTypist;

// One step of the race: 1 when the exchange is decided (winner in gnLRFLG: 0, 1, or 2 for
// a block), else 0. Called every 50 ms by the battle loop.
int16_t PollTyping();

// Hit resolution: per side (0 = 1P, 1 = 2P).
extern VbArray<int16_t> gnHP;       // hit points; may go below 0 until the gauge step clamps it
extern VbArray<int16_t> gnHPMax;    // maximum hit points of the battle: 10, 20 or 40
extern VbArray<int32_t> gnScore;    // points; reset only by the course
extern VbArray<int16_t> gnRevived;  // the side has used its revival in this battle
extern VbArray<int16_t> gnRoundWin; // rounds won in this battle
extern VbArray<int32_t> gnTotalWin; // rounds won in the course
// Battle-wide.
extern int16_t gnWazaNo;     // command entry 0..5 played for the current hit
extern int16_t gnBattleEnd;  // the current round is decided
extern int16_t gnTurnLimit;  // exchanges per round, 0 = no limit; set by the caller
extern int16_t gnSkillEvent; // 1P's skill was at work in this battle (the course's rival rule)

// Start of a battle: maximum HP from the settings, no revival used, no round won.
void InitBattle();
// Start of a round: full HP, no combo, no attack kind, no winner, turn 0.
void InitRound();
// Resolves the hit of the side in gnLRFLG (nothing for 2): score, damage, knockout, the
// command to play, and both combos with the skills that bend them. Runtime errors are left
// to the battle loop, which reports them.
void CalcDamage();
// Chooses gnWazaNo for the attacker: the finishing command 5 on a knockout, else the last of
// commands 0..4 whose range holds ability + combo (0 when none); the debug window overrides.
void SelectCommand();
// A blocked exchange: skill 0 gains a combo with its banner, then the flash and the sound.
void BlockEffect();
// Cancels the first knockout in a battle of a side with skill 2.
void CheckRevive();
// Ends the round once gnTurn reaches gnTurnLimit: the side with more HP wins, slot 0 on a
// tie. A round already decided by a knockout keeps its winner.
void CheckTurnLimit();
// The fixed combos of skills 5 (-1) and 6 (2); the first step of every ability-label redraw.
void SetFixedCombo();

// The battle loop (set by the callers before Main_Battle).
extern int16_t gnWinsNeeded;               // rounds a side must win
extern int16_t gnSkipEvent;                // skip the round-1 opening talk (after a continue)
extern int16_t gnRivalFlg;                 // the opponent is the player's rival
extern VbArray<std::string> gsAlgOverride; // algorithm text set by a story battle, per side

// One battle between the two slots: 0 1P won, 1 2P won, -1 no winner (aborted, the demo
// ended, or the program is closing).
int16_t Main_Battle();

// Battle screen.
// Loads both slots' character sheets and masks, with their mirrored halves.
void LoadBattlePics();
// Lays out the battle screen. clear missing: PIC(0)..PIC(20) are emptied first; showCell:
// the text cell below the field is shown.
void SetBattleLayout(std::optional<bool> clear = std::nullopt,
                     std::optional<bool> showCell = std::nullopt);
// The redraw of every round and exchange; withVoices plays the start voices at the end.
void PutGamenBtl(bool withVoices = false);
void ResetTypeFrame();
void PutBattleChr();
void PutHPGauge();
void SetCard();
void PutRoundStar();
void PlayStartVoice();
void PlayLoseVoice();
// Flashes the battle field white n times.
void FlashScreen(int16_t n);
// Shows a text in the side's skill banner until the next redraw.
void PutSkillBanner(int16_t side, const std::string& text);
