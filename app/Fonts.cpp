#include "app/Fonts.h"

#include <QFont>

namespace velmora {

void InstallFontSubstitutions() {
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitution("Tahoma", "Liberation Sans");
}

} // namespace velmora
