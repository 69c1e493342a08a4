/*
 * Runs the application inside a test and drives its windows without a user. The harness prepares
 * the temporary directory, builds the context over the doubles and walks to the window wanted,
 * while MessageAnswerer polls by timer for windows needing an answer. Both that timer and
 * WaitUntil depend on events being processed.
 */
#include "support/UiHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/QtText.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

namespace velmora::testing {

UiHarness::UiHarness() {
    ProcessDouble.Dir = Dir.Path().string();
}

UiHarness::~UiHarness() {
    // The context goes first, while the doubles it was built on are still alive for any event its
    // windows left behind.
    Ctx.reset();
    QCoreApplication::processEvents();
}

void UiHarness::CopyData(const std::vector<std::string>& names) const {
    const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
    for (const auto& n : names) {
        std::filesystem::create_directories((Dir.Path() / n).parent_path());
        std::filesystem::copy(data / n, Dir.Path() / n,
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
    }
}

AppContext& UiHarness::Start() {
    Ctx = std::make_unique<AppContext>(G, S);
    Ctx->form1().Show();
    return *Ctx;
}

Form2& UiHarness::OpenGame(int genre) {
    AppContext& ctx = Start();
    ctx.form1().ChooseGenre(genre);
    return ctx.form2();
}

Form2& UiHarness::OpenBoard(const std::string& sectionLines, int helpPercent) {
    Dir.Write("velmora.dat", "<>Dragon Ball\r\n" + sectionLines + "<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n");
    AppContext& ctx = Start();
    G.HelpPercentChoice = static_cast<std::int16_t>(helpPercent);
    // Both values are set between Start and ChooseGenre, so the first board already sees them;
    // helpPercent 1 gives choice 1 and HelpPercent 2.
    G.HelpPercent = static_cast<std::int16_t>(helpPercent + 1);
    ctx.form1().ChooseGenre(0);
    return ctx.form2();
}

MessageAnswerer::MessageAnswerer(AppContext& ctx) : ctx_(ctx) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // A message window is dealt with before a records window, at most one per tick;
        // IsUnloading keeps one that is already closing from being recorded twice.
        if (Form8* f = ctx_.Form8IfLoaded(); f != nullptr && f->isVisible() && !f->IsUnloading()) {
            std::string headline;
            for (QLabel* l : f->Label1)
                headline += FromQt(l->text());
            Messages.push_back({headline, FromQt(f->windowTitle()), FromQt(f->Text1->toPlainText())});
            f->Command3d1->click();
            return;
        }
        if (Form4* f = ctx_.Form4IfLoaded(); f != nullptr && f->isVisible() && !f->IsUnloading()) {
            RecordsOpened.push_back(ctx_.g.RecordNewResult);
            // A callback that left the window open would be called again at the next tick.
            if (OnRecords)
                OnRecords();
            else
                f->Unload();
        }
    });
    timer_.start();
}

MessageAnswerer::~MessageAnswerer() {
    timer_.stop();
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // Time is checked only after the predicate fails, so a condition that already holds
        // succeeds even with a limit of zero.
        if (t.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace velmora::testing
