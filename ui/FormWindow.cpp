#include "ui/FormWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include "ui/Accessibility.h"
#include "ui/AppContext.h"

namespace velmora {

FormWindow::FormWindow(AppContext& ctx, const QString& objectName)
    : QWidget(nullptr), ctx_(ctx), twips_(ctx.s.screen) {
    setObjectName(objectName);
    // Unload does the deleting, so Qt must not do it on close as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

FormWindow::~FormWindow() {
    ctx_.Forget(this);
}

GameGlobals& FormWindow::g() const {
    return ctx_.g;
}
Services& FormWindow::s() const {
    return ctx_.s;
}

void FormWindow::Show() {
    if (unloading_)
        return;
    if (!isVisible()) {
        const bool first = !shownOnce_;
        shownOnce_ = true;
        if (windowType() == Qt::Dialog) {
            FormWindow* beneath = ctx_.ActiveForm();
            if (beneath != nullptr && beneath != this && beneath->windowHandle() != nullptr) {
                // The native handle must exist before it can be tied to the window beneath.
                create();
                windowHandle()->setTransientParent(beneath->windowHandle());
            }
        }
        if (okButton_)
            okButton_->setFocus();
        // Silences resizeEvent during the show, so the first Form_Resize comes once, from below.
        inShow_ = true;
        ShowWindow();
        inShow_ = false;
        // The first Resize after a show comes before the activation, whatever
        // order the desktop delivers its own events in.
        if (first)
            Form_Resize();
    }
    ctx_.BringForward(this);
    ctx_.Shown(this);
}

void FormWindow::ShowModal() {
    // What the move that opens it did is said before the window is.
    SayHeldAnnouncements();
    QPointer<FormWindow> self(this);
    modal_ = true;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &FormWindow::Unloaded, &loop, &QEventLoop::quit);
    Show();
    if (self && !unloading_)
        loop.exec();
}

void FormWindow::Unload() {
    if (unloading_)
        return;
    // Set before the hook, so an Unload called from inside it returns at once.
    unloading_ = true;
    Form_Unload();
    hide();
    ctx_.Unloading(this);
    emit Unloaded();
    deleteLater();
}

void FormWindow::CentreOnScreen() {
    // On Wayland a client cannot place its windows: Qt keeps the position
    // aside and the compositor places the window by its own rules.
    const ScreenMetrics& sc = ctx_.s.screen;
    QSize frame = frameGeometry().size().expandedTo(size());
    move((sc.WidthPixels() - frame.width()) / 2, (sc.HeightPixels() - frame.height()) / 2);
}

void FormWindow::SetClientSizeTwips(int width, int height) {
    setFixedSize(twips_.X(width), twips_.Y(height));
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Closing by the close box or the system menu unloads like any other way.
    event->ignore();
    Unload();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    const bool fresh = okKeys_.NewPress(*event);
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, which is masked out; Ctrl+Enter still goes to the
    // base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (okButton_ && okButton_->isEnabled() && plain &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        // A held key's repeats are swallowed without another click.
        if (fresh)
            okButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::keyReleaseEvent(QKeyEvent* event) {
    okKeys_.NewPress(*event);
    QWidget::keyReleaseEvent(event);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!inShow_ && shownOnce_ && !unloading_)
        Form_Resize();
}

} // namespace velmora
