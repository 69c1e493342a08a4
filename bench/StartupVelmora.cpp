// Starts the game as velmora does, its zoom chosen from the screen, and
// quits once the start window has been painted on screen (with --mapped,
// once it is mapped: its first expose, before it paints); with --game it
// then plays the opening of a game and quits once the game window has been
// painted with its first board, printing the two windows' sizes (logical
// pixels) and the peak memory in kilobytes.

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <utility>

#include "FirstExpose.h"

#include "app/Fonts.h"
#include "app/PlatformServices.h"
#include "app/Zoom.h"
#include "core/GameGlobals.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

namespace {
// Runs a function once, after the first paint of what it watches.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_)
            QTimer::singleShot(0, std::exchange(then_, nullptr));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

// Ends at once, as the game's own Fine does: quitting would close the
// windows and run the end of the game.
[[noreturn]] void End() {
    std::fflush(stdout);
    std::_Exit(0);
}
} // namespace

int main(int argc, char** argv) {
    const bool game = argc > 1 && std::strcmp(argv[1], "--game") == 0;
    const bool mapped = argc > 1 && std::strcmp(argv[1], "--mapped") == 0;
    const bool zoomAsked = velmora::ApplyZoom() != 0;
    QApplication app(argc, argv);
    if (!zoomAsked)
        velmora::ChooseZoom();
    velmora::InstallFontSubstitutions();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    velmora::GameGlobals globals;
    velmora::RealServices services;
    velmora::AppContext ctx(globals, services.services());
    FirstPaint board([&] {
        const QSize start = ctx.form1().size(), window = ctx.form2().size();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("windows %dx%d %dx%d\n%ld\n", start.width(), start.height(), window.width(),
                    window.height(), usage.ru_maxrss);
        End();
    });
    FirstPaint painted([&] {
        if (!game)
            End();
        ctx.form1().ChooseGenre(0);
        ctx.form2().Surface->installEventFilter(&board);
    });
    FirstExpose exposed(End);
    ctx.form1().Show();
    if (mapped)
        ctx.form1().windowHandle()->installEventFilter(&exposed);
    ctx.form1().Surface->installEventFilter(&painted);
    return app.exec();
}
