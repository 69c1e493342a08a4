// Velmora: start-up.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "app/Fonts.h"
#include "app/GameDirectories.h"
#include "app/ListOpening.h"
#include "app/PlatformServices.h"
#include "app/QuietStart.h"
#include "app/Translations.h"
#include "app/Zoom.h"
#include "core/GameGlobals.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"

namespace {
bool HasDisplay() {
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(v);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "velmora: no display to show the game on; run it under Xvfb: "
                     "xvfb-run -a -s '-screen 0 1024x768x24' %s\n",
                     argv[0]);
        return 1;
    }
    velmora::InstallQuietStart();
    // One factor for the whole run, before the first window: the one asked
    // for, else the screen's.
    const bool zoomAsked = velmora::ApplyZoom() != 0;
    QApplication app(argc, argv);
    if (!zoomAsked)
        velmora::ChooseZoom();
    velmora::InstallFontSubstitutions();
    velmora::InstallItalianTranslations();
    // The desktop links the windows to the menu entry of this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    // The content directory is the game's own: everything it reads lies
    // there. The player's files go there too when it is writable, else to
    // the player's data directory.
    // A vocabulary named on the command line is played in place of the
    // game's own genres; its path is taken before the directory changes.
    const QStringList args = QApplication::arguments();
    const std::string listFile =
        args.size() > 1 ? QDir::current().absoluteFilePath(args[1]).toStdString() : "";
    const velmora::GameDirectories dirs = velmora::FindGameDirectories();
    QDir::setCurrent(QString::fromStdString(dirs.Content.string()));

    velmora::GameGlobals globals;
    velmora::RealServices services(dirs);
    // Read as every picture is, within the pictures' bounds.
    app.setWindowIcon(QIcon(QPixmap::fromImage(services.pictures.Load("velmora.png"))));
    if (!services.sound.HasAudioOutput())
        std::fputs("velmora: no sound server or device found; playing without sound\n", stderr);
    velmora::AppContext ctx(globals, services.services());
    if (!listFile.empty() && !(ctx.List = velmora::OpenPlayList(listFile, services.dialogs)))
        return 1;
    ctx.form1().Show();
    return app.exec();
}
