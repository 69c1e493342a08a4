/*
 * Keeps one ring widget in step with the keyboard focus: eventFilter hears the focus changes of
 * widgets given to Watch, Frame moves the ring around the one that gained focus, and paintEvent
 * draws it.
 */
#include "ui/FocusFrame.h"

#include <QEvent>
#include <QPainter>

namespace velmora {

FocusFrame::FocusFrame(QWidget* parent, const QColor& color, int thickness)
    : QWidget(parent), color_(color), thickness_(thickness) {
    setObjectName("FocusFrame");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusFrame::Watch(QWidget* target, QWidget* companion) {
    watched_.push_back({target, companion});
    target->installEventFilter(this);
}

void FocusFrame::Frame(const Watched& w) {
    QRect around = w.Target->geometry();
    if (w.Companion != nullptr)
        around |= w.Companion->geometry();
    // Grown by the thickness on each side: with 3, a 100x50 target gets a 106x56 ring.
    setGeometry(around.adjusted(-thickness_, -thickness_, thickness_, thickness_));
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
            // Reached only for the framed widget, so another one's focus loss cannot hide the
            // ring.
            framed_ = nullptr;
            hide();
        }
    }
    // False lets the watched widget still handle its event.
    return false;
}

void FocusFrame::paintEvent(QPaintEvent*) {
    // Only the ring: what it surrounds shows through.
    QPainter p(this);
    const int t = thickness_;
    const QRect r = rect();
    p.fillRect(QRect(0, 0, r.width(), t), color_);
    p.fillRect(QRect(0, r.height() - t, r.width(), t), color_);
    // The side bars stop short of the corners, which the top and bottom bars have painted.
    p.fillRect(QRect(0, t, t, r.height() - 2 * t), color_);
    p.fillRect(QRect(r.width() - t, t, t, r.height() - 2 * t), color_);
}

} // namespace velmora
