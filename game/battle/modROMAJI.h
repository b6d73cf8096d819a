// Romaji entry: the person types the kana words in romaji, on any keyboard, without a
// system input method.
#pragma once
#include <string>

// The person's entry box turns romaji into kana as it is typed, when the person's word is
// written in kana. The result takes the script of the shown word it spells.
std::string RomajiToKana(const std::string& text);
// Converts the entry box's text (its change handler).
void KanaEntryChange();
// Finishes the entry before it is judged: a pending final "n" becomes "ん".
void CommitKanaEntry();
