#pragma once
// The writes of a PostgreSQL store, from many threads committed together: a
// writer thread takes every waiting result into one statement, on its own
// connection, so one commit (one flush of the log) serves them all; while
// it waits for that flush, a second writer takes the results that came
// meanwhile, and the database flushes the commits of every writer of every
// server together.
//
// A submission waits a second and a half at most from its arrival to its
// commit. A batch is stored in a transaction of its own: cut off before its
// COMMIT it has stored nothing (StoreError); cut off after, the caller is
// told StoreOutcomeUnknown. A connection found dead is made again and the
// batch run once more (storing is idempotent: a unique key on the nine
// values); a deadlock the database broke, up to five times.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/BatchQueue.h"
#include "server/Store.h"
#include "server/WakeRounds.h"

namespace velmora {

class PgChanges;
class PgConnection;

class PgWriter {
public:
    // This many writers, each with a connection and a shard of the counts
    // of its own. keywords, values and changes must outlive the writer.
    static constexpr int Writers = 2;

    PgWriter(const std::vector<const char*>& keywords, const std::vector<std::string>& values,
             PgChanges& changes);
    // Waits for the batches in progress.
    ~PgWriter();
    PgWriter(const PgWriter&) = delete;
    PgWriter& operator=(const PgWriter&) = delete;

    // Stores result unless the same nine values were stored before: its id,
    // and whether it is new (no place).
    StoredResult Write(const ScoreResult& result);

private:
    struct Pending;
    void CommitBatch(std::vector<std::shared_ptr<Pending>>& batch, std::unique_ptr<PgConnection>& writer);
    void WriteResults();

    const std::vector<const char*>& keywords_;
    const std::vector<std::string>& values_;
    PgChanges& changes_;
    BatchQueue<std::shared_ptr<Pending>> queue_;
    WakeRounds written_; // woken after each commit
    std::vector<std::thread> writers_;
};

} // namespace velmora
