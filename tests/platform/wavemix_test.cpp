/*
 * Drives the wave mixer and the MIDI player through their calls and checks what they accept,
 * refuse and report. Mixer tests configure, activate, open a wave, open a channel, play and close
 * in that order, because a wave cannot be opened before activation nor played on a channel that is
 * not open. Only one session can exist at a time, so a test that gets one closes it, or the next
 * configure would return 0.
 */
#include "platform/Midi.h"
#include "platform/TestSeams.h"
#include "platform/WaveMix.h"
#include "tests/TempDir.h"
#include "tests/platform/AudioFixtures.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Packs each field as two bytes, low byte first, so 0x0005 becomes 05 00 and n fields make 2n
// bytes.
std::vector<uint8_t> bytes(std::initializer_list<uint16_t> fields) {
    std::vector<uint8_t> out;
    for (uint16_t f : fields) {
        out.push_back(uint8_t(f & 0xFF));
        out.push_back(uint8_t(f >> 8));
    }
    return out;
}
// Stereo, default rate: the game's configuration.
std::vector<uint8_t> gameConfig() {
    // Five fields make ten bytes, which the first field states; the fourth is the channel count.
    return bytes({10, 0x0000, 0x0001, 2, 0});
}
// The handles and the channel are 32 bits wide and go in as two fields, low half first: 0x00012345
// becomes 0x2345, 0x0001. That makes twelve fields, the 24 bytes stated by the first one.
std::vector<uint8_t> playRequest(int32_t mixer, int32_t channel, int32_t wave, uint16_t loops = 0) {
    auto lo = [](int32_t v) { return uint16_t(uint32_t(v) & 0xFFFF); };
    auto hi = [](int32_t v) { return uint16_t(uint32_t(v) >> 16); };
    return bytes({24, lo(mixer), hi(mixer), lo(channel), hi(channel), lo(wave), hi(wave), 0, 0,
                  0x0000, 0x0005, loops});
}
} // namespace

TEST(WaveMix, EightChannelsSoundAtOnceAndAreCutOneByOne) {
    TempDir dir;
    // Two seconds of sound, so that all eight channels are still playing when the checks below
    // ask.
    std::string wav = dir.write("tone.wav", audiofix::SineWav(2.0));
    int32_t mixer = WaveMixConfigureInit(gameConfig());
    ASSERT_NE(mixer, 0);
    ASSERT_EQ(WaveMixActivate(mixer, true), WMIX_OK);
    int32_t wave = WaveMixOpenWave(mixer, wav, 0, 0);
    ASSERT_NE(wave, 0);
    for (int ch = 0; ch < 8; ++ch) {
        ASSERT_EQ(WaveMixOpenChannel(mixer, ch, 0), WMIX_OK);
        EXPECT_EQ(WaveMixPlay(playRequest(mixer, ch, wave)), WMIX_OK) << ch;
    }
    for (int ch = 0; ch < 8; ++ch) EXPECT_TRUE(WaveMixChannelPlaying(ch)) << ch;

    EXPECT_EQ(WaveMixFlushChannel(mixer, 3, 0), WMIX_OK);
    EXPECT_FALSE(WaveMixChannelPlaying(3));
    EXPECT_TRUE(WaveMixChannelPlaying(2));
    EXPECT_TRUE(WaveMixChannelPlaying(4));

    // Freeing a wave silences every channel that played it.
    EXPECT_EQ(WaveMixFreeWave(mixer, wave), WMIX_OK);
    for (int ch = 0; ch < 8; ++ch) EXPECT_FALSE(WaveMixChannelPlaying(ch));
    // Channel 0 is still open here, so the refusal comes from the freed wave handle alone.
    EXPECT_EQ(WaveMixPlay(playRequest(mixer, 0, wave)), WMIX_ERR_BADHANDLE);
    EXPECT_EQ(WaveMixCloseSession(mixer), WMIX_OK);
    EXPECT_EQ(WaveMixLoadedWaves(), 0);
}

TEST(WaveMix, MalformedRecordsAndUnknownHandlesAreRefused) {
    // The record agrees with its own size field, four fields in 8 bytes, but is one field short of
    // a configuration.
    EXPECT_EQ(WaveMixConfigureInit(bytes({8, 0, 1, 2})), 0);
    EXPECT_EQ(WaveMixConfigureInit(bytes({10, 0, 1, 3, 0})), 0); // three channels
    int32_t mixer = WaveMixConfigureInit(gameConfig());
    ASSERT_NE(mixer, 0);
    EXPECT_EQ(WaveMixConfigureInit(gameConfig()), 0); // one session at a time
    // Before activation nothing can be loaded or played.
    TempDir dir;
    std::string wav = dir.write("tone.wav", audiofix::SineWav(0.1));
    EXPECT_EQ(WaveMixOpenWave(mixer, wav, 0, 0), 0);
    ASSERT_EQ(WaveMixActivate(mixer, true), WMIX_OK);
    EXPECT_EQ(WaveMixOpenWave(mixer, dir.str() + "/missing.wav", 0, 0), 0);
    EXPECT_EQ(WaveMixOpenWave(mixer, dir.write("bad.wav", "not a wave"), 0, 0), 0);
    int32_t wave = WaveMixOpenWave(mixer, wav, 0, 0);
    ASSERT_NE(wave, 0);
    EXPECT_EQ(WaveMixPlay(playRequest(mixer, 1, wave)), WMIX_ERR_BADPARAM); // channel not open
    WaveMixOpenChannel(mixer, 1, 0);
    auto shortRecord = playRequest(mixer, 1, wave);
    // The first field still says 24 while only 20 bytes are left, so the real length has to be
    // checked too.
    shortRecord.resize(20);
    EXPECT_EQ(WaveMixPlay(shortRecord), WMIX_ERR_BADPARAM);
    EXPECT_EQ(WaveMixPlay(playRequest(mixer + 1, 1, wave)), WMIX_ERR_BADHANDLE);
    EXPECT_EQ(WaveMixOpenChannel(mixer, WMIX_MAX_CHANNELS, 0), WMIX_ERR_BADPARAM);
    EXPECT_EQ(WaveMixPlay(playRequest(mixer, 1, wave)), WMIX_OK);
    // The wave was not freed by hand: closing the session has to release it, which the count of 0
    // below confirms.
    EXPECT_EQ(WaveMixCloseSession(mixer), WMIX_OK);
    EXPECT_EQ(WaveMixCloseSession(mixer), WMIX_ERR_BADHANDLE);
    EXPECT_EQ(WaveMixLoadedWaves(), 0);
}

// Tiny files whose headers claim what the mixer would turn into huge buffers, or formats it
// cannot read, are refused before the mixer sees them; ordinary waves still load.
TEST(WaveMix, WavesWithInsaneHeadersAreRefused) {
    // Overwrites bytes in a copy, so the length and the other offsets stay as they were. The
    // offsets used below are those of a 44-byte WAV header: 20 format tag, 22 channels, 24 rate,
    // 28 bytes per second, 34 bits per sample, 40 data size.
    auto patched = [](std::string w, size_t at, uint32_t v, int bytes) {
        std::string field;
        audiofix::put(field, v, bytes);
        return w.replace(at, field.size(), field);
    };
    const std::string tone = audiofix::SineWav(0.02, 440, 22050); // 882 bytes of samples
    // A second format chunk before the first one: the mixer reads only the first.
    auto formatBefore = [&](const std::string& fmt) {
        // The extra 24-byte chunk goes in at byte 12, right after the RIFF and WAVE marks. The
        // RIFF size at byte 4 does not count the first 8 bytes, so it becomes tone.size() - 8 +
        // 24, which is tone.size() + 16.
        return patched(tone.substr(0, 12) + fmt + tone.substr(12), 4, uint32_t(tone.size() + 16),
                       4);
    };
    // One whole format chunk, 8 bytes of id and length and 16 of content, with its rate at byte
    // 12. Once another chunk is put before it, it starts at 36, hence the 36 + 12 below.
    const std::string sane = tone.substr(12, 24);
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    } cases[] = {
        {"plain PCM", tone, true},
        {"8 kHz", patched(patched(tone, 24, 8000, 4), 28, 16000, 4), true},
        {"data size past the end of the file", patched(tone, 40, 0x7FFFFFF0, 4), true},
        {"1 Hz rate", patched(patched(tone, 24, 1, 4), 28, 2, 4), false},
        {"1 Hz, data size past the end", patched(patched(tone, 24, 1, 4), 40, 0x7FFFFFF0, 4),
         false},
        {"MP3 inside a wave", patched(tone, 20, 0x55, 2), false},
        {"no channels", patched(tone, 22, 0, 2), false},
        {"300 channels", patched(tone, 22, 300, 2), false},
        {"0-bit samples", patched(tone, 34, 0, 2), false},
        {"no format chunk", patched(tone, 12, 0x4B4E554A, 4), false}, // "JUNK"
        {"a 1 Hz format chunk, then a sane one", formatBefore(patched(sane, 12, 1, 4)), false},
        {"a sane format chunk, then a 1 Hz one",
         patched(patched(formatBefore(sane), 36 + 12, 1, 4), 36 + 16, 2, 4), true},
    };
    int32_t mixer = WaveMixConfigureInit(gameConfig());
    ASSERT_NE(mixer, 0);
    ASSERT_EQ(WaveMixActivate(mixer, true), WMIX_OK);
    TempDir dir;
    for (const Case& c : cases) {
        int32_t wave = WaveMixOpenWave(mixer, dir.write("w.wav", c.file), 0, 0);
        EXPECT_EQ(wave != 0, c.loads) << c.what;
        // The checker has to reach the mixer's verdict on the same file, before the next case
        // overwrites it.
        EXPECT_EQ(CheckWaveFile(dir.str() + "/w.wav").loadable, c.loads) << c.what;
        if (wave) WaveMixFreeWave(mixer, wave);
    }
    EXPECT_EQ(WaveMixLoadedWaves(), 0);
    EXPECT_EQ(WaveMixCloseSession(mixer), WMIX_OK);
    EXPECT_EQ(CheckWaveFile(dir.write("w.wav", tone)).formatChunks, 1);
    EXPECT_EQ(CheckWaveFile(dir.write("w.wav", formatBefore(sane))).formatChunks, 2);
}

TEST(WaveMix, WithoutADeviceActivationFailsCleanly) {
    audiofix::AudioDriver none("no-such-driver");
    int32_t mixer = WaveMixConfigureInit(gameConfig());
    ASSERT_NE(mixer, 0);
    EXPECT_EQ(WaveMixActivate(mixer, true), WMIX_ERR_NODEVICE);
    // A failed activation leaves the session in place: flushing is still accepted, and the session
    // still has to be closed.
    EXPECT_EQ(WaveMixFlushChannel(mixer, 0, 0), WMIX_OK);
    EXPECT_EQ(WaveMixCloseSession(mixer), WMIX_OK);
    EXPECT_FALSE(AudioDeviceAcquire(44100, 2));
    TempDir dir;
    EXPECT_FALSE(MidiOpen(dir.write("a.mid", audiofix::OneNoteMidi(0.2, 0.3))));
}

TEST(Midi, OpensOnlyPlayablePiecesAndReportsTheirEnd) {
    TempDir dir;
    EXPECT_FALSE(MidiOpen(dir.str() + "/missing.mid"));
    // The MThd mark is right, so the refusal has to come from what follows it.
    EXPECT_FALSE(MidiOpen(dir.write("junk.mid", "MThd but not really")));
    EXPECT_FALSE(MidiIsOpen());
    // With no piece open the answer is false: having nothing to play is not the same as having
    // finished.
    EXPECT_FALSE(MidiIsStopped());
    EXPECT_FALSE(MidiPlayFromStart());

    ASSERT_TRUE(MidiOpen(dir.write("a.mid", audiofix::OneNoteMidi(2.0, 2.5))));
    EXPECT_TRUE(MidiIsOpen());
    ASSERT_TRUE(MidiPlayFromStart());
    EXPECT_FALSE(MidiIsStopped());
    MidiStop();
    EXPECT_TRUE(MidiIsStopped());
    // Stopping does not close the piece, so it plays again without being reopened.
    ASSERT_TRUE(MidiPlayFromStart());
    EXPECT_FALSE(MidiIsStopped());
    MidiClose();
    EXPECT_FALSE(MidiIsOpen());
    MidiClose();
}

// The instruments are the system's General MIDI soundfont unless the player named others.
TEST(Midi, TheSystemSoundfontIsTheDefaultAndThePlayersChoiceIsKept) {
    TempDir dir;
    std::string piece = dir.write("a.mid", audiofix::OneNoteMidi(0.2, 0.3));
    // An empty file is enough, as only the variable is compared afterwards; the result of the
    // first MidiOpen is left unchecked for that reason.
    std::string mine = dir.write("mine.sf2", "");
    setenv("SDL_SOUNDFONTS", mine.c_str(), 1);
    MidiOpen(piece);
    MidiClose();
    EXPECT_STREQ(getenv("SDL_SOUNDFONTS"), mine.c_str());
    unsetenv("SDL_SOUNDFONTS");
    EXPECT_TRUE(MidiOpen(piece));
    MidiClose();
    ASSERT_NE(getenv("SDL_SOUNDFONTS"), nullptr);
    EXPECT_STREQ(getenv("SDL_SOUNDFONTS"), "/usr/share/sounds/sf2/default-GM.sf2");
}

// The synthesizer lets the last note ring for seconds; the piece itself ends at its last
// event, and that is when it counts as stopped. The tempo halves every time here.
TEST(Midi, APieceStopsAtItsEndNotWhenItsLastNoteHasDiedAway) {
    TempDir dir;
    ASSERT_TRUE(MidiOpen(dir.write("a.mid", audiofix::OneNoteMidi(0.4, 0.8, 2.0))));
    // The piece counts from its first sound: the first piece of a run waits for the
    // soundfont, so the clock starts once the piece is ready.
    for (int i = 0; i < 500 && !MidiRenderFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(MidiPlayFromStart());
    auto t0 = std::chrono::steady_clock::now();
    // The five-second limit ends the loop if the piece never reports its end; the check below then
    // fails instead of the run hanging.
    while (!MidiIsStopped() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Accepts 0.3 to 0.5 seconds, which covers the 5 ms polling but not a note ringing on for
    // seconds.
    EXPECT_NEAR(s, 0.4, 0.1);
    MidiClose();
}
