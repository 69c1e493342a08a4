#pragma once
// Files far larger than the disk room they take, and the memory a test
// process reached while it read them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::testing {

// A file of the given size that starts with head; the rest reads as NUL
// bytes but takes no room on the disk.
inline void SparseFile(const std::filesystem::path& path, const std::string& head, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary) << head;
    std::filesystem::resize_file(path, size);
}

// The peak resident memory of this process so far, in KiB.
inline long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace velmora::testing
