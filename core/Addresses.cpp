#include "core/Addresses.h"

namespace velmora {

std::string MakerSiteAddress() {
    return VELMORA_SITE_URL;
}
std::string MakerContactEmail() {
    return VELMORA_CONTACT_EMAIL;
}
std::string ScorePageAddress() {
    return VELMORA_SCORE_URL;
}

} // namespace velmora
