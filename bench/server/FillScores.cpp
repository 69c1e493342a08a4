// Builds a world table database of many results for the benchmark, fast:
// the schema through the store itself, then one transaction of prepared
// inserts. With --count, prints how many results a database holds.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/SubmissionQuery.h"
#include "server/Migrations.h"
#include "server/SqliteStore.h"

namespace {

// SQLite reports success as OK from exec and prepare, but as ROW or DONE from a step; accepting
// all three lets one helper serve every call. Anything else ends the program with the database's
// own message.
void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "fill: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_scores_fill DB COUNT | velmora_scores_fill DB --count\n");
        return 2;
    }
    const std::string file = argv[1];
    // Counting leaves the schema as it is. The store lives in this block alone, so it is gone
    // before the plain connection below opens the same file.
    if (std::string(argv[2]) != "--count") {
        velmora::SqliteStore store(file);
        store.Migrate();
    }
    sqlite3* db = nullptr;
    Check(sqlite3_open(file.c_str(), &db), db, "open");
    if (std::string(argv[2]) == "--count") {
        sqlite3_stmt* count = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM results", -1, &count, nullptr), db, "prepare");
        Check(sqlite3_step(count), db, "count");
        std::printf("%lld\n", static_cast<long long>(sqlite3_column_int64(count, 0)));
        sqlite3_finalize(count);
        sqlite3_close(db);
        return 0;
    }
    const long total = std::strtol(argv[2], nullptr, 10);
    const auto start = std::chrono::steady_clock::now();
    // No journal while building; the indexes and triggers of the results
    // are set aside and made again at the end, and the counts behind the
    // places computed in one pass, which is far quicker than keeping them
    // up to date row by row.
    Check(sqlite3_exec(db,
                       "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -1048576; "
                       "PRAGMA threads = 8; BEGIN",
                       nullptr, nullptr, nullptr),
          db, "begin");
    // The first string is the type and name together, such as "index by_points", so that "DROP "
    // in front makes a whole statement; the second is the SQL that makes it again.
    std::vector<std::pair<std::string, std::string>> setAside; // name, SQL
    {
        // Indexes that SQLite makes itself for unique and primary keys have no SQL and cannot be
        // dropped, so they are passed over and stay in force during the inserts. The column texts
        // last only until the next step, hence the copies.
        sqlite3_stmt* q = nullptr;
        Check(sqlite3_prepare_v2(db,
                                 "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'results' "
                                 "AND type IN ('index', 'trigger') AND sql IS NOT NULL",
                                 -1, &q, nullptr),
              db, "schema");
        while (sqlite3_step(q) == SQLITE_ROW)
            setAside.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) +
                                      " " + reinterpret_cast<const char*>(sqlite3_column_text(q, 1)),
                                  reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
        sqlite3_finalize(q);
    }
    // Dropped after the query is finished, because the schema should not change under a statement
    // still reading it.
    for (const auto& [name, sql] : setAside)
        Check(sqlite3_exec(db, ("DROP " + name).c_str(), nullptr, nullptr, nullptr), db, "drop");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(
              db,
              "INSERT INTO results (name, program, day, points, seconds, note, email, time_of_day, "
              "genre) VALUES (?1, 'Velmora_ABC', ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
              -1, &insert, nullptr),
          db, "prepare");
    // The seed is fixed, so that the same build given the same count makes the same rows and
    // benchmark runs can be compared.
    std::mt19937_64 random(2026);
    // Points spread over orders of magnitude, as real games are: many low
    // scores with ties, few high ones.
    std::uniform_real_distribution<double> magnitude(std::log(10.0), std::log(5.0e6));
    // Every score is kept in memory as well, for the counting pass at the end.
    std::vector<std::int64_t> all;
    all.reserve(static_cast<std::size_t>(total));
    char text[64];
    for (long i = 0; i < total; ++i) {
        // Names in the order of the unique key, so that it grows at its end.
        std::snprintf(text, sizeof text, "G%07ld", i);
        // The buffer is written again for the next column, so SQLite must take its own copy now,
        // which SQLITE_TRANSIENT asks for. The seven digits padded with zeros keep text order
        // equal to number order for up to ten million rows.
        sqlite3_bind_text(insert, 1, text, -1, SQLITE_TRANSIENT);
        // Days stop at 28, so that the date exists in any month; years run from 2000 to 2024.
        std::snprintf(text, sizeof text, "%02d-%02d-20%02d", static_cast<int>(random() % 28 + 1),
                      static_cast<int>(random() % 12 + 1), static_cast<int>(random() % 25));
        sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT);
        // The draw is even over the logarithm, so the middle one gives the square root of 10 times
        // 5,000,000: about half of the scores lie below 7,071. Cutting off the fraction makes ties
        // common among the low ones.
        const auto points = static_cast<std::int64_t>(std::exp(magnitude(random)));
        sqlite3_bind_int64(insert, 3, points);
        all.push_back(points);
        sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(random() % 3600));
        // One result in three has an empty note. Both texts are literals that outlive the
        // statement, so no copy is needed.
        sqlite3_bind_text(insert, 5, i % 3 ? "Sono_il_migliore" : "", -1, SQLITE_STATIC);
        std::snprintf(text, sizeof text, "g%ld@example.org", i);
        sqlite3_bind_text(insert, 6, text, -1, SQLITE_TRANSIENT);
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(random() % 24),
                      static_cast<int>(random() % 60));
        sqlite3_bind_text(insert, 7, text, -1, SQLITE_TRANSIENT);
        // A string_view need not end in a zero byte, so its length is passed along.
        const std::string_view genre = velmora::GenreNameList[static_cast<std::size_t>(random() % 6)];
        sqlite3_bind_text(insert, 8, genre.data(), static_cast<int>(genre.size()), SQLITE_STATIC);
        Check(sqlite3_step(insert), db, "insert");
        // A statement that has been stepped must be reset before values can be bound to it again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    std::fprintf(stderr, "fill: rows in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Each index is now built in one go over the finished rows. The triggers come back too, after
    // the inserts, so they did not run for any of these rows.
    for (const auto& [name, sql] : setAside)
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "index");
    std::fprintf(stderr, "fill: indexes in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The counts are made anew from the scores added in this run alone, so the fill has to start
    // from a database without results.
    Check(sqlite3_exec(db, "DELETE FROM place_counts", nullptr, nullptr, nullptr), db, "counts");
    sqlite3_stmt* count = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO place_counts (level, node, n) VALUES (?1, ?2, ?3)", -1, &count,
                             nullptr),
          db, "prepare");
    // Shifting right never changes the order of sorted numbers, so scores that share a node lie
    // side by side at every level, and one sort serves them all.
    std::sort(all.begin(), all.end());
    // Each level groups the scores more coarsely than the one before. If PlaceBits were 4, the
    // scores 3, 17, 18 and 40 would have four nodes at level 0, and at level 1 node 0 with one
    // score, node 1 with two and node 2 with one.
    for (int level = 0; level < velmora::PlaceLevels; ++level)
        for (std::size_t i = 0; i < all.size();) {
            const std::int64_t node = all[i] >> (velmora::PlaceBits * level);
            // j runs to the first score of another node, so j - i is the count. Nodes without
            // scores get no row.
            std::size_t j = i;
            while (j < all.size() && all[j] >> (velmora::PlaceBits * level) == node)
                ++j;
            sqlite3_bind_int(count, 1, level);
            sqlite3_bind_int64(count, 2, node);
            sqlite3_bind_int64(count, 3, static_cast<std::int64_t>(j - i));
            Check(sqlite3_step(count), db, "counts");
            sqlite3_reset(count);
            i = j;
        }
    sqlite3_finalize(count);
    // The journal mode cannot move to WAL inside a transaction, so the commit comes first. WAL is
    // stored in the file and holds for whoever opens it next.
    Check(sqlite3_exec(db, "COMMIT; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    std::fprintf(stderr, "fill: %ld results in %.1f s\n", total,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
