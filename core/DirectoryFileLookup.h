#pragma once
// The real file lookup: stored names resolved against the current directory,
// tolerant of letter case the way the program's own files need.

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
// against the current directory and the path returned is relative too.
class DirectoryFileLookup : public FileLookup {
public:
    std::optional<std::filesystem::path> Find(const std::string& name) const override;

    // The path to write a stored name to: see ResolveForWriting.
    std::filesystem::path ForWriting(const std::string& name) const;
};

// The existing file that the lookup finds for name, otherwise the name as
// given with '\' turned into '/' (in the file system's UTF-8).
std::filesystem::path ResolveForWriting(const FileLookup& files, const std::string& name);

} // namespace velmora
