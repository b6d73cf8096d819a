// The headless peer against a host link of this process: it says Hello, selects, types its
// side's word in romaji after the word shows, prints what it receives, and leaves on Bye.
#include "NetTest.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the peer binary as a child process joined to a host link in this process, with its standard
// output on a pipe. The test plays the host: it waits for the child's selection, starts an
// exchange, checks the keys that come back, then closes the link and expects a clean exit. The
// captured text is searched last, once the child has ended.
struct DuelPeer : NetTest {};

TEST_F(DuelPeer, JoinsSelectsTypesItsWordAndPrintsWhatItHears) {
    std::string err;
    ASSERT_TRUE(NetHost(0, "ホスト", err)) << err;
    const std::string exe = std::string(KEYDUEL_BIN_DIR) + "/tests/duel_peer";
    const std::string join = "127.0.0.1:" + std::to_string(NetLocalPort());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(exe.c_str(), "duel_peer", "--join", join.c_str(), "--name", "ぴあ", "--chr", "4",
              "--var", "1", "--kpm", "6000", "--seconds", "20", (char*)nullptr);
        // Reached only if execl fails; the exit status check at the end then fails.
        _exit(127);
    }
    close(out[1]);
    // Non-blocking, so readOut returns once the pipe is empty instead of stalling the loop that
    // waits for the exit.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    auto readOut = [&] {
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    };
    std::optional<NetSelect> select;
    ASSERT_TRUE(Pump(
        [&] {
            while (auto m = NetReceive())
                if (auto* s = std::get_if<NetSelect>(&*m)) select = *s;
            return select.has_value();
        },
        5000));
    EXPECT_EQ(NetPeerName(), "ぴあ");
    EXPECT_EQ(select->nChr, 4);
    EXPECT_EQ(select->nVar, 1);
    NetStreamReset();
    NetSend(NetStart{});
    NetExchange e;
    e.nExchange = 1, e.nKind = 2, e.sWord[0] = "いぬ", e.sWord[1] = "ねこ";
    e.nShowAtHostMicros = NetNowMicros() + 50000;
    NetSend(e);
    NetSendKey(NetNowMicros(), "i", 1);
    std::string keys;
    std::vector<int64_t> times;
    ASSERT_TRUE(Pump(
        [&] {
            while (auto k = NetReceiveKey()) keys += k->sKey, times.push_back(k->nMicros);
            return keys.size() >= 5;
        },
        5000));
    // The guest types sWord[1], ねこ: four letters and the newline make the 5 bytes awaited above.
    EXPECT_EQ(keys, "neko\n");
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i], times[i - 1]) << i;
    NetClose(); // Bye: the peer leaves by itself
    // -1 does not count as a normal exit, so a child still running after the loop is killed below.
    int status = -1;
    // At most 500 waits of 10 ms, about 5 s; reading meanwhile keeps the child from blocking on a
    // full pipe.
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        readOut();
        usleep(10000);
    }
    if (!WIFEXITED(status)) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    readOut();
    close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    for (const char* want :
         {" STATE Connected\n", " START chr=0,0", " EXCHANGE n=1 round=0 kind=2", "word1=ねこ",
          " SENT exchange=1 keys=neko\\n", " KEY seq=1 micros=", " key=i\n", " BYE\n"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}
