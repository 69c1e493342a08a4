#pragma once
// The world table in a PostgreSQL database, through libpq, shared by any
// number of page servers at once: the database alone decides what is
// stored (a unique key on the nine values), the ids and so the order of
// equal points, and the places (a table of counts kept by triggers).
//
// Writes from many threads are committed together (PgWriter). Reads use a
// pool of connections, made as needed.
//
// Every wait on the database is bounded: a second to connect, a second for
// each answer, a second and a half for a submission from its arrival to its
// commit; past it the connection is closed and the call throws StoreError,
// so a database that stops answering costs a page a second, not a hang. A
// connection found dead (the database restarted, or ended the session) is
// made again and the call run once more: reads are safe to repeat, and so
// is storing (the unique key), so the first calls after the database is
// back succeed. A batch is stored in a transaction of its own: cut off
// before its COMMIT it has stored nothing (StoreError); cut off after, the
// caller is told StoreOutcomeUnknown.
//
// Best keeps the rows it read: every change of the results, on any server,
// is told to each listening server at its commit (LISTEN/NOTIFY, by a
// trigger), and the rows kept stand until the next notice, with no query.
// This server's own commits count at once. While the listening connection
// is down nothing kept is believed.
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
#include <optional>
#include <string>
#include <vector>

#include "server/Store.h"

namespace velmora {

class PgChanges;
class PgConnection;
class PgWriter;

class PgStore : public Store {
public:
    // At most this many connections for reads per store.
    static constexpr int MaxConnections = 32;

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
    std::optional<std::uint64_t> Version() override;

private:
    class Lease;

    // A pooled connection, or a new one when fresh.
    Lease Connection(bool fresh = false);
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

    // The best rows last read for each table, with the count of changes
    // they were read after (none when no one listened).
    struct KeptRows {
        std::optional<std::uint64_t> Changes;
        std::vector<TableRow> Rows;
    };
    std::unique_ptr<PgChanges> changes_;
    std::mutex bestMutex_;
    std::map<std::pair<std::string, int>, KeptRows> best_;

    std::unique_ptr<PgWriter> writer_;
};

// Whether target is a libpq connection string rather than a file name: a
// postgresql:// or postgres:// address, or key=value pairs libpq knows.
bool IsPgConnectionString(const std::string& target);

} // namespace velmora
