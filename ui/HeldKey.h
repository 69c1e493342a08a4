#pragma once
// A key held down repeats. Most repeats come marked as such, but on some
// desktops one now and then arrives as a release and a new press of the
// same moment: both carry one timestamp, which tells them apart here.

#include <QKeyEvent>
#include <QObject>
#include <map>

namespace velmora {

class KeyRepeats {
public:
    // Called with each key event one receiver gets: true only for the
    // first press of a key that is not held.
    bool NewPress(const QKeyEvent& e);

private:
    std::map<int, quint64> released_; // each key's last release
};

// While it lives, the repeats and the release of a key held down go to no
// window, until the key is pressed anew: a key whose action opens a window
// (a message) does not act on that window too.
class HeldKeyGuard : public QObject {
public:
    explicit HeldKeyGuard(int key);
    ~HeldKeyGuard() override;
    HeldKeyGuard(const HeldKeyGuard&) = delete;
    HeldKeyGuard& operator=(const HeldKeyGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int key_;
    bool over_ = false;
    KeyRepeats repeats_;
};

} // namespace velmora
