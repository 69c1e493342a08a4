/*
 * Builds the application on the harness's doubles and brings its windows to the state a test
 * needs. The game and board openers both go through Start, so files the application needs at
 * startup must be in the program directory by then. MessageAnswerer works from a timer, so it acts
 * only while an event loop runs. The free functions at the end produce window activation, key
 * repeats and pointer moves.
 */
#include "support/UiHarness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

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
    // A test that ends with a button held leaves none held for the next.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    // The windows go while the globals and services they refer to still exist; events left in the
    // queue are then delivered here, not during the next test.
    Ctx.reset();
    QCoreApplication::processEvents();
}

void UiHarness::CopyData(const std::vector<std::string>& names) const {
    const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
    for (const auto& n : names) {
        // A name may include a subdirectory, which must exist before the copy.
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
    // Set between Start and ChooseGenre, so the values are in place when the board opens. The
    // second is one higher: the default helpPercent of 1 gives 1 and 2.
    G.HelpPercentChoice = static_cast<std::int16_t>(helpPercent);
    G.HelpPercent = static_cast<std::int16_t>(helpPercent + 1);
    ctx.form1().ChooseGenre(0);
    return ctx.form2();
}

MessageAnswerer::MessageAnswerer(AppContext& ctx) : ctx_(ctx) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // A window stays visible for a while as it unloads; the last test keeps a later tick from
        // answering it twice.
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
            // A records window left open by OnRecords would be recorded again at the next tick, 5
            // ms later.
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

bool Activate(QWidget& w, int milliseconds) {
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, milliseconds);
}

void KeyRepeat(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    // The final true marks the press as an auto-repeat; no release is sent.
    QTest::simulateEvent(w, true, key, mods, QString(), true);
}

void Hover(QWidget* w, QPoint at) {
    // The window handle exists only once the native window has been created, so show w's window
    // first.
    QWindow* window = w->window()->windowHandle();
    QTest::mouseMove(window, window->mapFromGlobal(w->mapToGlobal(at)));
}

} // namespace velmora::testing
