/*
 * Counts and cuts UTF-8 text by code point, though the strings are stored as bytes. Mid, Left,
 * Right and InStr turn character positions into byte offsets through offsetOf, and InStr turns its
 * result back with Len. ToU32 and Chr convert between bytes and code points. Trimming and case
 * changes work on single bytes: those of a multibyte character are 0x80 or above, so none is taken
 * for an ASCII one.
 */
#include "platform/Strings.h"
#include <algorithm>

std::u32string ToU32(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int n;
        if (c < 0x80)
            cp = c, n = 1;
        else if ((c >> 5) == 6)
            cp = c & 0x1F, n = 2;
        else if ((c >> 4) == 14)
            cp = c & 0x0F, n = 3;
        else if ((c >> 3) == 30)
            cp = c & 0x07, n = 4;
        else {
            // A stray continuation byte or an impossible lead byte gives one U+FFFD, and decoding
            // resumes at the next byte.
            out += U'\uFFFD';
            ++i;
            continue;
        }
        if (i + n > s.size()) {
            // A sequence cut off by the end of the string gives one U+FFFD for all its bytes.
            out += U'\uFFFD';
            break;
        }
        // Each further byte adds six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

std::string Chr(char32_t c) {
    std::string o;
    if (c < 0x80)
        o += char(c);
    else if (c < 0x800)
        o += char(0xC0 | (c >> 6)), o += char(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        o += char(0xE0 | (c >> 12)), o += char(0x80 | ((c >> 6) & 0x3F)),
            o += char(0x80 | (c & 0x3F));
    else
        o += char(0xF0 | (c >> 18)), o += char(0x80 | ((c >> 12) & 0x3F)),
            o += char(0x80 | ((c >> 6) & 0x3F)), o += char(0x80 | (c & 0x3F));
    return o;
}

std::string FromU32(const std::u32string& s) {
    std::string o;
    o.reserve(s.size());
    for (char32_t c : s) o += Chr(c);
    return o;
}

namespace {
// Byte offset of character index i (0-based), or s.size().
size_t offsetOf(const std::string& s, size_t i) {
    // Each round passes one character's first byte and the continuation bytes (10xxxxxx) after it:
    // in "aあb" index 2 gives offset 4.
    size_t pos = 0;
    while (i > 0 && pos < s.size()) {
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
        --i;
    }
    return pos;
}
} // namespace

size_t Len(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Mid(const std::string& s, long start, long length) {
    if (start < 1) start = 1;
    size_t a = offsetOf(s, size_t(start - 1));
    if (length < 0) return s.substr(a);
    size_t b = a + offsetOf(s.substr(a), size_t(length));
    return s.substr(a, b - a);
}

std::string Left(const std::string& s, long n) {
    // A negative n must not reach size_t, where it would become huge and return the whole string.
    return n <= 0 ? "" : s.substr(0, offsetOf(s, n));
}

std::string Right(const std::string& s, long n) {
    long len = long(Len(s));
    if (n >= len) return s;
    if (n <= 0) return "";
    return s.substr(offsetOf(s, size_t(len - n)));
}

long InStr(const std::string& s, const std::string& what, long start) {
    if (start < 1) start = 1;
    size_t a = offsetOf(s, size_t(start - 1));
    if (a > s.size()) return 0;
    size_t p = s.find(what, a);
    if (p == std::string::npos) return 0;
    // Back from bytes to characters: "b" in "aあb" is at byte 4 with two characters before it, so
    // the result is 3.
    return long(Len(s.substr(0, p))) + 1;
}

std::string LTrim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}
std::string RTrim(const std::string& s) {
    size_t b = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(0, b + 1);
}
std::string Trim(const std::string& s) {
    return LTrim(RTrim(s));
}

std::string LCase(const std::string& s) {
    std::string o = s;
    for (char& c : o)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return o;
}
std::string UCase(const std::string& s) {
    std::string o = s;
    for (char& c : o)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return o;
}

std::string Space(long n) {
    return n > 0 ? std::string(size_t(n), ' ') : "";
}

std::string StringOf(long n, const std::string& ch) {
    // Only the first character of ch is repeated, with all its bytes; an empty ch gives "".
    std::string one = Left(ch, 1), o;
    for (long i = 0; i < n; ++i) o += one;
    return o;
}

std::string Hex(long v) {
    static const char* digits = "0123456789ABCDEF";
    // -1 prints as FFFF, while -32769 does not fit 16 bits and prints as FFFF7FFF, even where long
    // has 64 bits.
    unsigned long u = (unsigned long)v;
    if (v < 0 && v >= -32768)
        u &= 0xFFFF; // a negative 16-bit value prints as 16 bits
    else if (v < 0)
        u &= 0xFFFFFFFFul;
    std::string o;
    do {
        o.insert(o.begin(), digits[u & 15]);
        u >>= 4;
    } while (u);
    return o;
}

std::string ZeroPad(long v, int digits) {
    std::string s = std::to_string(v < 0 ? -v : v);
    while (int(s.size()) < digits) s.insert(s.begin(), '0');
    // The sign is not counted among the digits: -5 with 3 digits gives "-005".
    return v < 0 ? "-" + s : s;
}

std::string Str(long v) {
    return std::to_string(v);
}

std::vector<std::string> Split(const std::string& s, const std::string& delim) {
    std::vector<std::string> out;
    // An empty delimiter would be found at the same place forever, so the text comes back whole.
    if (delim.empty()) return {s};
    size_t a = 0;
    for (;;) {
        size_t p = s.find(delim, a);
        if (p == std::string::npos) {
            // The rest is added even when empty: "a," split at "," gives "a" and "", and an empty
            // text gives one empty part.
            out.push_back(s.substr(a));
            return out;
        }
        out.push_back(s.substr(a, p - a));
        a = p + delim.size();
    }
}
