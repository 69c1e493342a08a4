// A 500 answer goes with one line in the log that names its cause (never
// the request), so that an operator can find it; the page shows none of it.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ScoresProcess.h"
#include "server/HttpServer.h"
#include "server/ScoreService.h"
#include "support/CoreDoubles.h"
#include "support/SampleSubmission.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A store whose reads fail in a way the service does not expect.
class TornStore : public Store {
public:
    void Migrate() override {}
    StoredResult Insert(const ScoreResult&) override {
        throw std::logic_error("the insert of batch 7 was torn");
    }
    std::vector<TableRow> Best(std::string_view, int) override {
        throw std::logic_error("index page 42 is torn");
    }
    std::vector<TableRow> Around(std::int64_t, int, int) override { return {}; }
    std::int64_t PlaceOf(std::int64_t) override { return 0; }
    bool Hide(std::int64_t) override { return false; }
    void Export(const std::function<void(const ExportedResult&)>&) override {}
};

} // namespace

TEST(FaultLog, A500LogsItsCauseAndThePageShowsNothingOfIt) {
    TempDir dir;
    const auto logFile = dir.Path() / "log";
    std::FILE* log = std::fopen(logFile.c_str(), "w");
    ASSERT_NE(log, nullptr);
    TornStore store;
    RateLimiter unlimited(0);
    ScoreService service(store, unlimited);
    const struct {
        std::string Target;
        const char* Cause;
    } cases[] = {
        {"/genere-2", "errore 500: index page 42 is torn"},
        {"/velmora.asp?Nome=Segreto&Programma=Velmora_ABC&Data=05-03-2002&Punti=5&Tempo=1&Note=n&E_MAIL="
         "s%40x.it"
         "&Ora=09%3A07&Genere=Digimon",
         "errore 500: the insert of batch 7 was torn"},
    };
    {
        HttpOptions options;
        options.Port = 0;
        options.Threads = 2;
        options.Log = log;
        HttpServer server(service, options);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Target);
            const HttpReply r = HttpGet(server.Port(), c.Target);
            EXPECT_EQ(r.Status, 500);
            EXPECT_NE(r.Body.find("Errore del servizio"), std::string::npos);
            EXPECT_EQ(r.Body.find("torn"), std::string::npos);
        }
    } // the server's end writes the log out
    std::fclose(log);
    std::ifstream in(logFile);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    for (const auto& c : cases)
        EXPECT_NE(text.find(c.Cause), std::string::npos) << text;
    // Nothing of the query: neither the name nor the e-mail, in any form.
    for (const char* secret : {"Segreto", "s%40x.it", "s@x.it", "E_MAIL"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
}
