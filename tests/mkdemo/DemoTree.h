// The demo data folder as the generator wrote it in the build (build/demo), and small
// readers for its files. Only the determinism test runs the generator again.
#pragma once
#include "platform/TextFile.h"
#include "tests/TempDir.h"
#include "tools/mkdemo/MakeDemo.h"
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

inline const std::string& DemoTree() {
    static const std::string root = KEYDUEL_DEMO_DIR;
    if (!std::filesystem::is_regular_file(root + "/PROJVAVUZO2.TXT"))
        ADD_FAILURE() << "no demo data folder at " << root << ": the build writes it";
    return root;
}

inline std::string DemoPath(const std::string& rel) {
    return DemoTree() + "/" + rel;
}
inline std::string DemoProject(const std::string& name) {
    return DemoPath(kProject + "/" + name);
}
inline bool DemoHas(const std::string& rel) {
    return std::filesystem::is_regular_file(DemoPath(rel));
}

inline std::string DemoBytes(const std::string& rel) {
    std::ifstream in(DemoPath(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a CP932 text file, as UTF-8.
inline std::vector<std::string> DemoLines(const std::string& rel) {
    std::string text = Utf8FromCp932(DemoBytes(rel));
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

inline QImage DemoImage(const std::string& rel) {
    return QImage(QString::fromStdString(DemoPath(rel)));
}

// Every file of a tree, relative to its root, with "/" between folders.
inline std::map<std::string, std::string> TreeFiles(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[std::filesystem::relative(e.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}
