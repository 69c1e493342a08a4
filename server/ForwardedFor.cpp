/*
 * Reads IPv4 and IPv6 addresses into bytes, matches them against prefix ranges, and finds the
 * client behind a chain of proxies. Comparing bytes rather than text makes different spellings of
 * one address equal. The client search starts at the connection's peer and goes through the header
 * values from the right, as far as the addresses it meets are in a trusted range.
 */
#include "server/ForwardedFor.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace velmora {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The address's bytes (4 or 16) and whether it is IPv6; an IPv4 address
// mapped into IPv6 counts as IPv4.
bool Bytes(std::string_view text, unsigned char out[16], bool& v6) {
    // INET6_ADDRSTRLEN counts the closing null, so a text this long cannot be an address. The copy
    // below exists because inet_pton needs that null.
    if (text.size() >= INET6_ADDRSTRLEN)
        return false;
    const std::string s(text);
    if (inet_pton(AF_INET, s.c_str(), out) == 1) {
        v6 = false;
        return true;
    }
    if (inet_pton(AF_INET6, s.c_str(), out) != 1)
        return false;
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(out, mapped, 12) == 0) {
        std::memmove(out, out + 12, 4);
        v6 = false;
        return true;
    }
    v6 = true;
    return true;
}

} // namespace

std::optional<std::string> CanonicalAddress(std::string_view text) {
    text = Trim(text);
    unsigned char bytes[16];
    bool v6 = false;
    if (!Bytes(text, bytes, v6))
        return std::nullopt;
    char printed[INET6_ADDRSTRLEN];
    if (!inet_ntop(v6 ? AF_INET6 : AF_INET, bytes, printed, sizeof printed))
        return std::nullopt;
    return std::string(printed);
}

std::optional<AddressRange> AddressRange::Parse(std::string_view text) {
    text = Trim(text);
    AddressRange range;
    const std::size_t slash = text.find('/');
    // Without a slash, substr up to npos takes the whole text.
    if (!Bytes(text.substr(0, slash), range.bytes_, range.v6_))
        return std::nullopt;
    // The limit follows the family Bytes settled on, so a mapped IPv4 address takes at most 32.
    const int bits = range.v6_ ? 128 : 32;
    range.prefix_ = bits;
    if (slash != std::string_view::npos) {
        const std::string_view length = text.substr(slash + 1);
        auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), range.prefix_);
        if (error != std::errc() || end != length.data() + length.size() || length.empty() ||
            range.prefix_ < 0 || range.prefix_ > bits)
            return std::nullopt;
    }
    return range;
}

bool AddressRange::Contains(std::string_view address) const {
    unsigned char bytes[16];
    bool v6 = false;
    if (!Bytes(address, bytes, v6) || v6 != v6_)
        return false;
    const int whole = prefix_ / 8, rest = prefix_ % 8;
    if (std::memcmp(bytes, bytes_, static_cast<std::size_t>(whole)) != 0)
        return false;
    // Needed for /128 too, where bytes[whole] would be past the array.
    if (rest == 0)
        return true;
    const auto mask = static_cast<unsigned char>(0xff << (8 - rest));
    return (bytes[whole] & mask) == (bytes_[whole] & mask);
}

bool TrustedProxies::Trusts(std::string_view address) const {
    for (const AddressRange& r : ranges_)
        if (r.Contains(address))
            return true;
    return false;
}

std::string TrustedProxies::Client(const std::string& peer, const std::vector<std::string>& forwarded) const {
    if (!Trusts(peer))
        return peer;
    // The hops, nearest (rightmost) first.
    std::vector<std::string_view> hops;
    // Later headers were added nearer to this server, so they are read first. The hops are views
    // into forwarded, not copies.
    for (auto header = forwarded.rbegin(); header != forwarded.rend(); ++header) {
        std::string_view rest = *header;
        while (true) {
            const std::size_t comma = rest.rfind(',');
            hops.push_back(Trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1)));
            if (comma == std::string_view::npos)
                break;
            rest = rest.substr(0, comma);
        }
    }
    std::string client = peer;
    for (std::string_view hop : hops) {
        const std::optional<std::string> address = CanonicalAddress(hop);
        if (!address)
            break; // not written by a proxy we trust: believe nothing further
        client = *address;
        if (!Trusts(*address))
            break;
    }
    return client;
}

} // namespace velmora
