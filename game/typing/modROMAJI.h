// Romaji entry: the person types kana words in romaji on any keyboard, without a system
// input method, exactly as a standard Japanese IME composes them; and the romaji guide that
// shows what is still to type. Pure text functions: no window, no program state.
#pragma once
#include <map>
#include <string>
#include <vector>

// One rule of the romaji table: typing sRomaji gives sKana (hiragana) and leaves sNext
// pending (the doubled consonant of "kk" -> っ + "k").
struct tRomajiRule {
    std::string sRomaji;
    std::string sKana;
    std::string sNext;
};
// The table, sorted by sRomaji, so that every rule that a pending text may still grow into
// follows it.
const std::vector<tRomajiRule>& RomajiTable();

// The spelling the person last used for a kana ("し" -> "si"), so that the guide follows it.
using tRomajiPref = std::map<std::string, std::string>;

// Keys beside the characters: Backspace removes the last character, Enter finishes the
// composition (a pending "n" becomes ん).
constexpr char ROMAJI_BACKSPACE = '\b';
constexpr char ROMAJI_ENTER = '\n';

// The entry after `keys` are typed at the end of `before`, while the person's word is `own`
// and the other side's `other`. Letters compose kana (shown in the script of the word they
// spell); a character of a word that is neither kana nor ー is taken as typed (or by its
// key: "/" for ・, "1" for １); kana in `keys` are taken as they are. When neither word holds
// a kana the keys are taken as typed. The spellings used are noted in pref.
std::string ComposeKana(const std::string& before, const std::string& keys, const std::string& own,
                        const std::string& other, tRomajiPref* pref = nullptr);

// The text with its kana in the script of the word it spells (own or other), kana by kana,
// as the entry shows them; the kana entry composes into the same scripts.
std::string InWordScript(const std::string& text, const std::string& own, const std::string& other);

// The romaji still to type to finish `word` from `entry`, following the spelling the pending
// letters have begun and otherwise the spellings in pref; "" when the word holds no kana,
// is complete, or the entry has strayed from it.
std::string RomajiGuide(const std::string& word, const std::string& entry,
                        const tRomajiPref& pref = {});
// The whole word in romaji as the guide shows it before the first key.
std::string KanaToRomaji(const std::string& word, const tRomajiPref& pref = {});
