// Benchmarks of the work a player waits for: composing a board, laying it
// out with all its drawing, and moving a letter during a drag.

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Fonts.h"
#include "app/PlatformServices.h"
#include "core/Board.h"
#include "core/GameGlobals.h"
#include "core/WordList.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

using namespace velmora;

namespace {

// A section of 500 names of 4 to 11 letters.
std::string Section500() {
    // The list opens with a heading line marked by <>, and the rows under it run until the next
    // heading.
    std::string text = "<>Dragon Ball\r\n";
    for (int i = 0; i < 500; ++i) {
        std::string name;
        // Lengths cycle through 4 to 11: row 0 gets 4 letters, row 7 gets 11 and row 8 gets 4
        // again.
        const int length = 4 + i % 8;
        // Row 1 starts at letter 7 and steps by 3, giving HKNQT. First letter and length both come
        // round again after 104 rows, so the 500 rows hold 104 different names.
        for (int k = 0; k < length; ++k)
            name += static_cast<char>('A' + (i * 7 + k * 3) % 26);
        text += "p" + std::to_string(i) + ".gif\\" + name + "\\Descrizione del personaggio numero " +
                std::to_string(i) + ".\r\n";
    }
    // A second heading with one row closes the first section, so its end is marked by a heading
    // and not by the end of the text.
    return text + "<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n";
}

void ComposeSevenNames(benchmark::State& state) {
    RealServices services;
    GameGlobals g;
    FillGenreTables(g);
    CandidateTable table;
    ReadGenreNamesFrom(Section500(), g, table);
    // This copy refills the table after each round, so that a round never starts with the names
    // the one before left over.
    const CandidateTable full = table;
    for (auto _ : state) {
        g.LetterLimit = 200; // a budget that only the seven-name limit stops
        g.HelpPercent = 40;
        ComposeBoard(g, table, services.services().random, services.services().clock, 1280.0f, 303.0f);
        // Marks the letters as used, so that the compiler cannot drop the work being timed.
        benchmark::DoNotOptimize(g.LetterPool.data());
        // Copying the 500 names back is not part of composing a board, so the clock stands still
        // meanwhile.
        state.PauseTiming();
        table = full;
        state.ResumeTiming();
    }
    state.counters["names"] = g.NameCount;
}
BENCHMARK(ComposeSevenNames)->Unit(benchmark::kMicrosecond);

// Runs the game in a scratch directory of its own. The current directory is noted by a member
// initializer, before the constructor's body changes it.
struct GameFixture {
    std::filesystem::path dir;
    std::filesystem::path previous = std::filesystem::current_path();
    std::unique_ptr<RealServices> services;
    GameGlobals g;
    std::unique_ptr<AppContext> ctx;

    GameFixture() {
        dir = std::filesystem::temp_directory_path() / "velmora-bench";
        // Leftovers of an earlier run must go first: copy_file fails when its target exists.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::filesystem::path data = std::filesystem::path(VELMORA_RUNTIME_DIR);
        for (const char* f : {"00.wmf", "01.wmf", "02.wmf", "03.wmf", "04.wmf", "05.wmf", "mano.gif",
                              "aiuto.gif", "tessera.gif", "logo.gif", "banner.gif"})
            if (std::filesystem::exists(data / f))
                std::filesystem::copy_file(data / f, dir / f);
        // The stream is a temporary, closed at the end of this statement, so the list is complete
        // on disk before the game starts.
        std::ofstream(dir / "velmora.dat", std::ios::binary) << Section500();
        std::filesystem::current_path(dir);
        services = std::make_unique<RealServices>();
        FillGenreTables(g);
        g.SoundOn = 0;
        g.HelpPercent = 41;
        g.GenreIndex = 0;
        ctx = std::make_unique<AppContext>(g, services->services());
        ctx->form2().Show();
    }
    // The context goes first because it was built on the services and the globals. The scratch
    // directory is left before it is removed.
    ~GameFixture() {
        ctx.reset();
        services.reset();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
};

void LayoutWholeBoard(benchmark::State& state) {
    GameFixture fx;
    Form2& f = fx.ctx->form2();
    for (auto _ : state) {
        fx.g.LetterLimit = 40;
        fx.g.BoardState = -1;
        f.LayoutBoard();
        fx.g.BoardState = 0;
        // The window repaints what the new board changed, as in play: the
        // drawings are replayed there.
        QCoreApplication::processEvents();
    }
    state.counters["names"] = fx.g.NameCount;
}
BENCHMARK(LayoutWholeBoard)->Unit(benchmark::kMicrosecond);

// Qt tells the button that changed from the buttons held: a move has none changed and the left one
// held, a release the reverse. sendEvent delivers at once and takes no ownership, so the event can
// live on the stack.
void SendMouse(QWidget* w, QEvent::Type type, QPointF p) {
    QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void MoveDuringDrag(benchmark::State& state) {
    GameFixture fx;
    Form2& f = fx.ctx->form2();
    // Pool places count from 1 and the string from 0. Blank places hold no letter to drag, so they
    // are skipped.
    int p = 1;
    while (p <= static_cast<int>(fx.g.RemainingLetters.size()) && fx.g.RemainingLetters[p - 1] == ' ')
        ++p;
    const Anchor a = PoolBoxAnchor(p);
    SendMouse(f.Surface, QEvent::MouseButtonPress, QPointF(a.X, a.Y - 40));
    int i = 0;
    for (auto _ : state) {
        // The pointer sweeps x from 200 to 499 and y from 200 to 399, and no two moves in a row
        // land on the same point.
        SendMouse(f.Surface, QEvent::MouseMove, QPointF(200 + (i % 300), 200 + (i % 200)));
        ++i;
    }
    SendMouse(f.Surface, QEvent::MouseButtonRelease, QPointF(5, 5));
}
BENCHMARK(MoveDuringDrag)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Set before QApplication is built, since the platform is chosen there; a value the caller
    // gave is kept.
    if (platform == nullptr || *platform == '\0')
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
