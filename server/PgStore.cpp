#include "server/PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <tuple>

#include "server/Migrations.h"
#include "server/PgChanges.h"
#include "server/PgConnection.h"
#include "server/PgWriter.h"

namespace velmora {

namespace {

// Held, for the migrating transaction, by the server that brings the schema
// up to date; a second server starting at once waits for it.
constexpr const char* LockMigrations = "SELECT pg_advisory_xact_lock(7308604897068083553)";

// 1 + the shown results with more points + those with equal points stored
// before, for the shown result r.
#define VELMORA_PLACE_OF_R                                                                                   \
    "1 + COALESCE((SELECT sum(c.n) FROM generate_series(0, 3) AS l (level) JOIN place_counts c"              \
    " ON c.level = l.level AND c.node > (r.points >> (8 * l.level))"                                         \
    " AND c.node <= ((r.points >> (8 * l.level)) | 255)), 0)::bigint"                                        \
    " + (SELECT count(*) FROM results o WHERE NOT o.hidden AND o.points = r.points AND o.id < r.id)"

constexpr const char* PlaceOfId =
    "SELECT " VELMORA_PLACE_OF_R " FROM results r WHERE r.id = $1 AND NOT r.hidden";

// The best rows.
constexpr const char* BestOverall = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE NOT hidden ORDER BY points DESC, id LIMIT $1)sql";

constexpr const char* BestOfGenre = R"sql(
SELECT id, name, points, genre, day, note FROM results
WHERE NOT hidden AND genre = $2 ORDER BY points DESC, id LIMIT $1)sql";

// The result $1 (side 0, with its place) and up to $2 shown results above
// it (side -1) and $3 below it (side 1), each side from the nearest. The
// bounds are single values (not a join), so each side is a short range of
// the index.
constexpr const char* AroundSides = R"sql(), above AS (
    SELECT * FROM (
        (SELECT id, name, points, genre, day, note FROM results
         WHERE NOT hidden AND points = (SELECT points FROM s) AND id < (SELECT id FROM s)
         ORDER BY points DESC, id DESC LIMIT $2)
        UNION ALL
        (SELECT id, name, points, genre, day, note FROM results
         WHERE NOT hidden AND points > (SELECT points FROM s) ORDER BY points ASC, id DESC LIMIT $2)
    ) a ORDER BY points ASC, id DESC LIMIT $2
), below AS (
    SELECT * FROM (
        (SELECT id, name, points, genre, day, note FROM results
         WHERE NOT hidden AND points = (SELECT points FROM s) AND id > (SELECT id FROM s)
         ORDER BY points DESC, id LIMIT $3)
        UNION ALL
        (SELECT id, name, points, genre, day, note FROM results
         WHERE NOT hidden AND points < (SELECT points FROM s) ORDER BY points DESC, id LIMIT $3)
    ) b ORDER BY points DESC, id LIMIT $3
)
)sql";

constexpr const char* AroundRows = R"sql(
SELECT -1, id, name, points, genre, day, note, 0 FROM above
UNION ALL
SELECT 0, r.id, r.name, r.points, r.genre, r.day, r.note, s.place FROM results r JOIN s ON r.id = s.id
UNION ALL
SELECT 1, id, name, points, genre, day, note, 0 FROM below)sql";

const std::string AroundId = std::string(R"sql(
WITH s AS (
    SELECT r.id, r.points, )sql" VELMORA_PLACE_OF_R R"sql( AS place
    FROM results r WHERE r.id = $1 AND NOT r.hidden
)sql") + AroundSides + AroundRows;

// The same, the place of $1 known already ($4).
const std::string AroundAt = std::string(R"sql(
WITH s AS (SELECT id, points, $4::bigint AS place FROM results WHERE id = $1 AND NOT hidden
)sql") + AroundSides + AroundRows;

constexpr const char* HideResult = R"sql(
WITH hidden AS (UPDATE results SET hidden = true WHERE id = $1 AND NOT hidden RETURNING id)
SELECT EXISTS (SELECT 1 FROM results WHERE id = $1))sql";

constexpr const char* ExportAll = R"sql(
SELECT id, name, program, day, points, seconds, note, email, time_of_day, genre, hidden,
       to_char(received AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')
FROM results ORDER BY id)sql";

#undef VELMORA_PLACE_OF_R

using Clock = PgClock;
constexpr auto AnswerPatience = PgAnswerPatience;
constexpr const char* NoAnswer = PgNoAnswer;
// The columns id, name, points, genre, day, note from first.
TableRow Row(const PGresult* r, int row, int first, std::int64_t place) {
    return TableRow{PgInt(r, row, first),      place,
                    PgText(r, row, first + 1), static_cast<std::int32_t>(PgInt(r, row, first + 2)),
                    PgText(r, row, first + 3), PgText(r, row, first + 4),
                    PgText(r, row, first + 5)};
}

// The place the last Insert on this thread told, so that the rows around
// that result asked for next are placed from the same count.
struct LastPlace {
    const void* Store = nullptr;
    std::int64_t Id = 0;
    std::int64_t Place = 0;
    std::chrono::steady_clock::time_point At;
};
thread_local LastPlace lastPlace;

} // namespace

// A pooled connection held for one call; given back unless it broke.
class PgStore::Lease {
public:
    Lease(PgStore& store, std::unique_ptr<PgConnection> c) : store_(store), c_(std::move(c)) {}
    Lease(Lease&& other) noexcept = default;
    ~Lease() {
        if (c_)
            store_.GiveBack(std::move(c_));
    }
    PgConnection& operator*() { return *c_; }

private:
    PgStore& store_;
    std::unique_ptr<PgConnection> c_;
};

bool IsPgConnectionString(const std::string& target) {
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0)
        return true;
    if (target.find('=') == std::string::npos)
        return false;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(target.c_str(), &error);
    PQfreemem(error);
    PQconninfoFree(options);
    return options != nullptr;
}

PgStore::PgStore(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (!options) {
        // libpq's message may quote the string, password and all.
        PQfreemem(error);
        throw StoreError("the database connection string is not valid");
    }
    bool password = false;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const std::string keyword = o->keyword;
        if (keyword == "password" && *o->val)
            password = true;
        keywords_.push_back(o->keyword); // static strings of libpq
        values_.emplace_back(o->val);
    }
    PQconninfoFree(options);
    if (password)
        throw StoreError("the database connection string holds a password: give it in PGPASSWORD or a "
                         "password file (PGPASSFILE or ~/.pgpass) instead, where no command line or log "
                         "shows it");
    // Unless the string says otherwise: a peer gone without a word (over
    // TCP) is told within seconds, not after the system's TCP timeout
    // (waits are bounded here anyway), and the sessions are named.
    for (const auto& [keyword, value] : {std::pair<const char*, const char*>{"keepalives", "1"},
                                         {"keepalives_idle", "5"},
                                         {"keepalives_interval", "2"},
                                         {"keepalives_count", "2"},
                                         {"tcp_user_timeout", "5000"},
                                         {"application_name", "velmora-scores"}}) {
        if (std::find_if(keywords_.begin(), keywords_.end(),
                         [&](const char* k) { return std::string_view(k) == keyword; }) == keywords_.end()) {
            keywords_.push_back(keyword);
            values_.emplace_back(value);
        }
    }
    Connection(); // a wrong string or an unreachable database is told now
    changes_ = std::make_unique<PgChanges>(keywords_, values_);
    writer_ = std::make_unique<PgWriter>(keywords_, values_, *changes_);
}

PgStore::~PgStore() {
    writer_.reset(); // before the count of changes it tells
    changes_.reset();
}

PgStore::Lease PgStore::Connection(bool fresh) {
    const Clock::time_point deadline = Clock::now() + AnswerPatience;
    std::unique_lock<std::mutex> lock(poolMutex_);
    if (!poolFree_.wait_until(lock, deadline, [&] { return !idle_.empty() || open_ < MaxConnections; }))
        throw PgError("database: every connection busy", NoAnswer);
    if (!idle_.empty() && !fresh) {
        std::unique_ptr<PgConnection> c = std::move(idle_.back());
        idle_.pop_back();
        c->WaitUntil(deadline);
        return Lease(*this, std::move(c));
    }
    if (open_ >= MaxConnections) {
        // A fresh one in place of an idle one.
        idle_.pop_back();
        --open_;
    }
    ++open_;
    lock.unlock();
    try {
        auto c = std::make_unique<PgConnection>(keywords_, values_, deadline);
        c->WaitUntil(deadline);
        return Lease(*this, std::move(c));
    } catch (...) {
        lock.lock();
        --open_;
        poolFree_.notify_one();
        throw;
    }
}

void PgStore::GiveBack(std::unique_ptr<PgConnection> c) {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (c->Broken()) {
        // The database went away: the idle ones are as dead as this one.
        open_ -= static_cast<int>(idle_.size()) + 1;
        idle_.clear();
        c.reset();
        poolFree_.notify_all();
        return;
    }
    idle_.push_back(std::move(c));
    poolFree_.notify_one();
}

template <typename Work> auto PgStore::WithConnection(Work&& work) {
    for (int attempt = 0;; ++attempt) {
        Lease lease = Connection(attempt > 0);
        try {
            return work(*lease);
        } catch (const PgError& e) {
            // A connection the database dropped (it restarted, or ended the
            // session) is made anew and the call run once more; reads are
            // safe to repeat. One that did not answer in time is not waited
            // for twice.
            if (attempt == 0 && e.State != NoAnswer && (*lease).Broken())
                continue;
            throw;
        }
    }
}

void PgStore::Migrate() {
    Lease lease = Connection();
    PgConnection& c = *lease;
    c.WaitUntil(Clock::time_point::max()); // a step may take long on a big table
    c.Exec("BEGIN");
    try {
        c.Exec(LockMigrations);
        c.Exec(MigrationTableSql(SqlDialect::Postgres));
        const std::int64_t current = PgInt(c.Exec(CurrentVersionSql).get(), 0, 0);
        ApplyMigrations(
            SqlDialect::Postgres, current, [&](const char* sql) { c.Exec(sql); },
            [&](int version) {
                c.Run("INSERT INTO schema_migrations (version) VALUES ($1)", {std::to_string(version)});
            });
        c.Exec("COMMIT");
    } catch (...) {
        if (!c.Broken()) {
            try {
                c.Exec("ROLLBACK");
            } catch (const StoreError&) {
            }
        }
        throw;
    }
}

StoredResult PgStore::Insert(const ScoreResult& result) {
    StoredResult out = writer_->Write(result);
    try {
        out.Place = PlaceOf(out.Id);
    } catch (const StoreError& e) {
        throw StorePlaceUnknown(e.what());
    }
    lastPlace = LastPlace{this, out.Id, out.Place, std::chrono::steady_clock::now()};
    return out;
}

std::optional<std::uint64_t> PgStore::Version() {
    return changes_->Count();
}

std::vector<TableRow> PgStore::Best(std::string_view genre, int count) {
    const std::pair<std::string, int> key(genre, count);
    // Rows read since no change was told are still the rows.
    const std::optional<std::uint64_t> changes = changes_->Count();
    if (changes) {
        std::lock_guard<std::mutex> lock(bestMutex_);
        const auto kept = best_.find(key);
        if (kept != best_.end() && kept->second.Changes == changes)
            return kept->second.Rows;
    }
    return WithConnection([&](PgConnection& c) {
        PgResult r = genre.empty() ? c.Run(BestOverall, {std::to_string(count)})
                                   : c.Run(BestOfGenre, {std::to_string(count), std::string(genre)});
        std::vector<TableRow> rows;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            rows.push_back(Row(r.get(), i, 0, static_cast<std::int64_t>(rows.size()) + 1));
        // Kept as of the count read before the query: a change told since
        // makes the next call read again.
        std::lock_guard<std::mutex> lock(bestMutex_);
        KeptRows& kept = best_[key];
        kept.Changes = changes;
        kept.Rows = rows;
        return rows;
    });
}

std::vector<TableRow> PgStore::Around(std::int64_t id, int before, int after) {
    return WithConnection([&](PgConnection& c) {
        const bool known = lastPlace.Store == this && lastPlace.Id == id && lastPlace.Place > 0 &&
                           std::chrono::steady_clock::now() - lastPlace.At < std::chrono::seconds(1);
        PgResult r = known ? c.Run(AroundAt.c_str(), {std::to_string(id), std::to_string(before),
                                                      std::to_string(after), std::to_string(lastPlace.Place)})
                           : c.Run(AroundId.c_str(),
                                   {std::to_string(id), std::to_string(before), std::to_string(after)});
        std::vector<TableRow> above, below, self;
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const std::int64_t side = PgInt(r.get(), i, 0);
            (side < 0 ? above : side > 0 ? below : self).push_back(Row(r.get(), i, 1, PgInt(r.get(), i, 7)));
        }
        std::vector<TableRow> rows;
        if (self.empty())
            return rows;
        const std::int64_t place = self[0].Place;
        // Each side nearest first: above by points rising, below falling.
        std::sort(above.begin(), above.end(), [](const TableRow& a, const TableRow& b) {
            return std::tie(a.Points, b.Id) < std::tie(b.Points, a.Id);
        });
        std::sort(below.begin(), below.end(), [](const TableRow& a, const TableRow& b) {
            return std::tie(b.Points, a.Id) < std::tie(a.Points, b.Id);
        });
        for (std::size_t i = above.size(); i-- > 0;) {
            above[i].Place = place - static_cast<std::int64_t>(i) - 1;
            rows.push_back(std::move(above[i]));
        }
        rows.push_back(std::move(self[0]));
        for (std::size_t i = 0; i < below.size(); ++i) {
            below[i].Place = place + static_cast<std::int64_t>(i) + 1;
            rows.push_back(std::move(below[i]));
        }
        return rows;
    });
}

std::int64_t PgStore::PlaceOf(std::int64_t id) {
    return WithConnection([&](PgConnection& c) {
        PgResult r = c.Run(PlaceOfId, {std::to_string(id)});
        return PQntuples(r.get()) ? PgInt(r.get(), 0, 0) : std::int64_t{0};
    });
}

bool PgStore::Hide(std::int64_t id) {
    return WithConnection([&](PgConnection& c) {
        PgResult r = c.Run(HideResult, {std::to_string(id)});
        // Notices come in the order of the commits: one sent after the
        // hiding, heard back, follows the hiding's own.
        changes_->Committed(changes_->Tell(c));
        return PgText(r.get(), 0, 0) == "t";
    });
}

void PgStore::Export(const std::function<void(const ExportedResult&)>& each) {
    Lease lease = Connection();
    PgConnection& c = *lease;
    c.WaitUntil(Clock::time_point::max());
    c.Stream(ExportAll);
    // Whatever each throws, the connection is left with no rows unread.
    struct Drain {
        PgConnection& C;
        ~Drain() {
            try {
                while (C.Next()) {
                }
            } catch (const StoreError&) {
            }
        }
    } drain{c};
    while (PgResult r = c.Next()) {
        ExportedResult e;
        e.Id = PgInt(r.get(), 0, 0);
        e.Result = ScoreResult{PgText(r.get(), 0, 1),
                               PgText(r.get(), 0, 2),
                               PgText(r.get(), 0, 3),
                               static_cast<std::int32_t>(PgInt(r.get(), 0, 4)),
                               static_cast<std::int32_t>(PgInt(r.get(), 0, 5)),
                               PgText(r.get(), 0, 6),
                               PgText(r.get(), 0, 7),
                               PgText(r.get(), 0, 8),
                               PgText(r.get(), 0, 9)};
        e.Hidden = PgText(r.get(), 0, 10) == "t";
        e.Received = PgText(r.get(), 0, 11);
        each(e);
    }
}

} // namespace velmora
