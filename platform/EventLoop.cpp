// The event loop: the waits that yield to the toolkit, and the timers on the program's clock.
#include "platform/Clock.h"
#include "platform/FormsHost.h"
#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>
#include <cmath>
using namespace formsHost;

// Timer. Its ticks fall due on the program's clock, unheld (a paused game's timers go on):
// the toolkit's timer only wakes the event loop when the next tick should be due in real
// time, and a tick fires once the clock has reached it. So a timer follows a change of the
// clock's speed at its next tick, and under the manual clock it fires when the clock is
// advanced past its tick.
struct Timer::Impl {
    QTimer t;
    double due = 0; // the next tick, in clock seconds
    void arm() {
        double wait = RealSecondsToBlock(due - RunningSeconds());
        t.start(int(std::ceil(wait * 1000.0)));
    }
};
Timer::Timer(int intervalMs) : d_(std::make_unique<Impl>()), interval_(intervalMs) {
    d_->t.setSingleShot(true);
    d_->t.setTimerType(Qt::PreciseTimer);
    QObject::connect(&d_->t, &QTimer::timeout, [this] {
        if (!enabled_) return;
        double now = RunningSeconds();
        if (now < d_->due) {
            d_->arm();
            return;
        }
        // Late ticks are not made up for, as the toolkit's own timers do not.
        d_->due += interval_ / 1000.0;
        if (d_->due <= now) d_->due = now + interval_ / 1000.0;
        d_->arm();
        if (onTimer) onTimer(); // last: the handler may stop or delete the timer
    });
}
Timer::~Timer() = default;
void Timer::SetEnabled(bool on) {
    enabled_ = on && interval_ > 0;
    if (enabled_) {
        d_->due = RunningSeconds() + interval_ / 1000.0;
        d_->arm();
    } else {
        d_->t.stop();
    }
}

// ---------------------------------------------------------------- yield

namespace {
// How long a yield inside drawing code may hold the pictures' changes back from the
// screen: a frame of a 60 Hz display.
constexpr double DRAWING_HOLD_SECONDS = 0.016;

// Runs what is pending; true when there was something. The pictures' changes are painted,
// except those held for less than `holdFor` seconds.
bool processPending(double holdFor = 0) {
    if (!app) return false;
    // Surfaces whose bitmap changed since their repaint was last asked for are repainted
    // where they changed.
    static uint64_t scanned = ~0ull;
    if (Surface::changes() != scanned) {
        scanned = Surface::changes();
        for (Widget* w : liveSurfaces)
            if (w->surface && w->q->isVisible()) repaintChanges(w);
    }
    presentHeld(holdFor);
    QAbstractEventDispatcher* d = QThread::currentThread()->eventDispatcher();
    return d && d->processEvents(QEventLoop::AllEvents);
}
} // namespace

void ProcessPendingEvents() {
    processPending();
}

void YieldWhileDrawing() {
    processPending(DRAWING_HOLD_SECONDS);
}

namespace {
// The longest rest of a plain DoEvents: a loop that has not said what it waits for still
// sees the clock move on every two milliseconds.
constexpr int PLAIN_REST_MS = 2;
// The longest single block of a wait: a safety net, so that a condition no event announces
// is still seen within a second.
constexpr int LONGEST_BLOCK_MS = 1000;

// Real milliseconds to block until the program clock reaches `deadline`, rounded up so that
// the wait ends at or just after it; 0 when it has passed or the clock is the tests' manual
// one. The one place that turns program time into real time for the waits.
int realMsToBlockUntil(double deadline) {
    double ms = RealSecondsToBlock(deadline - SteadySeconds()) * 1000.0;
    if (!(ms > 0)) return 0;
    return ms >= LONGEST_BLOCK_MS ? LONGEST_BLOCK_MS : int(std::ceil(ms));
}

// Blocks in the toolkit's event loop until an event arrives (input, a window's request, a
// timer's tick, another thread's wake-up) or `ms` real milliseconds have passed, and runs
// what arrived.
void blockForEvents(int ms) {
    QAbstractEventDispatcher* d = QThread::currentThread()->eventDispatcher();
    if (!d || ms <= 0) return;
    static QTimer* wake = [] {
        auto* t = new QTimer;
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        return t;
    }();
    wake->start(ms);
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake->stop();
}

std::function<void()> yieldHook;
} // namespace

void SetYieldHook(std::function<void()> hook) {
    yieldHook = std::move(hook);
}
void DoEvents() {
    if (yieldHook) yieldHook();
    if (!app) return;
    // Nothing pending: wait for the next event, at most two milliseconds, so that a polling
    // loop does not spin. Under the manual clock no real time is spent: its time passes only
    // when it is advanced.
    if (!processPending() && RealSecondsToBlock(0.002) > 0) blockForEvents(PLAIN_REST_MS);
}

void DoEventsUntil(double deadline) {
    if (yieldHook) yieldHook();
    if (!app) return;
    if (!processPending()) blockForEvents(realMsToBlockUntil(deadline));
}
