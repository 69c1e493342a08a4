#pragma once
// A full disk for a test: while alive, no file of the process can grow
// beyond a few bytes (the file size limit, its signal ignored), so that
// every write beyond them fails as on a full disk.

#include <csignal>
#include <sys/resource.h>

namespace velmora::testing {

class FullDisk {
public:
    FullDisk() {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit r = saved_;
        r.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace velmora::testing
