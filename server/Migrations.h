#pragma once
// The world table's schema, one numbered step at a time, written for each
// database the page can keep its results in, side by side, so that every
// store goes through the same steps. A step once released never changes; a
// new need gets a new step, for every database at once.
//
// A database records the steps it has had in schema_migrations (version,
// applied_at). A store brings a database up to date in one transaction that
// also holds the store's lock against a second server doing the same.
//
// place_counts holds, for each level L from 0 to PlaceLevels - 1, how many
// shown results have points >> (PlaceBits L) equal to node: a 256-way tree
// over the points (which stay below 2^27). The results above p are the sum,
// at each level, of the (at most 255) nodes beside p's own node within the
// same parent. The database keeps it itself (triggers), whoever writes.
// (Step 1 made it 16-way, seven levels; step 2 gave it its present shape.)

#include <cstdint>
#include <functional>
#include <span>

namespace velmora {

enum class SqlDialect { Sqlite, Postgres };

inline constexpr int PlaceLevels = 4;
inline constexpr int PlaceBits = 8;

struct Migration {
    int Version;
    const char* Sqlite;
    const char* Postgres;

    const char* For(SqlDialect dialect) const { return dialect == SqlDialect::Sqlite ? Sqlite : Postgres; }
};

// Every step, in order of version.
std::span<const Migration> Migrations();

// Creates schema_migrations when it is missing.
const char* MigrationTableSql(SqlDialect dialect);
// One row, one column: the highest version applied (0 for none).
inline constexpr const char* CurrentVersionSql = "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";

// Runs, in order, each step above current: exec runs the step's script,
// then record notes its version. The caller holds the transaction.
void ApplyMigrations(SqlDialect dialect, std::int64_t current, const std::function<void(const char*)>& exec,
                     const std::function<void(int)>& record);

} // namespace velmora
