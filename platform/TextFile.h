// Text files in the Japanese system code page (CP932) with CR LF line ends,
// and fixed-record binary files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Encoding. Characters CP932 cannot hold become "?" on the way out.
std::string Cp932FromUtf8(const std::string& utf8);
std::string Utf8FromCp932(const std::string& cp932);

// The first byte, at `from` or after it, at which the bytes stop being Shift_JIS (CP932)
// text; npos when they are clean from there on.
size_t FirstNonCp932(const std::string& bytes, size_t from = 0);

// A text file opened for input. A file that begins with a UTF-8 byte-order mark is read
// as UTF-8. Opening a missing file raises error 53; reading past the end raises error 62.
class TextReader {
  public:
    TextReader() = default;
    explicit TextReader(const std::string& winPath) { Open(winPath); }
    void Open(const std::string& winPath);
    bool IsOpen() const { return open_; }
    void Close();
    // True when nothing but the end is left.
    bool Eof() const;
    // One delimited field: ends at a comma or a line end, leading blanks skipped,
    // a quoted field may hold commas; an empty line gives one empty field.
    std::string ReadField();
    // A field as a number: 13 when it is empty or not a number, 6 when out of range.
    int16_t ReadInt16();
    int32_t ReadInt32();
    // One whole line, without its line end.
    std::string LineInput();
    // The line (from 1) on which the next read begins, for reports that name a line.
    int LineNo() const;
    // The lines (from 1, in order) that hold bytes which are not Shift_JIS: they read with
    // "?" in their place. None when the file is read as UTF-8.
    const std::vector<int>& UnreadableLines() const { return unreadable_; }

  private:
    std::string text_; // the whole file, as UTF-8
    size_t pos_ = 0;
    bool open_ = false;
    mutable size_t countedTo_ = 0; // LineNo counts forward from where it counted last
    mutable int countedLine_ = 1;
    std::vector<int> unreadable_;
};

// Every line of a text file, as line input reads them. False, with no lines, when the
// file cannot be opened.
bool ReadTextLines(const std::string& winPath, std::vector<std::string>& lines);

// A text file opened for output (created or emptied) or for appending.
class TextWriter {
  public:
    TextWriter() = default;
    explicit TextWriter(const std::string& winPath, bool append = false) { Open(winPath, append); }
    ~TextWriter();
    // Raises 76 when the folder is missing, 75 when the file cannot be opened.
    void Open(const std::string& winPath, bool append = false);
    // Writes the line and CR LF; 52 when no file is open, 57 when the disk refuses it.
    void PrintLine(const std::string& line);
    // Writes everything out; raises error 57 when the disk refuses it.
    void Close();

  private:
    std::FILE* f_ = nullptr;
    std::string hostPath_;
};

// Writes a whole file through a temporary file beside it, then renames it into place,
// so that a failure never leaves a truncated file. Raises error 75 on failure.
void WriteFileAtomic(const std::string& winPath, const std::string& bytes);
// The same for a file of the program's own naming in an existing folder: the name is taken
// as it stands, never looked up without regard to case (a new name would be, and that
// reads the whole folder).
void WriteFileAtomicNamed(const std::string& folderWinPath, const std::string& name,
                          const std::string& bytes);
// Reads the whole file as bytes; raises error 53 when it does not exist.
std::string ReadFileBytes(const std::string& winPath);

// Little-endian 16-bit values, as the flag file stores them (an odd last byte is dropped);
// raises error 53 when the file does not exist.
std::vector<int16_t> ReadInt16File(const std::string& winPath);
