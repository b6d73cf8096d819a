// keyduel-mkdemo DIR: writes the demo data folder into DIR; keyduel-mkdemo --icons DIR
// writes the programs' icons there.
#include "tools/mkdemo/Icon.h"
#include "tools/mkdemo/MakeDemo.h"
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // It only draws into images and writes files, so it runs in a terminal, over ssh and in
    // scripts: without a display it takes the offscreen platform.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    bool icons = argc == 3 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: keyduel-mkdemo DIR\n       keyduel-mkdemo --icons DIR\n");
        return 2;
    }
    std::string error;
    if (icons ? !WriteIcons(argv[2], error) : !MakeDemo(argv[1], error)) {
        std::fprintf(stderr, "keyduel-mkdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
