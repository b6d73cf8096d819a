// The duel's lobby: its menu over the title picture, the LAN list, the text prompts (name,
// address, room code) and the status line while a link is made.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The lobby menu's choices.
constexpr int16_t LOBBY_BACK = 0; // "もどる", Esc, or the window closing
constexpr int16_t LOBBY_HOST = 1;
constexpr int16_t LOBBY_LAN = 2;
constexpr int16_t LOBBY_ADDRESS = 3;
constexpr int16_t LOBBY_ROOM = 4;

// Draws the lobby's screen: the title picture with the name of the player.
void DrawLobby();
// The lobby's menu; the choice.
int16_t LobbyMenu();
// The hosts the LAN list finds, refreshed every second while shown; the chosen host's
// HOST:PORT, or "" for "もどる" and Esc. Discovery goes to `discovery` (a setting).
std::string LobbyLanList(const std::string& discovery, uint16_t port);
// Asks for a line of text in a box on the screen (Enter gives it); nullopt for Esc or the
// window closing.
std::optional<std::string> LobbyPrompt(const std::string& question, const std::string& initial);
// One line of text at the foot of the lobby ("" clears it).
void LobbyStatus(const std::string& text);
// Whether Esc was pressed since the last look (the press is taken).
bool LobbyEscPressed();
