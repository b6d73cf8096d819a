#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "platform/Strings.h"
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// The error number a statement raises, 0 when it raises none.
template <typename F> int errorOf(F f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number;
    }
    return 0;
}
} // namespace

TEST(Numbers, ConversionsRoundHalfToEven) {
    struct Case {
        double in;
        int16_t out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2}, {-0.5, 0},
                 {-1.5, -2}, {2.4999, 2}, {3.5, 4}, {32767.4, 32767}};
    for (auto c : cases) EXPECT_EQ(CInt(c.in), c.out) << c.in;
    EXPECT_EQ(CLng(100000.5), 100000);
    EXPECT_EQ(CLng(100001.5), 100002);
}

TEST(Numbers, OutOfRangeIsAnOverflowAndTextIsChecked) {
    EXPECT_EQ(errorOf([] { CInt(32767.5); }), 6);
    EXPECT_EQ(errorOf([] { CInt(-32769); }), 6);
    EXPECT_EQ(errorOf([] { CIntStr("40000"); }), 6);
    EXPECT_EQ(errorOf([] { CIntStr(""); }), 13);
    EXPECT_EQ(errorOf([] { CIntStr("abc"); }), 13);
    EXPECT_EQ(errorOf([] { CIntStr("12x"); }), 13);
    EXPECT_EQ(CIntStr(" -12 "), -12);
    EXPECT_EQ(CIntStr("&HFF"), 255);
    EXPECT_EQ(CLngStr("2000000"), 2000000);
    EXPECT_EQ(ErrorDescription(6), "オーバーフローしました。");
    EXPECT_EQ(ErrorDescription(62), "ファイルにこれ以上データがありません。");
}

// Whole numbers take a quick path: every field must read as strtod reads it, and what is no
// number stays a type mismatch.
TEST(Numbers, FieldsReadAsStrtodReadsThem) {
    for (const char* text : {"0", "-0", "+7", "007", " 42\t", "-32768", "123456789", "1234567890",
                             "99999999999", "12.5", "-.5", "1e3", "&H10"}) {
        SCOPED_TRACE(text);
        std::string t = text;
        double expected = t.rfind("&H", 0) == 0 ? 16.0 : std::strtod(t.c_str(), nullptr);
        double v = NumberOf(t);
        EXPECT_EQ(v, expected);
        EXPECT_EQ(std::signbit(v), std::signbit(expected));
    }
    for (const char* text : {"", "  ", "-", "+", "--1", "+-1", "1-", "１", "1 2", "0x10"})
        EXPECT_EQ(errorOf([&] { NumberOf(text); }), 13) << text;
}

TEST(VbArrayTest, BoundsAndRedimension) {
    VbArray<int16_t> a(1, 3);
    a(1) = 5;
    a(3) = 7;
    EXPECT_THROW(a(0), RuntimeError);
    EXPECT_THROW(a(4), RuntimeError);
    try {
        a(4);
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, 9);
        EXPECT_EQ(e.description, "インデックスが有効範囲にありません。");
    }
    a.ReDimPreserve(5);
    EXPECT_EQ(a(1), 5);
    EXPECT_EQ(a(3), 7);
    EXPECT_EQ(a(5), 0);
    a.ReDim(0, 1);
    EXPECT_EQ(a(1), 0);
    EXPECT_EQ(a.LBound(), 0);
    EXPECT_EQ(a.UBound(), 1);
    VbArray<int16_t> empty;
    EXPECT_THROW(empty(0), RuntimeError);
}

TEST(TryTest, ReportsAndGoesOn) {
    int reported = 0;
    bool ok = Try([] { RaiseError(53); }, [&](const RuntimeError& e) { reported = e.number; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(reported, 53);
    EXPECT_TRUE(Try([] {}));
}

TEST(StringsTest, CountCharactersNotBytes) {
    std::string s = "ｷｬﾗ№あいう";
    EXPECT_EQ(Len(s), 7u);
    EXPECT_EQ(Mid(s, 4, 1), "№");
    EXPECT_EQ(Mid(s, 5), "あいう");
    EXPECT_EQ(Left(s, 2), "ｷｬ");
    EXPECT_EQ(Right(s, 2), "いう");
    EXPECT_EQ(InStr(s, "い"), 6);
    EXPECT_EQ(InStr(s, "x"), 0);
    EXPECT_EQ(InStr("a,b,c", ",", 3), 4);
    EXPECT_EQ(Mid("K0DK1B", 4, 3), "K1B");
    EXPECT_EQ(Trim("\t a 　"), "\t a 　"); // only the half-width space is trimmed
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Hex(13), "D");
    EXPECT_EQ(Hex(121), "79");
    EXPECT_EQ(ZeroPad(7, 2), "07");
    EXPECT_EQ(LCase("C:\\GAME\\WAV\\SE0001.WAV"), "c:\\game\\wav\\se0001.wav");
    EXPECT_EQ(StringOf(3, "0"), "000");
}

TEST(Numbers, ValTakesOnlyTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"12abc", 12}, {" 1 2", 12},  {"-3.5x", -3.5}, {"nanika", 0}, {"information", 0},
                 {"0x1F", 0},   {"1e3", 1000}, {"2e", 2},       {"&H1F", 31},  {"", 0},
                 {".5", 0.5},   {"+7", 7},     {"-", 0}};
    for (auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

// Seeds come from the time of day in whole seconds: the same seed repeats its draws, and seeds
// one or a few seconds apart must give draws as unrelated as independent ones.
TEST(RandomGenerator, SameSeedRepeatsNeighbouringSeedsDoNot) {
    Randomize(-4321);
    double a = Rnd(), b = Rnd();
    Randomize(-4321);
    EXPECT_EQ(Rnd(), a);
    EXPECT_EQ(Rnd(), b);
    // The seed counts in single precision, as the runtime takes it.
    Randomize(-12345.678);
    a = Rnd();
    Randomize(double(float(-12345.678)));
    EXPECT_EQ(Rnd(), a);

    for (int gap : {1, 3}) {
        int same = 0;
        const int trials = 1000;
        for (int s = 0; s < trials; ++s) {
            Randomize(-(30000.0 + s));
            int first = int(std::floor(Rnd() * 10));
            Randomize(-(30000.0 + s + gap));
            same += int(std::floor(Rnd() * 10)) == first;
        }
        // Independent draws agree in a tenth of the cases (about 100 of 1000, sigma ~9.5).
        EXPECT_GT(same, 60) << "gap " << gap;
        EXPECT_LT(same, 140) << "gap " << gap;
    }
}
