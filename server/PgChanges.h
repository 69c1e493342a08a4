#pragma once
// Changes of the results, heard from the database: a connection of its own
// listens on the channel that a trigger tells each change on, at its commit
// (LISTEN/NOTIFY), and counts every notice. While it listens, what was read
// at one count still stands at the same count, with no query; while the
// connection is down there is no count, and nothing kept is believed.
//
// Each commit of this server's own is also told with a mark of its own, so
// that the committer can wait (briefly) until its notice has come back: by
// then every listening server has been signalled.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

class PgConnection;

class PgChanges {
public:
    // Connects by libpq's keywords and values (which must outlive it), and
    // keeps connecting while the database is away.
    PgChanges(const std::vector<const char*>& keywords, const std::vector<std::string>& values);
    ~PgChanges();
    PgChanges(const PgChanges&) = delete;
    PgChanges& operator=(const PgChanges&) = delete;

    // The count of changes, when the listening connection is there to tell
    // them. Counts of different stores of a process never meet.
    std::optional<std::uint64_t> Count() const;

    // Tells a notice of this server's own on c, in its transaction; its
    // number for Committed.
    std::uint64_t Tell(PgConnection& c);
    // Counts this server's own commit at once, then waits (briefly) until
    // notice told has come back.
    void Committed(std::uint64_t told);

private:
    void Listen();

    const std::vector<const char*>& keywords_;
    const std::vector<std::string>& values_;
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<bool> listening_{false};
    std::atomic<int> listenFd_{-1};
    std::atomic<bool> stop_{false};
    // The notices of this server's own commits: sent, and heard back.
    std::string mark_;
    std::atomic<std::uint64_t> notices_{0};
    std::mutex heardMutex_;
    std::condition_variable heardWake_;
    std::uint64_t heard_ = 0;
    std::thread listener_;
};

} // namespace velmora
