// Velmora Parole: the word editor. velmora-parole [FILE.kvtml]

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "app/QtEditorPlatform.h"
#include "app/Translations.h"
#include "ui/editor/ParoleWindow.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An unset variable and an empty one count alike. QApplication ends the process itself when it
    // can reach no display, so this test must come before it; QT_QPA_PLATFORM=offscreen alone is
    // enough to go on.
    if ((platform == nullptr || *platform == '\0') && (display == nullptr || *display == '\0') &&
        (wayland == nullptr || *wayland == '\0')) {
        std::fprintf(stderr, "velmora-parole: no display to show the editor on\n");
        return 1;
    }
    QApplication app(argc, argv);
    velmora::InstallItalianTranslations();
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID ".Parole"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral(VELMORA_APP_ID)));
    // Declared before the window, so destroyed after it. The owner can only be set once the window
    // exists.
    velmora::QtEditorDialogs dialogs;
    velmora::QtGameStarter game;
    velmora::ParoleWindow window(dialogs, game);
    dialogs.SetOwner(&window);
    window.resize(900, 560);
    window.show();
    // Qt has already taken out its own options, such as -platform, so args[1] is the first
    // argument left.
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        window.OpenFile(args[1]);
    return app.exec();
}
