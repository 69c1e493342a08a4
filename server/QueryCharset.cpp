/*
 * Turns a submission's query from UTF-8 into the game's code page in two passes. The first decodes
 * the whole query only to choose the charset; the second goes back to the undecoded text, cuts it
 * at each '&' and converts value by value, so an escaped '&' inside a value never splits it.
 */
#include "server/QueryCharset.h"

#include <algorithm>

#include "core/SubmissionQuery.h"
#include "core/Text.h"

namespace velmora {

bool IsUtf8BeyondAscii(std::string_view text) {
    bool beyond = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyond = true;
        int more;
        unsigned least, code;
        // C0 and C1 could only begin overlong forms, and F5 and above only code points past
        // U+10FFFF, so neither is a lead byte here.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, least = 0x80, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, least = 0x800, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, least = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + more, so it must lie inside the text before the
        // loop reads it.
        if (i + static_cast<std::size_t>(more) >= text.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // For E2 82 AC, code goes from 2 to 0x82 to 0x20AC, the euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return beyond;
}

std::string QueryInCp1252(std::string_view query) {
    std::string decoded;
    if (!PercentDecode(query, decoded) || !IsUtf8BeyondAscii(decoded))
        return std::string(query);
    std::string out;
    std::size_t start = 0;
    for (;;) {
        // The last part has no '&' after it: npos is cut down to the query's size, which ends the
        // loop below.
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view part = query.substr(start, end - start);
        const std::size_t equals = part.find('=');
        std::string value;
        if (equals == std::string_view::npos || !PercentDecode(part.substr(equals + 1), value)) {
            out += part;
        } else {
            out += part.substr(0, equals + 1);
            static const char hex[] = "0123456789ABCDEF";
            for (const char ch : Utf8ToCp1252(value)) {
                const auto c = static_cast<unsigned char>(ch);
                if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                    out += ch;
                } else {
                    // The byte is unsigned here, so c >> 4 stays within 0 to 15: an é that came as
                    // %C3%A9 goes out as %E9.
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
        }
        if (end == query.size())
            return out;
        out += '&';
        start = end + 1;
    }
}

} // namespace velmora
