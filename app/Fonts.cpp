#include "app/Fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace velmora {

namespace {
// Where Debian's fonts-wine puts its faces.
constexpr const char* TahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                       "/usr/share/wine/fonts/tahomabd.ttf"};
} // namespace

bool InstallFontSubstitutions() {
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    bool tahoma = false;
    for (const char* file : TahomaFiles) {
        // Checked first: a missing file would make Qt print a warning.
        if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0)
            tahoma = true;
    }
    if (!tahoma)
        QFont::insertSubstitution("Tahoma", "Liberation Sans");
    return tahoma;
}

} // namespace velmora
