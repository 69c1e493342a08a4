// A page server killed with SIGKILL in the middle of a burst of
// submissions loses none that it answered, stores none twice, and leaves a
// database that opens cleanly: for every store.

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <thread>

#include "scale/PageServer.h"
#include "scale/StoreCases.h"
#include "server/Migrations.h"

namespace velmora::testing {
namespace {

class Crash : public ::testing::TestWithParam<StoreKind> {};

TEST_P(Crash, KilledInTheMiddleOfABurstKeepsEveryAnsweredResultOnce) {
    StorePlace place(GetParam());
    constexpr int Burst = 4000, Senders = 8, KillAfter = 300;
    std::vector<int> status(Burst, 0);
    std::atomic<int> answered{0};
    auto target = [](int i) { return SampleTarget("C" + std::to_string(i), (i * 104729) % 100000); };
    {
        PageServer server(place.Target(), {"--limit", "0"});
        ASSERT_TRUE(server.Listening()) << server.Log();
        std::vector<std::thread> senders;
        for (int t = 0; t < Senders; ++t) {
            senders.emplace_back([&, t] {
                for (int i = t; i < Burst; i += Senders) {
                    status[i] = PageGet(server.Port(), target(i)).Status;
                    if (status[i] != 200)
                        return; // the server is gone
                    ++answered;
                }
            });
        }
        while (answered < KillAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.Kill(SIGKILL);
        for (std::thread& t : senders)
            t.join();
    }
    int ok = 0;
    for (int s : status)
        ok += s == 200;
    ASSERT_GE(ok, KillAfter);
    ASSERT_LT(ok, Burst) << "the burst ended before the kill";

    // Started again on the same database: it opens and migrates cleanly.
    PageServer again(place.Target(), {"--limit", "0"});
    ASSERT_TRUE(again.Listening()) << again.Log();
    std::map<std::string, int> stored;
    place.Open()->Export([&](const ExportedResult& e) { ++stored[e.Result.Name]; });
    for (int i = 0; i < Burst; ++i) {
        const auto found = stored.find("C" + std::to_string(i));
        if (status[i] == 200) {
            ASSERT_NE(found, stored.end()) << "answered 200 but lost: " << i;
        }
        if (found != stored.end()) {
            EXPECT_EQ(found->second, 1) << i;
        }
    }
    // The counts behind the places agree with the results.
    EXPECT_EQ(place.Query("SELECT sum(n) FROM place_counts WHERE level = " + std::to_string(PlaceLevels - 1)),
              place.Query("SELECT count(*) FROM results WHERE NOT hidden"));
    if (GetParam() == StoreKind::Sqlite) {
        EXPECT_EQ(place.Query("PRAGMA integrity_check"), "ok");
    }

    // Every answered submission sent again stores nothing new.
    const std::size_t before = stored.size();
    for (int i = 0; i < Burst; ++i)
        if (status[i] == 200 && i % 5 == 0) {
            EXPECT_EQ(PageGet(again.Port(), target(i)).Status, 200);
        }
    std::size_t after = 0;
    place.Open()->Export([&](const ExportedResult&) { ++after; });
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Stores, Crash, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return KindName(info.param); });

} // namespace
} // namespace velmora::testing
