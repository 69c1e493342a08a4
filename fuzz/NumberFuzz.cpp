// The number rule against its definition, written here afresh: blanks (space,
// tab, line feed) dropped wherever they stand, then the longest prefix that
// forms a number (sign, digits, point, digits, an exponent letter E or D with
// sign and digits; or &H / &O and their digits), no number reading as 0; the
// 16-bit value the nearest integer with halves to the even neighbour.

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Text.h"
#include "fuzz/Check.h"

using namespace velmora;

namespace {

bool Digit(char c, int base) {
    if (base == 16)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (base == 8)
        return c >= '0' && c <= '7';
    return c >= '0' && c <= '9';
}

// The value by the definition; nothing when this reference cannot tell it
// exactly (a hexadecimal or octal number too long for 64 bits).
bool Reference(std::string_view text, double& value) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s += c;
    if (s.size() >= 2 && s[0] == '&' && std::string("HhOo").find(s[1]) != std::string::npos) {
        const int base = s[1] == 'H' || s[1] == 'h' ? 16 : 8;
        std::size_t end = 2;
        while (end < s.size() && Digit(s[end], base))
            ++end;
        if (end - 2 > (base == 16 ? 13u : 17u))
            return false;
        value =
            end == 2 ? 0.0 : static_cast<double>(std::strtoull(s.substr(2, end - 2).c_str(), nullptr, base));
        return true;
    }
    std::size_t i = 0;
    std::string prefix;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        prefix += s[i++];
    std::size_t digits = 0;
    while (i < s.size() && Digit(s[i], 10))
        prefix += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        prefix += s[i++];
        while (i < s.size() && Digit(s[i], 10))
            prefix += s[i++], ++digits;
    }
    if (digits == 0) {
        value = 0;
        return true;
    }
    if (i < s.size() && std::string("eEdD").find(s[i]) != std::string::npos) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        if (j < s.size() && Digit(s[j], 10)) {
            while (j < s.size() && Digit(s[j], 10))
                exponent += s[j++];
            prefix += exponent;
        }
    }
    value = std::strtod(prefix.c_str(), nullptr);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = ReadNumberValue(text);
    double expected = 0;
    if (Reference(text, expected))
        FUZZ_CHECK(value == expected || (std::isnan(value) && std::isnan(expected)));

    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    FUZZ_CHECK(RoundHalfEven(value) == rounded || (std::isnan(value) && std::isnan(RoundHalfEven(value))));
    std::int16_t out = 12345;
    const bool fits = rounded >= -32768.0 && rounded <= 32767.0;
    FUZZ_CHECK(ReadNumber16(text, out) == fits);
    if (fits) {
        FUZZ_CHECK(out == static_cast<std::int16_t>(rounded));
        FUZZ_CHECK(ReadNumber(text) == out);
    } else if (!std::isnan(value)) {
        FUZZ_CHECK(ReadNumber(text) == (value < 0 ? -32768 : 32767));
    }
    return 0;
}
