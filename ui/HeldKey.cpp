#include "ui/HeldKey.h"

#include <QCoreApplication>

namespace velmora {

bool KeyRepeats::NewPress(const QKeyEvent& e) {
    if (e.type() == QEvent::KeyRelease) {
        if (!e.isAutoRepeat())
            released_[e.key()] = e.timestamp();
        return false;
    }
    if (e.isAutoRepeat())
        return false;
    // A press of the very moment of the last release is a repeat. A
    // timestamp of 0 is none (made-up events).
    const auto last = released_.find(e.key());
    return e.timestamp() == 0 || last == released_.end() || last->second != e.timestamp();
}

HeldKeyGuard::HeldKeyGuard(int key) : key_(key) {
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeyGuard::~HeldKeyGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeyGuard::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (over_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() != key_)
        return false;
    if (type != QEvent::KeyRelease && repeats_.NewPress(*k)) {
        over_ = true;
        return false;
    }
    repeats_.NewPress(*k);
    // Taken as the receiver's own key, so no shortcut runs; then dropped.
    event->accept();
    return true;
}

} // namespace velmora
