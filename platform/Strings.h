// UTF-8 string helpers that count characters (code points), never bytes. Nothing here
// raises a runtime error: positions outside the string give "" or 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

size_t Len(const std::string& s);
// Characters start..start+length-1, counting from 1; length < 0 means to the end.
std::string Mid(const std::string& s, long start, long length = -1);
std::string Left(const std::string& s, long n);
std::string Right(const std::string& s, long n);
// Position (from 1) of what in s at or after character start; 0 when absent.
long InStr(const std::string& s, const std::string& what, long start = 1);
// Removes the half-width space U+0020 only.
std::string Trim(const std::string& s);
std::string LTrim(const std::string& s);
std::string RTrim(const std::string& s);
// ASCII letters only, as the runtime does for file names.
std::string LCase(const std::string& s);
std::string UCase(const std::string& s);
std::string Space(long n);
std::string StringOf(long n, const std::string& ch);
// Upper-case hexadecimal, at least one digit.
std::string Hex(long v);
// Decimal with at least `digits` digits.
std::string ZeroPad(long v, int digits);
// The number as the runtime writes it: plain decimal, "-" when negative.
std::string Str(long v);
std::vector<std::string> Split(const std::string& s, const std::string& delim);
// Code points of a UTF-8 string and back.
std::u32string ToU32(const std::string& s);
std::string FromU32(const std::u32string& s);
std::string Chr(char32_t c);
