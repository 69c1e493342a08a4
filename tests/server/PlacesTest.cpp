// The SQLite store's places against a plain sort of the same results: many
// ties, points across the whole range, hidden results, and submissions from
// several threads at once (committed together).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "server/SqliteStore.h"
#include "support/CoreDoubles.h"
#include "support/SampleSubmission.h"

using namespace velmora;
using velmora::testing::SampleResult;
using velmora::testing::TempDir;

namespace {

ScoreResult Result(int n, std::int32_t points) {
    return SampleResult("P" + std::to_string(n), points, n % 2 ? "Digimon" : "Dragon Ball");
}

} // namespace

TEST(SqlitePlaces, MatchTheSortedTableWithTiesHiddenAndConcurrentWrites) {
    TempDir dir;
    SqliteStore store(dir.Path() / "places.db");
    store.Migrate();
    store.Migrate(); // a second start changes nothing

    // Points from a few narrow bands (many ties) and from the whole range.
    std::mt19937 random(7);
    std::vector<std::int32_t> points(600);
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = i % 3 == 0 ? static_cast<std::int32_t>(random() % 99999999 + 1)
                               : static_cast<std::int32_t>((random() % 4) * 65536 + random() % 3);
    points[0] = 0;
    points[1] = 99999999;

    std::vector<std::int64_t> ids(points.size());
    std::vector<std::thread> writers;
    for (int t = 0; t < 6; ++t)
        writers.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < points.size(); i += 6) {
                const StoredResult first = store.Insert(Result(static_cast<int>(i), points[i]));
                const StoredResult again = store.Insert(Result(static_cast<int>(i), points[i]));
                EXPECT_TRUE(first.New);
                EXPECT_FALSE(again.New);
                EXPECT_EQ(again.Id, first.Id);
                ids[i] = first.Id;
            }
        });
    for (std::thread& w : writers)
        w.join();

    std::vector<bool> hidden(points.size());
    for (std::size_t i = 5; i < points.size(); i += 37) {
        EXPECT_TRUE(store.Hide(ids[i]));
        hidden[i] = true;
    }
    EXPECT_FALSE(store.Hide(1000000));

    // The model: shown results by points, then by id (the order stored).
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!hidden[i])
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return points[a] != points[b] ? points[a] > points[b] : ids[a] < ids[b];
    });

    const std::vector<TableRow> best = store.Best("", 100000);
    ASSERT_EQ(best.size(), order.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
        ASSERT_EQ(best[p].Id, ids[order[p]]) << "place " << p + 1;
        ASSERT_EQ(best[p].Place, static_cast<std::int64_t>(p + 1));
        ASSERT_EQ(store.PlaceOf(ids[order[p]]), static_cast<std::int64_t>(p + 1))
            << "points " << points[order[p]];
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        if (hidden[i]) {
            EXPECT_EQ(store.PlaceOf(ids[i]), 0);
            EXPECT_TRUE(store.Around(ids[i], 2, 2).empty());
            EXPECT_EQ(store.Insert(Result(static_cast<int>(i), points[i])).Place, 0)
                << "a reload stays hidden";
        }

    // Around: the neighbours in the same order, at the edges too.
    for (std::size_t p : {std::size_t{0}, std::size_t{1}, order.size() / 2, order.size() - 1}) {
        const std::vector<TableRow> around = store.Around(ids[order[p]], 3, 2);
        const std::size_t from = p >= 3 ? p - 3 : 0, to = std::min(order.size(), p + 3);
        ASSERT_EQ(around.size(), to - from) << "place " << p + 1;
        for (std::size_t k = 0; k < around.size(); ++k) {
            EXPECT_EQ(around[k].Id, ids[order[from + k]]);
            EXPECT_EQ(around[k].Place, static_cast<std::int64_t>(from + k + 1));
        }
    }

    // A genre's own table keeps the same order among its results.
    const std::vector<TableRow> digimon = store.Best("Digimon", 10);
    std::vector<std::size_t> digimonOrder;
    for (std::size_t i : order)
        if (i % 2)
            digimonOrder.push_back(i);
    ASSERT_EQ(digimon.size(), 10u);
    for (std::size_t k = 0; k < digimon.size(); ++k) {
        EXPECT_EQ(digimon[k].Id, ids[digimonOrder[k]]);
        EXPECT_EQ(digimon[k].Place, static_cast<std::int64_t>(k + 1));
    }
    std::size_t exported = 0;
    store.Export([&](const ExportedResult& e) {
        ++exported;
        EXPECT_EQ(e.Result.Email, velmora::testing::SampleEmail);
    });
    EXPECT_EQ(exported, points.size());
}
