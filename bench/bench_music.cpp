// The music's costs, each in a fresh process (bench/run starts one for them): start to the
// logo, the longest stall of the main loop when the music changes, and the CPU of the whole
// process at the title once the title music has been synthesised.
#include "BenchWindow.h"
#include "common/modCOMMON.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/modTitle.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Midi.h"
#include "platform/TestSeams.h"
#include <benchmark/benchmark.h>
#include <ctime>

namespace {
bool demoBuilt(benchmark::State& state) {
    if (FileExists(PathJoin(KEYDUEL_DEMO_DIR, "PROJVAVUZO2.TXT"))) return true;
    state.SkipWithError("the demo data folder has not been built");
    return false;
}

// The game's start sequence on the demo data up to the logo on the screen: settings and
// project files, the mixer, the roster, the window, its layers, the word list, then the
// title until its first yield (the logo is drawn and shown by then).
void BM_FreshStartToLogo(benchmark::State& state) {
    if (!demoBuilt(state)) return;
    if (frmMAIN) {
        state.SkipWithError("needs a process of its own (bench/run starts one)");
        return;
    }
    StorePut("QUELMAR", "QUELVAVUZO2", "DATAPATH", KEYDUEL_DEMO_DIR);
    SetMsgBoxResponder([](const MsgBoxCall&) { return int(MR_OK); });
    for (auto _ : state) {
        double t0 = SteadySeconds(), logoAt = 0;
        Try([] {
            LoadStartup();
            LoadProject();
        });
        OpenMixer();
        Try([] {
            LoadChrRoster();
            InitSkillNames();
        });
        LoadFrmMAIN();
        frmMAIN->form.SetClientSize(582, 413);
        frmMAIN->form.Show();
        Try(CreateLayers);
        Try(GetTextList);
        Timer first(1);
        first.onTimer = [&] {
            if (logoAt == 0) logoAt = SteadySeconds();
            gnSkipEnable = VB_TRUE;
            gnSkipFlg = VB_TRUE; // the logo's wait ends at once
        };
        first.SetEnabled(true);
        gnSkipEnable = VB_TRUE;
        InitGamen();
        PutLogo();
        first.SetEnabled(false);
        state.counters["ms"] = 1000 * (logoAt - t0);
    }
    gnMode = MODE_TITLE;
    SetMsgBoxResponder(nullptr);
}
BENCHMARK(BM_FreshStartToLogo)->Iterations(1)->Unit(benchmark::kMillisecond);

// The CPU time of the calling thread so far, in seconds.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Changes the music again and again (first change included: the soundfont is loaded then)
// while the loop yields as a screen does; the longest time between two yields' returns, and
// the process's CPU in its busiest second, told apart: the main thread (the loop, the music's
// start and stop, the mixing hook's share of its thread excluded) and the other threads (the
// synthesis, the audio device). Then the same loop runs two seconds with the music stopped:
// the loop's own share.
void BM_FreshMusicChange(benchmark::State& state) {
    if (!demoBuilt(state)) return;
    openTitleWindow();
    SetMsgBoxResponder([](const MsgBoxCall&) { return int(MR_OK); });
    const int pieces[] = {1, 2, 3, 4, 1, 2, 5, 1};
    double worst = 0, worstCpu = 0, worstMain = 0, loopCpu = 0;
    for (auto _ : state) {
        double second0 = SteadySeconds(), cpu0 = cpuSeconds(), main0 = threadCpuSeconds();
        for (int n : pieces) {
            double last = SteadySeconds();
            PlayMusic(int16_t(n));
            for (double until = last + 0.6; SteadySeconds() < until;) {
                DoEvents();
                double now = SteadySeconds();
                worst = std::max(worst, now - last);
                last = now;
                // The CPU of the whole process in each second, and the main thread's part.
                if (now - second0 >= 1) {
                    double cpu = 100 * (cpuSeconds() - cpu0) / (now - second0);
                    if (cpu > worstCpu) {
                        worstCpu = cpu;
                        worstMain = 100 * (threadCpuSeconds() - main0) / (now - second0);
                    }
                    second0 = now;
                    cpu0 = cpuSeconds();
                    main0 = threadCpuSeconds();
                }
            }
        }
        StopMidi();
        double t0 = SteadySeconds(), c0 = cpuSeconds();
        while (SteadySeconds() < t0 + 2) DoEvents();
        loopCpu = 100 * (cpuSeconds() - c0) / (SteadySeconds() - t0);
    }
    SetMsgBoxResponder(nullptr);
    state.counters["stall_ms"] = 1000 * worst;
    state.counters["worst_second_cpu_percent"] = worstCpu;
    state.counters["worst_second_main_percent"] = worstMain;
    state.counters["worst_second_other_percent"] = worstCpu - worstMain;
    state.counters["loop_cpu_percent"] = loopCpu;
}
BENCHMARK(BM_FreshMusicChange)->Iterations(1)->Unit(benchmark::kMillisecond);

// The title screen with its music: while the piece is synthesised (timed) the CPU of the
// whole process; once it has been, the CPU, the main thread's wake-ups and the memory over
// five seconds of music while the menu waits, then five seconds more with the music
// stopped: the polling loop's own share.
void BM_FreshTitleMusic(benchmark::State& state) {
    if (!demoBuilt(state)) return;
    openTitleWindow();
    SetMsgBoxResponder([](const MsgBoxCall&) { return int(MR_OK); });
    for (auto _ : state) {
        int phase = 0;
        double cpu0 = 0, wall0 = 0, music0 = 0, nudged = 0;
        long wake0 = 0;
        // A tenth of a second: the watch's own ticks are a small part of the wake-ups counted.
        Timer watch(100);
        watch.onTimer = [&] {
            if (phase == 0 && MidiIsOpen() && !MidiIsStopped()) {
                music0 = nudged = SteadySeconds();
                cpu0 = cpuSeconds();
                phase = 1;
            } else if (phase == 1 && MidiRenderFinished()) {
                state.counters["render_ms"] = 1000 * (SteadySeconds() - music0);
                state.counters["first_cpu_percent"] =
                    100 * (cpuSeconds() - cpu0) / (SteadySeconds() - music0);
                nudgeMenu();
                cpu0 = cpuSeconds();
                wall0 = SteadySeconds();
                wake0 = threadWakeups();
                phase = 2;
            } else if (phase == 1 && SteadySeconds() - nudged >= 10) {
                nudgeMenu(); // the synthesis takes longer than the menu's idle time
                nudged = SteadySeconds();
            } else if (phase == 2 && SteadySeconds() - wall0 >= 5) {
                double wall = SteadySeconds() - wall0;
                state.counters["cpu_percent"] = 100 * (cpuSeconds() - cpu0) / wall;
                state.counters["wakeups"] = double(threadWakeups() - wake0) / wall;
                state.counters["rss_mb"] = residentMb();
                state.counters["music_playing"] = MidiIsStopped() ? 0 : 1;
                StopMidi();
                cpu0 = cpuSeconds();
                wall0 = SteadySeconds();
                phase = 3;
            } else if (phase == 3 && SteadySeconds() - wall0 >= 5) {
                state.counters["quiet_cpu_percent"] =
                    100 * (cpuSeconds() - cpu0) / (SteadySeconds() - wall0);
                gnMode = MODE_END;
            }
        };
        watch.SetEnabled(true);
        gnMode = MODE_TITLE;
        Main_Title();
        watch.SetEnabled(false);
    }
    StopMidi();
    SetMsgBoxResponder(nullptr);
    gnMode = 0;
}
BENCHMARK(BM_FreshTitleMusic)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
