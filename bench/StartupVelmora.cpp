// Starts the game as velmora does, its zoom chosen from the screen, and
// quits once the start window has been painted on screen; with --game it
// then plays the opening of a game (the first board laid out) and prints the
// peak memory in kilobytes.

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#include "app/Fonts.h"
#include "app/PlatformServices.h"
#include "app/Zoom.h"
#include "core/GameGlobals.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

namespace {
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            auto then = std::move(then_);
            then_ = nullptr;
            QTimer::singleShot(0, then);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};
} // namespace

int main(int argc, char** argv) {
    const bool game = argc > 1 && std::strcmp(argv[1], "--game") == 0;
    velmora::ApplyZoom(argc, argv);
    QApplication app(argc, argv);
    velmora::InstallFontSubstitutions();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    velmora::GameGlobals globals;
    velmora::RealServices services;
    velmora::AppContext ctx(globals, services.services());
    FirstPaint painted([&] {
        if (game) {
            ctx.form1().ChooseGenre(0);
            QCoreApplication::processEvents();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%ld\n", usage.ru_maxrss);
        }
        // Ends at once, as the game's own Fine does: quitting would close
        // the windows and run the end of the game.
        std::fflush(stdout);
        std::_Exit(0);
    });
    ctx.form1().Show();
    ctx.form1().Surface->installEventFilter(&painted);
    return app.exec();
}
