#include "core/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

// Returns nothing on failure or when the file exceeds maxBytes; an empty file gives an empty
// string instead.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return std::nullopt;
    // A file known to be too large is not read at all.
    struct stat info {};
    if (::fstat(::fileno(f.get()), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return std::nullopt;
    std::string bytes;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        // bytes never exceeds maxBytes, so the subtraction cannot wrap. The limit is enforced
        // again here because the file may grow after the size check, and files that are not
        // regular skip that check.
        if (n > maxBytes - bytes.size())
            return std::nullopt; // beyond any real file of its kind
        bytes.append(buffer, n);
    }
    if (std::ferror(f.get()))
        return std::nullopt;
    return bytes;
}

namespace {

constexpr const char* TemporaryMark = ".tmp";

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the bytes, so the loop resumes after those already taken;
        // an interrupted call is simply repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a new file beside target that no one else uses; -1 on failure.
int CreateTemporary(const fs::path& target, fs::path& temporary) {
    // Atomic, so threads saving at the same time draw different numbers.
    static std::atomic<unsigned> counter{0};
    const fs::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = dir / (target.filename().string() + TemporaryMark + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++));
        // The file sits in the target's directory so the rename stays within one file system.
        // O_EXCL refuses an existing name, and only that failure moves on to the next number.
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Flushes the directory entry changed by the rename. This is best effort: by then the new file is
// in place, and a failure is not reported.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The process id of a temporary of target's pattern ("<name>.tmp<pid>-<n>"),
// 0 for any other name.
pid_t TemporaryOwner(const std::string& name, const std::string& target) {
    const std::string prefix = target + TemporaryMark;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // At most nine digits may stand before the dash, so the conversion below cannot overflow. With
    // target "velmora.ini", "velmora.ini.tmp1234-0" leaves "1234-0" and yields 1234.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size() || dash > 9)
        return 0;
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

} // namespace

std::optional<fs::path> SaveTarget(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::optional<fs::path>(path) : std::nullopt;
    fs::path target = path;
    if (S_ISLNK(info.st_mode)) {
        // A link to nowhere, or one that loops, leads to no file to replace.
        std::error_code ec;
        target = fs::canonical(path, ec);
        if (ec || ::lstat(target.c_str(), &info) != 0)
            return std::nullopt;
    }
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return target;
}

namespace {

// True for a temporary that a save of this user could have left: an
// ordinary file, not a link, with no other name.
bool LooksOwnTemporary(const fs::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           info.st_nlink == 1;
}

void RemoveStaleTemporariesOf(const fs::path& target) {
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string name = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = TemporaryOwner(it->path().filename().string(), name);
        // A save of a running game (this one included) is left alone.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        if (LooksOwnTemporary(it->path()))
            ::unlink(it->path().c_str());
    }
}

// Writes the bytes to a new temporary beside target, synced, with the given
// mode (none: the default); false, and no temporary left, on failure.
bool WriteTemporary(const fs::path& target, std::string_view bytes, const struct stat* mode,
                    fs::path& temporary) {
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0)
        return false;
    bool ok = mode == nullptr || ::fchmod(fd, mode->st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace

void RemoveStaleTemporaries(const fs::path& path) {
    // Where nothing but an ordinary file can be saved to, no save made any.
    if (std::optional<fs::path> target = SaveTarget(path))
        RemoveStaleTemporariesOf(*target);
}

bool ReplaceFileBytes(const fs::path& path, std::string_view bytes) {
    const std::optional<fs::path> found = SaveTarget(path);
    if (!found)
        return false;
    const fs::path& target = *found;
    RemoveStaleTemporariesOf(target);
    // The file is replaced by a rename, which would ignore a read-only file:
    // honour its mode explicitly, and give the new file the same one.
    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    if (existed && ::access(target.c_str(), W_OK) != 0)
        return false;

    fs::path temporary;
    if (!WriteTemporary(target, bytes, existed ? &old : nullptr, temporary))
        return false;
    // The place is looked at again just before the rename: what came there
    // in the meantime is no more replaced than what stood there before.
    struct stat now {};
    const bool exists = ::lstat(target.c_str(), &now) == 0;
    if ((exists && !S_ISREG(now.st_mode)) || (!exists && errno != ENOENT) ||
        ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(target.parent_path());
    return true;
}

bool CreateFileBytes(const fs::path& path, std::string_view bytes) {
    fs::path temporary;
    if (!WriteTemporary(path, bytes, nullptr, temporary))
        return false;
    // A link fails when anything, even a dangling link, stands at path.
    const bool ok = ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    if (ok)
        SyncDirectory(path.parent_path());
    return ok;
}

// Lines end at a carriage return, with a line feed right after it taken along; a line feed alone
// stays inside the line. "A\r\nB" gives "A", moves pos to 3, then gives "B". The line is a view
// into bytes and lives no longer than they do.
bool NextTextLine(std::string_view bytes, std::size_t& pos, std::string_view& line) {
    if (pos >= bytes.size())
        return false;
    const std::size_t cr = bytes.find('\r', pos);
    if (cr == std::string_view::npos) {
        line = bytes.substr(pos); // a last line without its end, never empty here
        pos = bytes.size();
        return true;
    }
    line = bytes.substr(pos, cr - pos);
    pos = cr + 1;
    if (pos < bytes.size() && bytes[pos] == '\n')
        ++pos;
    return true;
}

std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    std::string_view line;
    // The count is tested first, so text beyond maxLines is never scanned. The lines are copied
    // and outlive bytes.
    while (lines.size() < maxLines && NextTextLine(bytes, pos, line))
        lines.emplace_back(line);
    return lines;
}

} // namespace velmora
