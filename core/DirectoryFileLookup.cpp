/*
 * Turns a stored name into a path on disk by walking it one component at a time. Find splits the
 * name and has Resolve match each part inside the directory reached so far, so one missing part
 * ends the search. Writing runs the same search first; a name not found becomes a path under the
 * lookup's directory, created at that moment.
 */
#include "core/DirectoryFileLookup.h"

#include <system_error>
#include <vector>

#include "core/Text.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Empty parts are dropped: "a//b\" gives "a" and "b", and separators alone give an empty list.
std::vector<std::string> Components(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (IsSeparator(c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The status follows a symbolic link, so a link counts as what it points to.
bool HasKind(const fs::path& p, bool wantFile) {
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (ec)
        return false;
    return wantFile ? fs::is_regular_file(st) : fs::is_directory(st);
}

// The entry of dir that stands for component (Windows-1252), or nothing.
std::optional<fs::path> Resolve(const fs::path& dir, const std::string& component, bool wantFile) {
    const std::string utf8 = Cp1252ToUtf8(component);
    // A direct hit, UTF-8 spelling first, wins over entries that differ only in case.
    for (const std::string* exact : {&utf8, &component}) {
        fs::path candidate = dir / *exact;
        if (HasKind(candidate, wantFile))
            return candidate;
    }

    const std::string key = UpperCase(component);
    std::error_code ec;
    // An empty dir is listed as ".", but the result is built from dir itself and so stays
    // relative.
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    std::optional<std::string> best;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().native();
        // Names on disk are UTF-8 as a rule; a name in raw 8-bit bytes is
        // compared as it stands.
        if (UpperCase(Utf8ToCp1252(entry)) != key && UpperCase(entry) != key)
            continue;
        if (!HasKind(dir / entry, wantFile))
            continue;
        // Directory listings come in no set order; keeping the smallest name makes the choice
        // repeatable.
        if (!best || entry < *best)
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return dir / *best;
}

// Creates dir and its missing parents with access for the user alone, as
// the desktop's rules for per-user data ask; failures show at the write.
void CreateDirectoryForUser(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return;
    // A root is its own parent, which ends the recursion.
    const fs::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir)
        CreateDirectoryForUser(parent);
    // A directory that already existed keeps its permissions.
    if (fs::create_directory(dir, ec))
        fs::permissions(dir, fs::perms::owner_all, ec);
}

} // namespace

std::optional<fs::path> DirectoryFileLookup::Find(const std::string& name) const {
    const std::vector<std::string> parts = Components(name);
    if (parts.empty())
        return std::nullopt;
    fs::path current = IsSeparator(name.front()) ? fs::path("/") : dir_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::optional<fs::path> next = Resolve(current, parts[i], i + 1 == parts.size());
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return current;
}

fs::path DirectoryFileLookup::ForWriting(const std::string& name) const {
    return ResolveForWriting(*this, name);
}

fs::path ResolveForWriting(const FileLookup& files, const std::string& name) {
    // Reusing the spelling found on disk keeps a save from leaving a second file that differs only
    // in case.
    if (std::optional<fs::path> found = files.Find(name))
        return *found;
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    const fs::path given(Cp1252ToUtf8(slashed));
    const fs::path dir = files.Directory();
    if (dir.empty() || given.is_absolute())
        return given;
    CreateDirectoryForUser(dir);
    return dir / given;
}

} // namespace velmora
