/*
 * Raises and catches the program's runtime errors, and converts doubles and text to numbers under
 * them. RaiseError builds a RuntimeError from a number and the table's text, and Try is where such
 * an error is stopped. Text fields pass through NumberOf and then CInt or CLng, so a malformed
 * field gives error 13 before its size can give error 6. Val instead takes what it can from the
 * front of a text and raises none of these errors.
 */
#include "platform/Runtime.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {
const std::map<int, std::string>& descriptions() {
    static const std::map<int, std::string> table = {
        {3, "Return に対応する GoSub がありません。"},
        {5, "プロシージャの呼び出し、または引数が不正です。"},
        {6, "オーバーフローしました。"},
        {7, "メモリが不足しています。"},
        {9, "インデックスが有効範囲にありません。"},
        {11, "0 で除算しました。"},
        {13, "型が一致しません。"},
        {52, "ファイル名または番号が不正です。"},
        {53, "ファイルが見つかりません。"},
        {55, "ファイルは既に開かれています。"},
        {57, "デバイス I/O エラーです。"},
        {58, "既に同名のファイルが存在しています。"},
        {61, "ディスクの空き容量が不足しています。"},
        {62, "ファイルにこれ以上データがありません。"},
        {70, "書き込みできません。"},
        {75, "パス名が無効です。"},
        {76, "パスが見つかりません。"},
        {340, "コントロール配列の要素が存在しません。"},
    };
    return table;
}
} // namespace

RuntimeError::RuntimeError(int n, std::string desc) : number(n), description(std::move(desc)) {}
RuntimeError::RuntimeError(int n) : number(n), description(ErrorDescription(n)) {}

std::string ErrorDescription(int number) {
    auto it = descriptions().find(number);
    if (it != descriptions().end()) return it->second;
    return "アプリケーション定義またはオブジェクト定義のエラーです。";
}

void RaiseError(int number) {
    throw RuntimeError(number);
}

// Only RuntimeError is caught: other exceptions, and an error thrown by onError itself, go on to
// the caller.
bool Try(const std::function<void()>& statement,
         const std::function<void(const RuntimeError&)>& onError) {
    try {
        statement();
        return true;
    } catch (const RuntimeError& e) {
        if (onError) onError(e);
    }
    return false;
}

namespace {
double roundHalfEven(double v) {
    double r = std::nearbyint(v); // the default rounding mode rounds ties to even
    return r;
}
} // namespace

int16_t CInt(double v) {
    // NaN fails both comparisons below, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) RaiseError(ERR_OVERFLOW);
    double r = roundHalfEven(v);
    // Checked after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and raises
    // error 6, and -32768.5 goes to the even -32768 and passes.
    if (r < -32768.0 || r > 32767.0) RaiseError(ERR_OVERFLOW);
    return int16_t(r);
}

int32_t CLng(double v) {
    if (std::isnan(v)) RaiseError(ERR_OVERFLOW);
    double r = roundHalfEven(v);
    if (r < -2147483648.0 || r > 2147483647.0) RaiseError(ERR_OVERFLOW);
    return int32_t(r);
}

double NumberOf(std::string_view text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (a == b) RaiseError(ERR_TYPE_MISMATCH);
    // A plain whole number, by far the most common field, is read at once; strtod gives the
    // same value for it, -0 included.
    {
        size_t i = a;
        bool negative = text[i] == '-';
        if (negative || text[i] == '+') ++i;
        // Nine digits fit a 32-bit long; a lone sign has nothing left here and falls through to
        // strtod.
        if (i < b && b - i <= 9) {
            long v = 0;
            size_t j = i;
            for (; j < b && text[j] >= '0' && text[j] <= '9'; ++j) v = v * 10 + (text[j] - '0');
            if (j == b) return negative ? -double(v) : double(v);
        }
    }
    // strtol and strtod need a terminating null, which a string_view does not promise.
    std::string t(text.substr(a, b - a));
    // &H hexadecimal, as the runtime accepts it.
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        char* end = nullptr;
        long v = std::strtol(t.c_str() + 2, &end, 16);
        if (*end) RaiseError(ERR_TYPE_MISMATCH);
        return double(v);
    }
    // Without this filter strtod would also take "inf", "nan" and "0x10".
    for (char c : t)
        if (!(std::isdigit((unsigned char)c) || c == '+' || c == '-' || c == '.' || c == 'e' ||
              c == 'E'))
            RaiseError(ERR_TYPE_MISMATCH);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // A lone sign converts nothing, and "1.2.3" or "1e" leaves characters over.
    if (end == t.c_str() || *end) RaiseError(ERR_TYPE_MISMATCH);
    return v;
}

int16_t CIntStr(std::string_view text) {
    return CInt(NumberOf(text));
}
int32_t CLngStr(std::string_view text) {
    return CLng(NumberOf(text));
}

double Val(const std::string& text) {
    std::string t;
    // Blanks are dropped wherever they stand, so "1 2 3" reads as 123.
    for (char c : text)
        if (c != ' ' && c != '\t') t += c;
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h'))
        return double(std::strtol(t.c_str() + 2, nullptr, 16));
    // The leading number only: sign, digits, fraction, exponent; nothing else is a number.
    size_t i = 0;
    std::string num;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
    auto digits = [&] {
        size_t start = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) num += t[i++];
        return i > start;
    };
    bool any = digits();
    if (i < t.size() && t[i] == '.') {
        num += t[i++];
        // digits() stands first so that it runs even when any is already true; otherwise "1.5"
        // would stop at "1.".
        any = digits() || any;
    }
    if (!any) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t mark = i;
        std::string before = num;
        num += t[i++];
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
        // An exponent mark without digits is taken back: "12e+" reads as 12.
        if (!digits()) {
            num = before;
            i = mark;
        }
    }
    return std::strtod(num.c_str(), nullptr);
}

int16_t Add16(int a, int b) {
    // Added as doubles, so the sum cannot overflow int before CInt checks it.
    return CInt(double(a) + double(b));
}
