#pragma once
// The maker's addresses, fixed when the program is built.

#include <string>

namespace velmora {

std::string MakerSiteAddress();
std::string MakerContactEmail();
// The score page: the environment's VELMORA_SCORE_URL when it holds an http
// or https address without a query, else the one built in.
std::string ScorePageAddress();

} // namespace velmora
