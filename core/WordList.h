#pragma once
// The word list velmora.dat: sections by genre, each line a picture, a name
// and a description separated by the first two backslashes.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct GameGlobals;
class FileLookup;

inline constexpr const char* WordListFileName = "velmora.dat";
inline constexpr int MaxCandidates = 501;

// The candidate names of the chosen genre; they belong to the game window.
struct CandidateTable {
    std::array<std::string, MaxCandidates> CandidateNames;
    int CandidateCount = 0;
};

// Splits text into lines: a CR, or a CR LF, ends a line; a bare LF is part
// of the line. A last line without an end counts when not empty.
std::vector<std::string> SplitLines(std::string_view bytes);

struct NameLine {
    std::string Picture;     // unchanged
    std::string Name;        // trimmed of spaces, upper case
    std::string Description; // leading spaces removed
};

// Why a name line gives no usable fields, if it does not.
enum class NameLineFault {
    None,
    TooFewBackslashes, // fewer than two (an empty line included)
    PictureTooLong,    // beyond MaxPictureFieldBytes
    NameTooLong,       // beyond MaxNameFieldBytes
    NameHoldsControl,  // a byte below 32 (NUL, tab, line feed...) or 127: an invisible letter
};
NameLineFault NameLineFaultOf(std::string_view line);

// Takes a name line apart; nothing when it has a fault (NameLineFaultOf). A
// description is cut to MaxDescriptionBytes.
std::optional<NameLine> SplitNameLine(std::string_view line);

// True for a byte below 32 or 127.
bool IsControlByte(char c);

// True when the line is a section header ("<>" and the genre's name).
bool IsSectionHeader(std::string_view line);

enum class WordListStatus { Read, Missing, Unreadable };

// Reads the section of GenreNames(GenreIndex) into the candidate tables
// (pictures and texts into g). Only the first matching section is read; lines
// with a fault (NameLineFaultOf) are skipped; at most 501 lines are kept. A
// file beyond MaxWordListBytes is Unreadable.
WordListStatus ReadGenreNames(GameGlobals& g, CandidateTable& table, const FileLookup& files);

// The same from bytes already in memory.
void ReadGenreNamesFrom(std::string_view bytes, GameGlobals& g, CandidateTable& table);

// Whether the table read holds a name a board can use (not empty).
bool HasUsableName(const CandidateTable& table);

} // namespace velmora
