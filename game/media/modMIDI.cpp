/*
 * Plays one MIDI piece and loops it. PlayMidi closes the piece before, opens gsMusicFile, plays it
 * and enables the music timer, whose tick asks for the state and starts the piece again once it
 * has stopped. The sequencer is reached through SendMci alone, which leaves its answer in
 * gsMciReply.
 */
#include "game/media/modMIDI.h"
#include "common/StartValues.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Midi.h"
#include "platform/Strings.h"

std::string gsMusicFile;
std::string gsMciReply;

namespace {
StartValues startValues(gsMusicFile, gsMciReply);
} // namespace

void modMIDI_Reset() {
    StopMidi();
    startValues.Restore();
}

void PlayMusic(int16_t n) {
    std::string s = "MUSIC\\MUSIC" + ZeroPad(n, 2) + ".MID";
    gsMusicFile = GetShortPath(PathJoin(gsDataPath, s));
    PlayMidi();
}

void PlayMidi() {
    // Reported, then tried anyway: the commands below fail without effect.
    if (!FileExists(gsMusicFile))
        MsgBox("MIDIファイルがみつかりません\r\n" + ShownPath(gsMusicFile), MB_OKONLY);
    SendMci(MCI_STOP);
    SendMci(MCI_CLOSE);
    SendMci(MCI_OPEN, gsMusicFile);
    SendMci(MCI_PLAY_FROM_0);
    if (frmMAIN) frmMAIN->tmrMUSIC.SetEnabled(true);
}

void StopMidi() {
    // The timer goes off first, so that no tick takes the stopped piece for an ended one and
    // restarts it.
    if (frmMAIN) frmMAIN->tmrMUSIC.SetEnabled(false);
    SendMci(MCI_STOP);
    SendMci(MCI_CLOSE);
}

void SendMci(tMciCommand command, const std::string& file) {
    // Cleared for every command, so only a status query on an open piece leaves a reply.
    gsMciReply.clear();
    switch (command) {
    case MCI_STOP: MidiStop(); break;
    case MCI_CLOSE: MidiClose(); break;
    case MCI_OPEN: MidiOpen(file); break;
    case MCI_PLAY_FROM_0: MidiPlayFromStart(); break;
    case MCI_STATUS_MODE:
        if (MidiIsOpen()) gsMciReply = MidiIsStopped() ? "stopped" : "playing";
        break;
    }
}

void tmrMUSIC_Timer() {
    SendMci(MCI_STATUS_MODE);
    if (LCase(Left(gsMciReply, 7)) == "stopped") {
        DoEvents();
        SendMci(MCI_PLAY_FROM_0);
    }
}
