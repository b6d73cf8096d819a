// Waiting in the event loop: a wait sleeps until its deadline instead of polling, and an
// event ends it before then.
#include "platform/Clock.h"
#include "platform/Forms.h"
#include <gtest/gtest.h>

// Over a fifth of a second with nothing happening, a wait for its deadline returns a handful
// of times (its rests are at most a second long), not at every couple of milliseconds.
TEST(EventWait, AWaitSleepsToItsDeadline) {
    for (int i = 0; i < 10; ++i) ProcessPendingEvents(); // what earlier tests left
    const double until = SteadySeconds() + 0.2;
    int returns = 0;
    while (SteadySeconds() < until && returns < 1000) {
        DoEventsUntil(until);
        ++returns;
    }
    EXPECT_LE(returns, 5) << "the wait polled";
    EXPECT_GE(SteadySeconds(), until);
}

// A timer's tick ends a wait long before its deadline, and its handler has run when the
// wait returns; a loop whose only way out is an event waits for it as well.
TEST(EventWait, AnEventEndsTheWait) {
    bool fired = false;
    Timer tick(20);
    tick.onTimer = [&] {
        fired = true;
        tick.SetEnabled(false);
    };
    tick.SetEnabled(true);
    const double until = SteadySeconds() + 0.9;
    for (int i = 0; i < 5 && !fired; ++i) DoEventsUntil(until);
    EXPECT_TRUE(fired);
    EXPECT_LT(SteadySeconds(), until) << "the wait ran to its deadline";

    fired = false;
    tick.SetEnabled(true);
    for (int i = 0; i < 5 && !fired; ++i) DoEventsUntil(WAIT_FOR_EVENTS);
    EXPECT_TRUE(fired);
}
