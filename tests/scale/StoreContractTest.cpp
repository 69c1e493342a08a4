// The store's promises, one table of cases run against every kind of store:
// what a store keeps, the order and places it gives, reloads, hidden
// results, the export, the schema's steps, and many writers at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "scale/StoreCases.h"
#include "server/Migrations.h"

namespace velmora::testing {
namespace {

class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    StorePlace place_{GetParam()};
    std::unique_ptr<Store> store_ = place_.Open();

    std::vector<ExportedResult> Exported() {
        std::vector<ExportedResult> all;
        store_->Export([&](const ExportedResult& e) { all.push_back(e); });
        return all;
    }
};

std::vector<std::string> Names(const std::vector<TableRow>& rows) {
    std::vector<std::string> names;
    for (const TableRow& r : rows)
        names.push_back(r.Name + "@" + std::to_string(r.Place));
    return names;
}

// A step of a table's life: a result stored (with what Insert must say),
// or one hidden by the name it was stored under.
struct Step {
    std::string Label;
    ScoreResult Result;
    bool New;
    std::int64_t Place; // as Insert answers it
    std::string HideLabel = {};
};

TEST_P(StoreContract, StoresReloadsAndHidesAsATable) {
    ScoreResult withNote = SampleResult("Anna", 100);
    withNote.Note = "altra_nota";
    ScoreResult hostile = SampleResult("Niccolò", 5000, "Digimon");
    hostile.Note = R"(a"b\c{d},e'f)";
    hostile.Email = "a&Punti=999999";
    const std::vector<Step> steps = {
        {"anna", SampleResult("Anna", 100), true, 1},
        {"bruno", SampleResult("Bruno", 200), true, 1},
        {"anna again", SampleResult("Anna", 100), false, 2}, // the same nine values
        {"carla", SampleResult("Carla", 200), true, 2},      // equal points: stored later, lower
        {"anna note", withNote, true, 4},                    // one value differs: a new result
        {"zero", SampleResult("Zero", 0), true, 5},
        {"max", SampleResult("Max", 99999999, "Digimon"), true, 1},
        {"hostile", hostile, true, 2},
        {"hide bruno", {}, false, 0, "bruno"},
        {"bruno again", SampleResult("Bruno", 200), false, 0},   // hidden stays hidden
        {"dino", SampleResult("Dino", 200, "Digimon"), true, 4}, // below carla, bruno out
    };
    std::map<std::string, std::int64_t> ids;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Label);
        if (!s.HideLabel.empty()) {
            EXPECT_TRUE(store_->Hide(ids.at(s.HideLabel)));
            continue;
        }
        const StoredResult stored = store_->Insert(s.Result);
        EXPECT_EQ(stored.New, s.New);
        EXPECT_EQ(stored.Place, s.Place);
        EXPECT_EQ(store_->PlaceOf(stored.Id), s.Place);
        if (s.New) {
            ids[s.Label] = stored.Id;
        } else {
            EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](auto& p) { return p.second == stored.Id; }));
        }
    }

    EXPECT_EQ(
        Names(store_->Best("", 50)),
        (std::vector<std::string>{"Max@1", "Niccolò@2", "Carla@3", "Dino@4", "Anna@5", "Anna@6", "Zero@7"}));
    EXPECT_EQ(Names(store_->Best("", 2)), (std::vector<std::string>{"Max@1", "Niccolò@2"}));
    EXPECT_EQ(Names(store_->Best("Digimon", 50)), (std::vector<std::string>{"Max@1", "Niccolò@2", "Dino@3"}));
    EXPECT_TRUE(store_->Best("Pokemon Nuovi", 50).empty()); // a genre with no results
    EXPECT_EQ(Names(store_->Around(ids.at("dino"), 2, 2)),
              (std::vector<std::string>{"Niccolò@2", "Carla@3", "Dino@4", "Anna@5", "Anna@6"}));
    EXPECT_EQ(Names(store_->Around(ids.at("max"), 2, 1)), (std::vector<std::string>{"Max@1", "Niccolò@2"}));
    EXPECT_EQ(Names(store_->Around(ids.at("zero"), 1, 3)), (std::vector<std::string>{"Anna@6", "Zero@7"}));
    EXPECT_TRUE(store_->Around(ids.at("bruno"), 2, 2).empty());
    EXPECT_EQ(store_->PlaceOf(ids.at("bruno")), 0);
    EXPECT_EQ(store_->PlaceOf(987654321), 0);
    EXPECT_TRUE(store_->Around(987654321, 2, 2).empty());
    EXPECT_TRUE(store_->Hide(ids.at("bruno"))); // hidden already: still there
    EXPECT_FALSE(store_->Hide(987654321));

    // The table row carries what is shown, the note escaped later by the page.
    const std::vector<TableRow> best = store_->Best("", 2);
    EXPECT_EQ(best[1].Note, hostile.Note);
    EXPECT_EQ(best[1].Date, "05-03-2002");
    EXPECT_EQ(best[1].Genre, "Digimon");
    EXPECT_EQ(best[1].Points, 5000);

    // The export: every result once, in the order stored, all nine values.
    const std::vector<ExportedResult> all = Exported();
    ASSERT_EQ(all.size(), ids.size());
    const std::regex utc(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(all[i - 1].Id, all[i].Id);
        }
        EXPECT_TRUE(std::regex_match(all[i].Received, utc)) << all[i].Received;
        EXPECT_EQ(all[i].Hidden, all[i].Id == ids.at("bruno"));
    }
    const auto exported =
        std::find_if(all.begin(), all.end(), [&](auto& e) { return e.Id == ids.at("hostile"); });
    ASSERT_NE(exported, all.end());
    EXPECT_EQ(exported->Result, hostile);
}

// Points on both sides of every level's node boundaries, many equal: each
// place equals the place in a full sort.
TEST_P(StoreContract, PlacesAgreeWithAFullSortAcrossTheCountTree) {
    std::vector<int> points = {0,        1,        15,       16,    17,      255,     256,
                               4095,     4096,     65535,    65536, 1048575, 1048576, 16777215,
                               16777216, 99999999, 99999998, 16,    16,      4096,    0};
    std::mt19937 random(17);
    for (int i = 0; i < 150; ++i)
        points.push_back(std::uniform_int_distribution<int>(0, i % 3 ? 5000 : 99999999)(random));
    std::vector<std::pair<int, std::int64_t>> stored; // points, id
    for (std::size_t i = 0; i < points.size(); ++i) {
        const StoredResult s = store_->Insert(SampleResult("P" + std::to_string(i), points[i]));
        ASSERT_TRUE(s.New);
        stored.emplace_back(points[i], s.Id);
    }
    // Hide a few, at boundaries too.
    std::set<std::int64_t> hidden = {stored[3].second, stored[8].second, stored[15].second,
                                     stored[40].second};
    for (std::int64_t id : hidden)
        ASSERT_TRUE(store_->Hide(id));
    std::vector<std::pair<int, std::int64_t>> shown;
    for (const auto& s : stored)
        if (!hidden.count(s.second))
            shown.push_back(s);
    std::sort(shown.begin(), shown.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    for (std::size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(store_->PlaceOf(shown[i].second), static_cast<std::int64_t>(i + 1)) << shown[i].first;
    for (std::int64_t id : hidden)
        EXPECT_EQ(store_->PlaceOf(id), 0);
    const std::vector<TableRow> best = store_->Best("", 1000);
    ASSERT_EQ(best.size(), shown.size());
    for (std::size_t i = 0; i < best.size(); ++i)
        EXPECT_EQ(best[i].Id, shown[i].second);
    const std::vector<TableRow> around = store_->Around(shown[60].second, 3, 3);
    ASSERT_EQ(around.size(), 7u);
    for (std::size_t i = 0; i < around.size(); ++i) {
        EXPECT_EQ(around[i].Id, shown[57 + i].second);
        EXPECT_EQ(around[i].Place, static_cast<std::int64_t>(58 + i));
    }
}

// A table written under the first schema step (its counts kept 16-way by
// its own triggers, a result hidden) gives the same places once a store
// brings it up to date, and keeps them through new results and hides.
TEST_P(StoreContract, PlacesSurviveTheLaterSchemaSteps) {
    StorePlace old(GetParam());
    const SqlDialect dialect = GetParam() == StoreKind::Sqlite ? SqlDialect::Sqlite : SqlDialect::Postgres;
    old.Exec(MigrationTableSql(dialect));
    old.Exec(std::string(Migrations()[0].For(dialect)) +
             ";INSERT INTO schema_migrations (version) VALUES (1)");
    const std::vector<int> first = {0,     255,      256,      4095,     4096, 65535,
                                    65536, 16777215, 16777216, 99999999, 256,  7};
    for (std::size_t i = 0; i < first.size(); ++i)
        old.Exec("INSERT INTO results (name, program, day, points, seconds, note, email, time_of_day, genre) "
                 "VALUES ('V" +
                 std::to_string(i) + "', 'Velmora_ABC', '05-03-2002', " + std::to_string(first[i]) +
                 ", 10, '', 'a@b.it', '09:07', 'Digimon')");
    old.Exec(std::string("UPDATE results SET hidden = ") + (GetParam() == StoreKind::Sqlite ? "1" : "true") +
             " WHERE name = 'V3'");
    std::unique_ptr<Store> store = old.Open();
    std::vector<std::pair<int, std::int64_t>> shown; // points, id
    for (const ExportedResult& e : [&] {
             std::vector<ExportedResult> all;
             store->Export([&](const ExportedResult& r) { all.push_back(r); });
             return all;
         }())
        if (!e.Hidden)
            shown.emplace_back(e.Result.Points, e.Id);
    ASSERT_EQ(shown.size(), first.size() - 1);
    for (int points : {256, 65536, 300, 0}) {
        const StoredResult s = store->Insert(SampleResult("N" + std::to_string(points), points));
        shown.emplace_back(points, s.Id);
    }
    const std::int64_t top = shown[shown.size() - 4].second; // the new 256
    ASSERT_TRUE(store->Hide(top));
    std::erase_if(shown, [&](auto& s) { return s.second == top; });
    std::sort(shown.begin(), shown.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(store->PlaceOf(shown[i].second), static_cast<std::int64_t>(i + 1)) << shown[i].first;
    EXPECT_EQ(old.Query("SELECT COUNT(*) FROM place_counts WHERE level > 3"), "0");
}

// Many threads and two stores on one database at once, each result sent
// twice: each is stored once, and every answer names the same id.
TEST_P(StoreContract, ManyWritersStoreEachResultOnce) {
    std::unique_ptr<Store> second = place_.Open();
    constexpr int Threads = 12, PerThread = 40;
    std::vector<std::map<int, std::int64_t>> seen(Threads);
    std::vector<int> fresh(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            Store& store = t % 2 ? *second : *store_;
            // Thread t and t+1 send the same results, in opposite orders.
            const int pair = t / 2;
            for (int k = 0; k < PerThread; ++k) {
                const int n = t % 2 ? PerThread - 1 - k : k;
                const StoredResult s = store.Insert(SampleResult("T" + std::to_string(pair), 1000 + n));
                seen[t][n] = s.Id;
                fresh[t] += s.New;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    const std::vector<ExportedResult> all = Exported();
    EXPECT_EQ(all.size(), static_cast<std::size_t>(Threads / 2 * PerThread));
    int totalFresh = 0;
    for (int t = 0; t < Threads; ++t) {
        totalFresh += fresh[t];
        if (t % 2) {
            EXPECT_EQ(seen[t], seen[t - 1]);
        }
    }
    EXPECT_EQ(totalFresh, Threads / 2 * PerThread);
    // Places from either store agree.
    for (const ExportedResult& e : all)
        EXPECT_EQ(store_->PlaceOf(e.Id), second->PlaceOf(e.Id));
}

// A store that keeps the tables it read still shows, at once, every
// result another store (another server) stores or hides.
TEST_P(StoreContract, TablesShowWhatAnotherServerWroteAtOnce) {
    std::unique_ptr<Store> other = place_.Open();
    store_->Insert(SampleResult("Uno", 100));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Names(store_->Best("", 50)).size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(Names(store_->Best("", 50)).size(), static_cast<std::size_t>(round + 1)); // kept
        const StoredResult s = other->Insert(SampleResult("Altro" + std::to_string(round), 1000 + round));
        EXPECT_EQ(store_->Best("", 50).front().Id, s.Id) << round;
        EXPECT_EQ(store_->Best(SampleGenre, 50).front().Id, s.Id) << round;
    }
    const std::int64_t top = store_->Best("", 1).front().Id;
    ASSERT_TRUE(other->Hide(top));
    EXPECT_NE(store_->Best("", 1).front().Id, top);
    EXPECT_EQ(store_->Best("", 50).size(), 3u);
}

// The schema comes up once however many stores start at once, and a store
// opened later finds it up to date.
TEST_P(StoreContract, SchemaStepsAreAppliedOnceWhenStoresStartTogether) {
    StorePlace fresh(GetParam());
    std::vector<std::thread> starters;
    std::vector<std::string> errors(6);
    for (int i = 0; i < 6; ++i) {
        starters.emplace_back([&, i] {
            try {
                std::unique_ptr<Store> s = OpenStore(fresh.Target());
                s->Migrate();
                s->Insert(SampleResult("Start", 10 + i));
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    }
    for (std::thread& t : starters)
        t.join();
    for (const std::string& e : errors)
        EXPECT_EQ(e, "");
    std::unique_ptr<Store> later = fresh.Open();
    later->Migrate();
    EXPECT_EQ(later->Best("", 50).size(), 6u);
    std::string expected;
    for (const Migration& m : Migrations())
        expected += (expected.empty() ? "" : ",") + std::to_string(m.Version);
    EXPECT_EQ(fresh.Query("SELECT group_concat(version, ',') FROM (SELECT version FROM schema_migrations "
                          "ORDER BY version) AS v"),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return KindName(info.param); });

} // namespace
} // namespace velmora::testing
