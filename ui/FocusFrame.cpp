/*
 * Draws a ring around the focused one of several widgets by listening to their events. Watching a
 * target installs an event filter on it; its focus-in places, raises and shows the ring, its
 * focus-out hides it. Controls with the same parent share one ring, found again by object name,
 * and a second filter turns key presses into a callback.
 */
#include "ui/FocusFrame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/Palette.h"

namespace velmora {

FocusFrame::FocusFrame(QWidget* parent, const QColor& color, int thickness)
    : QWidget(parent), color_(color), thickness_(thickness) {
    setObjectName("FocusFrame");
    // The raised frame covers its target's whole rectangle, so without this it would take the
    // target's clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusFrame::Watch(QWidget* target, QWidget* companion) {
    watched_.push_back({target, companion});
    target->installEventFilter(this);
}

// Geometries are used unconverted, hence the shared parent. With thickness 3, a 100x20 target at
// (10, 10) gets a 106x26 ring at (7, 7).
void FocusFrame::Frame(const Watched& w) {
    QRect around = w.Target->geometry();
    if (w.Companion != nullptr)
        around |= w.Companion->geometry();
    // Where the target meets its parent's edge, the ring comes inside it
    // rather than out of sight.
    QRect ring = around.adjusted(-thickness_, -thickness_, thickness_, thickness_);
    if (parentWidget() != nullptr)
        ring &= parentWidget()->rect();
    setGeometry(ring);
    framed_ = w.Target;
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    for (const Watched& w : watched_) {
        if (watched != w.Target)
            continue;
        if (event->type() == QEvent::FocusIn) {
            Frame(w);
        } else if (event->type() == QEvent::FocusOut && framed_ == w.Target) {
            framed_ = nullptr;
            hide();
        }
    }
    return false;
}

void FocusFrame::paintEvent(QPaintEvent*) {
    // Only the ring: what it surrounds shows through.
    QPainter p(this);
    const int t = thickness_;
    const QRect r = rect();
    p.fillRect(QRect(0, 0, r.width(), t), color_);
    p.fillRect(QRect(0, r.height() - t, r.width(), t), color_);
    // The side strips fit between the top and bottom ones, so no corner is painted twice.
    p.fillRect(QRect(0, t, t, r.height() - 2 * t), color_);
    p.fillRect(QRect(r.width() - t, t, t, r.height() - 2 * t), color_);
}

namespace {

class KeyFollower : public QObject {
public:
    KeyFollower(QWidget* control, std::function<void()> follow)
        : QObject(control), follow_(std::move(follow)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        // Keypad Enter carries KeypadModifier, so that one is ignored; other modifiers let the key
        // pass.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Repeats from a held key are consumed without following again.
        if (!k->isAutoRepeat())
            follow_();
        return true;
    }

private:
    std::function<void()> follow_;
};

} // namespace

void FollowByKeys(QWidget* control, std::function<void()> follow) {
    control->setFocusPolicy(Qt::TabFocus);
    control->installEventFilter(new KeyFollower(control, std::move(follow)));
    MarkFocus(control);
}

// The control must already have its parent, which will own the frame.
void MarkFocus(QWidget* control) {
    static const char* const name = "ControlFocus";
    QWidget* parent = control->parentWidget();
    auto* frame = parent->findChild<FocusFrame*>(name, Qt::FindDirectChildrenOnly);
    if (frame == nullptr) {
        frame = new FocusFrame(parent, DialogFocusColour, DialogFocusThickness);
        // Replaces the constructor's name, so the next call finds this frame.
        frame->setObjectName(name);
    }
    frame->Watch(control);
}

} // namespace velmora
