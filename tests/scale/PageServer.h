#pragma once
// velmora-scores processes as the scale tests run them: several at once on
// one database, with their own environment, killed with SIGKILL in the
// middle of work and started again; and a loopback HTTP client that can send
// extra headers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/SampleSubmission.h"

namespace velmora::testing {

struct PageReply {
    int Status = 0; // 0: no complete answer
    std::string Body;
};

// GET target from 127.0.0.1:port on a fresh connection, with extra header
// lines ("Name: value"); waits at most 10 seconds.
PageReply PageGet(std::uint16_t port, const std::string& target,
                  const std::vector<std::string>& headers = {});

// The place a thanks page tells, 0 when it tells none.
long PlaceShown(const std::string& page);

class PageServer {
public:
    // Starts velmora-scores --db db --listen 127.0.0.1:0 plus extra, with
    // env ("NAME=value") added to this process's environment, and waits
    // until it listens or ends (10 s at most).
    PageServer(const std::string& db, std::vector<std::string> extra = {}, std::vector<std::string> env = {});
    // Ends it with SIGTERM unless it has ended.
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    bool Listening() const { return port_ != 0; }
    std::uint16_t Port() const { return port_; }
    // What it has written to standard error so far.
    std::string Log() const;
    // Waits up to 5 seconds for text to appear in the log (written by a
    // thread of its own, a moment after the answer).
    bool LogShows(const std::string& text) const;
    // Whether the process still runs.
    bool Alive();
    // Sends sig and waits for the process to end.
    void Kill(int sig);
    // Waits for it to end by itself; its exit status (-1 when killed).
    int Wait();

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
    std::uint16_t port_ = 0;
};

} // namespace velmora::testing
