// Starts the game's start window on the content of one directory, with the
// real services, and says "shown" on standard output when it is on screen.
// Then it ends as the game does, after the pictures still decoding in the
// background are done.
//   start_probe content-directory

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QWindow>
#include <cstdio>

#include "app/Fonts.h"
#include "app/PlatformServices.h"
#include "app/Translations.h"
#include "core/GameGlobals.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: start_probe content-directory\n");
        return 2;
    }
    QApplication app(argc, argv);
    velmora::InstallFontSubstitutions();
    velmora::InstallItalianTranslations();
    const velmora::GameDirectories dirs{argv[1], argv[1]};
    QDir::setCurrent(argv[1]);
    velmora::GameGlobals globals;
    velmora::RealServices services(dirs);
    app.setWindowIcon(QIcon(QPixmap::fromImage(services.pictures.Load("velmora.png"))));
    velmora::AppContext ctx(globals, services.services());
    velmora::Form1& start = ctx.form1();
    start.Show();
    // On screen: shown, exposed, and its first paint done.
    while (!start.isVisible() || start.windowHandle() == nullptr || !start.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
    std::puts("shown");
    std::fflush(stdout);
    return 0;
}
