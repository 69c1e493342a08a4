#pragma once
// The word-list check: reads a word list with the game's own rules and finds
// what a child would never see or could never finish.

#include <string>
#include <string_view>
#include <vector>

#include "core/WordRules.h"

namespace velmora {

class FileLookup;

struct WordListFinding {
    int Line = 0;        // 1-based line number by the game's line rule; 0 for the file as a whole
    std::string Message; // Windows-1252 text, as the names in it
};

// Checks the word list's bytes. Lines are counted as the game splits them (a
// CR or a CR LF ends a line). Within the sections that the game reads (the
// first section of each genre) it finds: lines with fewer than two
// backslashes (empty lines included), names holding a control byte (NUL,
// tab, line feed, any byte below 32, or 127), which the game skips as it
// skips those lines, empty names, names longer than
// LongestNameOnNarrowScreen, names standing twice in a section, fields
// holding control characters or bytes that Windows-1252 leaves undefined,
// text that looks UTF-8 encoded, name lines beyond the 501 the game keeps,
// fields beyond the game's bounds (core/FileBounds.h: a name or picture field
// skips its line, a description is cut), a file beyond them,
// and help pictures that the lookup finds neither as "0<g>\<picture>" nor as
// "<picture>". Besides: name lines before the first header, headers that
// match no genre, repeated sections, genres without a section or without a
// usable name, and a missing "NESSUN_AIUTO.gif". File-level findings come
// first, then the others in line order.
std::vector<WordListFinding> CheckWordList(std::string_view bytes, const FileLookup& files);

} // namespace velmora
