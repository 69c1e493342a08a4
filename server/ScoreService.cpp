/*
 * Routes each request by method and path to a page, and turns failures into Italian pages, with
 * their cause kept apart in Fault. A submission passes the rate limit, the query check and the
 * name check before it reaches the store; only then is the thanks page built from fresh reads.
 * Values stay in Windows-1252 through the checks and become UTF-8 just before storing. Table pages
 * come from a cache that each thread keeps for itself, so serving them takes no lock here.
 */
#include "server/ScoreService.h"

#include <array>
#include <optional>

#include "core/SubmissionQuery.h"
#include "core/Text.h"
#include "server/Pages.h"
#include "server/QueryCharset.h"

namespace velmora {

namespace {

constexpr const char* Html = "text/html; charset=utf-8";

// Nothing built here may be cached, so reloading a page, as the 503 texts ask the player to do,
// reaches the server again.
ServiceResponse Page(int status, std::string body) {
    ServiceResponse r;
    r.Status = status;
    r.ContentType = Html;
    r.Body = std::move(body);
    r.Headers.emplace_back("Cache-Control", "no-store");
    return r;
}

ServiceResponse Refused(int status, std::string_view headline, std::string_view message) {
    return Page(status, ErrorPage(headline, message));
}

// The message is shown to the player; fault goes only into the response's Fault field, not into
// the page.
ServiceResponse Unavailable(std::string_view message, std::string fault) {
    ServiceResponse r = Refused(503, "Servizio non disponibile", message);
    r.Headers.emplace_back("Retry-After", "60");
    r.Fault = std::move(fault);
    return r;
}

// Has no final stop, because each use goes on with a colon or a full stop of its own.
constexpr std::string_view Unreachable = "La tabella mondiale non è raggiungibile in questo momento";

// Whether a name (Windows-1252) holds a visible character: blanks and
// no-break spaces alone are no name.
bool VisibleName(std::string_view name) {
    // Must run before the conversion to UTF-8: a no-break space is the single byte A0 only in
    // Windows-1252. An empty name finds nothing either and is refused too.
    return name.find_first_not_of(" \xA0") != std::string_view::npos;
}

// The values are matched to ScoreResult's fields by position, so their order here must follow its
// declaration.
ScoreResult InUtf8(const SubmissionValues& v) {
    return ScoreResult{Cp1252ToUtf8(v.Name),
                       Cp1252ToUtf8(v.Program),
                       Cp1252ToUtf8(v.Date),
                       v.Points,
                       v.Seconds,
                       Cp1252ToUtf8(v.Note),
                       Cp1252ToUtf8(v.Email),
                       Cp1252ToUtf8(v.Time),
                       Cp1252ToUtf8(v.Genre)};
}

// The table page of a genre (-1 for all), made again only when the rows
// differ from the ones this thread last made it from. When the store tells
// a version of its tables, the page made at the same version is the page,
// and the rows are not even read.
std::string CachedTablePage(Store& store, int genre) {
    struct Made {
        bool Valid = false;
        std::optional<std::uint64_t> Version;
        std::vector<TableRow> Rows;
        std::string Page;
    };
    // Slot 0 is the table of all genres and genre n has slot n + 1, hence one slot more than there
    // are genres.
    thread_local std::array<Made, GenreNameList.size() + 1> made;
    Made& m = made[static_cast<std::size_t>(genre + 1)];
    // Read before the rows: if a result is stored in between, the page is newer than its version
    // and is merely checked again next time. Read after them, an old page could be kept under the
    // new version.
    const std::optional<std::uint64_t> version = store.Version();
    if (m.Valid && version && m.Version == version)
        return m.Page;
    // An empty genre asks for all of them; a named one is converted because results are stored in
    // UTF-8.
    std::vector<TableRow> rows = store.Best(
        genre < 0 ? std::string() : Cp1252ToUtf8(GenreNameList[static_cast<std::size_t>(genre)]), TableRows);
    // With equal rows the page is kept and just its version moves on, so the next call at that
    // version skips the read.
    if (!m.Valid || m.Rows != rows) {
        m.Page = TablePage(rows, genre);
        m.Rows = std::move(rows);
        m.Valid = true;
    }
    m.Version = version;
    return m.Page;
}

} // namespace

// Every exit before Insert leaves the store untouched. From Insert on, each failure page must say
// what became of the result, since the player decides by it whether to reload.
ServiceResponse ScoreService::Submit(std::string_view query, std::string_view client, bool store) {
    // Allow counts the submission before it is checked, so a malformed one uses up part of the
    // limit as well.
    if (!(store ? limiter_.Allow(client) : limiter_.WouldAllow(client))) {
        ServiceResponse r = Refused(429, "Troppi invii",
                                    "Da questo indirizzo sono arrivati troppi risultati in un minuto. "
                                    "Riprova fra un minuto.");
        r.Headers.emplace_back("Retry-After", "60");
        return r;
    }
    const QueryCheck check = CheckSubmissionQuery(QueryInCp1252(query));
    if (check.Fault != QueryFault::None)
        return Refused(400, "Risultato non valido", FaultMessage(check.Fault, check.Field));
    if (!VisibleName(check.Values.Name))
        return Refused(400, "Risultato non valido",
                       "Manca il nome del giocatore: il risultato non è stato registrato.");
    if (!store)
        return Page(200, {}); // HEAD: what GET would answer, without storing it
    const ScoreResult result = InUtf8(check.Values);
    const std::string_view storedButNoTable =
        ": il risultato è stato registrato, ma la tabella non si può mostrare ora. Ricarica questa pagina "
        "fra "
        "qualche minuto per vedere il tuo posto (non verrà registrato due volte).";
    StoredResult stored;
    // Three failures, three answers: stored but without a known place, perhaps stored, and not
    // stored. Reloading sends the same nine values again, and the store then finds the earlier row
    // instead of adding another.
    try {
        stored = store_.Insert(result);
    } catch (const StorePlaceUnknown& e) {
        return Unavailable(std::string(Unreachable) + std::string(storedButNoTable), e.what());
    } catch (const StoreOutcomeUnknown& e) {
        return Unavailable(std::string(Unreachable) +
                               ": non sappiamo se il risultato sia stato registrato. Ricarica questa pagina "
                               "fra qualche minuto: lo saprai, e non verrà registrato due volte.",
                           e.what());
    } catch (const StoreError& e) {
        return Unavailable(std::string(Unreachable) +
                               ": il risultato non è stato registrato. Ricarica questa pagina fra qualche "
                               "minuto per registrarlo.",
                           e.what());
    }
    // The result is already stored here, so a failed read gets the text that says so, not the one
    // for a failed insert.
    try {
        const std::vector<TableRow> best = store_.Best("", TableRows);
        std::vector<TableRow> around;
        // Up to TableRows the result's place is already within the best rows. Further down, two
        // neighbours on each side are fetched: for place 500, places 498 to 502.
        if (stored.Place > TableRows)
            around = store_.Around(stored.Id, 2, 2);
        return Page(200, ThanksPage(result, stored, best, around));
    } catch (const StoreError& e) {
        return Unavailable(std::string(Unreachable) + std::string(storedButNoTable), e.what());
    }
}

bool ScoreService::IsSubmission(std::string_view target) {
    constexpr std::string_view page = "/velmora.asp?";
    // The size must be greater, not equal: a bare "/velmora.asp?" has an empty query, which Handle
    // answers with the table.
    return target.size() > page.size() && target.substr(0, page.size()) == page;
}

ServiceResponse ScoreService::Handle(const ServiceRequest& request) {
    if (request.Method != "GET" && request.Method != "HEAD") {
        ServiceResponse r = Refused(405, "Richiesta non ammessa", "Questa pagina si può solo leggere.");
        r.Headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    const std::size_t mark = request.Target.find('?');
    // Without a '?', mark is npos and substr takes the whole target as the path.
    const std::string_view path = request.Target.substr(0, mark);
    const std::string_view query =
        mark == std::string_view::npos ? std::string_view() : request.Target.substr(mark + 1);
    try {
        if (path == "/velmora.asp" && !query.empty())
            return Submit(query, request.ClientAddress, request.Method != "HEAD");
        if (path == "/velmora.asp" || path == "/")
            return Page(200, CachedTablePage(store_, -1));
        // The prefix is 8 characters, so the ninth is the one digit allowed. Its upper bound comes
        // from GenreNameList and keeps the index below inside that list; this works for ten genres
        // at most.
        if (path.size() == 9 && path.substr(0, 8) == "/genere-" && path[8] >= '0' &&
            path[8] < static_cast<char>('0' + GenreNameList.size())) {
            const int genre = path[8] - '0';
            return Page(200, CachedTablePage(store_, genre));
        }
        if (path == "/velmora.css") {
            // Built without Page, which would add no-store: this file and the banner may be cached
            // for an hour.
            ServiceResponse r{200, "text/css; charset=utf-8", std::string(StyleSheet()), {}, {}};
            r.Headers.emplace_back("Cache-Control", "public, max-age=3600");
            return r;
        }
        if (path == "/banner.gif") {
            ServiceResponse r{200, "image/gif", std::string(BannerGif()), {}, {}};
            r.Headers.emplace_back("Cache-Control", "public, max-age=3600");
            return r;
        }
    } catch (const StoreError& e) {
        return Unavailable(std::string(Unreachable) + ". Riprova fra qualche minuto.", e.what());
    } catch (const std::exception& e) {
        // Whatever went wrong stays out of the page, and goes to the log.
        ServiceResponse r = HttpRefusal(500);
        r.Fault = e.what();
        return r;
    }
    return Refused(404, "Pagina non trovata", "Questa pagina non esiste.");
}

// A status missing from the table keeps its own number but gets the text of 400: 418, say, is
// answered as 418 with "Richiesta non valida".
ServiceResponse ScoreService::HttpRefusal(int status) {
    struct Text {
        int Status;
        const char* Headline;
        const char* Message;
    };
    static constexpr Text texts[] = {
        {400, "Richiesta non valida", "Il browser ha inviato una richiesta che questo sito non capisce."},
        {408, "Richiesta troppo lenta", "La richiesta non è arrivata in tempo. Riprova."},
        {413, "Richiesta troppo grande", "Questo sito non riceve dati da salvare con la richiesta."},
        {414, "Indirizzo troppo lungo", "L'indirizzo della pagina è troppo lungo per questo sito."},
        {431, "Richiesta troppo grande",
         "Le intestazioni della richiesta sono troppo grandi per questo sito."},
        {500, "Errore del servizio", "Qualcosa non ha funzionato. Riprova fra qualche minuto."},
        {505, "Versione non ammessa", "Questo sito parla HTTP/1.0 e HTTP/1.1."},
    };
    for (const Text& t : texts)
        if (t.Status == status)
            return Refused(status, t.Headline, t.Message);
    return Refused(status, "Richiesta non valida",
                   "Il browser ha inviato una richiesta che questo sito non capisce.");
}

} // namespace velmora
