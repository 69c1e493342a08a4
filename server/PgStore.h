#pragma once
// The world table in a PostgreSQL database, through libpq, shared by any
// number of page servers at once: the database alone decides what is
// stored (a unique key on the nine values), the ids and so the order of
// equal points, and the places (a table of counts kept by triggers).
//
// Writes from many threads are committed together: a writer thread takes
// every waiting result into one statement, on its own connection, so one
// commit (one flush of the log) serves them all; while it waits for that
// flush, a second writer takes the results that came meanwhile, and the
// database flushes the commits of every writer of every server together.
// Reads use a pool of connections, made as needed. A connection the
// database dropped is made again on its next use, so the store serves again
// as soon as the database is back; until then every call throws StoreError.
//
// Best keeps the rows it read with the database's snapshot at that moment
// (which transactions had ended, cluster-wide): while no transaction has
// ended since, on any server, the next call gives the same rows after one
// tiny query instead of reading them again. Exact: any commit anywhere
// changes the snapshot.
//
// Around, asked right after Insert of the same result on the same thread
// (as the thanks page does), places its rows from the place Insert told: the
// page's place and its rows agree, and the place is not counted twice.
//
// The connection string is libpq's (key=value pairs or a postgresql://
// address). It must not carry a password: libpq takes it from PGPASSWORD or
// a password file (PGPASSFILE, ~/.pgpass), so that it shows on no command
// line and in no log.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/BatchQueue.h"
#include "server/Store.h"
#include "server/WakeRounds.h"

namespace velmora {

class PgConnection;

class PgStore : public Store {
public:
    // At most this many connections for reads per store, and this many
    // writers, each with a connection and a shard of the counts of its own.
    static constexpr int MaxConnections = 32;
    static constexpr int Writers = 2;

    // Checks the connection string and connects once (so that a wrong one
    // is told at start); throws StoreError, never naming a password.
    explicit PgStore(const std::string& connection);
    ~PgStore() override;

    void Migrate() override;
    StoredResult Insert(const ScoreResult& result) override;
    std::vector<TableRow> Best(std::string_view genre, int count) override;
    std::vector<TableRow> Around(std::int64_t id, int before, int after) override;
    std::int64_t PlaceOf(std::int64_t id) override;
    bool Hide(std::int64_t id) override;
    void Export(const std::function<void(const ExportedResult&)>& each) override;

private:
    struct Pending;
    class Lease;

    void CommitBatch(std::vector<std::shared_ptr<Pending>>& batch, std::unique_ptr<PgConnection>& writer);
    void WriteResults();
    Lease Connection();
    void GiveBack(std::unique_ptr<PgConnection> c);
    // Runs work on a pooled connection; once more on a new connection when
    // the database had dropped the one it was given.
    template <typename Work> auto WithConnection(Work&& work);

    std::vector<const char*> keywords_;
    std::vector<std::string> values_;

    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int open_ = 0;

    // The best rows last read for each table, with the database's snapshot
    // they were read after.
    struct KeptRows {
        std::string Snapshot;
        std::vector<TableRow> Rows;
        bool LastHit = false; // the last look found the snapshot unchanged
    };
    std::mutex bestMutex_;

    std::map<std::pair<std::string, int>, KeptRows> best_;

    // Results waiting for a writer.
    BatchQueue<std::shared_ptr<Pending>> queue_;
    WakeRounds written_; // woken after each commit
    std::vector<std::thread> writers_;
};

// Whether target is a libpq connection string rather than a file name: a
// postgresql:// or postgres:// address, or key=value pairs libpq knows.
bool IsPgConnectionString(const std::string& target);

} // namespace velmora
