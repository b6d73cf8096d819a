// Looping MIDI music: one piece at a time, restarted by the music timer when it ends.
#pragma once
#include <cstdint>
#include <string>

extern std::string gsMusicFile; // short path of the piece last started

// Commands to the sequencer. The piece's file goes as its own argument, never inside a
// command text, so no file name can change what a command does.
enum tMciCommand : int16_t {
    MCI_STOP,        // stop the open piece
    MCI_CLOSE,       // close it
    MCI_OPEN,        // open the file given
    MCI_PLAY_FROM_0, // play it from its beginning
    MCI_STATUS_MODE, // reply "stopped" or "playing"; empty when nothing is open
};
extern std::string gsMciReply; // the reply of the last command (at most 512 characters)
// Stops and closes the music and forgets the piece.
void modMIDI_Reset();

// Plays MUSIC\MUSICnn.MID of the data folder.
void PlayMusic(int16_t n);
// Plays gsMusicFile and starts the music timer.
void PlayMidi();
// Stops the music and the timer.
void StopMidi();
// Sends one command; its result is not acted on.
void SendMci(tMciCommand command, const std::string& file = "");
// The music timer's tick: restarts a piece that has ended.
void tmrMUSIC_Timer();
