#pragma once
// The world table in one SQLite file, in WAL mode: readers never wait for
// the writer, and a stored result survives a crash or a power cut.
//
// Writes from many threads are committed together: a writer thread takes
// every waiting result into one transaction, and a sync thread syncs the log
// past it while the writer commits the next ones. No Insert returns before
// the log is on disk past its commit; one sync serves every commit made
// while the previous sync ran. Reads use a pool of connections, one per
// thread at a time, each keeping the best rows it read until the data
// changes. Places come from a table of counts by points (kept by triggers),
// so no call reads more than a few hundred index entries, whatever the size
// of the table. The log is copied into the database by a thread of its own,
// which also keeps it from growing without end.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "server/BatchQueue.h"
#include "server/Store.h"
#include "server/WakeRounds.h"

struct sqlite3;

namespace velmora {

class SqliteConnection;

class SqliteStore : public Store {
public:
    // The log's default bound: past it (256 MiB of pages), it is written
    // from its start again.
    static constexpr int DefaultLogFrames = 65536;

    // Opens (creating it and its directory when missing) the database file.
    explicit SqliteStore(std::filesystem::path file, int logFrames = DefaultLogFrames);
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

    void CommitBatch(std::vector<std::shared_ptr<Pending>>& batch); // with writerMutex_ held
    void WriteResults();
    void SyncResults();
    void SyncLog();
    ReadLease Reader();

    std::filesystem::path file_;
    int logFrames_;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex writerMutex_; // whoever uses writer_

    // Results waiting for the writer's next commit.
    BatchQueue<std::shared_ptr<Pending>> queue_;
    std::thread writerThread_;

    std::vector<std::unique_ptr<ReadSlot>> readers_;

    // Results committed and waiting for the syncer's next sync of the log.
    BatchQueue<std::shared_ptr<Pending>> committed_;
    WakeRounds synced_; // woken after each sync
    std::thread syncThread_;
    std::mutex logFdMutex_;
    int walFd_ = -1;

    void Checkpoint();
    bool RestartLog(SqliteConnection& c);
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

} // namespace velmora
