// Several velmora-scores processes on one PostgreSQL database: the same
// pages from each, every result stored once; the client's address behind a
// proxy; and a password that never shows on a command line or in a log.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>
#include <thread>

#include "scale/PageServer.h"
#include "scale/StoreCases.h"

namespace velmora::testing {
namespace {

TEST(SeveralServers, TwoServersOnOnePostgresStoreEachResultOnceAndShowTheSamePages) {
    StorePlace place(StoreKind::Postgres);
    PageServer a(place.Target(), {"--limit", "0"}), b(place.Target(), {"--limit", "0"});
    ASSERT_TRUE(a.Listening()) << a.Log();
    ASSERT_TRUE(b.Listening()) << b.Log();
    PageServer* servers[2] = {&a, &b};

    // Every result is sent to both servers at the same time, by two threads.
    constexpr int Results = 160, Groups = 4;
    auto target = [](int i) { return SampleTarget("G" + std::to_string(i), 1000 + (i * 7919) % 3000); };
    std::vector<std::vector<int>> status(2, std::vector<int>(Results));
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * Groups; ++t) {
        threads.emplace_back([&, t] {
            const int server = t % 2;
            for (int i = t / 2; i < Results; i += Groups)
                status[server][i] = PageGet(servers[server]->Port(), target(i)).Status;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < Results; ++i)
            ASSERT_EQ(status[s][i], 200) << "server " << s << " result " << i;

    std::unique_ptr<Store> store = place.Open();
    std::map<std::string, std::int64_t> idOf;
    store->Export([&](const ExportedResult& e) { EXPECT_TRUE(idOf.emplace(e.Result.Name, e.Id).second); });
    EXPECT_EQ(idOf.size(), static_cast<std::size_t>(Results));

    // Now that all are in, a reload on either server tells the same place,
    // the place of a full sort, and stores nothing.
    for (int i = 0; i < Results; i += 7) {
        const PageReply fromA = PageGet(a.Port(), target(i)), fromB = PageGet(b.Port(), target(i));
        ASSERT_EQ(fromA.Status, 200);
        ASSERT_EQ(fromB.Status, 200);
        EXPECT_EQ(PlaceShown(fromA.Body), store->PlaceOf(idOf.at("G" + std::to_string(i))));
        EXPECT_EQ(fromA.Body, fromB.Body);
    }
    for (const char* page : {"/", "/velmora.asp", "/genere-0"}) {
        const PageReply fromA = PageGet(a.Port(), page), fromB = PageGet(b.Port(), page);
        EXPECT_EQ(fromA.Status, 200);
        EXPECT_EQ(fromA.Body, fromB.Body) << page;
    }
    std::size_t count = 0;
    store->Export([&](const ExportedResult&) { ++count; });
    EXPECT_EQ(count, static_cast<std::size_t>(Results));
}

TEST(SeveralServers, ForwardedForCountsOnlyBehindATrustedProxy) {
    TempDir dir;
    const std::string db = (dir.Path() / "scores.sqlite").string();
    PageServer proxied(db, {"--limit", "2", "--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(proxied.Listening()) << proxied.Log();
    auto send = [](PageServer& s, int n, const std::string& from) {
        return PageGet(s.Port(), SampleTarget("Proxy" + std::to_string(n), 100 + n),
                       {"X-Forwarded-For: 6.6.6.6, " + from})
            .Status;
    };
    EXPECT_EQ(send(proxied, 1, "203.0.113.5"), 200);
    EXPECT_EQ(send(proxied, 2, "203.0.113.5"), 200);
    EXPECT_EQ(send(proxied, 3, "203.0.113.5"), 429); // that client's limit
    EXPECT_EQ(send(proxied, 4, "203.0.113.6"), 200); // another client behind the same proxy
    EXPECT_TRUE(proxied.LogShows(" 203.0.113.6 GET /velmora.asp?... 200")) << proxied.Log();
    EXPECT_EQ(proxied.Log().find("6.6.6.6"), std::string::npos); // the forged entry is nobody

    // Not trusted: the header changes nothing, every request is the peer's.
    PageServer direct(db, {"--limit", "2"});
    ASSERT_TRUE(direct.Listening()) << direct.Log();
    EXPECT_EQ(send(direct, 5, "203.0.113.7"), 200);
    EXPECT_EQ(send(direct, 6, "203.0.113.8"), 200);
    EXPECT_EQ(send(direct, 7, "203.0.113.9"), 429);
    EXPECT_TRUE(direct.LogShows(" 127.0.0.1 GET /velmora.asp?... 429")) << direct.Log();
    EXPECT_EQ(direct.Log().find("203.0.113."), std::string::npos);
}

TEST(SeveralServers, PasswordComesOnlyFromTheEnvironmentOrAPasswordFile) {
    PgServer& pg = SharedPg();
    ASSERT_TRUE(pg.Ok()) << pg.Error();
    const std::string db = "velmora_pw_db";
    pg.Query("postgres", "CREATE DATABASE " + db + " OWNER " + PgServer::PasswordRole);
    const std::string socket = pg.SocketDirectory().string();
    const std::string asRole =
        "host='" + socket + "' port=5432 dbname=" + db + " user=" + PgServer::PasswordRole;
    const std::string secret = pg.Password();

    // In the connection string, in either form: refused, and not repeated.
    for (const std::string& withPassword :
         {asRole + " password=" + secret, "postgresql://" + std::string(PgServer::PasswordRole) + ":" +
                                              secret + "@/" + db + "?host=" + socket + "&port=5432"}) {
        PageServer refused(withPassword);
        EXPECT_FALSE(refused.Listening());
        EXPECT_EQ(refused.Wait(), 1);
        EXPECT_NE(refused.Log().find("PGPASSWORD"), std::string::npos) << refused.Log();
        EXPECT_EQ(refused.Log().find(secret), std::string::npos) << refused.Log();
    }

    // No password at all: libpq's own refusal, told plainly.
    {
        PageServer none(asRole, {}, {"PGPASSFILE=/nonexistent"});
        EXPECT_EQ(none.Wait(), 1);
        EXPECT_NE(none.Log().find("password"), std::string::npos) << none.Log();
    }

    // From a password file, and from PGPASSWORD.
    TempDir dir;
    const std::filesystem::path passfile = dir.Path() / "pgpass";
    std::ofstream(passfile) << "*:5432:" << db << ":" << PgServer::PasswordRole << ":" << secret << "\n";
    ::chmod(passfile.c_str(), 0600);
    int n = 0;
    for (const std::string& env : {"PGPASSFILE=" + passfile.string(), "PGPASSWORD=" + secret}) {
        PageServer ok(asRole, {"--limit", "0"}, {env});
        ASSERT_TRUE(ok.Listening()) << ok.Log();
        EXPECT_EQ(PageGet(ok.Port(), SampleTarget("Segreto" + std::to_string(++n), 77)).Status, 200);
        EXPECT_EQ(ok.Log().find(secret), std::string::npos) << ok.Log();
    }
    EXPECT_EQ(pg.Value(db, "SELECT count(*) FROM results"), "2");
}

} // namespace
} // namespace velmora::testing
