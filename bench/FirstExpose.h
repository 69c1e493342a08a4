#pragma once
// The start-up probes' end at a mapped window: a function run at the first
// expose of the window it watches, once the window is mapped and before it
// paints.

#include <QEvent>
#include <QObject>
#include <QWindow>
#include <functional>
#include <utility>

class FirstExpose : public QObject {
public:
    explicit FirstExpose(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && then_)
            std::exchange(then_, nullptr)();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};
