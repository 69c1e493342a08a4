#pragma once
// The world table in one SQLite file, in WAL mode with full sync: readers
// never wait for the writer, and a stored result survives a crash.
//
// Writes from many threads are committed together: the first caller to find
// no commit running takes every waiting result into one transaction, so one
// sync serves them all. Reads use a pool of connections, one per thread at a
// time. Places come from a table of counts by points (kept by triggers), so
// no call reads more than a few hundred index entries, whatever the size of
// the table.

#include <condition_variable>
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

    void Checkpoint();
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace velmora
