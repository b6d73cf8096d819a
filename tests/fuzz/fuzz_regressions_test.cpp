// Every fuzz target's body on its seed corpus and on the inputs that once broke a reader:
// under the sanitizer build these are the fuzz regressions of the suite.
#include "Fuzz.h"
#include "game/media/modWAVEMIX.h"
#include "platform/Midi.h"
#include "platform/TestSeams.h"
#include "tests/GameTest.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

// The targets run the game's readers on its program-wide state: the base fixture starts and
// leaves it afresh.
struct FuzzRegressions : GameTest {};

TEST_F(FuzzRegressions, EveryTargetReadsItsCorpusAndRegressionInputs) {
    const fs::path root = fs::path(KEYDUEL_SOURCE_DIR) / "tests" / "fuzz";
    ASSERT_GE(FuzzTargets().size(), 17u);
    int inputs = 0;
    for (const FuzzTarget& t : FuzzTargets()) {
        int seeds = 0;
        for (const char* kind : {"corpus", "regressions"}) {
            fs::path dir = root / kind / t.name;
            if (!fs::is_directory(dir)) continue;
            for (const auto& e : fs::directory_iterator(dir)) {
                if (!e.is_regular_file()) continue;
                std::ifstream in(e.path(), std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), {});
                SCOPED_TRACE(e.path().string());
                t.body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                seeds += std::string(kind) == "corpus";
                inputs += 1;
            }
        }
        EXPECT_GT(seeds, 0) << "no seed corpus for " << t.name;
    }
    SetMsgBoxResponder(nullptr);
    modWAVEMIX_Reset();
    MidiClose();
    std::printf("fuzz inputs read: %d\n", inputs);
}
