/*
 * Moves whole files between disk and byte strings, builds little-endian binary data and names
 * generator output. PutU16 and PutU32 append to a string that WriteAsset can then store in one go.
 */
#include "tools/AssetFiles.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace velmora::tools {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAsset(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // An unreadable old file leaves the stream failed, so it is rewritten.
        if (in && s.str() == bytes)
            return;
    }
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a failure there still shows in the check below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void PutU16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, unsigned long value) {
    // The low half goes first: 0x12345678 becomes 78 56 34 12.
    PutU16(out, static_cast<unsigned>(value & 0xFFFF));
    PutU16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

std::string GenreFileName(int genre, std::string_view extension) {
    // Parentheses give one '0'; braces would give two characters.
    std::string name(1, '0');
    name += std::to_string(genre);
    name.append(extension);
    return name;
}

std::filesystem::path OutputDirectory(int argc, char** argv, const char* usage) {
    // Surplus arguments are refused too.
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "generator") << ' ' << usage << '\n';
        return {};
    }
    return argv[1];
}

} // namespace velmora::tools
