#pragma once

namespace velmora {

// The windows' design fonts, resolved to installed fonts of the same metrics.
void InstallFontSubstitutions();

} // namespace velmora
