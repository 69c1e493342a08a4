// The yardstick for start-up time and memory: a bare Qt Widgets program that
// links what the game links (Qt Widgets and SVG, libpulse), connects to the
// sound server while it starts, as the game's sound service does, and shows
// windows of the sizes the game shows with nothing of the game's in them.
// What it spends, any Qt program that shows those windows spends: the
// libraries, the connection to the display, the style and its fonts, and a
// backing store of each window's size in device pixels.
//
// It first shows a main window with a menu bar of the start window's size,
// the yardstick the start-up figure is taken against (its
// menu's text brings in the font set-up any window with text pays), and
// ends once that is painted (with --mapped, once it is mapped: its first
// expose, before it paints); with --plain that window is a plain one with
// nothing to draw, no text among it. With --game it
// then shows a main window with a menu bar of the game window's size, as the
// game's first board does, and ends once that is painted, printing the
// window sizes and its peak memory (KB) as the game's probe does. The sizes
// are logical pixels: --start WxH and --board WxH, as the game reported them.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSvgRenderer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pulse/context.h>
#include <pulse/thread-mainloop.h>
#include <sys/resource.h>
#include <utility>

#include "FirstExpose.h"

namespace {

// Runs then after the first paint of the window it is mixed into.
template <class Base> class Painted : public Base {
public:
    std::function<void()> then;

protected:
    void paintEvent(QPaintEvent* event) override {
        Base::paintEvent(event);
        if (then)
            QTimer::singleShot(0, std::exchange(then, nullptr));
    }
};

QSize SizeArgument(int argc, char** argv, const char* name, QSize fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        int w = 0, h = 0;
        if (std::strcmp(argv[i], name) == 0 && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 &&
            h > 0)
            return QSize(w, h);
    }
    return fallback;
}

void End(const QWidget* start, const QWidget* board) {
    if (board != nullptr) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("windows %dx%d %dx%d\n%ld\n", start->width(), start->height(), board->width(),
                    board->height(), usage.ru_maxrss);
    }
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    bool game = false, plain = false, mapped = false;
    for (int i = 1; i < argc; ++i) {
        game = game || std::strcmp(argv[i], "--game") == 0;
        mapped = mapped || std::strcmp(argv[i], "--mapped") == 0;
        plain = plain || std::strcmp(argv[i], "--plain") == 0;
    }
    const QSize startSize = SizeArgument(argc, argv, "--start", QSize(640, 480));
    const QSize boardSize = SizeArgument(argc, argv, "--board", QSize(1280, 687));
    QApplication app(argc, argv);
    // The SVG module in use, as the game's picture loader uses it.
    QSvgRenderer svg;
    (void)svg.isValid();
    // The sound server, asked for before the window shows, on a thread of
    // its own; the program ends without closing it, as it ends at once.
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    if (loop != nullptr && pa_threaded_mainloop_start(loop) == 0) {
        pa_threaded_mainloop_lock(loop);
        pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "startup_bare");
        if (context != nullptr)
            pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_unlock(loop);
    }
    Painted<QMainWindow> start;
    Painted<QMainWindow> board;
    if (!plain)
        start.menuBar()->addMenu("&Opzioni")->addAction("&Fine");
    start.setFixedSize(startSize);
    start.then = [&] {
        if (!game)
            End(&start, nullptr);
        // The bench's screen has no window manager: the game's maximised
        // window keeps the size it asks for, and this one is given it.
        board.menuBar()->addMenu("&Opzioni")->addAction("&Fine");
        board.setGeometry(QRect(QPoint(0, 0), boardSize));
        board.then = [&] { End(&start, &board); };
        board.show();
    };
    FirstExpose exposed([&] { End(&start, nullptr); });
    start.show();
    if (mapped)
        start.windowHandle()->installEventFilter(&exposed);
    return app.exec();
}
