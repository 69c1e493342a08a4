/*
 * Builds each page by appending to one string: a page function reserves space where rows are
 * expected, Head opens the document up to the main element, the middle parts are appended in
 * reading order, and Foot closes what Head opened. Helpers that append to the caller's string do
 * the escaping and number grouping, and the public functions that return a string wrap them for
 * single values. Text is handed around plain and escaped at the moment it enters the markup.
 * Nothing here keeps state between calls; the style sheet and banner are constant data.
 */
#include "server/Pages.h"

#include <cstdio>

// The banner picture's bytes, generated from data/banner.gif at build time.
extern "C" const unsigned char VelmoraBannerGif[];
// The array above is declared without a bound, so sizeof cannot give its length and the generated
// data has to supply it as a second symbol. C linkage keeps both names unmangled.
extern "C" const unsigned long VelmoraBannerGifSize;

namespace velmora {

namespace {

// Class names here are tied to the markup below: Table writes n, d, g, note, mine and empty. Rule
// order matters too: "tr.mine td" has the same specificity as the even-row rule, so it must come
// later for a marked even row to turn yellow. The narrow-screen block stays last for the same
// reason, since its padding replaces the earlier th and td padding; it also drops the genre column
// (g).
constexpr std::string_view Css =
    R"css(html{background:#ffffe0;color:#000;font-family:Tahoma,Verdana,"DejaVu Sans",sans-serif;font-size:100%}
body{margin:0 auto;max-width:44em;padding:.5em .75em 2em}
header{text-align:center;border-bottom:3px solid #000080;padding-bottom:.4em}
header img{max-width:100%;height:auto;border:0}
h1{color:#000080;font-size:1.45em;margin:.3em 0 0}
h2{color:#800000;font-size:1.2em;margin:1em 0 .4em}
a{color:#0000c0}
.thanks{background:#fff;border:2px solid #800000;border-radius:.4em;padding:.5em .8em;margin:1em 0}
.thanks p{margin:.3em 0}
.thanks strong{color:#800000}
.error{background:#fff;border:2px solid #f00;border-radius:.4em;padding:.5em .8em;margin:1em 0}
.error h2{color:#f00;margin-top:.2em}
nav{margin:.8em 0;line-height:2}
nav a{display:inline-block;padding:0 .5em;margin:0 .15em .2em 0;border:1px solid #000080;border-radius:.3em;background:#fff;text-decoration:none}
nav a[aria-current]{background:#000080;color:#fff}
table{border-collapse:collapse;width:100%;background:#fff}
th{background:#000080;color:#fff;text-align:left;padding:.3em .4em}
td{padding:.25em .4em;border-bottom:1px solid #c0c0c0;vertical-align:top}
td.n,th.n{text-align:right;white-space:nowrap}
td.d{white-space:nowrap}
tr:nth-child(even) td{background:#f4f4ff}
tr.mine td{background:#ffff00;color:#800000;font-weight:bold;border-top:2px solid #800000;border-bottom:2px solid #800000}
.note{display:block;font-size:.8em;font-style:italic;color:#404040;font-weight:normal;word-break:break-word}
.empty{font-style:italic}
footer{margin-top:1.5em;font-size:.8em;color:#404040;text-align:center}
@media (max-width:30em){body{padding:.3em .3em 1.5em}th,td{padding:.2em .25em;font-size:.9em}.g{display:none}}
)css";

// The enumerator's value is the index into SubmissionKeys, so both must keep the same order. The
// result is plain text, not yet escaped.
std::string FieldKey(SubmissionField field) {
    return std::string("«") + std::string(SubmissionKeys[static_cast<int>(field)]) + "»";
}

// Only the separators are tested, not the digits: 05-03-2024 becomes 05/03/2024, while 2024-03-05
// has its dashes elsewhere and comes back unchanged.
std::string DateShown(std::string_view date) {
    std::string shown(date);
    if (shown.size() == 10 && shown[2] == '-' && shown[5] == '-')
        shown[2] = shown[5] = '/';
    return shown;
}

// Takes the title as plain text and escapes it here; a caller that escaped it first would show the
// references themselves. The links are relative, so pages, style sheet and banner have to be
// served from the same path level. Leaves body and main open for Foot.
void Head(std::string& out, std::string_view title) {
    out += "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += HtmlEscape(title);
    out += "</title>\n<link rel=\"stylesheet\" href=\"velmora.css\">\n</head>\n<body>\n<header>"
           "<a href=\"velmora.asp\"><img src=\"banner.gif\" width=\"300\" height=\"50\" "
           "alt=\"Velmora\"></a>\n<h1>Velmora : I migliori punteggi</h1></header>\n<main>\n";
}

void Foot(std::string& out) {
    out += "</main>\n<footer>Velmora &mdash; la tabella mondiale dei migliori giocatori</footer>\n"
           "</body>\n</html>\n";
}

// The links to the world table and to each genre's table.
void GenreLinks(std::string& out, int current) {
    out += "<nav aria-label=\"Tabelle\">";
    // A negative current marks the link to the whole table; otherwise the loop marks the genre
    // with that index.
    out += current < 0 ? "<a href=\"velmora.asp\" aria-current=\"page\">" : "<a href=\"velmora.asp\">";
    out += "Tutti i generi</a>";
    for (int i = 0; i < static_cast<int>(GenreNameList.size()); ++i) {
        out += "<a href=\"genere-" + std::to_string(i) + "\"";
        if (i == current)
            out += " aria-current=\"page\"";
        out += ">" + HtmlEscape(GenreNameList[i]) + "</a>";
    }
    out += "</nav>\n";
}

// Appends text with & < > " ' as character references.
void AppendEscaped(std::string& out, std::string_view text) {
    // Start of the run not yet copied. Ordinary characters only lengthen the run, and it is copied
    // in one piece when a special one turns up: for a<b, "a" and "&lt;" go out at i = 1, plain
    // becomes 2, and the last append adds "b". UTF-8 passes intact, because no byte of a
    // multi-byte character equals one of these five.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* reference;
        switch (text[i]) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        case '"':
            reference = "&quot;";
            break;
        case '\'':
            reference = "&#39;";
            break;
        default:
            continue;
        }
        out.append(text.substr(plain, i - plain));
        out += reference;
        plain = i + 1;
    }
    // When the text ends in a special character plain equals its size, which substr accepts and
    // answers with an empty view.
    out.append(text.substr(plain));
}

// Appends a whole number with the Italian thousands separator.
void AppendGrouped(std::string& out, long long value) {
    // Negated as unsigned, because the lowest long long has no positive counterpart and negating
    // it as signed would overflow.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%llu", magnitude);
    if (value < 0)
        out += '-';
    for (int i = 0; i < n; ++i) {
        // A separator goes where the digits still to come are a multiple of three: 12345 has n =
        // 5, so the dot falls at i = 2 and gives 12.345. The test on i keeps 123 from starting
        // with a dot.
        if (i > 0 && (n - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
}

// One table of rows; the row whose id is marked stands out.
void Table(std::string& out, const std::vector<TableRow>& rows, std::int64_t marked) {
    if (rows.empty()) {
        out += "<p class=\"empty\">Nessun risultato, per ora: gioca e registra il tuo record!</p>\n";
        return;
    }
    out += "<table>\n<thead><tr><th class=\"n\">Posto</th><th>Giocatore</th><th class=\"n\">Punti</th>"
           "<th class=\"g\">Genere</th><th>Data</th></tr></thead>\n<tbody>\n";
    for (const TableRow& row : rows) {
        // The id "tuo" is the target of the link on the thank-you page, so a page should mark one
        // row at most.
        out += row.Id == marked ? "<tr class=\"mine\" id=\"tuo\" aria-current=\"true\"><td class=\"n\">"
                                : "<tr><td class=\"n\">";
        AppendGrouped(out, row.Place);
        out += "</td><td>";
        AppendEscaped(out, row.Name);
        if (!row.Note.empty()) {
            out += "<span class=\"note\">";
            AppendEscaped(out, row.Note);
            out += "</span>";
        }
        out += "</td><td class=\"n\">";
        AppendGrouped(out, row.Points);
        out += "</td><td class=\"g\">";
        AppendEscaped(out, row.Genre);
        out += "</td><td class=\"d\">";
        // Escaped even after DateShown, which hands back text of any other shape untouched.
        AppendEscaped(out, DateShown(row.Date));
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

} // namespace

std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    AppendEscaped(out, text);
    return out;
}

std::string ItalianNumber(long long value) {
    std::string out;
    AppendGrouped(out, value);
    return out;
}

std::string TablePage(const std::vector<TableRow>& rows, int genre) {
    std::string out;
    out.reserve(4096 + rows.size() * 200);
    // An index outside the genre list counts as all genres, which also guards the lookup on the
    // next line. Only the headings and links depend on it; the rows are shown as given.
    const bool all = genre < 0 || genre >= static_cast<int>(GenreNameList.size());
    const std::string genreName = all ? std::string() : std::string(GenreNameList[genre]);
    Head(out, all ? "Velmora : tabella mondiale" : "Velmora : tabella mondiale, " + genreName);
    GenreLinks(out, all ? -1 : genre);
    out += all ? std::string("<h2>Tabella mondiale: i 50 migliori</h2>\n")
               : "<h2>Tabella mondiale: " + HtmlEscape(genreName) + "</h2>\n";
    // Marks no row, since the ids both databases assign by themselves start at 1.
    Table(out, rows, 0);
    Foot(out);
    return out;
}

// Expects best to start at the first place, as its size is compared with the player's place. A
// stored place of zero or less means no place to announce, and the page then only confirms
// receipt.
std::string ThanksPage(const ScoreResult& result, const StoredResult& stored,
                       const std::vector<TableRow>& best, const std::vector<TableRow>& around) {
    std::string out;
    out.reserve(6144 + (best.size() + around.size()) * 200);
    Head(out, "Velmora : grazie, " + result.Name + "!");
    out += "<section class=\"thanks\">\n<h2>Grazie, " + HtmlEscape(result.Name) + "!</h2>\n";
    if (stored.Place > 0)
        out += "<p>Il tuo risultato di <strong>" + ItalianNumber(result.Points) +
               "</strong> punti &egrave; al <strong>" + ItalianNumber(stored.Place) +
               "&deg; posto</strong> della tabella mondiale.</p>\n<p><a href=\"#tuo\">Vai alla tua riga "
               "della tabella</a></p>\n";
    else
        out += "<p>Il tuo risultato &egrave; stato ricevuto.</p>\n";
    out += "</section>\n";
    GenreLinks(out, -1);
    out += "<h2>Tabella mondiale: i 50 migliori</h2>\n";
    Table(out, best, stored.Id);
    // With 50 best rows, place 12 is already marked in the first table, while place 51 brings in
    // the second. This also keeps the "tuo" row from appearing twice.
    if (!around.empty() && stored.Place > static_cast<std::int64_t>(best.size())) {
        out += "<h2>Intorno al tuo posto</h2>\n";
        Table(out, around, stored.Id);
    }
    Foot(out);
    return out;
}

// Both arguments are plain text; the headline is escaped twice over, separately for the title and
// for the heading.
std::string ErrorPage(std::string_view headline, std::string_view message) {
    std::string out;
    Head(out, std::string("Velmora : ") + std::string(headline));
    out += "<section class=\"error\">\n<h2>" + HtmlEscape(headline) + "</h2>\n<p>" + HtmlEscape(message) +
           "</p>\n<p><a href=\"velmora.asp\">Torna alla tabella mondiale</a></p>\n</section>\n";
    Foot(out);
    return out;
}

// Returns plain text for ErrorPage to escape. The field must be valid for every fault, even those
// whose sentence doesn't name it, because its key is looked up first. Keys come from
// SubmissionKeys, never from the request.
std::string FaultMessage(QueryFault fault, SubmissionField field) {
    const std::string key = FieldKey(field);
    switch (fault) {
    case QueryFault::None:
        return {};
    case QueryFault::KeyMissing:
        return "Manca il campo " + key + ": il risultato non è stato registrato.";
    case QueryFault::KeyRepeated:
        return "Il campo " + key + " compare più di una volta: il risultato non è stato registrato.";
    // Here field is the one expected at that position, counted from 1: the field with value 2 is
    // reported as place 3.
    case QueryFault::KeyOutOfOrder:
        return "I campi non sono nell'ordine del gioco (al posto " +
               std::to_string(static_cast<int>(field) + 1) + " ci vuole " + key +
               "): il risultato non è stato registrato.";
    case QueryFault::KeyUnknown:
        return "L'indirizzo contiene un campo sconosciuto: il risultato non è stato registrato.";
    case QueryFault::BadEncoding:
        return "Il campo " + key +
               " contiene un segno % non seguito da due cifre esadecimali: il risultato non è stato "
               "registrato.";
    case QueryFault::TooLong:
        if (field == SubmissionField::Name)
            return "Il nome del giocatore supera i " + std::to_string(PlayerNameLimit) +
                   " caratteri: il risultato non è stato registrato.";
        if (field == SubmissionField::Note)
            return "La nota supera i " + std::to_string(NoteLimit) +
                   " caratteri: il risultato non è stato registrato.";
        // Any field other than the name and the note gets the e-mail sentence, so a new length
        // limit needs its own branch above.
        return "L'indirizzo e-mail supera i " + std::to_string(EmailLimit) +
               " caratteri: il risultato non è stato registrato.";
    case QueryFault::NotANumber:
        if (field == SubmissionField::Points)
            return "I punti devono essere un numero intero da 0 a " + ItalianNumber(PointsLimit) +
                   ": il risultato non è stato registrato.";
        // Likewise, every field but the points is taken to be the seconds.
        return "Il tempo deve essere un numero intero di secondi da 0 a " + ItalianNumber(SecondsLimit) +
               ": il risultato non è stato registrato.";
    case QueryFault::NotARealDate:
        return "La data non è una data del calendario (gg-mm-aaaa): il risultato non è stato registrato.";
    case QueryFault::NotARealTime:
        return "L'ora non è un'ora del giorno (hh:mm): il risultato non è stato registrato.";
    case QueryFault::UnknownGenre:
        return "Il genere non è uno dei sei generi del gioco: il risultato non è stato registrato.";
    case QueryFault::BadProgram:
        return "Il campo " + key + " non viene dal gioco Velmora: il risultato non è stato registrato.";
    case QueryFault::ControlCharacter:
        return "Il campo " + key + " contiene caratteri non ammessi: il risultato non è stato registrato.";
    }
    // Reached only by a value that no case names. Leaving out a default label lets compilers warn
    // when a new fault has no sentence.
    return {};
}

std::string_view StyleSheet() {
    return Css;
}

// The length is passed explicitly because GIF data may contain zero bytes. The view refers to
// static data, so it stays valid for the whole run.
std::string_view BannerGif() {
    return {reinterpret_cast<const char*>(VelmoraBannerGif), VelmoraBannerGifSize};
}

} // namespace velmora
