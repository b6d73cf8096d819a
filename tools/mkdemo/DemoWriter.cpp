/*
 * Writes text and binary data to files below one root folder, encoding text as CP932 first, and
 * records a file's relative path once its stream has passed the error check.
 */
#include "tools/mkdemo/DemoWriter.h"
#include "platform/TextFile.h"
#include <fstream>
#include <stdexcept>

DemoWriter::DemoWriter(std::filesystem::path root) : root_(std::move(root)) {
    std::filesystem::create_directories(root_);
}

void DemoWriter::Bytes(const std::string& rel, const std::string& data) {
    std::filesystem::path p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
    files_.insert(rel);
}

std::string StrictCp932(const std::string& utf8) {
    std::string bytes = Cp932FromUtf8(utf8);
    // Converting back and comparing catches any character that the encoding changed or dropped.
    if (Utf8FromCp932(bytes) != utf8)
        throw std::runtime_error("text not representable in CP932: " + utf8);
    return bytes;
}

void DemoWriter::Text(const std::string& rel, const std::vector<std::string>& utf8Lines) {
    std::string all;
    for (const std::string& line : utf8Lines) {
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            throw std::runtime_error("line break inside a line of " + rel);
        all += line;
        all += "\r\n";
    }
    // The conversion runs before Bytes opens the file, so a text that fails leaves an earlier file
    // as it was.
    Bytes(rel, StrictCp932(all));
}
