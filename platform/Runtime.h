// Runtime errors, 16-bit numbers and bounds-checked arrays.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Error numbers the program raises and reports.
enum : int {
    ERR_OVERFLOW = 6,
    ERR_SUBSCRIPT = 9,
    ERR_TYPE_MISMATCH = 13,
    ERR_FILE_NOT_FOUND = 53,
    ERR_FILE_IN_USE = 55,
    ERR_INPUT_PAST_END = 62,
    ERR_PERMISSION = 70,
    ERR_PATH_FILE_ACCESS = 75,
    ERR_PATH_NOT_FOUND = 76,
    ERR_INVALID_PROC_CALL = 5,
    ERR_BAD_FILE_NAME = 52,
    ERR_FILE_EXISTS = 58,
    ERR_DEVICE_IO = 57,
    ERR_CONTROL_ARRAY = 340,
};

// A runtime error: a number and the runtime's Japanese description.
struct RuntimeError : std::exception {
    int number;
    std::string description;
    RuntimeError(int n, std::string desc);
    explicit RuntimeError(int n);
    const char* what() const noexcept override { return description.c_str(); }
};

// The runtime's description of an error number (a general one for numbers it does not know).
std::string ErrorDescription(int number);
// Throws the RuntimeError of the number with its description.
[[noreturn]] void RaiseError(int number);

// Runs one statement; a runtime error it raises is handed to onError (when given) and
// swallowed, so the caller goes on with its next statement. Returns false on an error.
bool Try(const std::function<void()>& statement,
         const std::function<void(const RuntimeError&)>& onError = nullptr);

// 16-bit and 32-bit conversions: round half to even, out of range (or not a number) raises
// error 6.
int16_t CInt(double v);
int32_t CLng(double v);
// A numeric text field: empty or not a number raises error 13, a number out of range of
// CIntStr and CLngStr error 6.
double NumberOf(std::string_view text);
int16_t CIntStr(std::string_view text);
int32_t CLngStr(std::string_view text);
// Leading number of a text, 0 when there is none (never an error).
double Val(const std::string& text);
// The 16-bit sum; raises an overflow when it is out of range.
int16_t Add16(int a, int b);

constexpr int16_t VB_TRUE = -1;
constexpr int16_t VB_FALSE = 0;
inline int16_t Flag(bool b) {
    return b ? VB_TRUE : VB_FALSE;
}

// An array with a lower and an upper bound; an index outside them raises error 9.
template <typename T> class VbArray {
  public:
    VbArray() = default;
    VbArray(int lo, int hi) { ReDim(lo, hi); }
    // New bounds, every element reset.
    void ReDim(int lo, int hi) {
        lo_ = lo;
        hi_ = hi;
        items_.assign(hi >= lo ? size_t(hi - lo + 1) : 0, T{});
    }
    void ReDim(int hi) { ReDim(0, hi); }
    // New upper bound, elements inside both bounds kept.
    void ReDimPreserve(int hi) {
        hi_ = hi;
        items_.resize(hi >= lo_ ? size_t(hi - lo_ + 1) : 0, T{});
    }
    // Reset every element, keeping the bounds.
    void Erase() { std::fill(items_.begin(), items_.end(), T{}); }
    T& operator()(int i) { return items_[check(i)]; }
    const T& operator()(int i) const { return items_[check(i)]; }
    int LBound() const { return lo_; }
    int UBound() const { return hi_; }
    bool Empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    size_t check(int i) const {
        if (i < lo_ || i > hi_ || items_.empty()) RaiseError(ERR_SUBSCRIPT);
        return size_t(i - lo_);
    }
    int lo_ = 0;
    int hi_ = -1;
    std::vector<T> items_;
};

// A two-dimensional array with a lower and an upper bound on each dimension; an index
// outside them raises error 9.
template <typename T> class VbArray2 {
  public:
    VbArray2() = default;
    VbArray2(int lo1, int hi1, int lo2, int hi2) { ReDim(lo1, hi1, lo2, hi2); }
    // New bounds, every element reset.
    void ReDim(int lo1, int hi1, int lo2, int hi2) {
        lo1_ = lo1, hi1_ = hi1, lo2_ = lo2, hi2_ = hi2;
        size_t n1 = hi1 >= lo1 ? size_t(hi1 - lo1 + 1) : 0;
        size_t n2 = hi2 >= lo2 ? size_t(hi2 - lo2 + 1) : 0;
        items_.assign(n1 * n2, T{});
    }
    void Erase() { std::fill(items_.begin(), items_.end(), T{}); }
    T& operator()(int i, int j) { return items_[check(i, j)]; }
    const T& operator()(int i, int j) const { return items_[check(i, j)]; }
    int LBound(int dim = 1) const { return dim == 1 ? lo1_ : lo2_; }
    int UBound(int dim = 1) const { return dim == 1 ? hi1_ : hi2_; }

  private:
    size_t check(int i, int j) const {
        if (i < lo1_ || i > hi1_ || j < lo2_ || j > hi2_ || items_.empty())
            RaiseError(ERR_SUBSCRIPT);
        return size_t(i - lo1_) * size_t(hi2_ - lo2_ + 1) + size_t(j - lo2_);
    }
    int lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1;
    std::vector<T> items_;
};
