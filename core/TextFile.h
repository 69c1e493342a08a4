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

// The file's bytes; nothing when it cannot be opened or read to its end.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Creates or empties the file and writes the bytes. False when any step
// fails (the file may then be left short).
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The next line of text from pos (a CR or CR LF ends a line, a bare LF is
// part of it); false at the end. pos moves past the line's end.
bool NextTextLine(std::string_view bytes, std::size_t& pos, std::string_view& line);

// Splits text into lines: a CR, or a CR LF, ends a line; a bare LF is part
// of the line. A last line without an end counts when not empty. At most
// maxLines lines are returned.
std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines = SIZE_MAX);

} // namespace velmora
