/*
 * Reads one genre's section of the word list into the candidate tables. ReadGenreNames finds and
 * loads the file, then ReadGenreNamesFrom walks its lines, letting SplitNameLine take each apart
 * once NameLineFaultOf finds nothing wrong. Names go into the table while pictures and
 * descriptions go into the game globals, all three under the same index, so they must be filled
 * together.
 */
#include "core/WordList.h"

#include <algorithm>

#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Services.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace velmora {

namespace {

std::string_view TrimSpacesView(std::string_view text) {
    // For a text of spaces alone there is no first position, and substr would throw if given npos.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::vector<std::string> SplitLines(std::string_view bytes) {
    return SplitTextLines(bytes);
}

bool IsControlByte(char c) {
    // Where char is signed, an accented letter such as 0xE8 is negative and would pass as below
    // 0x20.
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

NameLineFault NameLineFaultOf(std::string_view line) {
    const std::size_t first = line.find('\\');
    // A missing first backslash is carried over as npos, so one test of second covers both cases.
    const std::size_t second = first == std::string_view::npos ? first : line.find('\\', first + 1);
    if (second == std::string_view::npos)
        return NameLineFault::TooFewBackslashes;
    // The picture starts the line, so the position of the first backslash is its length.
    if (first > MaxPictureFieldBytes)
        return NameLineFault::PictureTooLong;
    const std::string_view name = line.substr(first + 1, second - first - 1);
    // Spaces around the name do not count towards its length, but the control byte test below
    // looks at the whole field.
    if (TrimSpacesView(name).size() > MaxNameFieldBytes)
        return NameLineFault::NameTooLong;
    if (std::any_of(name.begin(), name.end(), IsControlByte))
        return NameLineFault::NameHoldsControl;
    return NameLineFault::None;
}

std::optional<NameLine> SplitNameLine(std::string_view line) {
    if (NameLineFaultOf(line) != NameLineFault::None)
        return std::nullopt;
    // Both searches succeed, since a line with fewer than two backslashes has been turned away.
    // Further backslashes stay in the description.
    const std::size_t first = line.find('\\');
    const std::size_t second = line.find('\\', first + 1);
    NameLine fields;
    fields.Picture = std::string(line.substr(0, first));
    fields.Name = UpperCase(TrimSpacesView(line.substr(first + 1, second - first - 1)));
    std::string_view description = line.substr(second + 1);
    // For a description that is empty or all spaces the search gives npos; min turns that into the
    // whole length, as removing more than there is would be undefined.
    description.remove_prefix(std::min(description.find_first_not_of(' '), description.size()));
    fields.Description = std::string(description.substr(0, MaxDescriptionBytes));
    return fields;
}

bool IsSectionHeader(std::string_view line) {
    return line.substr(0, 2) == "<>";
}

void ReadGenreNamesFrom(std::string_view bytes, GameGlobals& g, CandidateTable& table) {
    table.CandidateCount = 0;
    // An index outside the genre table names no genre: no section matches.
    const bool validGenre = g.GenreIndex >= 0 && g.GenreIndex < GenreTableSize;
    const std::string genre = validGenre ? g.GenreNames[g.GenreIndex] : std::string();
    bool inSection = false;
    std::size_t pos = 0;
    std::string_view line;
    while (NextTextLine(bytes, pos, line)) {
        if (IsSectionHeader(line)) {
            // Any header ends the section, even one that repeats the same genre.
            if (inSection)
                break;
            // The comparison is exact: a different case or a trailing space makes it another
            // genre.
            inSection = validGenre && line.substr(2) == genre;
            continue;
        }
        if (!inSection || table.CandidateCount >= MaxCandidates)
            continue;
        std::optional<NameLine> fields = SplitNameLine(line);
        if (!fields)
            continue; // no usable fields: the line does not count
        const int k = table.CandidateCount++;
        table.CandidateNames[k] = std::move(fields->Name);
        g.CandidatePictures[k] = std::move(fields->Picture);
        g.CandidateTexts[k] = std::move(fields->Description);
    }
}

bool HasUsableName(const CandidateTable& table) {
    // Looks only at the first CandidateCount names, as later ones may be left from an earlier
    // read. A line with an empty name takes a place in the table, so a count above zero does not
    // prove there is a name.
    return std::any_of(table.CandidateNames.begin(), table.CandidateNames.begin() + table.CandidateCount,
                       [](const std::string& name) { return !name.empty(); });
}

WordListStatus ReadGenreNames(GameGlobals& g, CandidateTable& table, const FileLookup& files) {
    // Emptied before the file is looked for, so that Missing and Unreadable also leave no
    // candidates.
    table.CandidateCount = 0;
    std::optional<std::filesystem::path> path = files.Find(WordListFileName);
    if (!path)
        return WordListStatus::Missing;
    std::optional<std::string> bytes = ReadFileBytes(*path, MaxWordListBytes);
    if (!bytes)
        return WordListStatus::Unreadable;
    ReadGenreNamesFrom(*bytes, g, table);
    return WordListStatus::Read;
}

} // namespace velmora
