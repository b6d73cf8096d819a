// The generator as a command: it must run where there is no display (a terminal, ssh, a
// script), so it is started here with every display variable removed.
#include "TempDir.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

TEST(MkdemoCommand, RunsWithoutADisplay) {
    TempDir out;
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                      KEYDUEL_BIN_DIR + "/tools/mkdemo/keyduel-mkdemo' '" + out.str() +
                      "/demo' > '" + out.str() + "/log' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << out.read("log");
    EXPECT_TRUE(std::filesystem::exists(out.path / "demo" / "PROJVAVUZO2.TXT"));
    EXPECT_TRUE(std::filesystem::exists(out.path / "demo" / "CG"));
}
