/*
 * Decodes whole files into UTF-8 text held in memory, and writes text or raw bytes back to disk.
 * TextReader loads a file once through ReadFileBytes; field and line reads then advance one shared
 * offset, so they can be mixed freely. Output goes line by line through TextWriter, or as a whole
 * through a temporary file that is renamed over the target. Failures are raised as error codes,
 * except that ReadTextLines turns a failed open into false.
 */
#include "platform/TextFile.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <unistd.h>

namespace {
// Converts with iconv; a character the target cannot hold becomes "?".
std::string convert(const std::string& in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // Without a converter the input comes back unchanged.
    if (cd == (iconv_t)-1) return in;
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[4096];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, size_t(dst - buf));
        if (r == (size_t)-1) {
            // The output buffer is full: iconv has already advanced src and left, so the next pass
            // resumes there with the buffer empty.
            if (errno == E2BIG) continue;
            // An unconvertible or broken sequence: one byte out, a "?" in.
            out += '?';
            if (left == 0) break;
            // Skip one whole UTF-8 character, or one byte of CP932.
            size_t skip = 1;
            // The lead byte gives the length, so a whole character yields one "?": 0xE3 >> 4 is
            // 14, so three bytes are skipped. A stray continuation byte counts as one.
            if (std::string(from) == "UTF-8") {
                unsigned char c = static_cast<unsigned char>(*src);
                skip = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 1;
                // A character cut off at the end must not take left below zero, where it would
                // wrap round.
                if (skip > left) skip = left;
            }
            src += skip;
            left -= skip;
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}
} // namespace

std::string Cp932FromUtf8(const std::string& utf8) {
    return convert(utf8, "CP932", "UTF-8");
}
std::string Utf8FromCp932(const std::string& cp932) {
    return convert(cp932, "UTF-8", "CP932");
}

std::string ReadFileBytes(const std::string& winPath) {
    // Checked first so that a missing file and one that exists but cannot be opened raise
    // different errors.
    if (!FileExists(winPath)) RaiseError(ERR_FILE_NOT_FOUND);
    std::ifstream in(HostPath(winPath), std::ios::binary);
    if (!in) RaiseError(ERR_PERMISSION);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks byte structure, not whether a pair is an assigned character: 82 A0 passes as a pair,
// while 82 0A returns the index of 82, as does an 82 that ends the data.
size_t FirstNonCp932(const std::string& b, size_t from) {
    for (size_t i = from; i < b.size(); ++i) {
        uint8_t c = uint8_t(b[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead || i + 1 >= b.size()) return i;
        uint8_t t = uint8_t(b[i + 1]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return i;
        ++i;
    }
    return std::string::npos;
}

void TextReader::Open(const std::string& winPath) {
    // Read before any member changes, so a failed open leaves the earlier text and position in
    // place.
    std::string bytes = ReadFileBytes(winPath);
    unreadable_.clear();
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        text_ = bytes.substr(3);
    } else {
        text_ = Utf8FromCp932(bytes);
        // A line end is never part of a two-byte character: lines count the same in the
        // bytes as in the text.
        int line = 1;
        size_t counted = 0;
        for (size_t bad = FirstNonCp932(bytes); bad != std::string::npos;
             bad = FirstNonCp932(bytes, bad + 1)) {
            line += int(std::count(bytes.begin() + long(counted), bytes.begin() + long(bad), '\n'));
            counted = bad;
            if (unreadable_.empty() || unreadable_.back() != line) unreadable_.push_back(line);
        }
    }
    pos_ = 0;
    countedTo_ = 0;
    countedLine_ = 1;
    open_ = true;
}

void TextReader::Close() {
    open_ = false;
    text_.clear();
    pos_ = 0;
}

int TextReader::LineNo() const {
    // The offset has moved back, as after Close, so counting restarts from the top.
    if (pos_ < countedTo_) countedTo_ = 0, countedLine_ = 1;
    for (; countedTo_ < pos_ && countedTo_ < text_.size(); ++countedTo_)
        if (text_[countedTo_] == '\n') ++countedLine_;
    return countedLine_;
}

bool TextReader::Eof() const {
    return !open_ || pos_ >= text_.size();
}

std::string TextReader::ReadField() {
    if (Eof()) RaiseError(ERR_INPUT_PAST_END);
    auto atLineEnd = [&](size_t p) {
        return p >= text_.size() || text_[p] == '\r' || text_[p] == '\n';
    };
    auto skipLineEnd = [&]() {
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    };
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    std::string field;
    if (pos_ < text_.size() && text_[pos_] == '"') {
        ++pos_;
        // A line end closes the field even if the closing quote is missing. With "a,b" x,7 the
        // first read gives a,b, drops the x, and the next gives 7.
        while (pos_ < text_.size() && text_[pos_] != '"' && !atLineEnd(pos_))
            field += text_[pos_++];
        if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
        // What follows the closing quote up to the delimiter is dropped.
        while (!atLineEnd(pos_) && text_[pos_] != ',') ++pos_;
    } else {
        while (!atLineEnd(pos_) && text_[pos_] != ',') field += text_[pos_++];
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    // Exactly one delimiter is consumed. For 1, CR LF 2 the comma and line end go together, so the
    // next read gives 2, not an empty field.
    if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        // A comma at the very end of a line ends the line too.
        if (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) skipLineEnd();
    } else {
        skipLineEnd();
    }
    return field;
}

int16_t TextReader::ReadInt16() {
    // The field is consumed before conversion, so a bad number leaves the offset after it.
    return CIntStr(ReadField());
}
int32_t TextReader::ReadInt32() {
    return CLngStr(ReadField());
}

std::string TextReader::LineInput() {
    if (Eof()) RaiseError(ERR_INPUT_PAST_END);
    size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    std::string line = text_.substr(pos_, end - pos_);
    pos_ = end;
    // CR, LF or the pair ends one line; a final line end adds no empty line after it.
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
}

bool ReadTextLines(const std::string& winPath, std::vector<std::string>& lines) {
    lines.clear();
    TextReader in;
    if (!Try([&] { in.Open(winPath); })) return false;
    while (!in.Eof()) lines.push_back(in.LineInput());
    return true;
}

TextWriter::~TextWriter() {
    // A failed last write goes unreported here; call Close to learn of it.
    if (f_) std::fclose(f_);
}

void TextWriter::Open(const std::string& winPath, bool append) {
    // Closing the previous file may itself raise, before the new one is opened.
    if (f_) Close();
    hostPath_ = HostPath(winPath);
    f_ = std::fopen(hostPath_.c_str(), append ? "ab" : "wb");
    if (!f_) RaiseError(errno == ENOENT ? ERR_PATH_NOT_FOUND : ERR_PATH_FILE_ACCESS);
}

void TextWriter::PrintLine(const std::string& line) {
    if (!f_) RaiseError(ERR_BAD_FILE_NAME);
    std::string bytes = Cp932FromUtf8(line) + "\r\n";
    // Success may mean only that stdio buffered the bytes; a disk error can still surface in
    // Close.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) RaiseError(ERR_DEVICE_IO);
}

void TextWriter::Close() {
    if (!f_) return;
    bool ok = std::fflush(f_) == 0;
    // fclose stands first so it runs even after a failed flush, and f_ is cleared before raising
    // so the destructor cannot close it twice.
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
    if (!ok) RaiseError(ERR_DEVICE_IO);
}

namespace {
void writeAtomic(const std::string& host, const std::string& bytes) {
    std::string tmp = host + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) RaiseError(ERR_PATH_FILE_ACCESS);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    // Synced before the rename, so the target's name is not given to contents still waiting to
    // reach the disk.
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), host.c_str()) != 0) {
        // The target still has its old contents; only the temporary file is discarded.
        std::remove(tmp.c_str());
        RaiseError(ERR_DEVICE_IO);
    }
}
} // namespace

void WriteFileAtomic(const std::string& winPath, const std::string& bytes) {
    writeAtomic(HostPath(winPath), bytes);
}

void WriteFileAtomicNamed(const std::string& folderWinPath, const std::string& name,
                          const std::string& bytes) {
    writeAtomic(HostPath(folderWinPath) + "/" + name, bytes);
}

std::vector<int16_t> ReadInt16File(const std::string& winPath) {
    std::string bytes = ReadFileBytes(winPath);
    std::vector<int16_t> out(bytes.size() / 2);
    // Going through uint8_t stops sign extension from spoiling the other half: bytes FE FF make
    // 0xFFFE, which is -2.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    return out;
}
