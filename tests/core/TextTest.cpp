/*
 * Exercises the free text functions: upper-casing and trimming of Windows-1252 strings, reading,
 * rounding and writing numbers, and converting to and from UTF-8. The tests share no state, so
 * their order does not matter; each hands literal input to a function and compares the result. The
 * table rows pin edge cases, so changing an expected value changes what callers may rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Text.h"

using namespace velmora;

namespace {

// Takes int rather than char because a constant such as 0xE0 would be a narrowing error in a list
// of signed chars; the cast then makes it the single byte E0.
std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

} // namespace

TEST(UpperCase, EveryLetterOfTheCodePage) {
    // Each lower-case letter of Windows-1252 against its capital.
    std::string lower, upper;
    for (int c = 'a'; c <= 'z'; ++c) {
        lower += static_cast<char>(c);
        upper += static_cast<char>(c - 0x20);
    }
    // Accented capitals also lie 0x20 below, as 0xC0 does for 0xE0. 0xF7 is left out: 0xD7 is the
    // multiplication sign, not a capital of the division sign.
    for (int c = 0xE0; c <= 0xFE; ++c) {
        if (c == 0xF7)
            continue;
        lower += static_cast<char>(c);
        upper += static_cast<char>(c - 0x20);
    }
    // These four break the 0x20 rule: 0x9A goes down by 0x10 to 0x8A, and 0xFF by 0x60 to 0x9F.
    lower += Bytes({0x9A, 0x9C, 0x9E, 0xFF});
    upper += Bytes({0x8A, 0x8C, 0x8E, 0x9F});
    EXPECT_EQ(UpperCase(lower), upper);
    EXPECT_EQ(UpperCase(upper), upper);
}

TEST(UpperCase, NonLettersAndLettersWithoutCapitalsStay) {
    // Division sign, sharp s, micro, the ordinal signs, digits and punctuation.
    std::string same = Bytes({0xF7, 0xDF, 0xB5, 0xAA, 0xBA, 0x83}) + "09 .'-\\";
    EXPECT_EQ(UpperCase(same), same);
    EXPECT_EQ(UpperCase(Bytes({'g', 'o', 'k', 0xF9})), Bytes({'G', 'O', 'K', 0xD9}));
}

TEST(ReadNumber, ValueTable) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks are skipped even between digits, and reading stops at the first character that cannot
    // continue the number: "&O18" gives 1, as 8 is no octal digit, and "1e" keeps the 1.
    const Case cases[] = {
        {"", 0},        {"abc", 0},         {"-", 0},       {"+", 0},       {"12", 12},
        {"1 2", 12},    {" \t\n-1 5", -15}, {"+7", 7},      {"3abc", 3},    {"&H1F", 31},
        {"&h1f", 31},   {"&O17", 15},       {"&O18", 1},    {"&H", 0},      {"&HG", 0},
        {"1e3", 1000},  {"1E+3", 1000},     {"25e-1", 2.5}, {"1e", 1},      {"1e-", 1},
        {"2.5", 2.5},   {".5", 0.5},        {"5.", 5},      {"1 . 5", 1.5}, {"-0.25x", -0.25},
        {"1.2.3", 1.2}, {"1d2", 100},       {"--5", 0},     {"12-3", 12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReadNumberValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadNumber, HugeAndTinyExponentsDoNotMisbehave) {
    EXPECT_TRUE(std::isinf(ReadNumberValue("1e400")));
    // This exponent is itself too large for a 64-bit integer, so it must not wrap round to a small
    // one.
    EXPECT_TRUE(std::isinf(ReadNumberValue("1e99999999999999999999")));
    EXPECT_LT(ReadNumberValue("-1e400"), 0);
    EXPECT_EQ(ReadNumberValue("1e-400"), 0);
    EXPECT_EQ(ReadNumberValue("0.000001e-400"), 0);
    std::int16_t v = 5;
    EXPECT_FALSE(ReadNumber16("1e400", v));
    EXPECT_EQ(v, 5);
}

TEST(ReadNumber, SixteenBitsHalfToEven) {
    struct Case {
        const char* text;
        bool fits;
        std::int16_t value;
    };
    // Rounding comes before the range check: 32767.5 goes to the even 32768 and is refused, while
    // -32768.5 goes to the even -32768 and fits. &HFFFF counts as 65535, not as -1.
    const Case cases[] = {
        {"2.5", true, 2},         {"3.5", true, 4},           {"-2.5", true, -2},    {"-3.5", true, -4},
        {"2.51", true, 3},        {"0.5", true, 0},           {"1.5", true, 2},      {"nothing", true, 0},
        {"32767", true, 32767},   {"32767.4", true, 32767},   {"32767.5", false, 0}, {"32768", false, 0},
        {"-32768", true, -32768}, {"-32768.5", true, -32768}, {"-32769", false, 0},  {"40000", false, 0},
        {"&HFFFF", false, 0},     {"-1", true, -1},
    };
    for (const Case& c : cases) {
        // 99 is no expected value in the table, so finding it afterwards shows that a refused
        // number left v untouched.
        std::int16_t v = 99;
        EXPECT_EQ(ReadNumber16(c.text, v), c.fits) << c.text;
        EXPECT_EQ(v, c.fits ? c.value : 99) << c.text;
    }
    // ReadNumber clamps to the 16-bit limits where ReadNumber16 refuses.
    EXPECT_EQ(ReadNumber("40000"), 32767);
    EXPECT_EQ(ReadNumber("-1e9"), -32768);
    EXPECT_EQ(ReadNumber("12"), 12);
}

TEST(RoundHalfEven, Halves) {
    const double in[] = {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 2.4999, 2.5001, 187.5, 288.5, 7};
    const double out[] = {0, 2, 2, 0, -2, -2, 2, 3, 188, 288, 7};
    for (std::size_t i = 0; i < std::size(in); ++i)
        EXPECT_EQ(RoundHalfEven(in[i]), out[i]) << in[i];
}

TEST(NumberText, BlankOrMinus) {
    EXPECT_EQ(NumberText(0), " 0");
    EXPECT_EQ(NumberText(3000), " 3000");
    EXPECT_EQ(NumberText(-5), "-5");
}

TEST(Trim, OnlySpaces) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimLeadingSpaces("  a b  "), "a b  ");
    EXPECT_EQ(TrimLeadingSpaces(" "), "");
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, KnownCharacters) {
    // 0x81 has no character in Windows-1252 and passes through as U+0081, which is what lets the
    // round trip of every byte hold.
    EXPECT_EQ(Cp1252ToUtf8(Bytes({0x80, 0x8A, 0x9F, 0xE8, 0x81})), "\u20AC\u0160\u0178\u00E8\u0081");
    EXPECT_EQ(Cp1252ToUtf8("Perch\xE9"), "Perch\u00E9");
    EXPECT_EQ(Utf8ToCp1252("\u2019\u201C\u00C0"), Bytes({0x92, 0x93, 0xC0}));
}

TEST(Cp1252, OutsideTheCodePageOrMalformedBecomesQuestionMark) {
    EXPECT_EQ(Utf8ToCp1252("a\u0080b"), "a?b"); // a C1 control the code page does not hold
    // One question mark per character, not per byte: the three and the four UTF-8 bytes each
    // collapse into one.
    EXPECT_EQ(Utf8ToCp1252("\u4E2D\U0001F600"), "??");
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");       // cut short at the end
    EXPECT_EQ(Utf8ToCp1252("\xC3(z"), "?(z");     // broken continuation keeps the next byte
    EXPECT_EQ(Utf8ToCp1252("\x80\xFF"), "??");    // stray continuation, invalid lead
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "?");     // overlong form
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "?"); // surrogate
}
