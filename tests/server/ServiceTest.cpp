// The world table's answers without the network: the addresses the game
// builds are stored exactly as the game sent them, bad ones are refused with
// an Italian 400 page and store nothing, and the pages show what they must
// and nothing more. A real SQLite file in a scratch directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/Submission.h"
#include "core/SubmissionQuery.h"
#include "scale/StoreCases.h"
#include "server/Pages.h"
#include "server/ScoreService.h"
#include "support/CoreDoubles.h"
#include "support/SampleSubmission.h"

using namespace velmora;
using namespace velmora::testing;
using velmora::testing::ScriptedRandom;
using velmora::testing::StoreKind;
using velmora::testing::StorePlace;

namespace {

// Every case runs against each store: SQLite, and PostgreSQL on a server
// the test binary starts itself.
class Service : public ::testing::TestWithParam<StoreKind> {
protected:
    // The order of these members matters: the store is opened from place, and the service refers
    // to both store and limiter. They are destroyed in reverse, so the store is closed before its
    // place goes away.
    StorePlace place{GetParam()};
    std::unique_ptr<Store> opened = place.Open();
    Store& store = *opened;
    // A limit of 0 turns the limiter off; every request here comes from one address and some cases
    // send dozens.
    RateLimiter unlimited{0};
    ScoreService service{store, unlimited};

    void SetUp() override { store.Migrate(); }

    // Calls the service directly, with no socket between, so a test sees the whole
    // ServiceResponse, including Fault.
    ServiceResponse Get(std::string_view target) { return service.Handle({"GET", target, "127.0.0.1"}); }

    // Reads everything back through Export. The tests take back() as the newest result, so they
    // depend on Export going in the order stored.
    std::vector<ExportedResult> Stored() {
        std::vector<ExportedResult> all;
        store.Export([&](const ExportedResult& e) { all.push_back(e); });
        return all;
    }

    // The address the records window opens, without scheme and host.
    static std::string GameAddress(const SubmissionInput& in,
                                   std::deque<double> letters = {0.0, 0.5, 0.999}) {
        // The scripted numbers replace chance in the three letters after "Velmora_": 0.0, 0.5 and
        // 0.999 give A, N and Z, the first, fourteenth and last of the alphabet. The same input
        // and letters therefore give the same address, which the reload test needs.
        ScriptedRandom random;
        random.Script = std::move(letters);
        return BuildSubmissionAddress("/velmora.asp", in, random);
    }
};

std::string Repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

} // namespace

// Each case alters the sample input, builds the address with the game's own code and compares the
// stored row with a whole expected ScoreResult, so a change that leaks into another field is
// noticed too.
TEST_P(Service, GameAddressesAreStoredAsTheGameSentThem) {
    struct Case {
        const char* What;
        SubmissionInput In;
        ScoreResult Expected; // UTF-8
    };
    std::vector<Case> cases;
    // Each case starts from a fresh SampleInput, so no change carries over to the next one.
    auto add = [&](const char* what, auto change, ScoreResult expected) {
        SubmissionInput in = SampleInput();
        change(in);
        cases.push_back({what, in, expected});
    };
    ScoreResult anna = SampleResult("Anna", 12345);
    anna.Program = "Velmora_ANZ"; // the letters the test's random numbers give
    // Works on a copy of anna, so an expected result names just the fields that differ from the
    // plain case.
    auto with = [&](auto edit) {
        ScoreResult r = anna;
        edit(r);
        return r;
    };
    add(
        "plain", [](SubmissionInput&) {}, anna);
    // The input is in Windows-1252, where F2 is ò, C8 is È and 80 is €; the store must hold the
    // same letters in UTF-8.
    add(
        "accents in the code page", [](SubmissionInput& in) { in.NameBoxText = "Nicol\xF2 \xC8\x80"; },
        with([](ScoreResult& r) { r.Name = "Nicolò È€"; }));
    // The outer spaces go, and each other character that is not a letter or digit becomes one
    // underscore: "% " gives the two after 100, and "! $&=" gives the five after vero.
    add(
        "note through cmbS", [](SubmissionInput& in) { in.NoteText = " 100% vero! $&= "; },
        with([](ScoreResult& r) { r.Note = "100__vero_____"; }));
    // The & must travel percent-encoded. Sent raw, it would end the e-mail field and start a
    // second Punti.
    add(
        "hostile e-mail stays in its field", [](SubmissionInput& in) { in.EmailText = "a&Punti=999999"; },
        with([](ScoreResult& r) { r.Email = "a&Punti=999999"; }));
    // Markup is stored as typed; escaping belongs to the pages, not to the store.
    add(
        "markup and quotes are plain text", [](SubmissionInput& in) { in.NameBoxText = "<b>\"O'K\"</b>"; },
        with([](ScoreResult& r) { r.Name = "<b>\"O'K\"</b>"; }));
    // The name is twelve one-byte letters, the date a real leap day, and 86399 seconds is 23
    // hours, 59 minutes and 59 seconds, of which the address keeps 23:59.
    add(
        "every limit at its edge",
        [](SubmissionInput& in) {
            in.NameBoxText = Repeat('\xE0', 12);
            in.NoteText = Repeat('n', 100);
            in.EmailText = Repeat('e', 100);
            in.Score = 99999999;
            in.ElapsedSeconds = 86400;
            in.Today = {29, 2, 2024};
            in.TimeOfDay = 86399;
            in.GenreName = "Personaggi vari";
        },
        ScoreResult{"àààààààààààà", "Velmora_ANZ", "29-02-2024", 99999999, 86400, Repeat('n', 100),
                    Repeat('e', 100), "23:59", "Personaggi vari"});
    // Day, month and year are padded with zeros, so {1, 1, 1} becomes 01-01-0001, and an empty
    // note and e-mail are accepted.
    add(
        "the other edge",
        [](SubmissionInput& in) {
            in.NameBoxText = "A"; // the shortest name: an empty one is refused
            in.NoteText = "";
            in.EmailText = "";
            in.Score = 0;
            in.ElapsedSeconds = 0;
            in.Today = {1, 1, 1};
            in.TimeOfDay = 0;
            in.GenreName = "Pokemon vecchi";
        },
        ScoreResult{"A", "Velmora_ANZ", "01-01-0001", 0, 0, "", "", "00:00", "Pokemon vecchi"});
    // Goes through the list itself, so each name the game can send is also one the service
    // accepts. The score moves with the index to keep the results apart.
    for (std::size_t g = 0; g < GenreNameList.size(); ++g)
        add(
            "each genre",
            [&](SubmissionInput& in) {
                in.GenreName = GenreNameList[g];
                in.Score = static_cast<std::int32_t>(100 + g);
            },
            with([&](ScoreResult& r) {
                r.Genre = GenreNameList[g];
                r.Points = static_cast<std::int32_t>(100 + g);
            }));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // All cases share one store, so each is measured against the count before it. A case equal
        // to an earlier one would count as a reload and add nothing.
        const std::size_t before = Stored().size();
        const ServiceResponse r = Get(GameAddress(c.In));
        EXPECT_EQ(r.Status, 200) << r.Body;
        const std::vector<ExportedResult> all = Stored();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back().Result, c.Expected);
        EXPECT_FALSE(all.back().Hidden);
    }
}

// Each bad address is the good one with a single part spoiled, so a refusal can be pinned to that
// part and its message.
TEST_P(Service, BadAddressesAreRefusedInItalianAndStoreNothing) {
    const std::string good = GameAddress(SampleInput());
    const std::string query = good.substr(good.find('?') + 1);
    // The good query with one value replaced.
    auto withValue = [&](std::string_view key, std::string_view value) {
        const std::string mark = std::string(key) + "=";
        // Searching for "&" plus the key avoids a match inside another key. Nome comes first and
        // has no & before it, so a search that finds nothing means position 0.
        std::size_t at = query.rfind("&" + mark);
        at = at == std::string::npos ? 0 : at + 1;
        // Genere is the last field and has no & after it; then nothing is left to append.
        const std::size_t end = query.find('&', at);
        return "/velmora.asp?" + query.substr(0, at) + mark + std::string(value) +
               (end == std::string::npos ? "" : query.substr(end));
    };
    const std::string q = "/velmora.asp?";
    // Keys must be exact, complete, single and in the game's order. For "nome=", substr(5) cuts
    // off the five characters of "Nome=". Lengths are counted after decoding: four x and nine %E0
    // make 13 characters, one too many. Of the date cases, 29-02-2023 falls in no leap year and
    // 05-13-2002 has month 13. %81 has no character in Windows-1252, and %A0 is a no-break space,
    // so a name made of it shows nothing; %C2%A0 is the same space in UTF-8.
    const std::pair<std::string, const char*> cases[] = {
        // keys
        {q + query.substr(0, query.rfind("&Genere=")), "Manca il campo «Genere»"},
        {q + query.substr(query.find("&Programma=") + 1), "Manca il campo «Nome»"},
        {q + query + "&Punti=999999", "«Punti» compare più di una volta"},
        {q + query + "&Extra=1", "campo sconosciuto"},
        {q + "nome=" + query.substr(5), "campo sconosciuto"},
        {q + query + "&", "campo sconosciuto"},
        {q + query.substr(0, 8) + "&Data" + query.substr(query.find("&Programma=")), "campo sconosciuto"},
        {q + "Programma=Velmora_ANZ&Nome=Anna" + query.substr(query.find("&Data=")),
         "al posto 1 ci vuole «Nome»"},
        // limits
        {withValue("Nome", Repeat('x', 13)), "supera i 12 caratteri"},
        {withValue("Nome", std::string(4, 'x') + "%E0%E0%E0%E0%E0%E0%E0%E0%E0"), "supera i 12 caratteri"},
        {withValue("Note", Repeat('n', 101)), "La nota supera i 100 caratteri"},
        {withValue("E_MAIL", Repeat('e', 101)), "e-mail supera i 100 caratteri"},
        {withValue("Punti", "100000000"), "da 0 a 99.999.999"},
        {withValue("Punti", "-1"), "da 0 a 99.999.999"},
        {withValue("Punti", "12.5"), "da 0 a 99.999.999"},
        {withValue("Punti", ""), "da 0 a 99.999.999"},
        {withValue("Punti", "%2B12"), "da 0 a 99.999.999"},
        {withValue("Tempo", "86401"), "da 0 a 86.400"},
        {withValue("Tempo", "1e3"), "da 0 a 86.400"},
        {withValue("Data", "30-02-2024"), "non è una data"},
        {withValue("Data", "29-02-2023"), "non è una data"},
        {withValue("Data", "31-04-2024"), "non è una data"},
        {withValue("Data", "00-01-2024"), "non è una data"},
        {withValue("Data", "05-13-2002"), "non è una data"},
        {withValue("Data", "05-03-0000"), "non è una data"},
        {withValue("Data", "5-3-2002"), "non è una data"},
        {withValue("Data", "2002-03-05"), "non è una data"},
        {withValue("Ora", "24%3A00"), "non è un'ora"},
        {withValue("Ora", "12%3A60"), "non è un'ora"},
        {withValue("Ora", "9%3A07"), "non è un'ora"},
        {withValue("Genere", "Digimon%20facili"), "non è uno dei sei generi"},
        {withValue("Genere", "digimon"), "non è uno dei sei generi"},
        {withValue("Genere", ""), "non è uno dei sei generi"},
        {withValue("Programma", "Altro_ABC"), "«Programma» non viene dal gioco"},
        {withValue("Programma", "Velmora_abc"), "«Programma» non viene dal gioco"},
        // encoding
        {withValue("Note", "100%"), "«Note» contiene un segno %"},
        {withValue("Note", "%G1"), "«Note» contiene un segno %"},
        {withValue("Nome", "%4"), "«Nome» contiene un segno %"},
        {withValue("Nome", "a%0Ab"), "«Nome» contiene caratteri non ammessi"},
        {withValue("Note", "%00"), "«Note» contiene caratteri non ammessi"},
        {withValue("E_MAIL", "%81"), "«E_MAIL» contiene caratteri non ammessi"},
        // a name that shows nothing
        {withValue("Nome", ""), "Manca il nome del giocatore"},
        {withValue("Nome", "%20%20%20"), "Manca il nome del giocatore"},
        {withValue("Nome", "%A0"), "Manca il nome del giocatore"},
        {withValue("Nome", "%20%C2%A0%20"), "Manca il nome del giocatore"}, // from a browser, in UTF-8
    };
    for (const auto& [target, message] : cases) {
        SCOPED_TRACE(target);
        const ServiceResponse r = Get(target);
        EXPECT_EQ(r.Status, 400);
        EXPECT_EQ(r.ContentType, "text/html; charset=utf-8");
        EXPECT_NE(r.Body.find("<html lang=\"it\">"), std::string::npos);
        EXPECT_NE(r.Body.find("Risultato non valido"), std::string::npos);
        // The page carries the message escaped, so the expected text is escaped as well: "un'ora"
        // appears as "un&#39;ora".
        EXPECT_NE(r.Body.find(HtmlEscape(message)), std::string::npos) << r.Body;
        EXPECT_NE(r.Body.find("il risultato non è stato registrato"), std::string::npos) << r.Body;
        // Nothing of the query comes back.
        EXPECT_EQ(r.Body.find("anna@example.org"), std::string::npos);
        EXPECT_EQ(r.Body.find("Anna"), std::string::npos);
        // The page's own wording has no question mark, so finding one would mean part of the
        // target was echoed.
        EXPECT_EQ(r.Body.find("?"), std::string::npos);
    }
    // Checked once after the loop: a single stored result from any case would show here.
    EXPECT_TRUE(Stored().empty());
    // Without this, a fault in the shared query could make every refusal above pass for the wrong
    // reason.
    EXPECT_EQ(Get(good).Status, 200); // the good one it was made from is fine
}

// The game sends Windows-1252; a browser form sends UTF-8, told apart by
// its bytes: valid UTF-8 beyond ASCII is read as UTF-8, anything else as
// the game's code page.
TEST_P(Service, QueriesInUtf8FromABrowserAreReadAsUtf8) {
    int points = 500; // each case a result of its own
    // Name and note are given already percent-encoded, so each case controls the exact bytes. The
    // rising score keeps a case from being taken for a reload of an earlier one.
    const auto query = [&](const std::string& name, const std::string& note) {
        return "/velmora.asp?Nome=" + name +
               "&Programma=Velmora_ABC&Data=05-03-2002&Punti=" + std::to_string(points++) +
               "&Tempo=42&Note=" + note + "&E_MAIL=a%40b.it&Ora=09%3A07&Genere=Digimon";
    };
    // The encoding is chosen for the query as a whole, not for each field. In the mixed case the
    // lone E8 is not valid UTF-8, so the name's C3 B2 is also read as Windows-1252 and becomes
    // "Ã²". %D0%96 is a valid Cyrillic letter with no place in that code page, hence the "?".
    // Twelve accented letters are 24 bytes in UTF-8, yet they fit, because the limit counts
    // characters.
    const struct {
        const char* What;
        std::string Target;
        const char* Name; // as stored, UTF-8
        const char* Note;
    } cases[] = {
        {"the game's code page", query("Nicol%F2", "caff%E8"), "Nicolò", "caffè"},
        {"UTF-8 from a form", query("Nicol%C3%B2", "caff%C3%A8"), "Nicolò", "caffè"},
        {"UTF-8 euro sign", query("Euro", "%E2%82%AC"), "Euro", "€"},
        {"twelve accented letters in UTF-8 fit the twelve of the name",
         query("%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0%C3%A0", "x"),
         "àààààààààààà", "x"},
        {"a letter beyond the code page", query("Boris", "%D0%96"), "Boris", "?"},
        {"not valid UTF-8 as a whole: the code page", query("Nicol%C3%B2", "caff%E8"), "NicolÃ²", "caffè"},
        {"ASCII alone", query("Anna", "ciao"), "Anna", "ciao"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::size_t before = Stored().size();
        const ServiceResponse r = Get(c.Target);
        // ASSERT rather than EXPECT: after a refusal, back() would be an older result or, in the
        // first case, not exist at all.
        ASSERT_EQ(r.Status, 200) << r.Body;
        const std::vector<ExportedResult> all = Stored();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back().Result.Name, c.Name);
        EXPECT_EQ(all.back().Result.Note, c.Note);
    }
}

// The same address sent twice stands for the player reloading the thanks page.
TEST_P(Service, ReloadStoresNothingNewAndShowsTheSamePage) {
    const std::string address = GameAddress(SampleInput());
    const ServiceResponse first = Get(address);
    const ServiceResponse again = Get(address);
    EXPECT_EQ(first.Status, 200);
    // Equal bodies mean the second answer finds the stored result again and gives it the same
    // place.
    EXPECT_EQ(again.Body, first.Body);
    EXPECT_EQ(Stored().size(), 1u);
    // Three new letters make another submission.
    EXPECT_EQ(Get(GameAddress(SampleInput(), {0.1, 0.1, 0.1})).Status, 200);
    // Only the three letters differ between the two addresses, so they alone tell a new submission
    // from a reload.
    EXPECT_EQ(Stored().size(), 2u);
}

// A result stored whose place then cannot be read (the counts taken away
// behind the store's back): the 503 page must not tell the player it was
// not stored, nor ask to submit it again as if it were lost.
TEST_P(Service, AStoredResultWhosePlaceCannotBeReadIsNotDenied) {
    // The triggers go together with the table, so the insert still succeeds and only reading the
    // place fails. PostgreSQL names the table when dropping a trigger, SQLite does not, hence two
    // scripts.
    const std::string drop = GetParam() == StoreKind::Postgres
                                 ? "DROP TRIGGER results_counted ON results;"
                                   " DROP TRIGGER results_uncounted ON results; DROP TABLE place_counts;"
                                 : "DROP TRIGGER results_counted; DROP TRIGGER results_uncounted;"
                                   " DROP TABLE place_counts;";
    place.Exec(drop);
    const ServiceResponse r = Get(GameAddress(SampleInput()));
    EXPECT_EQ(r.Status, 503);
    EXPECT_EQ(Stored().size(), 1u);
    // The two sentences differ by "non" alone, so both are checked: the denial must be absent and
    // the confirmation present.
    EXPECT_EQ(r.Body.find("non è stato registrato"), std::string::npos) << r.Body;
    EXPECT_NE(r.Body.find("il risultato è stato registrato"), std::string::npos) << r.Body;
    // The database's own error goes into Fault, apart from the Body the player sees.
    EXPECT_NE(r.Fault.find("place_counts"), std::string::npos) << r.Fault;
}

// A COMMIT the database answers with an error has undone the batch: the
// page says plainly that nothing was stored (not that it may be).
TEST(PgService, ACommitRefusedByTheDatabaseIsToldAsNotStored) {
    StorePlace place(StoreKind::Postgres);
    std::unique_ptr<Store> store = place.Open();
    // A deferred constraint trigger runs at COMMIT and not at the INSERT, so the insert goes
    // through and the commit itself is what fails.
    place.Exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$"
               " BEGIN RAISE EXCEPTION 'refused at commit'; END $$;"
               " CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER INSERT ON results"
               " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse();");
    RateLimiter unlimited{0};
    ScoreService service{*store, unlimited};
    const ServiceResponse r = service.Handle({"GET", SampleTarget("Anna", 100), "127.0.0.1"});
    EXPECT_EQ(r.Status, 503);
    EXPECT_NE(r.Body.find("il risultato non è stato registrato"), std::string::npos) << r.Body;
    EXPECT_NE(r.Fault.find("refused at commit"), std::string::npos) << r.Fault;
    // Asks the database directly, so the page's claim is checked against the table and not against
    // the store's own view.
    EXPECT_EQ(place.Query("SELECT count(*) FROM results"), "0");
}

TEST_P(Service, ThanksPageNamesThePlaceAndMarksTheRow) {
    // Sixty results from 1.000 to 60.000 fill more than the 50 rows of the table, so one later
    // player can land inside it and another below it.
    SubmissionInput in = SampleInput();
    for (int i = 0; i < 60; ++i) {
        in.NameBoxText = "P" + std::to_string(i);
        in.Score = 1000 * (i + 1); // P59 best with 60.000
        ASSERT_EQ(Get(GameAddress(in)).Status, 200);
    }
    in.NameBoxText = "Lucia";
    in.Score = 30000; // ties P29 (place 31), which came first
    const ServiceResponse r = Get(GameAddress(in));
    ASSERT_EQ(r.Status, 200);
    EXPECT_NE(r.Body.find("<h2>Grazie, Lucia!</h2>"), std::string::npos);
    // Thirty players, P30 to P59, have more points and P29 has the same but came earlier, so Lucia
    // is 30 + 1 + 1 = 32nd.
    EXPECT_NE(r.Body.find("<strong>30.000</strong> punti &egrave; al <strong>32&deg; posto</strong>"),
              std::string::npos);
    // The player's own row carries the class, the id and aria-current, and the place in it must
    // agree with the sentence above the table.
    EXPECT_NE(
        r.Body.find("<tr class=\"mine\" id=\"tuo\" aria-current=\"true\"><td class=\"n\">32</td><td>Lucia"),
        std::string::npos)
        << r.Body;
    std::size_t rows = 0;
    for (std::size_t at = r.Body.find("</tr>"); at != std::string::npos; at = r.Body.find("</tr>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 1u + 50u) << "the header and the 50 best";
    // Place 32 is already among the 50 shown, so no second table is needed.
    EXPECT_EQ(r.Body.find("Intorno al tuo posto"), std::string::npos);

    // Below the 50 best: the rows around the player's place are shown too.
    in.NameBoxText = "Piero";
    // Less than P0's 1.000, so Piero comes after the 60 players and Lucia, at place 62.
    in.Score = 500;
    const ServiceResponse low = Get(GameAddress(in));
    EXPECT_NE(low.Body.find("al <strong>62&deg; posto</strong>"), std::string::npos);
    const std::size_t around = low.Body.find("<h2>Intorno al tuo posto</h2>");
    ASSERT_NE(around, std::string::npos);
    // The search starts at the heading, so a row of the main table cannot satisfy it. P1 has 2.000
    // points with P2 to P59 and Lucia ahead, 59 in all, which makes it 60th. The "<" keeps P1 from
    // matching P10.
    EXPECT_NE(low.Body.find("<td class=\"n\">60</td><td>P1<", around), std::string::npos);
    EXPECT_NE(
        low.Body.find("<tr class=\"mine\" id=\"tuo\" aria-current=\"true\"><td class=\"n\">62</td><td>Piero",
                      around),
        std::string::npos);
}

TEST_P(Service, TablePagesShowTheBestButNeverTheEmail) {
    // Points rise with i, so N69 is best and the 50 shown run down to N20. Genres take turns by i
    // % 6, and each e-mail contains "secret", so one search finds a leak of any of them.
    SubmissionInput in = SampleInput();
    for (int i = 0; i < 70; ++i) {
        in.NameBoxText = "N" + std::to_string(i);
        in.Score = 1000 + i;
        in.EmailText = "secret" + std::to_string(i) + "@example.org";
        in.GenreName = GenreNameList[static_cast<std::size_t>(i % 6)];
        // The script goes to the best result, which is certain to be on the page.
        in.NoteText = i == 69 ? "<script>alert(1)</script>" : "";
        ASSERT_EQ(Get(GameAddress(in)).Status, 200);
    }
    // A bare "?" has an empty query and must show the table, not an error about missing fields.
    for (const char* target : {"/", "/velmora.asp", "/velmora.asp?"}) {
        SCOPED_TRACE(target);
        const ServiceResponse r = Get(target);
        ASSERT_EQ(r.Status, 200);
        // 50 rows, best first, points grouped the Italian way.
        std::size_t rows = 0;
        // Rows are counted by "<tr><td", which leaves the header row out.
        for (std::size_t at = r.Body.find("<tr><td"); at != std::string::npos;
             at = r.Body.find("<tr><td", at + 1))
            ++rows;
        EXPECT_EQ(rows, 50u);
        EXPECT_NE(
            r.Body.find(
                "<td class=\"n\">1</td><td>N69<span "
                "class=\"note\">&lt;script&gt;alert(1)&lt;/script&gt;</span></td><td class=\"n\">1.069</td>"),
            std::string::npos)
            << r.Body;
        EXPECT_NE(r.Body.find("<td class=\"n\">50</td><td>N20</td>"), std::string::npos);
        // N19 would be the 51st. The "<" ends the name, so the match is exact.
        EXPECT_EQ(r.Body.find("N19<"), std::string::npos);
        // The game sends 05-03-2002 with dashes; the page shows it with slashes.
        EXPECT_NE(r.Body.find("<td class=\"d\">05/03/2002</td>"), std::string::npos);
        EXPECT_EQ(r.Body.find("<script"), std::string::npos);
        EXPECT_EQ(r.Body.find("secret"), std::string::npos);
        // No page text of its own has an @, so this catches an e-mail in whatever form it appears.
        EXPECT_EQ(r.Body.find("@"), std::string::npos);
        for (std::size_t g = 0; g < 6; ++g)
            EXPECT_NE(
                r.Body.find("<a href=\"genere-" + std::to_string(g) + "\">" + std::string(GenreNameList[g])),
                std::string::npos);
    }
    // One table per genre: only that genre, places counted within it.
    const ServiceResponse digimon = Get("/genere-3");
    ASSERT_EQ(digimon.Status, 200);
    EXPECT_NE(digimon.Body.find("<h2>Tabella mondiale: Digimon</h2>"), std::string::npos);
    EXPECT_NE(digimon.Body.find("<a href=\"genere-3\" aria-current=\"page\">"), std::string::npos);
    // Genre 3 holds i = 3, 9, up to 69, which is twelve results, so N69 is first and N3 twelfth
    // within it.
    EXPECT_NE(digimon.Body.find("<td class=\"n\">1</td><td>N69<"), std::string::npos) << digimon.Body;
    EXPECT_NE(digimon.Body.find("<td class=\"n\">12</td><td>N3</td>"), std::string::npos);
    // Looks for the name as a table cell, since the bare name may still stand in the links to the
    // other tables.
    EXPECT_EQ(digimon.Body.find("Dragon Ball</td>"), std::string::npos);
    EXPECT_EQ(digimon.Body.find("secret"), std::string::npos);
    // The six genres are numbered 0 to 5, so 6 is the first one out of range; a missing number is
    // refused as well.
    EXPECT_EQ(Get("/genere-6").Status, 404);
    EXPECT_EQ(Get("/genere-").Status, 404);
}

TEST_P(Service, EveryAnswerIsAnItalianPageAndNoneShowsTheRequest) {
    // Paths are matched exactly: a trailing slash or capital letters make another address. The 404
    // and 400 targets carry markup and a telltale word that the answer must not repeat.
    const std::pair<std::string, int> cases[] = {
        {"/velmora.asp", 200},          {"/nothing/../etc/passwd?x=<b>", 404},
        {"/velmora.asp/", 404},         {"/VELMORA.ASP", 404},
        {"/velmora.css", 200},          {"/banner.gif", 200},
        {"/velmora.asp?Nome=<b>", 400},
    };
    for (const auto& [target, status] : cases) {
        SCOPED_TRACE(target);
        const ServiceResponse r = Get(target);
        EXPECT_EQ(r.Status, status);
        // The stylesheet and the picture are not pages, so the checks on language and content type
        // apply to HTML answers alone.
        if (r.ContentType.rfind("text/html", 0) == 0) {
            EXPECT_EQ(r.ContentType, "text/html; charset=utf-8");
            EXPECT_EQ(r.Body.find("<b>"), std::string::npos);
            EXPECT_EQ(r.Body.find("passwd"), std::string::npos);
            EXPECT_NE(r.Body.find("<html lang=\"it\">"), std::string::npos);
        }
    }
    // GIF89a is the six-byte signature that opens a GIF file.
    EXPECT_EQ(Get("/banner.gif").Body.substr(0, 6), "GIF89a");
    EXPECT_EQ(Get("/velmora.css").ContentType, "text/css; charset=utf-8");
    // Goes past Get, which fixes the method. The path is one that answers 200 to GET, so the 405
    // comes from the method alone.
    const ServiceResponse post = service.Handle({"POST", "/velmora.asp", "127.0.0.1"});
    EXPECT_EQ(post.Status, 405);
    EXPECT_NE(post.Body.find("Richiesta non ammessa"), std::string::npos);
}

// Runs each TEST_P above once per store, with the store's name in the test's name so a failure
// tells which one it was.
INSTANTIATE_TEST_SUITE_P(Stores, Service, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return velmora::testing::KindName(info.param); });

TEST(ItalianNumber, GroupsByThousandsWithDots) {
    // 999 and 1000 lie on either side of the first dot, and the negative value shows that the
    // minus sign is not counted as a digit.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {12345, "12.345"},
        {99999999, "99.999.999"},
        {-1234567, "-1.234.567"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ItalianNumber(value), text);
    // The & of an entity just written must not be escaped again, or &lt; would come out as
    // &amp;lt;.
    EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(RateLimiter, CountsEachAddressOverTheLastMinute) {
    RateLimiter limiter(3);
    // Times are passed in, so the test covers more than a minute without waiting.
    const auto t0 = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(10 * i)));
    // The three allowed at 0, 10 and 20 seconds are all still within the last minute, so the
    // fourth is over the limit.
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(30)));
    // Another address has a count of its own, untouched by the first one's refusal.
    EXPECT_TRUE(limiter.Allow("10.0.0.2", t0 + std::chrono::seconds(30)));
    // The first one leaves the window a minute after it came.
    EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(61)));
    // At 61 seconds those of 10 and 20 still count, and the one just allowed makes three again.
    // The request refused at 30 seconds was not counted; otherwise the call before this one would
    // have failed.
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::seconds(61)));
    // Zero means no limit, even for a thousand requests at the same instant, which is what the
    // service tests above rely on.
    RateLimiter off(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(off.Allow("10.0.0.1", t0));
}
