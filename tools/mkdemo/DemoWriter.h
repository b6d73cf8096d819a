// Writes the files of the demo data folder and remembers what was written, so that
// the file list and the tests can name every file of the set.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

class DemoWriter {
  public:
    explicit DemoWriter(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }
    // `rel` uses "/" between folders, for example "WAV/SE0001.WAV".
    void Bytes(const std::string& rel, const std::string& data);
    // A text file of the data folder: CP932 with CR LF line ends. Throws when a line
    // holds a character that CP932 cannot represent, so a bad text never ships.
    void Text(const std::string& rel, const std::vector<std::string>& utf8Lines);
    // Every file written so far, as relative paths, sorted.
    const std::set<std::string>& Files() const { return files_; }

  private:
    std::filesystem::path root_;
    std::set<std::string> files_;
};

// The CP932 bytes of a UTF-8 text; throws std::runtime_error naming the text when it
// does not survive the round trip.
std::string StrictCp932(const std::string& utf8);
