/*
 * Handles text held as Windows-1252 bytes: capitals, trimming, reading and writing numbers, and
 * conversion to and from UTF-8. Number reading is layered: ReadNumberValue parses to a double,
 * ReadNumber16 rounds that with RoundHalfEven and checks the range, and ReadNumber clamps what did
 * not fit. HighTable serves both conversion directions. The functions keep no state between calls,
 * so they can be called in any order.
 */
#include "core/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F. The five bytes the code page
// leaves undefined map to the C1 control of the same value, so every byte
// survives a round trip.
constexpr char32_t HighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A carriage return is not a blank, so it ends a number: "1\r2" reads as 1, while "1 2" reads as
// 12.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

int DigitValue(char c, int base) {
    int v;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return -1;
    // A digit too large for the base ends the number, so '9' is refused in octal.
    return v < base ? v : -1;
}

// Spreads the code point over one to four bytes, six bits to each continuation byte. 0x20AC takes
// the three-byte form E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The byte of a code point, or '?' when the code page lacks it.
char ToCp1252(char32_t cp) {
    // These two ranges have the same value in Unicode and in the code page; only 0x80 to 0x9F
    // needs the table search.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (HighTable[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Lower-case letters sit 0x20 above their capitals here, except 0xF7, the division sign,
        // which must stay unchanged.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<unsigned char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            c = static_cast<unsigned char>(c - 0x10);
        else if (c == 0xFF)
            c = 0x9F;
        ch = static_cast<char>(c);
    }
    return out;
}

double ReadNumberValue(std::string_view text) {
    // Blanks are dropped first: they may stand anywhere, even inside digits.
    std::string s;
    for (char c : text)
        if (!IsBlank(c))
            s += c;
    std::size_t i = 0;

    // The prefix is recognised only at the very start, so "-&H10" finds no digits after its sign
    // and reads as 0. With no valid digit after the prefix the value is 0 too.
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        double value = 0;
        for (i = 2; i < s.size(); ++i) {
            int d = DigitValue(s[i], base);
            if (d < 0)
                break;
            value = value * base + d;
        }
        return value;
    }

    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string intDigits, fracDigits;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        intDigits += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            fracDigits += s[i++];
    }
    // A lone sign or point is not a number; without this test "-" would go on to be read as
    // negative zero.
    if (intDigits.empty() && fracDigits.empty())
        return 0;

    // An exponent counts only when digits follow its letter and sign.
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
                // Further digits are read but ignored once the exponent reaches 100000, so it
                // stays below a million and cannot overflow, while still being far outside a
                // double's range.
                if (exponent < 100000)
                    exponent = exponent * 10 + (s[j] - '0');
                ++j;
            }
            if (expNegative)
                exponent = -exponent;
        }
    }

    // The text is rebuilt in a form from_chars accepts: ".5" becomes "0.5e0". The sign is kept
    // apart and applied at the end.
    std::string number =
        (intDigits.empty() ? "0" : intDigits) + "." + fracDigits + "e" + std::to_string(exponent);
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)ptr;
    // from_chars leaves value untouched here and does not say which end of the range was passed.
    if (ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow from the decimal magnitude.
        std::size_t firstInt = intDigits.find_first_not_of('0');
        long long magnitude;
        if (firstInt != std::string::npos) {
            // Counts the digits before the point after scaling: "1e400" gives 400 + 1 = 401, so
            // infinity; "1e-400" gives -399, so 0.
            magnitude = exponent + static_cast<long long>(intDigits.size() - firstInt);
        } else {
            std::size_t firstFrac = fracDigits.find_first_not_of('0');
            // Zeros after the point lower the magnitude: "0.001e400" gives 400 - 2 = 398. Digits
            // that are all zero get a value low enough to end as 0 whatever the exponent.
            magnitude =
                firstFrac == std::string::npos ? -1000000 : exponent - static_cast<long long>(firstFrac);
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

bool ReadNumber16(std::string_view text, std::int16_t& out) {
    double v = RoundHalfEven(ReadNumberValue(text));
    // The range is tested after rounding: "32767.4" fits, but "32767.5" rounds to 32768 and is
    // refused. Written as a negation, the test refuses NaN as well, and out is left unchanged on
    // failure.
    if (!(v >= -32768.0 && v <= 32767.0))
        return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

std::int16_t ReadNumber(std::string_view text) {
    std::int16_t out = 0;
    if (ReadNumber16(text, out))
        return out;
    // Reached only when the rounded value did not fit, so the sign alone picks the bound;
    // infinities clamp the same way.
    double v = ReadNumberValue(text);
    if (std::isnan(v))
        return 0;
    return v < 0 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int16_t>::max();
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    double lower = std::floor(value);
    double diff = value - lower;
    if (diff > 0.5)
        return lower + 1;
    if (diff < 0.5)
        return lower;
    // An exact half lies between lower and lower + 1, and the even one is taken: 2.5 gives 2, 3.5
    // gives 4, and -2.5 has lower -3 and gives -2.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

std::string NumberText(long long value) {
    std::string digits = std::to_string(value);
    return value < 0 ? digits : " " + digits;
}

std::string TrimSpaces(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // A non-space is known to exist by now, so this search cannot fail.
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string TrimLeadingSpaces(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// From 0xA0 up the byte is its own code point; below that the table supplies it.
std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, HighTable[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte fixes how many continuation bytes must follow and the smallest code point
        // that needs that length. The minimum rejects overlong forms: C0 80 decodes to 0, below
        // 0x80, and becomes '?'.
        int extra;
        char32_t cp;
        char32_t minimum;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            out += '?'; // a stray continuation byte or an invalid lead byte
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        if (!valid || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One '?' for the malformed sequence; resume at the byte that broke it.
            out += '?';
            // j is at least i + 1, so the loop always advances. In E2 82 41 the third byte breaks
            // the sequence, giving '?' and then 'A'.
            i = j;
            continue;
        }
        out += ToCp1252(cp);
        i = j;
    }
    return out;
}

} // namespace velmora
