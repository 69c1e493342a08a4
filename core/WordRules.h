#pragma once
// Whether the board can show a word: the one rule that the game, the word
// list check and the word editor share.

#include <string>
#include <string_view>

namespace velmora {

// The longest name that fits on an 800-pixel screen once a layout has moved
// the help buttons: (800 - 303) / L must stay at least 32 pixels a letter.
inline constexpr int LongestNameOnNarrowScreen = 15;

enum class WordProblem {
    None,
    Empty,         // nothing but spaces
    NotInCodePage, // a character Windows-1252 lacks (or invalid UTF-8)
    Control,       // a control character or a byte Windows-1252 leaves undefined
    TooLong,       // more than LongestNameOnNarrowScreen characters
};

// What the board makes of a name already in Windows-1252: trimmed of
// spaces and upper-cased, as the game reads it.
std::string BoardName(std::string_view cp1252);

// The problem of a name already in Windows-1252 (the word list's own).
WordProblem CheckBoardName(std::string_view cp1252);

struct WordCheck {
    WordProblem Problem = WordProblem::None;
    std::string Name;   // the board's name (Windows-1252), when Problem is None
    std::string Reason; // Italian, Windows-1252; empty when Problem is None
};

// Checks a word given in UTF-8 (a vocabulary's, an edit box's).
WordCheck CheckWord(std::string_view utf8);

// The Italian reason for a problem, naming the word's length where it counts.
std::string WordProblemReason(WordProblem problem, std::size_t length = 0);

// The text in Windows-1252, or nothing when a character has no place in it
// or the UTF-8 is not well formed.
bool Utf8ToCp1252Exact(std::string_view utf8, std::string& out);

} // namespace velmora
