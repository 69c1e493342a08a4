#pragma once
// The toolkit's own texts (dialog buttons, context menus of text boxes) in
// Italian, like the rest of the game, whatever the system's language.

namespace velmora {

// Loads Qt's Italian catalogues (Debian's qt6-translations-l10n) into the
// application; call once after the QApplication exists. Returns false when
// the catalogue is missing: the toolkit's texts then stay in English.
bool InstallItalianTranslations();

} // namespace velmora
