#pragma once
// The command line of velmora-scores and the maker's CSV export.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "server/ForwardedFor.h"

namespace velmora {

class Store;

struct CommandLine {
    std::string Database;              // --db FILE
    std::string Address = "127.0.0.1"; // --listen ADDRESS:PORT
    std::uint16_t Port = 8080;
    int Limit = 10;                     // --limit N: submissions per client address a minute, 0 for none
    std::optional<std::int64_t> HideId; // --hide ID
    bool Export = false;                // --export
    bool Help = false;                  // --help
    TrustedProxies Proxies;             // --trusted-proxy ADDRESS[/BITS], repeatable
};

// The database file when --db is not given: velmora/velmora-scores.db in
// $XDG_DATA_HOME, or in ~/.local/share.
std::string DefaultDatabase();

// Reads the arguments into options (starting from its defaults and
// DefaultDatabase()); false with a one-line reason on anything it does not
// understand.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& options, std::string& error);

// The help text.
std::string Usage();

// Every stored result as CSV (RFC 4180, a header line first), e-mails and
// hidden results included. A text that a spreadsheet would take for a
// formula (starting with = + - @) gets a leading apostrophe.
void WriteCsv(Store& store, std::ostream& out);

} // namespace velmora
