#pragma once
// The world table in one SQLite file, in WAL mode: readers never wait for
// the writer, and a stored result survives a crash or a power cut.
//
// Writes from many threads are committed together: the first caller to find
// no commit running takes every waiting result into one transaction. No
// Insert returns before the log is synced to disk past its commit; one sync
// serves every commit made while the previous sync ran, and the next commit
// does not wait for it. Reads use a pool of connections, one per thread at a
// time, each keeping the best rows it read until the data changes. Places
// come from a table of counts by points (kept by triggers), so no call reads
// more than a few hundred index entries, whatever the size of the table. The
// log is copied into the database by a thread of its own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Store.h"

struct sqlite3;

namespace velmora {

class SqliteConnection;

class SqliteStore : public Store {
public:
    // Opens (creating it and its directory when missing) the database file.
    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore() override;

    void Migrate() override;
    StoredResult Insert(const ScoreResult& result) override;
    std::vector<TableRow> Best(std::string_view genre, int count) override;
    std::vector<TableRow> Around(std::int64_t id, int before, int after) override;
    std::int64_t PlaceOf(std::int64_t id) override;
    bool Hide(std::int64_t id) override;
    void Export(const std::function<void(const ExportedResult&)>& each) override;

private:
    struct Pending;
    struct ReadSlot;
    class ReadLease;

    void CommitBatch(std::vector<Pending*>& batch);
    ReadLease Reader();

    std::filesystem::path file_;
    std::unique_ptr<SqliteConnection> writer_;

    std::mutex queueMutex_;
    std::condition_variable queueDone_;
    std::deque<Pending*> queue_;
    bool committing_ = false;

    std::vector<std::unique_ptr<ReadSlot>> readers_;

    // Durability: commits are numbered; the log is synced up to a number.
    void SyncLog(); // with syncMutex_ held
    void WaitSynced(std::uint64_t commit);
    std::uint64_t commits_ = 0; // guarded by queueMutex_
    std::mutex syncMutex_;
    std::condition_variable syncDone_;
    std::uint64_t synced_ = 0;
    bool syncing_ = false;
    int walFd_ = -1;

    void Checkpoint();
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace velmora
