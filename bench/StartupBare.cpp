// A bare Qt Widgets window with a menu bar: the yardstick for start-up time
// and memory. Ends once painted, as the game's probe does; with --game it
// first prints its peak memory (KB).

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    Window w;
    w.game = argc > 1 && std::strcmp(argv[1], "--game") == 0;
    w.menuBar()->addMenu("&Opzioni")->addAction("&Fine");
    w.resize(640, 480);
    w.show();
    return app.exec();
}
