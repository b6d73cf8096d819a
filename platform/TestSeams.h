// The seams the tests drive the platform through: the player's events simulated, responders
// that answer in place of the player and the desktop, and what the sound layer holds now.
// Only tests and benchmarks include this header; program code never does (a test checks it).
#pragma once
#include "platform/Forms.h"
#include <functional>
#include <string>
#include <vector>

// ---- windows and controls

// A handler called directly, as the player's event would call it: the window's key and
// mouse handlers, and a control's mouse handlers (these also when the control is disabled).
// Nothing is delivered through the toolkit.
void SimulateKeyDown(Form& f, int key);
void SimulateKeyUp(Form& f, int key);
void SimulateMouseDown(Form& f, int button);
void SimulateMouseUp(Form& f, int button);
void SimulateMouseDown(Control& c, int button);
void SimulateMouseUp(Control& c, int button);
void SimulateMouseMove(Control& c);
// The player's close box: fires onQueryUnload(CLOSE_BY_USER) and hides the window unless
// the handler refuses.
void SimulateClose(Form& f);

// A key or mouse event as the window system delivers it to a shown window, through key
// preview, key mapping and the control under the pointer. keyName is the toolkit's portable
// key name ("Return", "Esc", "F10", "A", "Left", "Ins", "5"; a one-character name also
// types that character, unshifted, into the focused control); x, y are client coordinates.
void SendHostKey(Form& f, const std::string& keyName, bool press, bool keypad = false,
                 bool autoRepeat = false);
// The same for a key at a place on the keyboard (KeyEvent::position), as a system layout
// delivers it: keyName as above (may be "" for a key the layout leaves without a name),
// `text` what the layout types with it, and Shift held or not.
void SendHostKeyAt(Form& f, int position, const std::string& keyName, const std::string& text,
                   bool press, bool shift = false, bool autoRepeat = false, bool ctrl = false);
// The places of the keys tests press by place (Linux input codes).
constexpr int POS_BACKSPACE = 14, POS_ENTER = 28, POS_SHIFT = 42, POS_F4 = 62;
enum HostMouse { HM_MOVE, HM_DOWN, HM_UP };
void SendHostMouse(Form& f, HostMouse kind, int x, int y, int button = MB_LEFT);

// The same at a screen pixel of the picture as the player sees it, scaled: x, y count from
// the picture's top left corner (inside the black bars of full screen).
void SendShownMouse(Form& f, HostMouse kind, int x, int y, int button = MB_LEFT);
// The window as the player sees it, 0xRRGGBB per pixel, row by row.
std::vector<uint32_t> GrabShownWindow(Form& f, int& width, int& height);
// The window's content as the toolkit draws it at its own size, unscaled, the same way.
std::vector<uint32_t> GrabUnscaledWindow(Form& f, int& width, int& height);
// What was last put on screen for the window, as it stands, without painting it anew;
// empty when the window has no picture of its own there.
std::vector<uint32_t> GrabPresentedWindow(Form& f, int& width, int& height);
// Where the window the player sees stands on the screen (its frame's top left) and the size
// of what it shows, in screen pixels.
void ShownWindowPlace(Form& f, int& left, int& top, int& width, int& height);

// What a folder list and a drive list show: full paths of the entries, the volumes.
std::vector<std::string> DirListEntries(const DirList& d);
std::vector<std::string> DriveListItems(const DriveList& d);

// Installs (or with nullptr removes) the modal responder: ShowModal calls it with the
// window, after onLoad, instead of waiting for the player; the modal show ends when the
// responder returns.
void SetModalResponder(std::function<void(Form&)> responder);

// Installs (or with nullptr removes) the message-box responder: every MsgBox goes to it
// instead of the screen, and its result is the answer.
void SetMsgBoxResponder(std::function<int(const MsgBoxCall&)> responder);

// Installs (or with nullptr removes) a hook that every DoEvents calls first, before it
// processes events: a test running a screen under the manual clock advances the clock
// there, so that the screen's waits and timers see time pass step by step.
void SetYieldHook(std::function<void()> hook);

// ---- the desktop

// Installs (or with nullptr removes) the recorder of OpenWithDesktop: every open goes to it
// instead of the desktop, as the address the desktop would get (a file as a file:// address
// of its host path, found without regard to letter case), and its result is OpenWithDesktop's.
void SetDesktopOpener(std::function<bool(const std::string&)> opener);

// Makes InstalledDataFolder look beside this folder as if the program ran from it (""
// goes back to the running program's folder).
void SetProgramFolder(const std::string& hostPath);

// ---- sound

// Waves loaded in the mixer session now, whether a channel is sounding, and how many plays
// have started since the program began.
int WaveMixLoadedWaves();
bool WaveMixChannelPlaying(int channel);
int WaveMixPlaysStarted();
// The open audio device's sampling rate and channel count (16-bit samples); false when no
// device is open.
bool AudioDeviceFormat(int& rate, int& channels);

// Whether the open piece has been synthesised to its end, and how many pieces the
// synthesiser has rendered since the program began (a piece heard again is not rendered
// again).
bool MidiRenderFinished();
int MidiPiecesRendered();
// Whether the synthesiser has loaded its soundfont (it does so once, when the audio device
// first opens).
bool MidiSoundfontLoaded();
// The volume in percent the mixer gives channel `ch` (-1 while no device is open).
int MixerChannelVolume(int ch);
