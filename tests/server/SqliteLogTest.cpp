// The SQLite store's log under a steady stream of submissions and readers:
// it is copied into the database and written from its start again, so that
// it stays near its bound instead of growing with every result stored, and
// no reader holds the writing up while it does.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/SqliteStore.h"
#include "support/CoreDoubles.h"
#include "support/SampleSubmission.h"

using namespace velmora;
using velmora::testing::SampleResult;
using velmora::testing::TempDir;

namespace {

// The sample, each n a result of its own (by its note).
ScoreResult Result(int n, std::int32_t points) {
    ScoreResult r = SampleResult("W" + std::to_string(n % 8), points, "Digimon");
    r.Note = "nota_" + std::to_string(n);
    return r;
}

} // namespace

TEST(SqliteLog, StaysNearItsBoundWhileResultsKeepComing) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "log.db";
    constexpr int Frames = 256; // 1 MiB of pages
    SqliteStore store(file, Frames);
    store.Migrate();
    std::atomic<bool> stop{false};
    std::atomic<int> stored{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; !stop; ++n) {
                const ScoreResult r = Result(t * 1000000 + n, (n * 7919 + t * 104729) % 99999999);
                const StoredResult s = store.Insert(r);
                ++stored;
                if (n % 4 == 0)
                    store.Around(s.Id, 2, 2);
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop = true;
    for (std::thread& t : threads)
        t.join();
    // Every result adds about 20 KB to a log that is never written from its
    // start again; this one holds its bound, what came in one round of the
    // copying thread on top of it, and so far less than a page a result.
    std::error_code error;
    const std::uintmax_t log = std::filesystem::file_size(file.string() + "-wal", error);
    ASSERT_FALSE(error);
    ASSERT_GT(stored, 500) << "too few results to tell";
    EXPECT_LT(log, 2u * Frames * 4096 + static_cast<std::uintmax_t>(stored) * 4096) << stored << " results";
    EXPECT_EQ(store.PlaceOf(store.Best("", 1).front().Id), 1);
}

// A long read (the maker's export, another process) holds an old state of
// the table while the log is past its bound: submissions are still answered
// at once, and the log is written from its start once the read is over.
TEST(SqliteLog, ALongReadHoldsNoSubmissionUp) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "log.db";
    SqliteStore store(file, 64);
    store.Migrate();
    store.Insert(Result(0, 1));
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM results", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::atomic<std::int64_t> slowest{0};
    std::vector<std::thread> threads;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int n = 1; std::chrono::steady_clock::now() < end; ++n) {
                const auto start = std::chrono::steady_clock::now();
                store.Insert(Result(t * 1000000 + n, n));
                const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count();
                std::int64_t seen = slowest;
                while (ms > seen && !slowest.compare_exchange_weak(seen, ms)) {
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_LT(slowest.load(), 1000) << "ms for the slowest submission";
}
