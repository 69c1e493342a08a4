#include "server/HttpChecks.h"

#include <microhttpd.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace velmora {

// The path for the log: the query left out, bytes that are not printable
// shown as \xNN so that no request can forge a log line, and no more than
// its first 200 bytes.
std::string LoggedPath(std::string_view target) {
    const std::size_t mark = target.find('?');
    std::string out;
    for (char ch : target.substr(0, std::min<std::size_t>(mark, 200))) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7E || c == '\\') {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    if (std::min(mark, target.size()) > 200)
        out += "...";
    if (mark != std::string_view::npos)
        out += "?...";
    return out;
}

// Why a request's header is refused, as the status to answer; 0 when it is
// sound. RFC 9112: HTTP/1.1 names its Host exactly once, and a message has
// one length.
unsigned HeaderFault(MHD_Connection* connection, std::string_view version, std::size_t targetSize) {
    if (version != MHD_HTTP_VERSION_1_1 && version != MHD_HTTP_VERSION_1_0)
        return MHD_HTTP_HTTP_VERSION_NOT_SUPPORTED;
    if (targetSize > RequestTargetLimit)
        return MHD_HTTP_URI_TOO_LONG;
    struct Seen {
        int Hosts = 0;
        std::vector<std::string> Lengths;
        bool Chunked = false;
        std::size_t Size = 0;
    } seen;
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) {
            auto& s = *static_cast<Seen*>(cls);
            if (!key)
                return MHD_YES;
            s.Size += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;
            if (strcasecmp(key, MHD_HTTP_HEADER_HOST) == 0)
                ++s.Hosts;
            else if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0)
                s.Lengths.emplace_back(value ? value : "");
            else if (strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0)
                s.Chunked = true;
            return MHD_YES;
        },
        &seen);
    if (seen.Size > RequestHeaderLimit)
        return MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE;
    if (seen.Hosts > 1 || (seen.Hosts == 0 && version == MHD_HTTP_VERSION_1_1))
        return MHD_HTTP_BAD_REQUEST;
    for (const std::string& length : seen.Lengths)
        if (length != seen.Lengths.front() || length.find_first_not_of("0123456789") != std::string::npos ||
            length.empty())
            return MHD_HTTP_BAD_REQUEST;
    if (!seen.Lengths.empty() && seen.Chunked)
        return MHD_HTTP_BAD_REQUEST;
    // No page takes a body; a small one is read and dropped, and one in
    // chunks, which has no length to bound it beforehand, is refused.
    if (seen.Chunked)
        return MHD_HTTP_CONTENT_TOO_LARGE;
    if (!seen.Lengths.empty() &&
        (seen.Lengths.front().size() > 5 || std::stoul(seen.Lengths.front()) > RequestHeaderLimit))
        return MHD_HTTP_CONTENT_TOO_LARGE;
    return 0;
}

// One line (or a few) for the log from a text that may hold anything.
std::string LoggedText(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 300))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    return out;
}

} // namespace velmora
