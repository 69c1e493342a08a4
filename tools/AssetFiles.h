#pragma once
// File helpers shared by the asset generators.

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::tools {

// Writes the bytes unless the file already holds exactly them (so an
// unchanged asset keeps its time stamp), creating directories as needed.
// Throws std::runtime_error when the file cannot be written.
void WriteAsset(const std::filesystem::path& path, std::string_view bytes);

// The whole file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Appends little-endian integers to a byte string.
void PutU16(std::string& out, unsigned value);
void PutU32(std::string& out, unsigned long value);
inline void PutS16(std::string& out, int value) {
    PutU16(out, static_cast<unsigned>(value) & 0xFFFFu);
}

// "0" followed by the genre's digit and the extension: "03.wav" for 3 and ".wav".
std::string GenreFileName(int genre, std::string_view extension);

// The output directory named by a generator's single argument; prints the
// usage and returns empty when the argument is missing.
std::filesystem::path OutputDirectory(int argc, char** argv, const char* usage);

} // namespace velmora::tools
