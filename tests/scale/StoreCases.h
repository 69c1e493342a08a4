#pragma once
// The stores the world table can keep its results in, as the tests open
// them: SQLite in a scratch file, PostgreSQL in a fresh database of a server
// the test binary starts once (and stops at its end). One parameter of the
// store tests picks the kind; every case runs against both.

#include <memory>
#include <string>

#include "server/Store.h"
#include "support/CoreDoubles.h"
#include "support/PgServer.h"
#include "support/SampleSubmission.h"

namespace velmora::testing {

enum class StoreKind { Sqlite, Postgres };

std::string KindName(StoreKind kind);

// The PostgreSQL server shared by the binary's tests, started on first use.
PgServer& SharedPg();

// A fresh, empty place for a store of kind: its target (a file name or a
// connection string) for OpenStore, as many stores as wanted on it.
class StorePlace {
public:
    explicit StorePlace(StoreKind kind);
    const std::string& Target() const { return target_; }
    // Opens another store on the same database and migrates it.
    std::unique_ptr<Store> Open() const;
    // The database's name (PostgreSQL only).
    const std::string& Database() const { return database_; }
    // The one value sql gives, read straight from the database (for
    // PostgreSQL, group_concat(x, s) is read as string_agg(x::text, s)).
    std::string Query(const std::string& sql) const;
    // Runs a script of statements straight on the database, as it stands.
    void Exec(const std::string& sql) const;

private:
    StoreKind kind_;
    std::unique_ptr<TempDir> dir_;
    std::string target_;
    std::string database_;
};

} // namespace velmora::testing
