#pragma once
// An advisory lock that keeps the read, merge and write of two games' saves
// of one file from crossing.

#include <chrono>
#include <filesystem>

namespace velmora {

// Holds an exclusive advisory lock (flock) on "<name>.lock" beside the save
// target of path (SaveTarget, core/TextFile.h), from construction to
// destruction, waiting for it at most `wait`. The lock file is created when
// missing and never removed: a removed lock file would let a second holder
// in. There is no lock when anything but an ordinary file stands in the lock
// file's place, or in the target's. flock locks an open file description,
// so two games, or two openings in one process, exclude each other.
class SaveLock {
public:
    SaveLock(const std::filesystem::path& path, std::chrono::milliseconds wait);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool Held() const { return fd_ >= 0; }

    // The lock file for a save target.
    static std::filesystem::path LockFileOf(const std::filesystem::path& target);

private:
    int fd_ = -1;
};

} // namespace velmora
