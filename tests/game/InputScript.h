// Plays a player's inputs at given program times while a screen runs its own loop.
#pragma once
#include "platform/Clock.h"
#include "platform/Forms.h"
#include <functional>
#include <utility>
#include <vector>

struct InputScript {
    Timer timer{20};
    std::vector<std::pair<double, std::function<void()>>> steps; // at second, do
    std::function<void()> everyTick;                             // watches the screen
    double t0 = 0;

    InputScript() {
        timer.onTimer = [this] {
            if (everyTick) everyTick();
            double now = SteadySeconds() - t0;
            while (!steps.empty() && steps.front().first <= now) {
                auto step = steps.front().second;
                steps.erase(steps.begin());
                step();
            }
        };
    }
    ~InputScript() { timer.SetEnabled(false); }
    void at(double when, std::function<void()> step) { steps.push_back({when, std::move(step)}); }
    // Runs the screen with the script playing; returns what the screen returns.
    template <typename F> auto run(F screen) {
        t0 = SteadySeconds();
        timer.SetEnabled(true);
        auto result = screen();
        timer.SetEnabled(false);
        return result;
    }
};
