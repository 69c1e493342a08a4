#pragma once
// Whole-file reading and writing of the program's small text files, and the
// one line rule they share.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The file's bytes; nothing when it cannot be opened or read to its end, or
// when it holds more than maxBytes (no more than maxBytes + 1 are read).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes = SIZE_MAX);

// The file a save of path replaces: path itself when nothing or an
// ordinary file stands there; through symbolic links, the ordinary file they
// lead to, so that the links are kept. Nothing when anything else stands in
// the place (a device, a FIFO, a socket, a directory, a link to one of them
// or to nowhere): such a place is never replaced.
std::optional<std::filesystem::path> SaveTarget(const std::filesystem::path& path);

// Replaces the save target of path (SaveTarget) with the bytes whole or not
// at all: they are written to a new temporary file beside it
// ("<name>.tmp<pid>-<n>"), flushed and synced, and that is renamed over it;
// the file keeps its mode. False on any failure (a read-only file, a place
// that holds no ordinary file), the old file then left as it was and the
// temporary removed. Temporaries that saves killed part-way left beside it
// are removed first.
bool ReplaceFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Removes, beside the save target of path, the temporaries of its pattern
// that saves of processes no longer running left (saves killed part-way):
// only ordinary files of this user with no other link, as a save makes them.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Creates the file with the bytes only when nothing stands at path, whole or
// not at all (a temporary beside it, linked into place). False when
// something stands there or on any failure.
bool CreateFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The next line of text from pos (a CR or CR LF ends a line, a bare LF is
// part of it); false at the end. pos moves past the line's end.
bool NextTextLine(std::string_view bytes, std::size_t& pos, std::string_view& line);

// Splits text into lines: a CR, or a CR LF, ends a line; a bare LF is part
// of the line. A last line without an end counts when not empty. At most
// maxLines lines are returned.
std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines = SIZE_MAX);

} // namespace velmora
