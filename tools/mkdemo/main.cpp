// keyduel-mkdemo DIR: writes the demo data folder into DIR.
#include "tools/mkdemo/MakeDemo.h"
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyduel-mkdemo DIR\n");
        return 2;
    }
    std::string error;
    if (!MakeDemo(argv[1], error)) {
        std::fprintf(stderr, "keyduel-mkdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
