// A finger on the game window's board: a touch on a pool letter picks it
// up, the tile follows the finger, and lifting it over a name box drops the
// letter there by the same rules as the mouse. The touch is turned into a
// pool box or a name box for the play model; no mouse event is made of it.
// Only the first finger plays: others that touch while it is down are
// ignored.

#include <QTouchEvent>

#include "core/Board.h"
#include "ui/game/Form2.h"

namespace velmora {

void Form2::SetUpTouch() {
    Surface->setAttribute(Qt::WA_AcceptTouchEvents);
}

bool Form2::TouchFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != Surface || (type != QEvent::TouchBegin && type != QEvent::TouchUpdate &&
                               type != QEvent::TouchEnd && type != QEvent::TouchCancel))
        return false;
    auto* touch = static_cast<QTouchEvent*>(event);
    touch->accept(); // taken here, so no mouse event is made of it
    if (type == QEvent::TouchCancel) {
        if (std::exchange(touchPoint_, -1) != -1) {
            Play.PutBack();
            EndDrag();
        }
        return true;
    }
    for (const QEventPoint& point : touch->points()) {
        const auto x = static_cast<float>(point.position().x());
        const auto y = static_cast<float>(point.position().y());
        if (touchPoint_ == -1 && point.state() == QEventPoint::Pressed) {
            touchPoint_ = point.id();
            TakeOverFromKeys();
            if (x < 270 && y > 128)
                ShowPickUp(Play.PickUp(PoolBoxAt(x, y)));
        } else if (point.id() != touchPoint_) {
            continue;
        } else if (point.state() == QEventPoint::Released) {
            touchPoint_ = -1;
            DropAt(x, y);
        } else if (point.state() == QEventPoint::Updated) {
            FollowWithTile(x, y);
        }
    }
    return true;
}

} // namespace velmora
