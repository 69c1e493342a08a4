#include "core/SaveLock.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

// Opens (creating it when missing) the lock file: never through a link, and
// never anything but an ordinary file, so no device is ever opened. It is
// opened for reading only: flock needs no right to write, and the lock file
// another player's game created keeps that player's mode.
int OpenLockFile(const fs::path& lockFile) {
    struct stat info {};
    if (::lstat(lockFile.c_str(), &info) == 0 ? !S_ISREG(info.st_mode) : errno != ENOENT)
        return -1;
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

fs::path SaveLock::LockFileOf(const fs::path& target) {
    return target.parent_path() / (target.filename().string() + ".lock");
}

SaveLock::SaveLock(const fs::path& path, std::chrono::milliseconds wait) {
    const std::optional<fs::path> target = SaveTarget(path);
    if (!target)
        return;
    const int fd = OpenLockFile(LockFileOf(*target));
    if (fd < 0)
        return;
    // Polled rather than blocking, so that a game stopped while holding the
    // lock holds this one up for `wait` at most.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
}

SaveLock::~SaveLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor of the description unlocks
}

} // namespace velmora
