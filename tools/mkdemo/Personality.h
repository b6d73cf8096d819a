// What each kind of fighter says: voice lines (kana only, for the synthesiser), victory
// lines, after-battle messages and opening talks. "{opp}" stands for the name of the
// character spoken about, "{you}" for the one spoken to.
#pragma once
#include "tools/mkdemo/Roster.h"
#include <array>
#include <string>
#include <vector>

// The voice files every fighter has, by file number (CHnn + two digits).
enum VoiceNo {
    kVoLose,
    kVoAttack,
    kVoStrong,
    kVoFinisher,
    kVoHurt,
    kVoWin,
    kVoMagic,
    kVoStart,
    kVoRival,
    kVoiceCount
};

struct Speech {
    std::array<std::string, kVoiceCount> voice;
    std::string damage;
    std::vector<std::string> victory;
    // What the winner says of a beaten opponent, by the opponent's fight style (Brawler,
    // Mage, Blade, Ninja, Robot, Trickster): "{opp}" is the opponent's name.
    std::array<std::string, 6> styleRemark;
    std::array<std::string, 3> mirrorMsg;
    std::vector<std::vector<std::string>> greet;
    std::vector<std::vector<std::string>> reply;
    std::string rivalGreet;
    std::string rivalReply;
};

const Speech& SpeechOf(Personality p);
// The three lines the winner says after beating the loser (MSGnn.TXT), before they are
// fitted to the window: two of the winner's victory lines around a remark on the loser's
// way of fighting, so that each fighter has several messages and each suits its opponent.
std::array<std::string, 3> WinMessage(const Character& winner, const Character& loser);
// Width of a text in full-width characters (a half-width character counts one half).
double DisplayWidth(const std::string& text);
// Full-width characters a line of a message window holds at a text size: the game prints
// from x = 6 in its font, a full-width character size * 4/3 pixels wide (points on a screen
// of 96 dots per inch), and the line must end with the same margin on the right.
double WindowColumns(int windowWidth, int size);
// Breaks a text into lines of at most `maxWidth`, at its spaces or after its
// punctuation; a text that fits stays one line.
std::vector<std::string> Wrap(const std::string& text, double maxWidth);
// The lines of a text as a window of `columns` shows them, each part wrapped to that
// width and padded to `maxLines`. A text that does not fit is a fault of its words, not to
// be cut off on the screen: throws std::runtime_error naming it.
std::vector<std::string> FitWindow(const std::vector<std::string>& text, double columns,
                                   size_t maxLines);
// Replaces "{opp}" and "{you}".
std::string Fill(std::string text, const std::string& opp, const std::string& you = "");
