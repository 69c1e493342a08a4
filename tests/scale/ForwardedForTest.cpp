// Whose address a request behind reverse proxies is counted under.

#include <gtest/gtest.h>

#include "server/ForwardedFor.h"

namespace velmora::testing {
namespace {

TrustedProxies Proxies(std::initializer_list<const char*> texts) {
    std::vector<AddressRange> ranges;
    for (const char* t : texts)
        ranges.push_back(AddressRange::Parse(t).value());
    return TrustedProxies(ranges);
}

TEST(ForwardedFor, BelievesOnlyWhatTrustedProxiesWrote) {
    const TrustedProxies proxies = Proxies({"127.0.0.1", "10.0.0.0/8", "fd00::/8"});
    struct Case {
        const char* Peer;
        std::vector<std::string> Headers;
        const char* Client;
    } cases[] = {
        {"198.51.100.9", {"203.0.113.5"}, "198.51.100.9"},         // not from a proxy: the header is ignored
        {"127.0.0.1", {}, "127.0.0.1"},                            // a proxy that says nothing
        {"127.0.0.1", {"203.0.113.5"}, "203.0.113.5"},             // one proxy
        {"127.0.0.1", {"  203.0.113.5 "}, "203.0.113.5"},          // blanks around
        {"127.0.0.1", {"6.6.6.6, 203.0.113.5"}, "203.0.113.5"},    // the client's own forged entry left of it
        {"127.0.0.1", {"203.0.113.5, 10.1.2.3"}, "203.0.113.5"},   // two proxies in a row
        {"127.0.0.1", {"203.0.113.5", "10.1.2.3"}, "203.0.113.5"}, // the same as two headers
        {"127.0.0.1", {"10.9.9.9, 10.1.2.3"}, "10.9.9.9"},         // only proxies: the farthest
        {"127.0.0.1", {"203.0.113.5, bogus"}, "127.0.0.1"},        // no address: nothing further believed
        {"127.0.0.1", {"203.0.113.5, 1.2.3.4\r\nX: y"}, "127.0.0.1"}, // nothing that could forge a log line
        {"127.0.0.1", {""}, "127.0.0.1"},
        {"127.0.0.1", {"2001:DB8::0:1"}, "2001:db8::1"}, // printed plainly
        {"127.0.0.1", {"::ffff:203.0.113.5"}, "203.0.113.5"},
        {"fd00::7", {"203.0.113.5"}, "203.0.113.5"},
        {"11.0.0.1", {"203.0.113.5"}, "11.0.0.1"}, // outside 10.0.0.0/8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Peer) + " " + (c.Headers.empty() ? "-" : c.Headers[0]));
        EXPECT_EQ(proxies.Client(c.Peer, c.Headers), c.Client);
    }
    EXPECT_EQ(TrustedProxies().Client("127.0.0.1", {"203.0.113.5"}), "127.0.0.1");
}

TEST(ForwardedFor, ReadsAddressesAndRanges) {
    for (const char* good : {"192.0.2.7", "10.0.0.0/8", "0.0.0.0/0", "::1", "fd00::/8", "::/0", "1.2.3.4/32"})
        EXPECT_TRUE(AddressRange::Parse(good)) << good;
    for (const char* bad : {"", "localhost", "10.0.0.0/33", "::/129", "1.2.3.4/", "1.2.3.4/x", "1.2.3.4/-1",
                            "1.2.3", "10.0.0.0/8/8"})
        EXPECT_FALSE(AddressRange::Parse(bad)) << bad;
    const AddressRange net = *AddressRange::Parse("192.168.4.0/22");
    EXPECT_TRUE(net.Contains("192.168.7.255"));
    EXPECT_FALSE(net.Contains("192.168.8.0"));
    EXPECT_FALSE(net.Contains("::1"));
}

} // namespace
} // namespace velmora::testing
