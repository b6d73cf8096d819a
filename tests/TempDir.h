// A temporary folder for one test, removed afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

// Each instance owns a uniquely named folder from construction to destruction, and write and read
// take names relative to it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "keyduel-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer.
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Without owner rights on the folder, remove_all could not empty it; ec keeps the
        // destructor from throwing.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    // Writes a file (creating its folders) and returns its path.
    std::string write(const std::string& rel, const std::string& bytes) const {
        auto p = path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string read(const std::string& rel) const {
        // A file that cannot be opened gives an empty string.
        std::ifstream in(path / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
