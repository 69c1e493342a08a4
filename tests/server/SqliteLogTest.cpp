// The SQLite store's log under a steady stream of submissions and readers:
// it is copied into the database and written from its start again, so that
// it stays near its bound instead of growing with every result stored.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/SqliteStore.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::TempDir;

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
                const ScoreResult r{"W" + std::to_string(t),
                                    "Velmora_ABC",
                                    "05-03-2002",
                                    (n * 7919 + t * 104729) % 99999999,
                                    10,
                                    "nota_" + std::to_string(n),
                                    "w@example.org",
                                    "09:07",
                                    "Digimon"};
                const StoredResult s = store.Insert(r);
                ++stored;
                if (n % 4 == 0)
                    store.Around(s.Id, 2, 2);
            }
        });
    // The log reaches its working size (its bound and what comes in one
    // round of the copying thread) within a second, and then stays there.
    const std::filesystem::path wal = file.string() + "-wal";
    auto size = [&] {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(wal, error);
        return error ? 0 : bytes;
    };
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::uintmax_t working = size();
    const int storedThen = stored;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::uintmax_t last = size();
    stop = true;
    for (std::thread& t : threads)
        t.join();
    ASSERT_GT(stored - storedThen, storedThen) << "results kept coming";
    EXPECT_LT(last, 2 * working) << working << " bytes after a second (" << storedThen << " results), "
                                 << stored << " results";
    EXPECT_EQ(store.PlaceOf(store.Best("", 1).front().Id), 1);
}
