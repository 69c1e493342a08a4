// The PostgreSQL database taken away while the page runs: a clear Italian
// page with status 503, the server stays up, and it serves again as soon as
// the database is back. Also a database that stops answering (its
// processes stopped) and one that restarts without a clean shutdown.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "scale/PageServer.h"
#include "support/PgServer.h"

namespace velmora::testing {
namespace {

// A PostgreSQL server of the test's own (the test stops it), a database on
// it, and a page server that has served a page and stored "Prima".
class Outage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pg.Ok()) << pg.Error();
        db = pg.CreateDatabase();
        server = std::make_unique<PageServer>(pg.Uri(db), std::vector<std::string>{"--limit", "0"});
        ASSERT_TRUE(server->Listening()) << server->Log();
        ASSERT_EQ(PageGet(server->Port(), "/").Status, 200);
        ASSERT_EQ(PageGet(server->Port(), SampleTarget("Prima", 10)).Status, 200);
    }

    PgServer pg;
    std::string db;
    std::unique_ptr<PageServer> server;
};

TEST_F(Outage, DatabaseGoneGivesAnItalian503AndTheServerServesAgainWhenItIsBack) {
    PageServer& server = *this->server;

    ASSERT_TRUE(pg.Stop());
    for (const std::string& target : {std::string("/"), std::string("/genere-3"), SampleTarget("Durante", 20),
                                      std::string("/velmora.asp")}) {
        SCOPED_TRACE(target);
        const PageReply reply = PageGet(server.Port(), target);
        EXPECT_EQ(reply.Status, 503);
        EXPECT_NE(reply.Body.find("<html lang=\"it\">"), std::string::npos);
        EXPECT_NE(reply.Body.find("Servizio non disponibile"), std::string::npos);
        EXPECT_NE(reply.Body.find("non è raggiungibile"), std::string::npos);
        for (const char* inner : {"postgres", "socket", "database:", pg.SocketDirectory().c_str()})
            EXPECT_EQ(reply.Body.find(inner), std::string::npos) << inner;
    }
    EXPECT_TRUE(server.Alive());
    // The style sheet needs no database.
    EXPECT_EQ(PageGet(server.Port(), "/velmora.css").Status, 200);

    ASSERT_TRUE(pg.Start());
    EXPECT_EQ(PageGet(server.Port(), "/").Status, 200);
    const PageReply after = PageGet(server.Port(), SampleTarget("Dopo", 30));
    EXPECT_EQ(after.Status, 200);
    EXPECT_EQ(PlaceShown(after.Body), 1);
    EXPECT_EQ(pg.Value(db, "SELECT string_agg(name, ',' ORDER BY id) FROM results"), "Prima,Dopo");
    EXPECT_TRUE(server.Alive());
}

// A request and how long its answer took, in seconds.
struct TimedReply {
    PageReply Reply;
    double Seconds;
};
TimedReply TimedGet(std::uint16_t port, const std::string& target) {
    const auto start = std::chrono::steady_clock::now();
    PageReply reply = PageGet(port, target);
    return {std::move(reply),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

TEST_F(Outage, FrozenDatabaseGetsA503WithinThreeSecondsAndNothingStoredThatThePageDenies) {
    PageServer& server = *this->server;

    ASSERT_TRUE(pg.Freeze());
    struct Thawed {
        PgServer& Pg;
        ~Thawed() { Pg.Thaw(); }
    } thawed{pg};
    // A submission must reach the database: 503, and the page says truthfully
    // whether the result may be stored.
    std::vector<std::string> denied;
    for (const std::string name : {"Durante", "Ancora"}) {
        SCOPED_TRACE(name);
        const TimedReply r = TimedGet(server.Port(), SampleTarget(name, 20));
        EXPECT_LE(r.Seconds, 3.0);
        EXPECT_EQ(r.Reply.Status, 503);
        EXPECT_NE(r.Reply.Body.find("non è raggiungibile"), std::string::npos) << r.Reply.Body;
        if (r.Reply.Body.find("il risultato non è stato registrato") != std::string::npos)
            denied.push_back(name);
        else
            EXPECT_NE(r.Reply.Body.find("non sappiamo se il risultato sia stato registrato"),
                      std::string::npos)
                << r.Reply.Body;
    }
    EXPECT_FALSE(denied.empty()) << "no submission was told plainly that it was not stored";
    // By now no kept table is believed: the pages too answer 503, in time.
    for (const std::string target : {"/", "/genere-3", "/velmora.asp"}) {
        SCOPED_TRACE(target);
        const TimedReply r = TimedGet(server.Port(), target);
        EXPECT_LE(r.Seconds, 3.0);
        EXPECT_EQ(r.Reply.Status, 503);
    }
    EXPECT_TRUE(server.Alive());

    ASSERT_TRUE(pg.Thaw());
    EXPECT_EQ(PageGet(server.Port(), "/").Status, 200);
    const PageReply after = PageGet(server.Port(), SampleTarget("Dopo", 30));
    EXPECT_EQ(after.Status, 200);
    EXPECT_EQ(PlaceShown(after.Body), 1);
    // The stopped sessions have ended by now, their transactions undone.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string names = pg.Value(db, "SELECT string_agg(name, ',' ORDER BY id) FROM results");
    for (const std::string& name : denied)
        EXPECT_EQ(names.find(name), std::string::npos) << names;
    EXPECT_NE(names.find("Prima"), std::string::npos);
    EXPECT_NE(names.find("Dopo"), std::string::npos);
}

TEST_F(Outage, AfterAnUncleanRestartTheFirstPagesAndSubmissionsSucceed) {
    PageServer& a = *server;
    PageServer b(pg.Uri(db), {"--limit", "0"});
    ASSERT_TRUE(b.Listening()) << b.Log();
    PageServer* servers[] = {&a, &b};
    int points = 100;
    // Every server holds connections: pooled ones, its writers', its listener's.
    for (PageServer* s : servers) {
        ASSERT_EQ(PageGet(s->Port(), "/").Status, 200);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(PageGet(s->Port(), SampleTarget("Prima" + std::to_string(points), points)).Status, 200);
        ++points;
    }
    ASSERT_TRUE(pg.CrashAndRestart());
    for (PageServer* s : servers) {
        EXPECT_EQ(PageGet(s->Port(), "/").Status, 200) << "first page after the restart";
        for (int i = 0; i < 3; ++i) {
            const PageReply r = PageGet(s->Port(), SampleTarget("Dopo" + std::to_string(points), points));
            EXPECT_EQ(r.Status, 200) << "submission " << i << " after the restart: " << r.Body;
            EXPECT_GT(PlaceShown(r.Body), 0);
            ++points;
        }
    }
    EXPECT_EQ(pg.Value(db, "SELECT count(*) FROM results"), "9"); // with the fixture's "Prima"
    EXPECT_EQ(pg.Value(db, "SELECT count(DISTINCT name) FROM results"), "9");
}

} // namespace
} // namespace velmora::testing
