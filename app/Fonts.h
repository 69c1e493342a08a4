#pragma once
// The windows' design fonts, resolved to installed fonts of the same metrics:
// Tahoma from the Tahoma-compatible faces of the fonts-wine package (kept
// outside fontconfig's paths, so registered with Qt here), Courier New as
// Liberation Mono.

namespace velmora {

// Registers the Tahoma faces and the substitutions; call once after the
// QApplication exists. Returns false when no Tahoma face could be loaded (the
// windows then fall back to Liberation Sans, which is wider).
bool InstallFontSubstitutions();

} // namespace velmora
