#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>

#include "server/Migrations.h"

namespace velmora {

namespace {

// The schema's steps are those of every store (server/Migrations.h).
constexpr const char* RecordVersion = "INSERT INTO schema_migrations (version) VALUES (?1)";

constexpr const char* InsertResult = R"sql(
INSERT INTO results (name, program, day, points, seconds, note, email, time_of_day, genre)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)
ON CONFLICT DO NOTHING
RETURNING id)sql";

constexpr const char* FindResult = R"sql(
SELECT id FROM results
WHERE name = ?1 AND program = ?2 AND day = ?3 AND points = ?4 AND seconds = ?5
  AND note = ?6 AND email = ?7 AND time_of_day = ?8 AND genre = ?9)sql";

constexpr const char* PointsOf = "SELECT points FROM results WHERE id = ?1 AND hidden = 0";

// 1 + the shown results with more points + those with equal points stored
// before.
constexpr const char* PlaceOfPoints = R"sql(
WITH levels (level) AS (VALUES (0), (1), (2), (3))
SELECT 1
  + (SELECT COALESCE(SUM(c.n), 0) FROM levels l JOIN place_counts c
       ON c.level = l.level AND c.node > (?1 >> (8 * l.level)) AND c.node <= ((?1 >> (8 * l.level)) | 255))
  + (SELECT COUNT(*) FROM results WHERE hidden = 0 AND points = ?1 AND id < ?2))sql";

constexpr const char* DataVersion = "PRAGMA data_version";

constexpr const char* BestOverall = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE hidden = 0 ORDER BY points DESC, id LIMIT ?1)sql";

constexpr const char* BestOfGenre = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE hidden = 0 AND genre = ?2 ORDER BY points DESC, id LIMIT ?1)sql";

// The neighbours of a result with points ?1 and id ?2, nearest first.
constexpr const char* AboveSamePoints = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE hidden = 0 AND points = ?1 AND id < ?2 ORDER BY points DESC, id DESC LIMIT ?3)sql";
constexpr const char* AboveMorePoints = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE hidden = 0 AND points > ?1 ORDER BY points ASC, id DESC LIMIT ?3)sql";
constexpr const char* BelowSamePoints = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE hidden = 0 AND points = ?1 AND id > ?2 ORDER BY points DESC, id LIMIT ?3)sql";
constexpr const char* BelowFewerPoints = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE hidden = 0 AND points < ?1 ORDER BY points DESC, id LIMIT ?3)sql";
constexpr const char* RowById = R"sql(
SELECT id, name, points, genre, day, note FROM results WHERE id = ?1 AND hidden = 0)sql";

constexpr const char* HideResult = "UPDATE results SET hidden = 1 WHERE id = ?1 AND hidden = 0";
constexpr const char* ResultExists = "SELECT 1 FROM results WHERE id = ?1";

constexpr const char* ExportAll = R"sql(
SELECT id, name, program, day, points, seconds, note, email, time_of_day, genre, hidden, received
FROM results ORDER BY id)sql";

} // namespace

// One database connection with its prepared statements, used by one thread
// at a time.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the database: " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Another process (the maker's --hide) may hold the write lock briefly.
        sqlite3_busy_timeout(db_, 10000);
        // Switching a new file to WAL does not wait for a second server
        // opening it at the same moment (the busy timeout is not applied),
        // so it is tried again for as long.
        for (int tries = 0;; ++tries) {
            const int rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                break;
            if ((rc & 0xff) != SQLITE_BUSY || tries == 1000) {
                std::string message = sqlite3_errmsg(db_);
                sqlite3_close(db_);
                throw StoreError("cannot open the database: " + message);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Exec("PRAGMA synchronous = FULL");
        // The pages around a player's place are read from all over the
        // table: a cache of its own (8 MiB, filled as used) saves most reads.
        Exec("PRAGMA cache_size = -8192");
        Exec("PRAGMA foreign_keys = ON");
    }

    ~SqliteConnection() {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements that bind nothing and return nothing of interest.
    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreError(message);
        }
    }

    // The prepared statement for sql (kept for the connection's life), reset
    // and with no values bound.
    sqlite3_stmt* Prepare(const char* sql) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) {
            sqlite3_reset(found->second);
            sqlite3_clear_bindings(found->second);
            return found->second;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            Fail("prepare");
        statements_.emplace(sql, statement);
        return statement;
    }

    [[noreturn]] void Fail(const char* what) {
        throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* Handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

namespace {

// A statement in use: binds values, steps rows, resets on destruction.
class Query {
public:
    Query(SqliteConnection& c, const char* sql) : c_(c), s_(c.Prepare(sql)) {}
    ~Query() { sqlite3_reset(s_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
        return *this;
    }
    Query& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(s_, index, value));
        return *this;
    }
    Query& BindResult(const ScoreResult& r) {
        return Bind(1, r.Name)
            .Bind(2, r.Program)
            .Bind(3, r.Date)
            .Bind(4, std::int64_t{r.Points})
            .Bind(5, std::int64_t{r.Seconds})
            .Bind(6, r.Note)
            .Bind(7, r.Email)
            .Bind(8, r.Time)
            .Bind(9, r.Genre);
    }

    // True while there is a row; throws on any failure.
    bool Step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        c_.Fail("query");
    }
    void Run() {
        while (Step()) {
        }
    }

    std::int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s_, column)))
                    : std::string();
    }

    // The columns id, name, points, genre, day, note.
    TableRow Row(std::int64_t place) const {
        return TableRow{Int(0), place, Text(1), static_cast<std::int32_t>(Int(2)), Text(3), Text(4), Text(5)};
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK)
            c_.Fail("bind");
    }
    SqliteConnection& c_;
    sqlite3_stmt* s_;
};

// Commits a transaction at the end of a scope unless told otherwise; rolls
// back when left by an exception.
class Transaction {
public:
    explicit Transaction(SqliteConnection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_)
            sqlite3_exec(c_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        c_.Exec("COMMIT");
        done_ = true;
    }

private:
    SqliteConnection& c_;
    bool done_ = false;
};

// Reads made in one transaction see one state of the table, and take the
// log's read lock once.
class ReadTransaction {
public:
    explicit ReadTransaction(SqliteConnection& c) : c_(c) { c_.Exec("BEGIN"); }
    ~ReadTransaction() { sqlite3_exec(c_.Handle(), "COMMIT", nullptr, nullptr, nullptr); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqliteConnection& c_;
};

std::int64_t PlaceOn(SqliteConnection& c, std::int64_t id) {
    std::int64_t points;
    {
        Query q(c, PointsOf);
        q.Bind(1, id);
        if (!q.Step())
            return 0;
        points = q.Int(0);
    }
    Query q(c, PlaceOfPoints);
    q.Bind(1, points).Bind(2, id);
    q.Step();
    return q.Int(0);
}

} // namespace

// A result on its way: queued for the writer, then for the syncer, which
// wakes its caller. Shared, so that neither wakes a caller already gone.
struct SqliteStore::Pending {
    explicit Pending(const ScoreResult& result) : Result(result) {}
    const ScoreResult& Result;
    StoredResult Out;
    std::exception_ptr Error; // the commit failed
    bool SyncFailed = false;
    std::atomic<bool> Synced{false}; // set by the syncer once it is on disk
};

// A read connection and the best rows it read last, kept while the
// database's data_version (which changes with every commit by any other
// connection, in this process or another) stays the same.
struct SqliteStore::ReadSlot {
    std::mutex Lock;
    std::unique_ptr<SqliteConnection> Connection;
    std::int64_t CachedVersion = -1;
    std::map<std::pair<std::string, int>, std::vector<TableRow>> Cached;
};

// A read connection held for one call.
class SqliteStore::ReadLease {
public:
    ReadLease(ReadSlot& slot, const std::filesystem::path& file, std::unique_lock<std::mutex> lock)
        : lock_(std::move(lock)) {
        if (!slot.Connection)
            slot.Connection = std::make_unique<SqliteConnection>(file);
        c_ = slot.Connection.get();
        slot_ = &slot;
    }
    SqliteConnection& operator*() { return *c_; }
    ReadSlot& Slot() { return *slot_; }

private:
    std::unique_lock<std::mutex> lock_;
    SqliteConnection* c_;
    ReadSlot* slot_;
};

SqliteStore::SqliteStore(std::filesystem::path file, int logFrames)
    : file_(std::move(file)), logFrames_(logFrames) {
    // SQLite's memory statistics take one process-wide lock on every
    // allocation, which makes readers on many threads wait for each other.
    // Settable only before SQLite starts; later calls change nothing.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    if (!configured)
        throw StoreError("cannot start SQLite");
    std::error_code error;
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), error);
    // The file holds e-mail addresses: its owner's alone, whatever the
    // umask. SQLite gives its log and shared-memory files the same mode.
    if (const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    writer_ = std::make_unique<SqliteConnection>(file_);
    // Commits only append to the log; a thread of its own copies the log
    // into the database file now and then, so no submission waits for that.
    writer_->Exec("PRAGMA wal_autocheckpoint = 0");
    // The writer's commits do not sync the log themselves: each submission
    // waits for a sync of the log begun after its commit (SyncResults), so
    // one sync serves every commit made while the previous one ran, and the
    // next commit need not wait for it. Nothing is answered before it is on
    // disk.
    writer_->Exec("PRAGMA synchronous = NORMAL");
    writer_->Exec("PRAGMA cache_size = -131072"); // 128 MiB of index pages kept for inserts
    const unsigned threads = std::max(4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < 2 * threads; ++i)
        readers_.push_back(std::make_unique<ReadSlot>());
    checkpointer_ = std::thread([this] { Checkpoint(); });
    writerThread_ = std::thread([this] { WriteResults(); });
    syncThread_ = std::thread([this] { SyncResults(); });
}

SqliteStore::~SqliteStore() {
    queue_.Stop();
    writerThread_.join();
    committed_.Stop();
    syncThread_.join();
    {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
    if (walFd_ >= 0)
        ::close(walFd_);
}

void SqliteStore::Checkpoint() {
    std::unique_ptr<SqliteConnection> c;
    int restartIn = 0; // rounds to wait after a restart a long read held up
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
        try {
            if (!c)
                c = std::make_unique<SqliteConnection>(file_);
            // Passive: copies what no reader still needs, never waits for
            // readers or the writer.
            int frames = 0;
            sqlite3_wal_checkpoint_v2(c->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
            // While commits keep coming, a passive checkpoint never reaches
            // the log's end, so the log would grow without end. Past its
            // bound, commits wait while the rest is copied; the next commit
            // then writes the log from its start again.
            if (restartIn > 0)
                --restartIn;
            else if (frames > logFrames_) {
                // What came meanwhile is copied first, so that commits wait
                // for a few pages only.
                sqlite3_wal_checkpoint_v2(c->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                if (!RestartLog(*c))
                    restartIn = 10;
            }
        } catch (const StoreError&) {
            c.reset(); // tried again at the next round
        }
    }
    if (c)
        sqlite3_wal_checkpoint_v2(c->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool SqliteStore::RestartLog(SqliteConnection& c) {
    // Restart: copies the whole log, syncs the database file and waits for
    // the readers of the log's older part (each reads for a moment only).
    // Commits wait meanwhile; the next one writes the log from its start. A
    // long read (an export) is not waited for: false, and a later round
    // tries again.
    std::lock_guard<std::mutex> lock(writerMutex_);
    sqlite3_busy_timeout(c.Handle(), 200);
    const int rc =
        sqlite3_wal_checkpoint_v2(c.Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(c.Handle(), 10000);
    return rc == SQLITE_OK;
}

SqliteStore::ReadLease SqliteStore::Reader() {
    const std::size_t start = std::hash<std::thread::id>{}(std::this_thread::get_id()) % readers_.size();
    for (std::size_t i = 0; i < readers_.size(); ++i) {
        ReadSlot& slot = *readers_[(start + i) % readers_.size()];
        std::unique_lock<std::mutex> lock(slot.Lock, std::try_to_lock);
        if (lock.owns_lock())
            return ReadLease(slot, file_, std::move(lock));
    }
    ReadSlot& slot = *readers_[start];
    return ReadLease(slot, file_, std::unique_lock<std::mutex>(slot.Lock));
}

void SqliteStore::Migrate() {
    std::lock_guard<std::mutex> lock(writerMutex_);
    SqliteConnection& c = *writer_;
    Transaction t(c);
    c.Exec(MigrationTableSql(SqlDialect::Sqlite));
    std::int64_t version;
    {
        Query q(c, CurrentVersionSql);
        q.Step();
        version = q.Int(0);
    }
    ApplyMigrations(
        SqlDialect::Sqlite, version, [&](const char* sql) { c.Exec(sql); },
        [&](int v) {
            Query q(c, RecordVersion);
            q.Bind(1, std::int64_t{v}).Run();
        });
    t.Commit();
    SyncLog();
}

void SqliteStore::CommitBatch(std::vector<std::shared_ptr<Pending>>& batch) {
    SqliteConnection& c = *writer_;
    try {
        Transaction t(c);
        for (auto& p : batch) {
            Query insert(c, InsertResult);
            insert.BindResult(p->Result);
            if (insert.Step()) {
                p->Out.Id = insert.Int(0);
                p->Out.New = true;
                insert.Run();
                continue;
            }
            Query find(c, FindResult);
            find.BindResult(p->Result);
            if (!find.Step())
                throw StoreError("a result was neither stored nor found");
            p->Out.Id = find.Int(0);
        }
        t.Commit();
    } catch (...) {
        for (auto& p : batch)
            p->Error = std::current_exception();
    }
}

void SqliteStore::SyncLog() {
    {
        std::lock_guard<std::mutex> lock(logFdMutex_);
        if (walFd_ < 0) {
            const std::string wal = file_.string() + "-wal";
            walFd_ = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
            if (walFd_ < 0)
                throw StoreError("cannot open the database's log");
        }
    }
    if (::fdatasync(walFd_) != 0)
        throw StoreError("cannot sync the database's log");
}

// The writer: takes every result waiting into one transaction, and hands
// them to the syncer while it commits the next ones.
void SqliteStore::WriteResults() {
    std::vector<std::shared_ptr<Pending>> batch;
    while (queue_.Take(batch)) {
        {
            std::lock_guard<std::mutex> lock(writerMutex_);
            CommitBatch(batch);
        }
        committed_.PushAll(batch);
    }
}

// The syncer: syncs the log for every result committed so far and wakes
// their callers; results committed meanwhile wait for the next sync, which
// begins as this one ends.
void SqliteStore::SyncResults() {
    std::vector<std::shared_ptr<Pending>> batch;
    while (committed_.Take(batch)) {
        bool failed = false;
        try {
            SyncLog();
        } catch (const StoreError&) {
            failed = true;
        }
        for (auto& p : batch) {
            p->SyncFailed = failed;
            p->Synced.store(true, std::memory_order_release);
        }
        batch.clear();
        synced_.Wake();
    }
}

StoredResult SqliteStore::Insert(const ScoreResult& result) {
    auto mine = std::make_shared<Pending>(result);
    queue_.Push(mine);
    synced_.WaitFor(mine->Synced);
    if (mine->Error)
        std::rethrow_exception(mine->Error);
    // Committed, so readers see it, but perhaps not kept past a crash.
    if (mine->SyncFailed)
        throw StoreOutcomeUnknown("cannot sync the database's log");
    try {
        auto reader = Reader();
        ReadTransaction snapshot(*reader);
        mine->Out.Place = PlaceOn(*reader, mine->Out.Id);
    } catch (const StoreError& e) {
        throw StorePlaceUnknown(e.what());
    }
    return mine->Out;
}

std::vector<TableRow> SqliteStore::Best(std::string_view genre, int count) {
    auto reader = Reader();
    ReadTransaction snapshot(*reader);
    ReadSlot& slot = reader.Slot();
    std::int64_t version;
    {
        Query q(*reader, DataVersion);
        q.Step();
        version = q.Int(0);
    }
    if (version != slot.CachedVersion) {
        slot.Cached.clear();
        slot.CachedVersion = version;
    }
    const auto key = std::make_pair(std::string(genre), count);
    if (const auto found = slot.Cached.find(key); found != slot.Cached.end())
        return found->second;
    Query q(*reader, genre.empty() ? BestOverall : BestOfGenre);
    q.Bind(1, std::int64_t{count});
    if (!genre.empty())
        q.Bind(2, genre);
    std::vector<TableRow> rows;
    while (q.Step())
        rows.push_back(q.Row(static_cast<std::int64_t>(rows.size()) + 1));
    slot.Cached.emplace(key, rows);
    return rows;
}

std::vector<TableRow> SqliteStore::Around(std::int64_t id, int before, int after) {
    auto reader = Reader();
    SqliteConnection& c = *reader;
    ReadTransaction snapshot(c);
    const std::int64_t place = PlaceOn(c, id);
    if (place == 0)
        return {};
    TableRow self;
    {
        Query q(c, RowById);
        q.Bind(1, id);
        if (!q.Step())
            return {};
        self = q.Row(place);
    }
    // Nearest first from each side: equal points, then the next points.
    auto collect = [&](const char* same, const char* other, int count) {
        std::vector<TableRow> rows;
        for (const char* sql : {same, other}) {
            if (static_cast<int>(rows.size()) >= count)
                break;
            Query q(c, sql);
            q.Bind(1, std::int64_t{self.Points})
                .Bind(2, id)
                .Bind(3, std::int64_t{count} - std::int64_t(rows.size()));
            while (q.Step())
                rows.push_back(q.Row(0));
        }
        return rows;
    };
    std::vector<TableRow> above = collect(AboveSamePoints, AboveMorePoints, before);
    std::vector<TableRow> below = collect(BelowSamePoints, BelowFewerPoints, after);
    std::vector<TableRow> rows;
    for (std::size_t i = above.size(); i-- > 0;) {
        above[i].Place = place - static_cast<std::int64_t>(i) - 1;
        rows.push_back(std::move(above[i]));
    }
    rows.push_back(std::move(self));
    for (std::size_t i = 0; i < below.size(); ++i) {
        below[i].Place = place + static_cast<std::int64_t>(i) + 1;
        rows.push_back(std::move(below[i]));
    }
    return rows;
}

std::int64_t SqliteStore::PlaceOf(std::int64_t id) {
    auto reader = Reader();
    ReadTransaction snapshot(*reader);
    return PlaceOn(*reader, id);
}

bool SqliteStore::Hide(std::int64_t id) {
    std::unique_lock<std::mutex> lock(writerMutex_);
    SqliteConnection& c = *writer_;
    Transaction t(c);
    bool exists;
    {
        Query q(c, ResultExists);
        q.Bind(1, id);
        exists = q.Step();
    }
    if (exists) {
        Query q(c, HideResult);
        q.Bind(1, id).Run();
    }
    t.Commit();
    lock.unlock();
    SyncLog();
    return exists;
}

void SqliteStore::Export(const std::function<void(const ExportedResult&)>& each) {
    auto reader = Reader();
    ReadTransaction snapshot(*reader);
    Query q(*reader, ExportAll);
    while (q.Step()) {
        ExportedResult e;
        e.Id = q.Int(0);
        e.Result = ScoreResult{q.Text(1),
                               q.Text(2),
                               q.Text(3),
                               static_cast<std::int32_t>(q.Int(4)),
                               static_cast<std::int32_t>(q.Int(5)),
                               q.Text(6),
                               q.Text(7),
                               q.Text(8),
                               q.Text(9)};
        e.Hidden = q.Int(10) != 0;
        e.Received = q.Text(11);
        each(e);
    }
}

} // namespace velmora
