#pragma once
// The table of the 50 best results and its file velmora.sco.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class FileLookup;

inline constexpr const char* RecordsFileName = "velmora.sco";
inline constexpr int RecordsShown = 50;
inline constexpr int RecordSlots = 52;

// Three parallel columns, slots 1 to 52 (index 0 unused). Lives for the run.
struct RecordsTable {
    std::array<std::string, RecordSlots + 1> RecordNames;
    std::array<std::int32_t, RecordSlots + 1> RecordPoints{};
    std::array<std::string, RecordSlots + 1> RecordGenres;
};

enum class RecordsRead { Missing, Read, Unreadable };

// Reads up to 52 lines (CR LF or CR alone) into slots 1 up; slots beyond the
// last line keep what they hold. A genre is cut to MaxGenreFieldBytes; a file
// beyond MaxRecordsBytes is Unreadable (core/FileBounds.h). Stale temporaries
// of killed saves are removed first.
RecordsRead ReadRecordsFile(RecordsTable& table, const FileLookup& files);
void ReadRecordsFrom(std::string_view bytes, RecordsTable& table);

// Slot 51 gets the new result (the name whole).
void EnterResult(RecordsTable& table, const std::string& name, std::int32_t points, const std::string& genre);

// Exchange sort of slots 1 to 52 by points, highest first; ties keep order.
void SortRecords(RecordsTable& table);

// One line of the file, without its CR LF.
std::string RecordLine(const std::string& name, std::int32_t points, const std::string& genre);

// The 50 lines of the file, each ended by CR LF.
std::string RecordsFileText(const RecordsTable& table);

// Writes the file through a temporary file in the same directory, renamed
// over velmora.sco; on any failure the old file stays whole. True on success.
bool WriteRecordsFile(const RecordsTable& table, const FileLookup& files);

// The last rank 1 to 50 whose name and points match exactly; 0 for none.
int FindRank(const RecordsTable& table, const std::string& name, std::int32_t points);

// The list's header line and the row of rank r, grouping the points with the
// given thousands separator (Windows-1252 bytes).
std::string RecordsHeader();
std::string RecordRow(const RecordsTable& table, int r, std::string_view thousandsSeparator);

// What one opening of the records window did with the table and the file.
struct RecordsUpdate {
    int Rank = 1; // the rank found, 1 when none was found
    bool RankFound = false;
    RecordsRead ReadStatus = RecordsRead::Missing;
    bool SaveFailed = false; // a result was to be saved and the file was not written
};

// How long a save waits for another game's save of the same file.
inline constexpr std::chrono::milliseconds RecordsLockWait{10000};

// Reads the file; with newResult enters the result, sorts and writes the
// file back; then finds the rank of (playerName, score). A save holds the
// records' lock (SaveLock, core/SaveLock.h) from its read to its rename, so
// that a result another game enters meanwhile is read and kept; without the
// lock within lockWait the file is not written. A file that exists but
// cannot be read is never overwritten. In both cases the result stays in
// memory only and SaveFailed is set.
RecordsUpdate UpdateRecordsTable(RecordsTable& table, const FileLookup& files, bool newResult,
                                 const std::string& playerName, std::int32_t score,
                                 const std::string& genreName,
                                 std::chrono::milliseconds lockWait = RecordsLockWait);

} // namespace velmora
