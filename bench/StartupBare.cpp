// The yardstick for start-up time and memory: a bare Qt Widgets window with
// a menu bar that links the Qt modules the game links (Widgets, Multimedia,
// SVG) and plays one sound through QSoundEffect while it starts, as the game
// plays its opening sound. Ends once painted, as the game's probe does;
// with --game it first prints its peak memory (KB).

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QSoundEffect>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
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
    // The SVG module in use, as the game's picture loader uses it.
    QSvgRenderer svg;
    (void)svg.isValid();
    // One sound, started before the window shows, from the program's
    // directory (where the game's sounds lie).
    QSoundEffect sound;
    sound.setSource(QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath("00.wav")));
    sound.play();
    Window w;
    w.game = argc > 1 && std::strcmp(argv[1], "--game") == 0;
    w.menuBar()->addMenu("&Opzioni")->addAction("&Fine");
    w.resize(640, 480);
    w.show();
    return app.exec();
}
