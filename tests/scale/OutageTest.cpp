// The PostgreSQL database taken away while the page runs: a clear Italian
// page with status 503, the server stays up, and it serves again as soon as
// the database is back.

#include <gtest/gtest.h>

#include "scale/PageServer.h"
#include "support/PgServer.h"

namespace velmora::testing {
namespace {

TEST(Outage, DatabaseGoneGivesAnItalian503AndTheServerServesAgainWhenItIsBack) {
    PgServer pg; // its own: this test stops it
    ASSERT_TRUE(pg.Ok()) << pg.Error();
    const std::string db = pg.CreateDatabase();
    PageServer server(pg.Uri(db), {"--limit", "0"});
    ASSERT_TRUE(server.Listening()) << server.Log();
    ASSERT_EQ(PageGet(server.Port(), "/").Status, 200);
    ASSERT_EQ(PageGet(server.Port(), SubmissionTarget("Prima", 10)).Status, 200);

    ASSERT_TRUE(pg.Stop());
    for (const std::string& target : {std::string("/"), std::string("/genere-3"),
                                      SubmissionTarget("Durante", 20), std::string("/velmora.asp")}) {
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
    const PageReply after = PageGet(server.Port(), SubmissionTarget("Dopo", 30));
    EXPECT_EQ(after.Status, 200);
    EXPECT_EQ(PlaceShown(after.Body), 1);
    EXPECT_EQ(pg.Value(db, "SELECT string_agg(name, ',' ORDER BY id) FROM results"), "Prima,Dopo");
    EXPECT_TRUE(server.Alive());
}

} // namespace
} // namespace velmora::testing
