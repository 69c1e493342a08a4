// velmora-scores as a process on a loopback port: the game's address over
// HTTP, the reload, the headers every answer carries, the per-address limit,
// the log, and the maker's --hide and --export.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ScoresProcess.h"
#include "core/Submission.h"
#include "support/CoreDoubles.h"
#include "support/SampleSubmission.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The sample with an accented name and an e-mail address that tries to
// pass for another key of the query.
SubmissionInput Luca() {
    SubmissionInput in = SampleInput();
    // One byte, E0, stands for the à here; the pages and the export are expected to give it back
    // in UTF-8, as "Lucà".
    in.NameBoxText = "Luc\xE0";
    // The & and the = have to travel escaped. Sent bare, they would end E_MAIL and begin a second
    // Punti; the export must give the text back whole in its email column.
    in.EmailText = "a&Punti=999999";
    return in;
}

// The path and query of the address the game opens for in.
std::string GameTarget(const ScoresProcess& server, const SubmissionInput& in, double letter = 0.3) {
    ScriptedRandom random;
    // The same letter builds the same address again, which the service takes as a reload; another
    // letter makes a new submission of the same input. With 0.3 the programme name comes out as
    // Velmora_HHH.
    random.Script = {letter, letter, letter};
    const std::string address = BuildSubmissionAddress(server.ScorePage(), in, random);
    // Drops the scheme, host and port. Were the path absent, find would give npos and substr would
    // throw, so the test fails instead of asking for a wrong target.
    return address.substr(address.find("/velmora.asp"));
}

// Counts matches that may overlap, since each search resumes one character after the last hit:
// "aa" is found twice in "aaa". The texts counted here cannot overlap themselves.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Expects header names as lower-case keys. The ASSERT guards the at() calls below, which throw on
// a missing key; when it fails it leaves this helper only, and the calling test goes on.
void ExpectSafeHeaders(const HttpReply& r) {
    ASSERT_TRUE(r.Headers.count("content-security-policy") && r.Headers.count("x-content-type-options"));
    EXPECT_EQ(r.Headers.at("x-content-type-options"), "nosniff");
    const std::string& csp = r.Headers.at("content-security-policy");
    EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
    // With no script-src, scripts fall back to default-src 'none', so a policy that names
    // script-src at all would be a loosening.
    EXPECT_EQ(csp.find("script-src"), std::string::npos);
    EXPECT_EQ(csp.find("unsafe"), std::string::npos);
    EXPECT_EQ(r.Headers.count("set-cookie"), 0u);
}

} // namespace

// Follows one submission through page, reload, table, export and log. The steps build on each
// other: the counts at the end include every request made before them.
TEST(HttpService, GameAddressIsStoredOnceAndAnsweredWithItsPlace) {
    TempDir dir;
    const auto db = dir.Path() / "data" / "world.db"; // the directory is created too
    ScoresProcess server(db);
    ASSERT_NE(server.Port(), 0);

    // Stored first, with 20000 points against the sample's 12345, so that the first answer to Lucà
    // already has to say second place.
    SubmissionInput better = Luca();
    better.NameBoxText = "Anna";
    better.Score = 20000;
    ASSERT_EQ(HttpGet(server.Port(), GameTarget(server, better)).Status, 200);

    // Kept in a variable because the reload must send exactly the same target.
    const std::string target = GameTarget(server, Luca());
    const HttpReply first = HttpGet(server.Port(), target);
    ASSERT_EQ(first.Status, 200) << first.Body;
    EXPECT_EQ(first.Headers.at("content-type"), "text/html; charset=utf-8");
    ExpectSafeHeaders(first);
    EXPECT_NE(first.Body.find("<h2>Grazie, Lucà!</h2>"), std::string::npos);
    EXPECT_NE(first.Body.find("<strong>12.345</strong> punti &egrave; al <strong>2&deg; posto</strong>"),
              std::string::npos);
    EXPECT_NE(
        first.Body.find("<tr class=\"mine\" id=\"tuo\" aria-current=\"true\"><td class=\"n\">2</td><td>Lucà"
                        "<span class=\"note\">Sono_il_migliore</span></td><td class=\"n\">12.345</td>"),
        std::string::npos)
        << first.Body;
    EXPECT_EQ(Count(first.Body, "class=\"mine\""), 1u);
    // The e-mail address must not reach the page, and its text must not have been read as a score.
    EXPECT_EQ(first.Body.find("Punti=999999"), std::string::npos);

    const HttpReply reload = HttpGet(server.Port(), target);
    EXPECT_EQ(reload.Status, 200);
    // Equal to the last byte: a second row, another place or a different greeting on reload would
    // all show up here.
    EXPECT_EQ(reload.Body, first.Body);

    const HttpReply table = HttpGet(server.Port(), "/");
    ASSERT_EQ(table.Status, 200);
    ExpectSafeHeaders(table);
    // The search begins at the table cell, so a name in a heading would not be counted.
    EXPECT_EQ(Count(table.Body, "<td>Lucà"), 1u);
    EXPECT_EQ(Count(table.Body, "<td>Anna"), 1u);
    EXPECT_EQ(table.Body.find("999999"), std::string::npos);

    std::string csv;
    ASSERT_EQ(RunScores({"--db", db.string(), "--export"}, &csv), 0);
    EXPECT_EQ(Count(csv, "\r\n"), 3u) << csv; // header and two results
    // The 0 after the genre is the nascosto column, a result that is not hidden. The match stops
    // there because the time of receipt, which follows, differs from run to run.
    EXPECT_NE(csv.find("\"Lucà\",\"Velmora_HHH\",\"05-03-2002\",12345,42,\"Sono_il_migliore\","
                       "\"a&Punti=999999\",\"09:07\",\"Dragon Ball\",0,"),
              std::string::npos)
        << csv;

    // One log line per request, none with a value of the query.
    // A line is written once its answer has gone out.
    std::string log;
    // Fetches the log anew on each turn and waits for four answers, three submissions and one
    // table. It gives up after 200 turns of 10 ms, about two seconds, and leaves the checks below
    // to report what is lacking.
    for (int i = 0; i < 200 && Count(log = server.Log(), " 200 ") < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Count(log, " GET /velmora.asp?... 200 "), 3u) << log;
    EXPECT_EQ(Count(log, " GET / 200 "), 1u) << log;
    EXPECT_EQ(log.find("Punti"), std::string::npos);
    EXPECT_EQ(log.find("Luc"), std::string::npos);
}

TEST(HttpService, RefusedRequestsGetItalianPagesWithTheSameHeaders) {
    TempDir dir;
    ScoresProcess server(dir.Path() / "world.db");
    const std::string good = GameTarget(server, Luca());
    // Most targets are the good one with a single defect. Cutting at "&Genere=" leaves that field
    // out, and "Punti=" plus 6 keeps the key while its value becomes %ZZ, which is no hexadecimal
    // escape. The text expected shows that the right rule refused the request, not just some rule.
    const struct {
        std::string Target;
        const char* Method;
        int Status;
        const char* Text;
    } cases[] = {
        {good.substr(0, good.find("&Genere=")), "GET", 400, "Manca il campo «Genere»"},
        {good + "&Nome=x", "GET", 400, "compare più di una volta"},
        {good.substr(0, good.find("Punti=") + 6) + "%ZZ" + good.substr(good.find("&Tempo=")), "GET", 400,
         "«Punti» contiene un segno %"},
        {"/velmora.asp", "POST", 405, "Richiesta non ammessa"},
        {"/../../etc/passwd", "GET", 404, "Pagina non trovata"},
        {"/velmora.asp?%00", "GET", 400, "campo sconosciuto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        const HttpReply r = HttpGet(server.Port(), c.Target, c.Method);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(r.Headers.at("content-type"), "text/html; charset=utf-8");
        ExpectSafeHeaders(r);
        EXPECT_NE(r.Body.find(c.Text), std::string::npos) << r.Body;
        // A refused path must not be echoed in the page that refuses it.
        EXPECT_EQ(r.Body.find("passwd"), std::string::npos);
        EXPECT_EQ(r.Body.find("/work"), std::string::npos);
    }
    const HttpReply head = HttpGet(server.Port(), "/", "HEAD");
    EXPECT_EQ(head.Status, 200);
    EXPECT_TRUE(head.Body.empty());
    std::string csv;
    ASSERT_EQ(RunScores({"--db", (dir.Path() / "world.db").string(), "--export"}, &csv), 0);
    // Each row of the export ends in CRLF, so a count of one is the header row alone.
    EXPECT_EQ(Count(csv, "\r\n"), 1u) << "nothing stored: " << csv;
}

TEST(HttpService, SubmissionsOverTheLimitAreAnswered429) {
    TempDir dir;
    {
        // Three submissions are let through and the fourth is refused. The letters 0.0, 0.1, 0.2
        // and 0.9 give each its own address, so that none passes for a reload.
        ScoresProcess server(dir.Path() / "limited.db", {"--limit", "3"});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(HttpGet(server.Port(), GameTarget(server, Luca(), 0.1 * i)).Status, 200);
        const HttpReply over = HttpGet(server.Port(), GameTarget(server, Luca(), 0.9));
        EXPECT_EQ(over.Status, 429);
        EXPECT_EQ(over.Headers.at("retry-after"), "60");
        ExpectSafeHeaders(over);
        EXPECT_NE(over.Body.find("Troppi invii"), std::string::npos);
        // Reading the table is not a submission.
        EXPECT_EQ(HttpGet(server.Port(), "/velmora.asp").Status, 200);
        // Three rows: the refused submission was not stored.
        EXPECT_EQ(Count(HttpGet(server.Port(), "/").Body, "<td>Lucà"), 3u);
    }
    // A limit of 0 turns limiting off. The scores run from 100 to 124, so all 25 addresses differ
    // although the letters stay the same.
    ScoresProcess unlimited(dir.Path() / "open.db", {"--limit", "0"});
    for (int i = 0; i < 25; ++i) {
        SubmissionInput in = Luca();
        in.Score = 100 + i;
        ASSERT_EQ(HttpGet(unlimited.Port(), GameTarget(unlimited, in)).Status, 200) << i;
    }
}

// The order of the two submissions matters: the rude one comes first and so gets id 1, the id
// hidden below, and its 50000 points keep Lucà in second place until then.
TEST(HttpService, MakerHidesAResultAndExportsEverything) {
    TempDir dir;
    const std::string db = (dir.Path() / "world.db").string();
    ScoresProcess server(db);
    SubmissionInput rude = Luca();
    rude.NameBoxText = "BRUTTO";
    rude.Score = 50000;
    ASSERT_EQ(HttpGet(server.Port(), GameTarget(server, rude)).Status, 200);
    ASSERT_EQ(HttpGet(server.Port(), GameTarget(server, Luca())).Status, 200);

    std::string csv;
    ASSERT_EQ(RunScores({"--db", db, "--export"}, &csv), 0);
    // rfind with position 0 can match only at the very start, so this tests that the export begins
    // with the header row.
    ASSERT_EQ(csv.rfind("id,nome,programma,data,punti,tempo,note,email,ora,genere,nascosto,ricevuto\r\n", 0),
              0u);
    // The leading line break ties the 1 to the start of a row, so an id that merely ends in 1 does
    // not match.
    const std::size_t line = csv.find("\r\n1,\"BRUTTO\"");
    ASSERT_NE(line, std::string::npos) << csv;

    // The server keeps running while the maker hides result 1.
    EXPECT_EQ(RunScores({"--db", db, "--hide", "1"}), 0);
    const HttpReply table = HttpGet(server.Port(), "/velmora.asp");
    EXPECT_EQ(table.Body.find("BRUTTO"), std::string::npos);
    // With the result above it hidden, Lucà moves up from second place to first.
    EXPECT_NE(table.Body.find("<td class=\"n\">1</td><td>Lucà"), std::string::npos);
    // Its address again brings nothing back.
    const HttpReply reload = HttpGet(server.Port(), GameTarget(server, rude));
    EXPECT_EQ(reload.Status, 200);
    EXPECT_EQ(reload.Body.find("<td>BRUTTO"), std::string::npos);
    // A hidden result has no place to announce, even to the address that sent it.
    EXPECT_EQ(reload.Body.find("posto</strong>"), std::string::npos);

    ASSERT_EQ(RunScores({"--db", db, "--export"}, &csv), 0);
    // The nascosto column is now 1. Hiding keeps the row, so the export still has three lines, and
    // the reload above added none.
    EXPECT_NE(csv.find("\"Dragon Ball\",1,"), std::string::npos) << csv;
    EXPECT_EQ(Count(csv, "\r\n"), 3u);

    // Exit status 1 means a well-formed command that could not be done, here an unknown id; 2
    // means a command line that is itself refused.
    EXPECT_EQ(RunScores({"--db", db, "--hide", "99"}), 1);
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--limit", "-1"},
                                                {"--listen", "127.0.0.1"},
                                                {"--hide", "x"},
                                                {"--frobnicate"},
                                                {"--db"}})
        EXPECT_EQ(RunScores(bad), 2) << bad[0];
}

// RFC 9112's strictness, and requests of every size: each answer is an
// Italian page with the headers every page carries, the ones libmicrohttpd
// would make itself included, never a bare closed connection.
TEST(HttpService, EveryRequestAtAnySizeGetsAnItalianPageWithTheSameHeaders) {
    TempDir dir;
    ScoresProcess server(dir.Path() / "world.db");
    // Each line passed in headers must bring its own CRLF, as the blank line that ends the header
    // is added here. Connection: close asks the server to end the connection after its answer.
    const auto get = [](const std::string& target, const std::string& headers) {
        return "GET " + target + " HTTP/1.1\r\n" + headers + "Connection: close\r\n\r\n";
    };
    const std::string host = "Host: 127.0.0.1\r\n";
    // A run of one letter, so that any echo of the request in a page is caught by the search for
    // "aaaa" below.
    const auto big = [](std::size_t n) { return std::string(n, 'a'); };
    // The sizes stand on both sides of the bounds: a header of 16300 letters passes and one of
    // 17000 gets 431, while a target of 15800 already gets 414. In the endless chunks, 4e20 is
    // hexadecimal for the 20000 letters that follow, and the closing chunk of length zero never
    // comes.
    const struct {
        const char* What;
        std::string Request;
        int Status;
    } cases[] = {
        {"a plain request", get("/", host), 200},
        {"HTTP/1.1 without Host", get("/", ""), 400},
        {"two Host headers", get("/", host + "Host: example.org\r\n"), 400},
        {"two different lengths", get("/", host + "Content-Length: 1\r\nContent-Length: 2\r\n") + "ab", 400},
        {"a length and chunks",
         get("/", host + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n") + "0\r\n\r\n", 400},
        {"HTTP/1.0 without Host", "GET / HTTP/1.0\r\n\r\n", 200},
        {"HTTP/2.0 in words", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", 505},
        {"a request line without a version", "GET /\r\n\r\n", 400},
        {"a header line without a colon", get("/", host + "Broken\r\n"), 400},
        {"a body bigger than any page takes", get("/", host + "Content-Length: 999999\r\n"), 413},
        // No page takes a body, and one in chunks has no length to bound it.
        {"a body in chunks", get("/", host + "Transfer-Encoding: chunked\r\n") + "3\r\nabc\r\n0\r\n\r\n",
         413},
        {"endless chunks", get("/", host + "Transfer-Encoding: chunked\r\n") + "4e20\r\n" + big(20000), 413},
        {"a target of 15.8 KB", get("/" + big(15800), host), 414},
        {"a target of 16.3 KB", get("/" + big(16300), host), 414},
        {"a target of 2 MB", get("/" + big(2 << 20), host), 414},
        {"a header of 8 KB", get("/", host + "X-Big: " + big(8000) + "\r\n"), 200},
        {"a header of 15.8 KB", get("/", host + "X-Big: " + big(15800) + "\r\n"), 200},
        {"a header of 16.3 KB", get("/", host + "X-Big: " + big(16300) + "\r\n"), 200},
        {"a header of 17 KB", get("/", host + "X-Big: " + big(17000) + "\r\n"), 431},
        {"a header of 70 KB", get("/", host + "X-Big: " + big(70000) + "\r\n"), 431},
        {"a header of 2 MB", get("/", host + "X-Big: " + big(2 << 20) + "\r\n"), 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const HttpReply r = RawRequest(server.Port(), c.Request);
        EXPECT_EQ(r.Status, c.Status);
        // Guards the at() below. In the test body a failed ASSERT ends the whole test, so the
        // cases after it are not run.
        ASSERT_TRUE(r.Headers.count("content-type"));
        EXPECT_EQ(r.Headers.at("content-type"), "text/html; charset=utf-8");
        ExpectSafeHeaders(r);
        EXPECT_EQ(r.Headers.count("x-frame-options"), 1u);
        EXPECT_EQ(r.Headers.count("referrer-policy"), 1u);
        EXPECT_EQ(r.Headers.count("cache-control"), 1u);
        EXPECT_NE(r.Body.find("<html lang=\"it\">"), std::string::npos) << r.Body;
        EXPECT_EQ(r.Body.find("aaaa"), std::string::npos);
    }
    EXPECT_EQ(HttpGet(server.Port(), "/").Status, 200); // still serving
}

// The limit of one a minute makes this telling: had the first HEAD been counted, the second would
// get 429 and not 200.
TEST(HttpService, HeadOfASubmissionIsAnsweredAsGetAndStoresNothing) {
    TempDir dir;
    const auto db = dir.Path() / "world.db";
    ScoresProcess server(db, {"--limit", "1"});
    const std::string target = GameTarget(server, Luca());
    for (int i = 0; i < 3; ++i) {
        const HttpReply head = HttpGet(server.Port(), target, "HEAD");
        EXPECT_EQ(head.Status, 200);
        EXPECT_TRUE(head.Body.empty());
        EXPECT_EQ(head.Headers.at("content-type"), "text/html; charset=utf-8");
        ExpectSafeHeaders(head);
    }
    const std::string bad = target.substr(0, target.find("&Genere="));
    EXPECT_EQ(HttpGet(server.Port(), bad, "HEAD").Status, 400);
    std::string csv;
    ASSERT_EQ(RunScores({"--db", db.string(), "--export"}, &csv), 0);
    EXPECT_EQ(Count(csv, "\r\n"), 1u) << "nothing stored: " << csv;
    // Nor counted: the one submission a minute is still there for GET.
    EXPECT_EQ(HttpGet(server.Port(), target).Status, 200);
    ASSERT_EQ(RunScores({"--db", db.string(), "--export"}, &csv), 0);
    EXPECT_EQ(Count(csv, "\r\n"), 2u) << csv;
    // Over the limit, HEAD is told so as GET would be.
    EXPECT_EQ(HttpGet(server.Port(), GameTarget(server, Luca(), 0.9), "HEAD").Status, 429);
}

// A client that sends its request slowly, its header a line at a time or
// its body a byte at a time, is cut off at the request's deadline (five
// seconds), however often it sends.
TEST(HttpService, ARequestSentSlowlyIsAnswered408AtItsDeadline) {
    TempDir dir;
    ScoresProcess server(dir.Path() / "world.db");
    // One slow connection. First is sent at once and Then again on every turn; Cut is set when the
    // server has answered or closed, and At holds the seconds from the start until that was
    // noticed.
    struct Slow {
        const char* What;
        std::string First, Then;
        int Fd = -1;
        bool Cut = false;
        double At = 0;
    } slow[] = {
        {"header", "GET / HTTP/1.1\r\n", "X-Slow: 1\r\n"},
        {"body", "GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n", "a"},
    };
    for (Slow& c : slow) {
        c.Fd = ConnectFrom(server.Port());
        ASSERT_GE(c.Fd, 0);
    }
    const int idle = ConnectFrom(server.Port()); // begins no request at all
    ASSERT_GE(idle, 0);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // MSG_NOSIGNAL makes a send on a closed connection return an error; without it SIGPIPE would
    // end the test process.
    for (Slow& c : slow)
        c.Cut = send(c.Fd, c.First.data(), c.First.size(), MSG_NOSIGNAL) <= 0;
    // Twelve seconds bound the wait if the server never cuts; At then stays 0 and fails the lower
    // limit below. The body cannot complete meanwhile: one byte each 300 ms makes about 40 of its
    // 100 bytes.
    while (seconds() < 12 &&
           !std::all_of(std::begin(slow), std::end(slow), [](const Slow& c) { return c.Cut; })) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (Slow& c : slow) {
            // Asked before sending, because POLLIN also reports a close. Sending more after the
            // server has closed could bring a reset that discards the answer not yet read.
            pollfd p{c.Fd, POLLIN, 0};
            if (!c.Cut &&
                (poll(&p, 1, 0) > 0 || send(c.Fd, c.Then.data(), c.Then.size(), MSG_NOSIGNAL) <= 0)) {
                c.Cut = true;
                c.At = seconds();
            }
        }
    }
    for (Slow& c : slow) {
        SCOPED_TRACE(c.What);
        std::string raw;
        char buffer[4096];
        // Keeps recv from blocking for good if the server leaves the connection open.
        timeval timeout{2, 0};
        setsockopt(c.Fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        for (ssize_t n; (n = recv(c.Fd, buffer, sizeof buffer, 0)) > 0;)
            raw.append(buffer, static_cast<std::size_t>(n));
        close(c.Fd);
        // At is seen only once a turn, so a cut at 5 seconds is noticed up to 300 ms or so late;
        // the limits leave room for that and for a busy machine.
        EXPECT_GE(c.At, 4.5);
        EXPECT_LE(c.At, 8.0);
        EXPECT_EQ(raw.rfind("HTTP/1.1 408 ", 0), 0u) << raw;
        EXPECT_NE(raw.find("<html lang=\"it\">"), std::string::npos);
        EXPECT_NE(raw.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
    }
    // The idle one is closed by now too, with no answer to a request it never sent.
    char byte;
    // Zero means closed with nothing sent. A connection still open would give -1, and an answer
    // would give 1.
    EXPECT_EQ(recv(idle, &byte, 1, MSG_DONTWAIT), 0);
    close(idle);
    EXPECT_EQ(HttpGet(server.Port(), "/").Status, 200);
}

TEST(HttpService, MakersToolsRefuseAMissingFileAndTheFilesAreTheOwnersAlone) {
    TempDir dir;
    const auto missing = dir.Path() / "nessuno.db";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--db", missing.string(), "--export"},
          {"--db", missing.string(), "--hide", "1"}}) {
        std::string out;
        EXPECT_EQ(RunScores(args, &out), 1) << args[2];
        EXPECT_TRUE(out.empty()) << out;
        // Opening a mistyped path must not leave a new, empty database behind.
        EXPECT_FALSE(std::filesystem::exists(missing)) << args[2];
    }
    // Whatever the umask, the database and its companions are 0600.
    const auto db = dir.Path() / "world.db";
    // Set before the server starts, since a process inherits its mask from its parent. With 0
    // nothing is masked out, so the modes found below are those the server chose itself.
    const mode_t old = umask(0);
    {
        ScoresProcess server(db);
        // Restored before the first ASSERT that could leave the test; the running server keeps the
        // mask it inherited.
        umask(old);
        // A stored result makes sure that the companion files exist. They are checked while the
        // server runs, because SQLite removes them when the last connection closes.
        ASSERT_EQ(HttpGet(server.Port(), GameTarget(server, Luca())).Status, 200);
        for (const std::string suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            const auto file = db.string() + suffix;
            ASSERT_TRUE(std::filesystem::exists(file));
            EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
    }
    umask(old);
}
