// The battle's figures: one frame of the battle screen against a memcpy of its bytes, a key
// press to the typed character painted, and the battle loop's CPU and the computer's pace
// while the player is being waited for.
#include "BenchWindow.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMIDI.h"
#include "game/top/TYPE_MAIN.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include "platform/TestSeams.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using clk = std::chrono::steady_clock;
double msSince(clk::time_point t0) {
    return std::chrono::duration<double, std::milli>(clk::now() - t0).count();
}
// The battle screen on the demo data: character 0 against character 1, laid out.
void openBattleScreen() {
    openTitleWindow();
    SetMsgBoxResponder([](const MsgBoxCall&) { return int(MR_OK); });
    GetTextList();
    gtSetting.nHP = 1;
    for (int16_t s = 0; s <= 1; ++s) {
        gnSlotChr(s) = s;
        gnSlotVar(s) = 0;
        LoadBattleChr(s, 0, s);
        gnSlotAbl(s, 3) = 0;
    }
    InitBattle();
    InitRound();
    LoadBattlePics();
    SetBattleLayout();
    PutGamenBtl();
    ProcessPendingEvents(); // the screen shown before the frames are counted
}

// One frame: the background and both fighters composed, the panel's gauges and centre
// square drawn, and, when `shown`, both put on the screen by the yield after them (the
// battle loop's next wait). The baseline copies the bytes of the window's picture
// (582 x 413 pixels) once with memcpy.
void measureFrames(benchmark::State& state, bool shown) {
    const size_t bytes = 582 * 413 * 4;
    std::vector<char> from(bytes, 1), to(bytes);
    auto copyOnce = [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    };
    double frameMs = 0, copyMs = 0;
    int frames = 0;
    for (auto _ : state) {
        // Interleaved, so both see the same machine load.
        auto t0 = clk::now();
        for (int i = 0; i < 20; ++i) copyOnce();
        copyMs += msSince(t0) / 20;
        t0 = clk::now();
        gnHP(frames % 2) = int16_t(5 + frames % 10);
        PutBattleChr();
        PutHPGauge();
        if (shown) ProcessPendingEvents();
        frameMs += msSince(t0);
        ++frames;
    }
    state.counters["frame_ms"] = frameMs / frames;
    state.counters["memcpy_ms"] = copyMs / frames;
    state.counters["ratio"] = frameMs / copyMs;
}

void BM_BattleScreenFrame(benchmark::State& state) {
    openBattleScreen();
    measureFrames(state, true);
}
BENCHMARK(BM_BattleScreenFrame)->Unit(benchmark::kMicrosecond);

// The same frames with the window hidden: the game's own drawing with its yields, without
// the yield that shows the frame.
void BM_BattleScreenDrawing(benchmark::State& state) {
    openBattleScreen();
    frmMAIN->form.Hide();
    ProcessPendingEvents();
    measureFrames(state, false);
    frmMAIN->form.Show();
}
BENCHMARK(BM_BattleScreenDrawing)->Unit(benchmark::kMicrosecond);

// A key typed into the entry box while the race runs: it waits at most for the battle
// loop's next yield (one poll; the key itself ends the yield's wait, two milliseconds are
// counted for it all the same), then it is handled and the box repainted by that yield.
// The worst of each part is taken.
void BM_KeyToPaint(benchmark::State& state) {
    openBattleScreen();
    tFrmMAIN& m = *frmMAIN;
    gnTurn = 1;
    InitExchange();
    const std::string keys = "kanpainosushi";
    double worstPoll = 0, worstKey = 0;
    size_t i = 0;
    for (auto _ : state) {
        auto t0 = clk::now();
        gnKeyCode = 0;
        PollTyping();
        worstPoll = std::max(worstPoll, msSince(t0));
        if (i % keys.size() == 0) m.txtINPUT(0).SetText("");
        std::string k(1, char(keys[i % keys.size()] - 'a' + 'A'));
        ++i;
        t0 = clk::now();
        SendHostKey(m.form, k, true);
        SendHostKey(m.form, k, false);
        ProcessPendingEvents(); // the repaint
        worstKey = std::max(worstKey, msSince(t0));
    }
    state.counters["poll_ms"] = worstPoll;
    state.counters["key_ms"] = worstKey;
    state.counters["key_to_paint_ms"] = worstPoll + 2.0 + worstKey;
}
BENCHMARK(BM_KeyToPaint)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A whole battle set-up and its first race with the player idle: the process's CPU from
// the start of the race until the computer has typed its word, the music stopped, and the
// computer's time for the word against its speed times the word's length.
void BM_BattleRace(benchmark::State& state) {
    openBattleScreen();
    tFrmMAIN& m = *frmMAIN;
    gtSetting.nWait = 0;
    gtSetting.nNanido = 0; // slow: a long wait for the player
    gnStage = 1;
    gnWinsNeeded = 1;
    gnSubMode = 0;
    for (auto _ : state) {
        double start = -1, cpu0 = 0, done = -1;
        int chars = 0;
        float speed = 0;
        Timer watch(20);
        watch.onTimer = [&] {
            bool lit = gnTurn >= 1 && m.lblABL((gnTurn - 1) % 3).BackColor() == 0xFF4040u;
            const std::string& word = m.lblEXNAME(1).Caption();
            if (start < 0 && lit && !word.empty() && gnTypedChars == 0) {
                state.counters["rss_mb"] = residentMb(); // the battle's music playing
                StopMidi(); // the music's synthesis is not the loop's (measured at the title)
                start = SteadySeconds();
                cpu0 = cpuSeconds();
                chars = int(Len(word));
                speed = gfComSpeed;
            } else if (start >= 0 && done < 0 && m.txtINPUT(1).Text() == word) {
                done = SteadySeconds();
                state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpu0) / (done - start);
                state.counters["pace_ratio"] = (done - start) / (chars * double(speed));
                state.counters["word_s"] = done - start;
                gnMode = MODE_END;
            }
        };
        watch.SetEnabled(true);
        gnMode = MODE_COURSE;
        Main_Battle();
        watch.SetEnabled(false);
    }
    gnMode = 0;
    SetMsgBoxResponder(nullptr);
}
BENCHMARK(BM_BattleRace)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
