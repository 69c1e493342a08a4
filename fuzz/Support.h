#pragma once
// What the fuzz targets share: a scratch directory of their own, made current
// once, and a file lookup that answers with one file.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/Services.h"

namespace velmora::fuzz {

// Makes a fresh scratch directory current (removed when the process ends),
// in memory where the system has a place for it: the saves sync their files.
inline const std::filesystem::path& ScratchDirectory() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "velmora-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (made == nullptr)
            std::abort();
        std::filesystem::current_path(made);
        static const std::string removeAtExit = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return std::filesystem::path(made);
    }();
    return dir;
}

// Finds every name as one file of the scratch directory, when it exists.
class OneFileLookup : public FileLookup {
public:
    explicit OneFileLookup(std::string name) : path_(ScratchDirectory() / name) {}
    std::optional<std::filesystem::path> Find(const std::string&) const override {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path_, ec))
            return path_;
        return std::nullopt;
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace velmora::fuzz
