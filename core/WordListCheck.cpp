#include "core/WordListCheck.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <optional>

#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Services.h"
#include "core/Text.h"
#include "core/WordList.h"

namespace velmora {

namespace {

// Joins pieces by appending (GCC 12 warns falsely on literal + string).
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces)
        out.append(p);
    return out;
}

std::string Quoted(std::string_view text) {
    return Join({"\"", text, "\""});
}

std::string Hex(unsigned char c) {
    // One digit for each half of the byte: 0x9D gives digits[9] and digits[13], so "0x9D".
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 15];
}

// A control byte as the author would know it.
std::string ControlByteName(unsigned char c) {
    switch (c) {
    case '\0':
        return "a NUL byte (0x00)";
    case '\t':
        return "a tab (0x09)";
    case '\n':
        return "a line feed without a carriage return (the game keeps it inside the line)";
    default:
        return "the control character " + Hex(c);
    }
}

// What is wrong with the bytes of one field, if anything.
std::optional<std::string> ByteProblem(std::string_view field) {
    // Stops at the first problem, so a field gives one finding however many bad bytes it holds.
    // The bytes are taken as unsigned, otherwise accented letters could compare as below 0x20.
    for (unsigned char c : field) {
        if (c == '\n')
            return "a line feed without a carriage return (the game keeps it inside the line)";
        if (c < 0x20 || c == 0x7F)
            return "the control character " + Hex(c);
        if (IsUndefinedInCp1252(c))
            return "the byte " + Hex(c) + ", which Windows-1252 leaves undefined";
    }
    return std::nullopt;
}

// True when the text holds a well-formed UTF-8 sequence of two or three
// bytes: in Windows-1252 text such pairs ("Ã¨" and the like) are all but
// unheard of, in a UTF-8 file they are every accented letter.
bool LooksUtf8(std::string_view text) {
    // A position past the end is no continuation byte, so a sequence cut off by the end of the
    // text does not count.
    auto cont = [&](std::size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // 0xC0 and 0xC1 never start a valid sequence, hence the start at 0xC2. An accented e
        // stored as C3 A8 matches here; as the single Windows-1252 byte E8 before a plain letter
        // it matches neither test.
        if (c >= 0xC2 && c <= 0xDF && cont(i + 1))
            return true;
        if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2))
            return true;
    }
    return false;
}

// Equal but for letter case and spaces at the ends: a header the author
// surely meant as that genre.
bool NearlyEqual(std::string_view a, std::string_view b) {
    return UpperCase(TrimSpaces(a)) == UpperCase(TrimSpaces(b));
}

// The running counts of the section being read, started afresh by Header and reported by
// EndSection.
struct Section {
    int Genre = -1;
    int HeaderLine = 0;
    int Kept = 0;    // name lines the game keeps
    int Usable = 0;  // of which with a name
    int Dropped = 0; // name lines past the limit
    // Index in findings_ of the finding for the first dropped line, or -1 while none is dropped.
    // An index stays good when the vector grows, where a pointer would not.
    int DroppedFinding = -1;
    std::map<std::string, int> Names; // name -> first line
};

// The state of one pass over one file. Its members carry over from line to line and are not reset
// by Run, so each check needs a new Checker.
class Checker {
public:
    // The genre tables are filled here because headers are compared with their names. The lookup
    // is held by reference and must outlive the checker.
    Checker(const FileLookup& files) : files_(files) { FillGenreTables(g_); }

    std::vector<WordListFinding> Run(std::string_view bytes) {
        // The mark is not removed, so the first line begins with it instead of "<>" and is then
        // treated as a line before any header.
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
            Add(0, "the file starts with a UTF-8 byte order mark: the game reads Windows-1252, and the first "
                   "header is not recognised");
        // The check goes on regardless, so the author gets the findings about the lines as well.
        if (bytes.size() > MaxWordListBytes)
            Add(0, "the file has " + std::to_string(bytes.size()) + " bytes, more than the " +
                       std::to_string(MaxWordListBytes) + " the game reads: it finds the file unreadable");
        const std::vector<std::string> lines = SplitLines(bytes);
        for (std::size_t i = 0; i < lines.size(); ++i)
            Line(static_cast<int>(i) + 1, lines[i]);
        // The last section has no header after it to close it. This must come before the sort,
        // because EndSection finds its placeholder by index.
        EndSection();
        for (int k = 0; k < GenreCount; ++k)
            if (firstSection_[k] == 0)
                Add(0, "no section " + Quoted("<>" + g_.GenreNames[k]) +
                           ": the boards of that genre stay empty");
        if (!files_.Find("NESSUN_AIUTO.gif"))
            Add(0, "NESSUN_AIUTO.gif is missing: a character without a picture shows nothing");
        // EndSection adds findings for header lines already passed, so the list is not in line
        // order yet. A stable sort keeps several findings on one line in the order they were made.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const WordListFinding& a, const WordListFinding& b) { return a.Line < b.Line; });
        return findings_;
    }

private:
    void Add(int line, std::string message) { findings_.push_back({line, std::move(message)}); }

    void Line(int number, const std::string& line) {
        if (IsSectionHeader(line)) {
            Header(number, line.substr(2));
            return;
        }
        if (!seenHeader_) {
            if (!line.empty())
                Add(number, "line before the first header: the game never reads it");
            return;
        }
        // section_ is empty after a header that is unknown or repeated, until the next good one.
        if (!section_)
            return; // a section the game never reads; its header has been reported
        NameLine(number, line);
    }

    void Header(int number, const std::string& genre) {
        // Comes first because any header ends the section before it, even one that names no genre,
        // just as in the reader.
        EndSection();
        seenHeader_ = true;
        int k = -1;
        // An exact comparison, as the reader makes it; the looser NearlyEqual below only adds a
        // hint to the message.
        for (int i = 0; i < GenreCount; ++i)
            if (genre == g_.GenreNames[i])
                k = i;
        if (k < 0) {
            std::string message =
                "header " + Quoted("<>" + genre) + " matches no genre: its lines are never read";
            for (int i = 0; i < GenreCount; ++i)
                if (NearlyEqual(genre, g_.GenreNames[i]))
                    message +=
                        " (the genre is spelled " + Quoted(g_.GenreNames[i]) + ", case and spaces count)";
            Add(number, message);
            return;
        }
        // section_ stays empty on this return, so the lines of the repeated section are passed
        // over without findings of their own.
        if (firstSection_[k] != 0) {
            Add(number, "second section " + Quoted("<>" + genre) +
                            ": the game reads only the first, at line " + std::to_string(firstSection_[k]));
            return;
        }
        firstSection_[k] = number;
        section_ = Section{};
        section_->Genre = k;
        section_->HeaderLine = number;
    }

    void EndSection() {
        if (!section_)
            return;
        Section& s = *section_;
        // The message can be written only now that the total is known. With 504 well-formed lines,
        // Dropped is 3: the finding stands at the 502nd and speaks of the 2 after it.
        if (s.DroppedFinding >= 0)
            findings_[s.DroppedFinding].Message = "section " + Quoted(g_.GenreNames[s.Genre]) +
                                                  " has more than " + std::to_string(MaxCandidates) +
                                                  " name lines: the game never reads this one nor the " +
                                                  std::to_string(s.Dropped - 1) + " after it";
        if (s.Usable == 0)
            Add(s.HeaderLine,
                "section " + Quoted(g_.GenreNames[s.Genre]) + " has no usable name: its boards stay empty");
        section_.reset();
    }

    void NameLine(int number, const std::string& line) {
        // Line calls this only while a section is open, so section_ holds a value.
        Section& s = *section_;
        // The struct needs its namespace here, as inside the class NameLine means this method.
        const std::optional<velmora::NameLine> fields = SplitNameLine(line);
        if (!fields) {
            Unusable(number, line);
            return;
        }
        // Only lines with usable fields count, as in the reader, and counting goes on past the
        // limit: the 502nd makes Kept 502 and is the first one dropped.
        if (++s.Kept > MaxCandidates) {
            if (s.Dropped++ == 0) {
                s.DroppedFinding = static_cast<int>(findings_.size());
                // An empty finding that holds the place; EndSection writes its message. Later
                // dropped lines only raise the count.
                Add(number, "");
            }
            return;
        }
        // The raw fields, before the reader trims and upper-cases them.
        const std::size_t first = line.find('\\');
        const std::size_t second = line.find('\\', first + 1);
        const std::string_view raw(line);
        // Views into line, cut at the two backslashes that SplitNameLine has already found to
        // exist. A name with a control byte never gets this far, so for the name only undefined
        // bytes can still be reported.
        const std::pair<const char*, std::string_view> parts[] = {
            {"the picture", raw.substr(0, first)},
            {"the name", raw.substr(first + 1, second - first - 1)},
            {"the description", raw.substr(second + 1)}};
        for (const auto& [what, text] : parts)
            if (std::optional<std::string> problem = ByteProblem(text))
                Add(number, std::string(what) + " holds " + *problem);
        // Leading spaces are taken off first, as the reader does before it cuts, so the length
        // measured is the one the cut applies to.
        if (TrimLeadingSpaces(parts[2].second).size() > MaxDescriptionBytes)
            Add(number, "the description is longer than " + std::to_string(MaxDescriptionBytes) +
                            " bytes: the game shows only its beginning");
        if (LooksUtf8(line))
            Add(number,
                "the text looks UTF-8 encoded: the game reads Windows-1252 and shows each accented letter "
                "as two odd characters");

        const std::string& name = fields->Name;
        // Such a line has still counted in Kept, because it takes a place in the game's table, but
        // it does not make the section usable.
        if (name.empty()) {
            Add(number, "empty name: the line never comes on a board");
        } else {
            ++s.Usable;
            // By its length alone: a name the byte checks above report is
            // still left off a narrow screen's boards when it is too long.
            if (name.size() > static_cast<std::size_t>(LongestNameOnNarrowScreen))
                Add(number, "name " + Quoted(name) + " has " + std::to_string(name.size()) +
                                " characters: on an 800-pixel screen only names of up to " +
                                std::to_string(LongestNameOnNarrowScreen) + " come on a board");
            // For a name already there, emplace changes nothing and returns the existing entry,
            // whose value is the first line. The names are in upper case, so "rosa" and "Rosa"
            // count as the same.
            auto [at, inserted] = s.Names.emplace(name, number);
            if (!inserted)
                Add(number, "name " + Quoted(name) + " stands twice in the section (first at line " +
                                std::to_string(at->second) + ")");
        }
        Picture(number, s.Genre, fields->Picture);
    }

    // Why the game skips a line of the section.
    void Unusable(int number, const std::string& line) {
        // May be npos when there are too few backslashes; it is used only in the control byte
        // case, where both are known to exist.
        const std::size_t first = line.find('\\');
        switch (NameLineFaultOf(line)) {
        case NameLineFault::TooFewBackslashes:
            Add(number, line.empty() ? "empty line inside a section: the game skips it"
                                     : "fewer than two backslashes: the game skips this line");
            break;
        case NameLineFault::PictureTooLong:
            Add(number, "the picture's name is longer than " + std::to_string(MaxPictureFieldBytes) +
                            " bytes: the game skips this line");
            break;
        case NameLineFault::NameTooLong:
            Add(number, "the name is longer than " + std::to_string(MaxNameFieldBytes) +
                            " bytes: the game skips this line");
            break;
        case NameLineFault::NameHoldsControl: {
            const std::size_t second = line.find('\\', first + 1);
            const std::string_view name = std::string_view(line).substr(first + 1, second - first - 1);
            // The search cannot reach the end: this fault is given only when the same test has
            // found such a byte in the same field.
            const unsigned char c =
                static_cast<unsigned char>(*std::find_if(name.begin(), name.end(), IsControlByte));
            Add(number, "the name holds " + ControlByteName(c) +
                            ", which would be an invisible letter: the game skips this line");
            break;
        }
        case NameLineFault::None:
            break;
        }
    }

    void Picture(int number, int genre, const std::string& picture) {
        if (picture.empty()) {
            Add(number, "no help picture given: the game shows NESSUN_AIUTO.gif");
            return;
        }
        // The picture is looked for in the genre's own folder, then under its plain name. Genre 3
        // with rosa.gif gives 03\rosa.gif, and one hit is enough.
        const std::string inGenre = Join({"0", std::to_string(genre), "\\", picture});
        if (!files_.Find(inGenre) && !files_.Find(picture))
            Add(number, "help picture " + Quoted(picture) + " found neither as " + Quoted(inGenre) +
                            " nor as " + Quoted(picture) + ": the game shows NESSUN_AIUTO.gif");
    }

    const FileLookup& files_;
    GameGlobals g_;
    std::vector<WordListFinding> findings_;
    // For each genre, the line of its first header, or 0 before one is met; a second header is
    // recognised by it.
    std::array<int, GenreCount> firstSection_{};
    // Empty before the first header and within sections the game does not read, which is how Line
    // knows to pass over their lines.
    std::optional<Section> section_;
    bool seenHeader_ = false;
};

} // namespace

std::vector<WordListFinding> CheckWordList(std::string_view bytes, const FileLookup& files) {
    return Checker(files).Run(bytes);
}

} // namespace velmora
