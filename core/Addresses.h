#pragma once
// The maker's addresses, fixed when the program is built.

#include <string>

namespace velmora {

std::string MakerSiteAddress();
std::string MakerContactEmail();
std::string ScorePageAddress();

} // namespace velmora
