/*
 * Reads, ranks and rewrites a fixed-column text file of results, and lays out its rows for
 * display. UpdateRecordsTable drives it: the file is read into the table, a new result goes into
 * the slot just past the shown ranks, a sort moves it up to its place, and the shown ranks are
 * written back. The sort must come before the write, because a result still in its entry slot
 * would not reach the file.
 */
#include "core/Records.h"

#include <algorithm>

#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/SaveLock.h"
#include "core/Services.h"
#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

// Columns count from 1, so code that indexes a string takes 1 off. Column 11 is a blank between
// name and points.
constexpr std::size_t NameColumns = 10;  // columns 1 to 10
constexpr std::size_t PointsColumn = 12; // columns 12 to 19
constexpr std::size_t PointsWidth = 8;
constexpr std::size_t GenreColumn = 20;
// The largest number the points columns hold.
constexpr std::int32_t MaxWrittenPoints = 99999999;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Blanks are skipped even between digits, so "12 34" gives 1234. Any other character ends the
// number: "12a3" gives 12 and "-50" gives 0.
std::int32_t ReadPoints(std::string_view line) {
    if (line.size() < PointsColumn)
        return 0;
    std::int32_t points = 0;
    for (char c : line.substr(PointsColumn - 1, PointsWidth)) {
        if (IsBlank(c))
            continue;
        if (c < '0' || c > '9')
            break;
        points = points * 10 + (c - '0'); // at most 8 digits: no overflow
    }
    return points;
}

std::string PadRight(std::string s, std::size_t width) {
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

// Digits zero-filled to at least five, grouped by thousands.
std::string GroupedPoints(std::int32_t points, std::string_view separator) {
    // Widened first, because the lowest 32-bit value has no positive counterpart in 32 bits.
    long long value = points;
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: 1500 becomes "01500",
        // and at i = 2 three are left, giving "01.500" with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

} // namespace

void ReadRecordsFrom(std::string_view bytes, RecordsTable& table) {
    std::size_t pos = 0;
    std::string_view line;
    for (int k = 1; k <= RecordSlots && NextTextLine(bytes, pos, line); ++k) {
        // The filling blanks stay in the name: "ANNA" comes back from the file as ten characters.
        table.RecordNames[k] = std::string(line.substr(0, NameColumns));
        table.RecordPoints[k] = ReadPoints(line);
        // The length test comes first because substr throws when its start lies past the end of
        // the line.
        table.RecordGenres[k] = line.size() >= GenreColumn
                                    ? std::string(line.substr(GenreColumn - 1, MaxGenreFieldBytes))
                                    : std::string();
    }
}

RecordsRead ReadRecordsFile(RecordsTable& table, const FileLookup& files) {
    // Saves killed part-way in an earlier run leave their temporaries.
    RemoveStaleTemporaries(ResolveForWriting(files, RecordsFileName));
    std::optional<fs::path> path = files.Find(RecordsFileName);
    // Missing and Unreadable stay apart because a save may create a missing file but must not
    // replace an unreadable one. Both leave the table as it was.
    if (!path)
        return RecordsRead::Missing;
    std::optional<std::string> bytes = ReadFileBytes(*path, MaxRecordsBytes);
    if (!bytes)
        return RecordsRead::Unreadable;
    ReadRecordsFrom(*bytes, table);
    return RecordsRead::Read;
}

// Whatever slot 51 held, such as a 51st line of the file, is overwritten.
void EnterResult(RecordsTable& table, const std::string& name, std::int32_t points,
                 const std::string& genre) {
    table.RecordNames[RecordsShown + 1] = name;
    table.RecordPoints[RecordsShown + 1] = points;
    table.RecordGenres[RecordsShown + 1] = genre;
}

void SortRecords(RecordsTable& table) {
    // Bubble passes that end at the last swap; equal points never swap, so
    // the earlier of two equal results stays above.
    int limit = RecordSlots - 1;
    while (limit >= 1) {
        int lastSwap = 0;
        for (int j = 1; j <= limit; ++j) {
            if (table.RecordPoints[j] < table.RecordPoints[j + 1]) {
                std::swap(table.RecordNames[j], table.RecordNames[j + 1]);
                std::swap(table.RecordPoints[j], table.RecordPoints[j + 1]);
                std::swap(table.RecordGenres[j], table.RecordGenres[j + 1]);
                lastSwap = j;
            }
        }
        if (lastSwap == 0)
            break;
        // Slots from the last swap down are already in order. With 500, 300, 900 on top and zeros
        // below, the first pass swaps at 2 and sets limit to 1; the second swaps at 1, and 900
        // leads.
        limit = lastSwap - 1;
    }
}

std::string RecordLine(const std::string& name, std::int32_t points, const std::string& genre) {
    // Points are clamped to 0 .. 99999999 so that the genre always starts at
    // column 20; play never reaches either bound.
    const std::int32_t written = std::clamp<std::int32_t>(points, 0, MaxWrittenPoints);
    // "ANNA" with 1500 gives the name, seven blanks, "1500", four blanks, then the genre at column
    // 20.
    return PadRight(name.substr(0, NameColumns), PointsColumn - 1) +
           PadRight(std::to_string(written), PointsWidth) + genre;
}

// Unused slots are written too, as a blank name with 0 points.
std::string RecordsFileText(const RecordsTable& table) {
    std::string text;
    for (int r = 1; r <= RecordsShown; ++r)
        text += RecordLine(table.RecordNames[r], table.RecordPoints[r], table.RecordGenres[r]) + "\r\n";
    return text;
}

bool WriteRecordsFile(const RecordsTable& table, const FileLookup& files) {
    return ReplaceFileBytes(ResolveForWriting(files, RecordsFileName), RecordsFileText(table));
}

// The last match is taken because the sort leaves a new result below older ones with equal points.
// One pushed past rank 50 is not found.
int FindRank(const RecordsTable& table, const std::string& name, std::int32_t points) {
    int rank = 0;
    for (int r = 1; r <= RecordsShown; ++r)
        if (table.RecordNames[r] == name && table.RecordPoints[r] == points)
            rank = r;
    return rank;
}

std::string RecordsHeader() {
    return " N. - Giocatore    -  Punti  Genere";
}

std::string RecordRow(const RecordsTable& table, int r, std::string_view thousandsSeparator) {
    if (r < 1 || r > RecordSlots)
        return {};
    std::string rank = std::to_string(r);
    if (rank.size() < 2)
        rank.insert(0, 1, '0');
    // Adding twelve blanks and cutting to twelve both fills short names and trims long ones.
    const std::string name = (table.RecordNames[r] + std::string(12, ' ')).substr(0, 12);
    return " " + rank + " - " + name + " - " + " " +
           GroupedPoints(table.RecordPoints[r], thousandsSeparator) + " " + table.RecordGenres[r];
}

RecordsUpdate UpdateRecordsTable(RecordsTable& table, const FileLookup& files, bool newResult,
                                 const std::string& playerName, std::int32_t score,
                                 const std::string& genreName, std::chrono::milliseconds lockWait) {
    RecordsUpdate update;
    if (newResult) {
        // Read, merge and write under the lock: a game saving at the same
        // moment finishes first, and its result is in the table read here.
        const SaveLock lock(ResolveForWriting(files, RecordsFileName), lockWait);
        update.ReadStatus = ReadRecordsFile(table, files);
        EnterResult(table, playerName, score, genreName);
        SortRecords(table);
        // Writing over a file that could not be read would lose its results.
        update.SaveFailed =
            !lock.Held() || update.ReadStatus == RecordsRead::Unreadable || !WriteRecordsFile(table, files);
    } else {
        // No sort here: the ranks follow the order of the lines in the file.
        update.ReadStatus = ReadRecordsFile(table, files);
    }
    const int rank = FindRank(table, playerName, score);
    update.RankFound = rank != 0;
    // Rank falls back to 1, so RankFound alone tells a real first place from no match.
    update.Rank = update.RankFound ? rank : 1;
    return update;
}

} // namespace velmora
