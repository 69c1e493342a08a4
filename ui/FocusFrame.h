#pragma once
// A frame drawn around whichever of a few watched widgets has the keyboard
// focus, and around a companion that belongs to it (a picture's caption).
// It lies outside them, takes no mouse input and hides with the focus.

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

namespace velmora {

class FocusFrame : public QWidget {
    Q_OBJECT
public:
    FocusFrame(QWidget* parent, const QColor& color, int thickness);
    // target and companion are children of this frame's parent.
    void Watch(QWidget* target, QWidget* companion = nullptr);
    // The watched widget framed now, or none.
    QWidget* Framed() const { return framed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Watched {
        QWidget* Target;
        QWidget* Companion;
    };
    void Frame(const Watched& w);
    std::vector<Watched> watched_;
    QWidget* framed_ = nullptr;
    QColor color_;
    int thickness_;
};

// Frames control whenever it has the keyboard's focus: one frame for all
// such controls of a parent, in the dialogs' focus colour.
void MarkFocus(QWidget* control);

// Makes a picture or label that works as a link or button reachable by Tab,
// framed when focused, and followed by Enter or Space.
void FollowByKeys(QWidget* control, std::function<void()> follow);

} // namespace velmora
