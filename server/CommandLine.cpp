/*
 * Turns the argument list into one CommandLine, and writes the stored results out as CSV. The
 * arguments are walked once from left to right: an option that needs a value takes the argument
 * after it, and the first one that does not fit ends the walk with a message for the user. Numbers
 * and addresses are read by small helpers that accept a text only as a whole. Parsing acts on
 * nothing itself, the caller does that from the filled options; the CSV part is separate and needs
 * just a store and a stream.
 */
#include "server/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "server/Store.h"

namespace velmora {

namespace {

// The whole text must be the number: "80x" stops at the x, so ptr is not end and the answer is
// false, though out already holds 80. A value too large for Number, such as 65536 for a port,
// fails as well. Blanks and a leading plus sign are not taken.
template <typename Number> bool ReadWhole(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// ADDRESS:PORT, the address in brackets when it is IPv6.
bool ReadListen(std::string_view text, std::string& address, std::uint16_t& port) {
    // The last colon splits off the port, since an IPv6 address has colons of its own:
    // "[::1]:8080" gives "[::1]" and "8080". Refusing a colon at the start also guarantees that
    // host.front() below has a character to read.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string_view host = text.substr(0, colon);
    if (host.front() == '[') {
        // At least one character must stand between the brackets, so "[]" is refused. Whether the
        // host is a real address is not checked here.
        if (host.size() < 3 || host.back() != ']')
            return false;
        host = host.substr(1, host.size() - 2);
    }
    // The port is read before address is assigned, so a bad port leaves address as it was.
    if (!ReadWhole(text.substr(colon + 1), port))
        return false;
    address = std::string(host);
    return true;
}

// Every text is quoted, so commas and line breaks in it stay inside the field. A quote is doubled:
// a"b becomes "a""b", and =1+2 becomes "'=1+2".
std::string CsvField(std::string_view value) {
    std::string out = "\"";
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@'))
        out += '\'';
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

// A relative XDG_DATA_HOME is passed over, as if it were not set; with no usable HOME either, the
// path starts at the current directory. Only the name is built: no directory is created.
std::string DefaultDatabase() {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    return (base / "velmora" / "velmora-scores.db").string();
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& options, std::string& error) {
    // Set before the walk so that --db simply replaces it. On a false return options may be partly
    // filled. A repeated option keeps its last value, except --trusted-proxy, whose values add up.
    options.Database = DefaultDatabase();
    std::vector<AddressRange> proxies;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i itself, so the loop's own step then goes past the value. The next argument is
        // taken whatever it looks like: in "--limit -5" the -5 reaches the range check and is
        // refused there, not read as an option.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " vuole un valore";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // The walk goes on after this, so a wrong argument later still makes the parse fail.
            options.Help = true;
        } else if (arg == "--export") {
            options.Export = true;
        } else if (arg == "--db") {
            if (!value(v))
                return false;
            if (v.empty()) {
                error = "--db vuole un nome di file";
                return false;
            }
            options.Database = std::string(v);
        } else if (arg == "--listen") {
            if (!value(v))
                return false;
            if (!ReadListen(v, options.Address, options.Port)) {
                error = "--listen vuole INDIRIZZO:PORTA, per esempio 127.0.0.1:8080";
                return false;
            }
        } else if (arg == "--limit") {
            if (!value(v))
                return false;
            if (!ReadWhole(v, options.Limit) || options.Limit < 0) {
                error = "--limit vuole un numero intero da 0 in su";
                return false;
            }
        } else if (arg == "--trusted-proxy") {
            if (!value(v))
                return false;
            const std::optional<AddressRange> range = AddressRange::Parse(v);
            if (!range) {
                error = "--trusted-proxy vuole un indirizzo IP o una rete, per esempio 10.0.0.1 o 10.0.0.0/8";
                return false;
            }
            proxies.push_back(*range);
        } else if (arg == "--hide") {
            if (!value(v))
                return false;
            std::int64_t id = 0;
            if (!ReadWhole(v, id) || id <= 0) {
                error = "--hide vuole il numero (id) di un risultato";
                return false;
            }
            options.HideId = id;
        } else {
            error = "opzione sconosciuta: " + std::string(arg);
            return false;
        }
    }
    // Handed over in one piece after the loop, replacing whatever options held before.
    options.Proxies = TrustedProxies(std::move(proxies));
    // Tested after the loop, so the two options are refused together in either order.
    if (options.HideId && options.Export) {
        error = "--hide e --export non vanno insieme";
        return false;
    }
    return true;
}

// The default path is worked out at the call, so the text shows the one that applies in the user's
// present environment.
std::string Usage() {
    return "Uso: velmora-scores [--db FILE] [--listen INDIRIZZO:PORTA] [--limit N] [--trusted-proxy IND]\n"
           "     velmora-scores [--db FILE] --hide ID\n"
           "     velmora-scores [--db FILE] --export > risultati.csv\n"
           "\n"
           "  --db FILE        il database dei risultati (predefinito: " +
           DefaultDatabase() +
           ")\n"
           "                   o un database PostgreSQL: postgresql://utente@host/nome oppure\n"
           "                   \"host=... dbname=...\"; la password solo da PGPASSWORD, PGPASSFILE o "
           "~/.pgpass\n"
           "  --listen IND:P   dove ascoltare (predefinito: 127.0.0.1:8080)\n"
           "  --limit N        invii al minuto per indirizzo (predefinito: 10; 0 senza limite)\n"
           "  --trusted-proxy IND[/BIT]\n"
           "                   un proxy di cui credere X-Forwarded-For (anche più volte)\n"
           "  --hide ID        toglie il risultato ID dalla tabella\n"
           "  --export         scrive tutti i risultati, con gli e-mail, in CSV\n";
}

void WriteCsv(Store& store, std::ostream& out) {
    // These twelve names must stay in the order in which the rows below write their values.
    out << "id,nome,programma,data,punti,tempo,note,email,ora,genere,nascosto,ricevuto\r\n";
    // Each row is written as the store hands it over; nothing is gathered here first. Numbers go
    // out bare, texts through CsvField, and hidden as 1 or 0.
    store.Export([&](const ExportedResult& e) {
        const ScoreResult& r = e.Result;
        out << e.Id << ',' << CsvField(r.Name) << ',' << CsvField(r.Program) << ',' << CsvField(r.Date) << ','
            << r.Points << ',' << r.Seconds << ',' << CsvField(r.Note) << ',' << CsvField(r.Email) << ','
            << CsvField(r.Time) << ',' << CsvField(r.Genre) << ',' << (e.Hidden ? 1 : 0) << ','
            << CsvField(e.Received) << "\r\n";
    });
}

} // namespace velmora
