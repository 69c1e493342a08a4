#pragma once
// Where the world table keeps its results: one small interface, so that the
// page never knows which database holds them. SQLite (one file) is the
// default; every store gives the same answers for the same calls.
//
// The table's order: points, highest first; among equal points the result
// stored first stands higher. Places count shown results only, from 1.
// Every call may be made from many threads at once; a failure of the
// database throws StoreError. A write that throws StoreError has stored
// nothing, unless it is a StoreOutcomeUnknown or a StorePlaceUnknown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The database cannot be opened, read or written.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write the database stopped answering for after it had been sent with
// its commit: the result may or may not be stored (storing it again is
// safe, and tells).
class StoreOutcomeUnknown : public StoreError {
public:
    using StoreError::StoreError;
};

// A write that was stored, but whose place could not be read after it.
class StorePlaceUnknown : public StoreError {
public:
    using StoreError::StoreError;
};

// The nine values of one submission, texts in UTF-8, as the game sent them.
struct ScoreResult {
    std::string Name;       // Nome
    std::string Program;    // Programma
    std::string Date;       // Data, dd-mm-yyyy
    std::int32_t Points{};  // Punti
    std::int32_t Seconds{}; // Tempo
    std::string Note;       // Note
    std::string Email;      // E_MAIL, for the maker alone
    std::string Time;       // Ora, hh:mm
    std::string Genre;      // Genere

    bool operator==(const ScoreResult&) const = default;
};

// One row of a shown table. Carries no e-mail address.
struct TableRow {
    std::int64_t Id{};
    std::int64_t Place{}; // in the table the row was read for
    std::string Name;
    std::int32_t Points{};
    std::string Genre;
    std::string Date;
    std::string Note;

    bool operator==(const TableRow&) const = default;
};

// What storing a submission gave.
struct StoredResult {
    std::int64_t Id{};
    std::int64_t Place{}; // in the whole table; 0 when the result is hidden
    bool New{};           // false when the same nine values were stored before
};

// One stored result for the maker: all nine values, e-mail included.
struct ExportedResult {
    std::int64_t Id{};
    ScoreResult Result;
    bool Hidden{};
    std::string Received; // when it was first stored, UTC, yyyy-mm-dd hh:mm:ss
};

class Store {
public:
    virtual ~Store() = default;

    // Creates the schema in an empty database or brings an older one up to
    // date (numbered migrations, each applied once, in one transaction).
    virtual void Migrate() = 0;

    // Stores the result unless one with the same nine values is stored
    // already (a unique key, not a check in the program); either way returns
    // that result's id and place. The result is durable when this returns.
    virtual StoredResult Insert(const ScoreResult& result) = 0;

    // The best count shown results of one genre (of all genres when genre is
    // empty), best first, each with its place in that table.
    virtual std::vector<TableRow> Best(std::string_view genre, int count) = 0;

    // The shown results from `before` places above result id to `after`
    // places below it in the whole table, best first, with their places;
    // empty when id is hidden or unknown.
    virtual std::vector<TableRow> Around(std::int64_t id, int before, int after) = 0;

    // The place of result id in the whole table; 0 when hidden or unknown.
    virtual std::int64_t PlaceOf(std::int64_t id) = 0;

    // Takes result id out of every table for good (it stays stored, so a
    // reload of its address brings nothing back); false when there is no
    // such id.
    virtual bool Hide(std::int64_t id) = 0;

    // Calls each for every stored result, hidden ones included, in the order
    // they were stored.
    virtual void Export(const std::function<void(const ExportedResult&)>& each) = 0;

    // A number that moves whenever what Best gives may have changed, when
    // the store can tell that without reading (nothing otherwise): a table
    // made from Best at the same number is still the table.
    virtual std::optional<std::uint64_t> Version() { return std::nullopt; }
};

// Opens the store that target names: a libpq connection string (a
// postgresql:// address or key=value pairs) for PostgreSQL, else a file name
// for SQLite (created with its directory on first use). Does not migrate.
std::unique_ptr<Store> OpenStore(const std::string& target);

} // namespace velmora
