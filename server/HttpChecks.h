#pragma once
// What the HTTP server checks in a request before the service sees it, and
// how a request's texts go into the log.

#include <cstddef>
#include <string>
#include <string_view>

struct MHD_Connection;

namespace velmora {

// Limits of a request that the service answers itself: a longer target
// gets 414, more header 431, a bigger body 413.
inline constexpr std::size_t RequestTargetLimit = 8192;
inline constexpr std::size_t RequestHeaderLimit = 16384;

// Why a request's header is refused, as the status to answer; 0 when it is
// sound. RFC 9112: HTTP/1.1 names its Host exactly once, and a message has
// one length.
unsigned HeaderFault(MHD_Connection* connection, std::string_view version, std::size_t targetSize);

// The path for the log: the query left out, bytes that are not printable
// shown as \xNN so that no request can forge a log line, and no more than
// its first 200 bytes.
std::string LoggedPath(std::string_view target);

// One line for the log from a text that may hold anything.
std::string LoggedText(std::string_view text);

} // namespace velmora
