#pragma once
// Text rules shared by the whole program. Text is Windows-1252 bytes: a
// character position is a byte, a character code is the byte's value.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velmora {

// Upper case by the code page's rules, accented letters included; a letter
// whose capital lies outside the code page stays as it is. Same length.
std::string UpperCase(std::string_view text);

// Reads a number from text: blanks (space, tab, line feed) skipped wherever
// they stand, optional sign, digits, decimal point, exponent; "&H" and "&O"
// for hexadecimal and octal; no number reads as 0. The exact value read.
double ReadNumberValue(std::string_view text);

// The same, brought to the nearest 16-bit integer (a half to the even
// neighbour). Nothing when the value does not fit in 16 bits.
bool ReadNumber16(std::string_view text, std::int16_t& out);

// ReadNumber16 with values outside 16 bits clamped to the nearest bound.
std::int16_t ReadNumber(std::string_view text);

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value);

// A whole value brought into the range of T (NaN gives 0).
template <typename T> T Clamped(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Decimal digits preceded by one blank, or by the minus sign when negative.
std::string NumberText(long long value);

// Removes spaces (only spaces) at both ends / at the start.
std::string TrimSpaces(std::string_view text);
std::string TrimLeadingSpaces(std::string_view text);

// Conversion for the user-interface boundary. Characters outside the code
// page become '?'.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

// The five bytes the code page leaves without a character (0x81, 0x8D,
// 0x8F, 0x90, 0x9D).
inline bool IsUndefinedInCp1252(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

} // namespace velmora
