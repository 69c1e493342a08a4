#include "core/Addresses.h"

#include <cstdlib>
#include <string_view>

namespace velmora {

namespace {

// An http or https address with no query, fragment, blank or control
// character: the game appends the query itself.
bool IsScorePage(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() <= scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if ((url[i] | 0x20) != scheme[i])
                return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '?' || c == '#')
            return false;
    return true;
}

} // namespace

std::string MakerSiteAddress() {
    return VELMORA_SITE_URL;
}
std::string MakerContactEmail() {
    return VELMORA_CONTACT_EMAIL;
}
std::string ScorePageAddress() {
    // VELMORA_SCORE_URL points the game at another page (a local world
    // table, a test server) without a rebuild.
    if (const char* url = std::getenv("VELMORA_SCORE_URL"); url && IsScorePage(url))
        return url;
    return VELMORA_SCORE_URL;
}

} // namespace velmora
