#pragma once
// The real file lookup: stored names resolved against the current directory
// or a directory of its own, tolerant of letter case the way the program's
// own files need.

#include <filesystem>
#include <optional>
#include <string>

#include "core/Services.h"

namespace velmora {

// Resolves a stored name (Windows-1252, '\' or '/' between directories)
// component by component: the exact name when it exists, otherwise an entry
// of the same directory equal to it by the code page's upper-case rule (the
// first such entry in name order). Every component but the last must be a
// directory; the last must be an ordinary file. A relative name is resolved
// against the lookup's directory: by default the current one, and the path
// returned is then relative too.
class DirectoryFileLookup : public FileLookup {
public:
    DirectoryFileLookup() = default;
    // Resolves relative names in dir (the player's data directory, say),
    // whatever the current directory. dir need not exist yet: the first
    // write through ResolveForWriting creates it.
    explicit DirectoryFileLookup(std::filesystem::path dir) : dir_(std::move(dir)) {}

    std::optional<std::filesystem::path> Find(const std::string& name) const override;
    std::filesystem::path Directory() const override { return dir_; }

    // The path to write a stored name to: see ResolveForWriting.
    std::filesystem::path ForWriting(const std::string& name) const;

private:
    std::filesystem::path dir_;
};

// The existing file that the lookup finds for name, otherwise the name as
// given with '\' turned into '/' (in the file system's UTF-8) inside the
// lookup's directory. A lookup directory that does not exist yet is created,
// with its missing parents, readable by the user alone.
std::filesystem::path ResolveForWriting(const FileLookup& files, const std::string& name);

} // namespace velmora
