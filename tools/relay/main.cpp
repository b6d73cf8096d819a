// keyduel-relay: the duel's relay, headless. Pairs two players who give the same room code and
// forwards their datagrams; logs one line per event to standard error; stops on SIGTERM or
// SIGINT.
//   keyduel-relay [--port N] [--bind ADDRESS] [--max-rooms N] [--idle SECONDS]
#include "tools/relay/Relay.h"
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Written by the signal handler and polled by the loop in main; volatile sig_atomic_t is a type a
// handler may portably write.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}

// steady_clock never goes backwards, so setting the system time cannot make rooms look idle early
// or late.
int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns the exit status for main: 0 when help was asked for (why is null), 2 for a bad command
// line. A failed RelayOpen gives 1 instead.
int usage(const char* why) {
    if (why) fprintf(stderr, "keyduel-relay: %s\n", why);
    fprintf(stderr, "usage: keyduel-relay [--port N] [--bind ADDRESS] [--max-rooms N] "
                    "[--idle SECONDS]\n"
                    "  --port N         UDP port to listen on (default 47817; 0 picks a free one)\n"
                    "  --bind ADDRESS   IPv4 address to listen on (default 0.0.0.0, all)\n"
                    "  --max-rooms N    rooms at once (default 10000)\n"
                    "  --idle SECONDS   a room without traffic this long is closed (default 30)\n");
    return why ? 2 : 0;
}

// The whole string must be a number within lo..hi, both included: "30s" leaves end on the "s" and
// fails, an empty string leaves end at s, and "nan" fails both comparisons. Fractions pass, so
// "--port 80.9" is cut to 80 by the cast in main.
bool number(const char* s, double lo, double hi, double& out) {
    char* end = nullptr;
    out = strtod(s, &end);
    return end && *end == 0 && end != s && out >= lo && out <= hi;
}

} // namespace

int main(int argc, char** argv) {
    RelayOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") return usage(nullptr);
        if (i + 1 >= argc) return usage(("missing value for " + a).c_str());
        double v = 0;
        // Takes the next argument as the value even if it starts with a dash. A value out of range
        // matches no later branch and ends in the usage error.
        const char* val = argv[++i];
        if (a == "--port" && number(val, 0, 65535, v))
            opt.port = static_cast<uint16_t>(v);
        else if (a == "--bind")
            opt.bind = val;
        else if (a == "--max-rooms" && number(val, 1, 1000000, v))
            opt.maxRooms = static_cast<uint32_t>(v);
        else if (a == "--idle" && number(val, 1, 86400, v))
            opt.idleSeconds = v;
        else
            return usage(("bad option or value: " + a + " " + val).c_str());
    }
    std::string error;
    if (!RelayOpen(opt, error)) {
        fprintf(stderr, "keyduel-relay: %s\n", error.c_str());
        return 1;
    }
    // Until the handlers are set, either signal ends the process at once. Afterwards the loop sees
    // gStop once the current RelayService call returns, whose wait is at most 200 ms.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Prints RelayPort() because opt.port is still 0 when a free port was requested.
    fprintf(stderr, "keyduel-relay: listening on %s:%u (at most %u rooms, idle after %g s)\n",
            opt.bind.c_str(), RelayPort(), opt.maxRooms, opt.idleSeconds);
    while (!gStop) RelayService(200, nowMicros());
    // Read before RelayClose, which forgets the rooms counted here as open.
    RelayCounts c = RelayCount();
    fprintf(stderr,
            "keyduel-relay: stopping: %llu rooms open, %llu paired in all, %llu datagrams "
            "forwarded, %llu dropped\n",
            static_cast<unsigned long long>(c.rooms), static_cast<unsigned long long>(c.paired),
            static_cast<unsigned long long>(c.forwarded),
            static_cast<unsigned long long>(c.dropped));
    RelayClose();
    return 0;
}
