#include "server/PgWriter.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <tuple>

#include "server/PgChanges.h"
#include "server/PgConnection.h"

namespace velmora {

namespace {

// Stores the new ones among a batch of results (the arrays hold the batch's
// nine values, one element per result), in the batch's order, and gives the
// position in the batch and id of each stored one. One statement: one
// commit, and one update of the counts.
constexpr const char* InsertBatch = R"sql(
WITH input AS (
    SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::integer[], $5::integer[],
                         $6::text[], $7::text[], $8::text[], $9::text[]) WITH ORDINALITY
        AS i (name, program, day, points, seconds, note, email, time_of_day, genre, ord)
), stored AS (
    INSERT INTO results (name, program, day, points, seconds, note, email, time_of_day, genre)
    SELECT name, program, day, points, seconds, note, email, time_of_day, genre FROM input ORDER BY ord
    ON CONFLICT DO NOTHING
    RETURNING id, name, program, day, points, seconds, note, email, time_of_day, genre
)
SELECT input.ord, stored.id
FROM input JOIN stored USING (name, program, day, points, seconds, note, email, time_of_day, genre))sql";

// The ids of results stored before, by the same arrays.
constexpr const char* FindBatch = R"sql(
SELECT i.ord, r.id
FROM unnest($1::text[], $2::text[], $3::text[], $4::integer[], $5::integer[],
            $6::text[], $7::text[], $8::text[], $9::text[]) WITH ORDINALITY
    AS i (name, program, day, points, seconds, note, email, time_of_day, genre, ord)
CROSS JOIN LATERAL (
    SELECT id FROM results r
    WHERE r.name = i.name AND r.program = i.program AND r.day = i.day AND r.points = i.points
      AND r.seconds = i.seconds AND r.note = i.note AND r.email = i.email
      AND r.time_of_day = i.time_of_day AND r.genre = i.genre
) r)sql";

// The next shard of the place counts for this session's writes.
constexpr const char* TakeShard =
    "SELECT set_config('velmora.shard', (nextval('place_shards') % 8)::text, false)";

constexpr const char* DeadlockDetected = "40P01";

// A submission's whole wait, from its arrival to its commit.
constexpr auto InsertPatience = std::chrono::milliseconds(1500);

// An array value in PostgreSQL's text form: each element in double quotes,
// with backslash and double quote escaped. Bound as a value, never part of
// the statement.
class ArrayText {
public:
    void Add(std::string_view element) {
        out_ += out_.empty() ? "{\"" : ",\"";
        for (char c : element) {
            if (c == '"' || c == '\\')
                out_ += '\\';
            out_ += c;
        }
        out_ += '"';
    }
    void Add(std::int32_t number) {
        out_ += out_.empty() ? "{" : ",";
        out_ += std::to_string(number);
    }
    std::string Done() const { return out_.empty() ? "{}" : out_ + "}"; }

private:
    std::string out_;
};

// The nine arrays of a batch, as InsertBatch and FindBatch bind them.
std::vector<std::string> BatchArrays(const std::vector<const ScoreResult*>& results) {
    ArrayText a[9];
    for (const ScoreResult* r : results) {
        a[0].Add(r->Name);
        a[1].Add(r->Program);
        a[2].Add(r->Date);
        a[3].Add(r->Points);
        a[4].Add(r->Seconds);
        a[5].Add(r->Note);
        a[6].Add(r->Email);
        a[7].Add(r->Time);
        a[8].Add(r->Genre);
    }
    std::vector<std::string> arrays;
    for (const ArrayText& t : a)
        arrays.push_back(t.Done());
    return arrays;
}

auto Key(const ScoreResult& r) {
    return std::tie(r.Name, r.Program, r.Date, r.Points, r.Seconds, r.Note, r.Email, r.Time, r.Genre);
}

} // namespace

// A result on its way: queued for a writer, which marks it done. Shared, so
// that no writer touches a result whose caller is gone.
struct PgWriter::Pending {
    explicit Pending(const ScoreResult& result)
        : Result(&result), Deadline(PgClock::now() + InsertPatience) {}
    const ScoreResult* Result;
    PgClock::time_point Deadline; // when its caller stops waiting
    StoredResult Out;
    std::exception_ptr Error;
    std::atomic<bool> Done{false};
};

PgWriter::PgWriter(const std::vector<const char*>& keywords, const std::vector<std::string>& values,
                   PgChanges& changes)
    : keywords_(keywords), values_(values), changes_(changes) {
    for (int i = 0; i < Writers; ++i)
        writers_.emplace_back([this] { WriteResults(); });
}

PgWriter::~PgWriter() {
    queue_.Stop();
    for (std::thread& t : writers_)
        t.join();
}

void PgWriter::CommitBatch(std::vector<std::shared_ptr<Pending>>& batch,
                           std::unique_ptr<PgConnection>& writer) {
    // The batch waits no longer than its most hurried caller.
    PgClock::time_point deadline = PgClock::time_point::max();
    for (auto& p : batch)
        deadline = std::min(deadline, p->Deadline);
    // Each distinct result once, in one order for every server, so that two
    // batches holding the same results never wait for each other in a circle.
    std::vector<const ScoreResult*> distinct;
    for (auto& p : batch)
        distinct.push_back(p->Result);
    std::sort(distinct.begin(), distinct.end(),
              [](const ScoreResult* a, const ScoreResult* b) { return Key(*a) < Key(*b); });
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const ScoreResult* a, const ScoreResult* b) { return Key(*a) == Key(*b); }),
                   distinct.end());
    std::vector<std::int64_t> ids(distinct.size(), 0);
    std::vector<bool> stored(distinct.size(), false);
    // Once a COMMIT has gone out and its answer been lost, the batch may
    // be stored.
    bool maybeStored = false;
    std::uint64_t told = 0;
    try {
        for (int attempt = 0;; ++attempt) {
            if (PgClock::now() >= deadline)
                throw PgError("database: no answer in time", PgNoAnswer);
            bool committing = false;
            try {
                // The writer's own connection, so that no wait for the pool
                // (busy with reads) holds up the commit everyone waits for.
                if (!writer || writer->Broken()) {
                    writer.reset();
                    auto fresh = std::make_unique<PgConnection>(keywords_, values_, deadline);
                    fresh->WaitUntil(deadline);
                    // A shard of the counts of its own, apart from the other
                    // writers, of this server and of the others.
                    fresh->Exec(TakeShard);
                    writer = std::move(fresh);
                }
                PgConnection& c = *writer;
                c.WaitUntil(deadline);
                std::fill(ids.begin(), ids.end(), 0);
                std::fill(stored.begin(), stored.end(), false);
                // In a transaction of its own, so that a batch cut off before
                // its COMMIT has stored nothing.
                c.Exec("BEGIN");
                PgResult inserted = c.Run(InsertBatch, BatchArrays(distinct));
                for (int i = 0; i < PQntuples(inserted.get()); ++i) {
                    const auto at = static_cast<std::size_t>(PgInt(inserted.get(), i, 0) - 1);
                    ids.at(at) = PgInt(inserted.get(), i, 1);
                    stored[at] = true;
                }
                std::vector<const ScoreResult*> before;
                std::vector<std::size_t> where;
                for (std::size_t i = 0; i < distinct.size(); ++i) {
                    if (!ids[i]) {
                        before.push_back(distinct[i]);
                        where.push_back(i);
                    }
                }
                if (!before.empty()) {
                    PgResult found = c.Run(FindBatch, BatchArrays(before));
                    for (int i = 0; i < PQntuples(found.get()); ++i)
                        ids[where.at(static_cast<std::size_t>(PgInt(found.get(), i, 0) - 1))] =
                            PgInt(found.get(), i, 1);
                }
                // The commit is told with a mark of this server's own, so
                // that it is answered only once the notices have gone out.
                told = changes_.Tell(c);
                committing = true;
                c.Exec("COMMIT");
                break;
            } catch (const PgError& e) {
                const bool broken = !writer || writer->Broken();
                // A COMMIT answered, even with an error, has told its
                // outcome: only one cut off unanswered may have stored.
                maybeStored = maybeStored || (committing && broken);
                if (!broken) {
                    try {
                        writer->Exec("ROLLBACK");
                    } catch (const StoreError&) {
                    }
                }
                // A deadlock the database broke, or a connection that was
                // dropped since its last use: the batch again. Storing is
                // idempotent, so a batch whose commit was lost with the
                // connection is found stored the second time.
                const bool dropped = e.State != PgNoAnswer && broken && attempt == 0;
                if ((e.State == DeadlockDetected && attempt < 5) || dropped)
                    continue;
                throw;
            }
        }
        if (std::find(ids.begin(), ids.end(), 0) != ids.end())
            throw StoreError("a result was neither stored nor found");
        for (auto& p : batch) {
            const auto at =
                static_cast<std::size_t>(std::lower_bound(distinct.begin(), distinct.end(), p->Result,
                                                          [](const ScoreResult* a, const ScoreResult* b) {
                                                              return Key(*a) < Key(*b);
                                                          }) -
                                         distinct.begin());
            p->Out.Id = ids[at];
            // Of equal results in one batch, the first is the new one.
            p->Out.New = stored[at];
            stored[at] = false;
        }
        // This server's pages show the commit at once; every listening
        // server has been signalled once this one has heard its notice
        // (briefly waited for: it only narrows the moment the others lag).
        changes_.Committed(told);
    } catch (const StoreError& e) {
        const std::exception_ptr error =
            maybeStored ? std::make_exception_ptr(StoreOutcomeUnknown(e.what())) : std::current_exception();
        for (auto& p : batch)
            p->Error = error;
    } catch (...) {
        for (auto& p : batch)
            p->Error = std::current_exception();
    }
}

// A writer: takes every result waiting into one statement on its own
// connection. While one waits for its commit to reach the disk, another
// takes the results that came meanwhile.
void PgWriter::WriteResults() {
    std::unique_ptr<PgConnection> connection;
    std::vector<std::shared_ptr<Pending>> batch;
    while (queue_.Take(batch)) {
        CommitBatch(batch, connection);
        // A caller may go on, and its result be gone, once it sees its own
        // done.
        for (auto& p : batch)
            p->Done.store(true, std::memory_order_release);
        batch.clear();
        written_.Wake();
    }
}

StoredResult PgWriter::Write(const ScoreResult& result) {
    auto pending = std::make_shared<Pending>(result);
    queue_.Push(pending);
    written_.WaitFor(pending->Done);
    if (pending->Error)
        std::rethrow_exception(pending->Error);
    return pending->Out;
}

} // namespace velmora
