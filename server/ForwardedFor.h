#pragma once
// The client's address behind reverse proxies. X-Forwarded-For is believed
// only when the connection comes from a trusted proxy, and then only as far
// as it was written by trusted proxies: read from its right end, each
// trusted address is a proxy that passed the request on, and the first
// address that is not trusted is the client. Anything else in the header
// (a forged list from the client, a text that is no address) moves nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An address or a range of them: 192.0.2.7, 10.0.0.0/8, ::1, fd00::/8.
class AddressRange {
public:
    // Nothing when text is not an IPv4 or IPv6 address with an optional
    // prefix length in range.
    static std::optional<AddressRange> Parse(std::string_view text);
    bool Contains(std::string_view address) const;

private:
    bool v6_ = false;
    unsigned char bytes_[16] = {};
    int prefix_ = 0;
};

class TrustedProxies {
public:
    TrustedProxies() = default;
    explicit TrustedProxies(std::vector<AddressRange> ranges) : ranges_(std::move(ranges)) {}

    bool Empty() const { return ranges_.empty(); }
    bool Trusts(std::string_view address) const;

    // The client's address for a connection from peer that carried the
    // X-Forwarded-For values forwarded (all of the request's such headers,
    // in order); always an address in its plain printed form, or peer.
    std::string Client(const std::string& peer, const std::vector<std::string>& forwarded) const;

private:
    std::vector<AddressRange> ranges_;
};

// An IPv4 or IPv6 address in its plain printed form, or nothing.
std::optional<std::string> CanonicalAddress(std::string_view text);

} // namespace velmora
