// The yardstick for start-up time and memory: a bare Qt Widgets window with
// a menu bar that links what the game links (Qt Widgets and SVG, libpulse)
// and connects to the sound server while it starts, as the game's sound
// service does. Ends once painted, as the game's probe does; with --game it
// first prints its peak memory (KB).

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSvgRenderer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pulse/context.h>
#include <pulse/thread-mainloop.h>
#include <sys/resource.h>

namespace {
class Window : public QMainWindow {
public:
    bool game = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        QTimer::singleShot(0, [this] {
            if (game) {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("%ld\n", usage.ru_maxrss);
            }
            std::fflush(stdout);
            std::_Exit(0);
        });
    }
};
} // namespace

int main(int argc, char** argv) {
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
    Window w;
    w.game = argc > 1 && std::strcmp(argv[1], "--game") == 0;
    w.menuBar()->addMenu("&Opzioni")->addAction("&Fine");
    w.resize(640, 480);
    w.show();
    return app.exec();
}
