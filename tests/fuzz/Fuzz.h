// Fuzz targets: one body per reader of data or stored files. The same bodies run under
// libFuzzer in the fuzz build (FuzzMain.cpp) and, on the committed corpus and regression
// inputs, in the unit tests (fuzz_regressions_test.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzBody = void (*)(const uint8_t* data, size_t size);
struct FuzzTarget {
    const char* name;
    FuzzBody body;
};
// Every target linked into the program, in registration order.
std::vector<FuzzTarget>& FuzzTargets();
int FuzzRegister(const char* name, FuzzBody body);

#define KEYDUEL_FUZZ_TARGET(name)                                                                  \
    static void fuzzBody_##name(const uint8_t* data, size_t size);                                 \
    [[maybe_unused]] static const int fuzzReg_##name = FuzzRegister(#name, fuzzBody_##name);       \
    static void fuzzBody_##name(const uint8_t* data, size_t size)

// A data folder of the fuzzer's own ("<tmp>/data", project folder "DUEL", with the project
// list that marks it valid), the Windows folder pointed at "<tmp>/config", gsDataPath and
// gsProject set, and every message box answered OK and counted. Made on first use.
struct FuzzFolder {
    std::string data;    // host path of the data folder
    std::string winDir;  // host path of the Windows folder
    int boxes = 0;       // message boxes shown since the last Begin
    std::string lastBox; // text of the last one
};
// The folder, with gsDataPath / gsProject set again and the box count zeroed.
FuzzFolder& FuzzBegin();
// Writes bytes to a file below the data folder (rel uses "/"), returns its host path.
std::string FuzzWrite(const std::string& rel, const uint8_t* data, size_t size);
std::string FuzzWrite(const std::string& rel, const std::string& bytes);
// Removes a file below the data folder, if it is there.
void FuzzRemove(const std::string& rel);
