// The demo data folder that the build wrote (build/demo). Tests that play or read the demo
// data use this one folder; a missing folder is a failure of the test, never a skip.
#pragma once
#include <filesystem>
#include <gtest/gtest.h>

inline ::testing::AssertionResult DemoFolderWritten() {
    if (std::filesystem::is_regular_file(std::filesystem::path(KEYDUEL_DEMO_DIR) /
                                         "PROJVAVUZO2.TXT"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no demo data folder at " << KEYDUEL_DEMO_DIR << ": the build writes it";
}
