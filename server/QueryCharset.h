#pragma once
// Which code page a submission's values were written in. The game sends
// Windows-1252 bytes; a browser form sends UTF-8. A query whose decoded
// bytes are all valid UTF-8 and hold at least one character beyond ASCII
// is read as UTF-8 (a Windows-1252 text is valid UTF-8 only when each of
// its accented letters is followed by one to three of the symbols 0x80 to
// 0xBF, which no player's name or note holds); any other query as
// Windows-1252.

#include <string>
#include <string_view>

namespace velmora {

// Whether text is valid UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF) with at least one byte above 0x7F.
bool IsUtf8BeyondAscii(std::string_view text);

// The query as the game would have sent it: unchanged unless its values,
// decoded, are UTF-8 beyond ASCII; then each value is written again in
// Windows-1252 (a character outside the code page as '?'), every byte
// that is not a letter or digit as %XX. Parts that do not decode are left
// as they are, for the check to refuse.
std::string QueryInCp1252(std::string_view query);

} // namespace velmora
