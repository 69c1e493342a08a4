/*
 * Gives each test a database of its own and two ways into it. Open goes through the store under
 * test, while Query and Exec bypass it, so a test can check or prepare the tables independently.
 * SQLite gets a short-lived connection for each call; PostgreSQL goes through the shared server.
 */
#include "scale/StoreCases.h"

#include <sqlite3.h>

#include <regex>
#include <stdexcept>

namespace velmora::testing {

std::string KindName(StoreKind kind) {
    return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

PgServer& SharedPg() {
    // Built on the first call, so a run that uses only SQLite places starts no server.
    static PgServer server;
    return server;
}

StorePlace::StorePlace(StoreKind kind) : kind_(kind) {
    if (kind == StoreKind::Sqlite) {
        dir_ = std::make_unique<TempDir>();
        target_ = (dir_->Path() / "scores.sqlite").string();
        return;
    }
    PgServer& pg = SharedPg();
    if (!pg.Ok())
        throw std::runtime_error("the test's PostgreSQL server: " + pg.Error());
    database_ = pg.CreateDatabase();
    target_ = pg.ConnectionString(database_);
}

std::unique_ptr<Store> StorePlace::Open() const {
    std::unique_ptr<Store> store = OpenStore(target_);
    store->Migrate();
    return store;
}

std::string StorePlace::Query(const std::string& sql) const {
    // For example, group_concat(version, ',') becomes string_agg(version::text, ','). The pattern
    // needs a plain column name followed by a comma and a blank.
    if (kind_ == StoreKind::Postgres)
        return SharedPg().Value(database_, std::regex_replace(sql, std::regex(R"(group_concat\((\w+), )"),
                                                              "string_agg($1::text, "));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(target_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + target_);
    }
    sqlite3_stmt* statement = nullptr;
    std::string value;
    // A NULL value leaves the result empty. The text belongs to the statement, so it is copied
    // before the finalize below.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Read before finalize and close, while the message still describes the step.
    const std::string error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (error != "not an error" && error != "another row available")
        throw std::runtime_error("test query failed: " + error);
    return value;
}

void StorePlace::Exec(const std::string& sql) const {
    if (kind_ == StoreKind::Postgres) {
        SharedPg().Query(database_, sql);
        return;
    }
    sqlite3* db = nullptr;
    // Unlike the open in Query, this creates a missing file, so a script can lay down a schema
    // before any store has opened the place.
    if (sqlite3_open(target_.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + target_);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("test script failed: " + message);
}

} // namespace velmora::testing
