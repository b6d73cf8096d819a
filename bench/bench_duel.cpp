// The duel's key press to the opponent's screen on loopback: a guest process types, the host
// process shows the keys in its right-hand entry box as the battle's race does (a poll every
// 5 ms, the stream composed, the box repainted). Both read CLOCK_MONOTONIC, one clock for the
// two processes: the guest writes each key's press time into a pipe before sending it.
#include "BenchWindow.h"
#include "game/core/frmMAIN.h"
#include "game/duel/modREFEREE.h"
#include "net/NetLink.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int KEYS = 300;
constexpr int64_t KEY_GAP_MICROS = 50000; // 1,200 keys a minute

int64_t monotonicMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Services the link until `done` or `micros` have passed.
template <typename F> bool serviceUntil(F done, int64_t micros) {
    int64_t until = monotonicMicros() + micros;
    while (monotonicMicros() < until) {
        NetService(1000);
        if (done()) return true;
    }
    return false;
}

// The guest: joins, waits for the clock estimate, then types KEYS keys at 1,200 a minute.
[[noreturn]] void guest(int portIn, int timesOut) {
    uint16_t port = 0;
    if (read(portIn, &port, sizeof port) != sizeof port) _exit(2);
    NetLink_Reset();
    std::string error;
    if (!NetJoin("127.0.0.1", port, "guest", error)) _exit(3);
    if (!serviceUntil([] { return NetLinkState() == NetState::Connected && NetClockReady(); },
                      10000000))
        _exit(4);
    const char* keys[] = {"s", "u", "\b"};
    for (int i = 0; i < KEYS; ++i) {
        int64_t pressed = monotonicMicros();
        if (write(timesOut, &pressed, sizeof pressed) != sizeof pressed) _exit(5);
        NetSendKey(NetToHostMicros(NetNowMicros()), keys[i % 3], 1);
        NetService(0);
        serviceUntil([] { return false; }, KEY_GAP_MICROS);
    }
    serviceUntil([] { return NetUnackedKeys() == 0; }, 2000000);
    NetClose();
    _exit(0);
}

void BM_DuelKeyToScreen(benchmark::State& state) {
    for (auto _ : state) {
        int portPipe[2], timePipe[2];
        if (pipe(portPipe) != 0 || pipe(timePipe) != 0) return state.SkipWithError("no pipe");
        pid_t child = fork();
        if (child == 0) guest(portPipe[0], timePipe[1]);
        close(portPipe[0]);
        close(timePipe[1]);
        openTitleWindow();
        tFrmMAIN& m = *frmMAIN;
        m.fraTYPES->SetVisible(true);
        m.txtINPUT(1).SetText("");
        NetLink_Reset();
        std::string error;
        if (!NetHost(0, "host", error)) return state.SkipWithError(error.c_str());
        uint16_t port = NetLocalPort();
        if (write(portPipe[1], &port, sizeof port) != sizeof port) return state.SkipWithError("");
        tStreamEntry entry{"", "すし", "かに"};
        std::vector<double> ms;
        int64_t until = monotonicMicros() + 60000000;
        while (int(ms.size()) < KEYS && monotonicMicros() < until) {
            // The race's wait between two polls, then the poll's look at the stream.
            DoEventsUntil(SteadySeconds() + 0.005);
            NetService(0);
            while (std::optional<NetKeyRecord> k = NetReceiveKey()) {
                StreamEntryKey(entry, k->sKey);
                m.txtINPUT(1).SetText(entry.sEntry);
                ProcessPendingEvents(); // the repaint
                int64_t shown = monotonicMicros(), pressed = 0;
                if (read(timePipe[0], &pressed, sizeof pressed) != sizeof pressed) break;
                ms.push_back(double(shown - pressed) / 1000.0);
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        close(portPipe[1]);
        close(timePipe[0]);
        NetLink_Reset();
        m.fraTYPES->SetVisible(false);
        if (ms.size() < size_t(KEYS)) return state.SkipWithError("keys lost");
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    }
}
BENCHMARK(BM_DuelKeyToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
