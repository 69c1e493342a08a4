// Announcements: what a reader is told at once, whatever has the focus,
// through a notification of the window that shows with the text as its
// name. Qt's AT-SPI bridge tells a reader of an object that shows; readers
// speak a notification as it shows.

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "ui/Accessibility.h"

namespace velmora {

namespace {

// The notification a window speaks through: no pixels, no input, never
// the focus; shown afresh for each announcement.
constexpr const char* NoticeName = "Announcement";
class Notice : public QWidget {
public:
    explicit Notice(QWidget* window) : QWidget(window) {
        setObjectName(NoticeName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

struct Held {
    int Holds = 0;
    std::vector<std::pair<QPointer<QWidget>, QString>> Texts;
};
Held& HeldAnnouncements() {
    static Held held;
    return held;
}

void Say(QWidget* w, const QString& text) {
    QWidget* window = w->window();
    auto* notice = window->findChild<QWidget*>(NoticeName, Qt::FindDirectChildrenOnly);
    if (notice == nullptr) {
        notice = new Notice(window);
        SetAccessibleRole(notice, QAccessible::Notification);
    }
    notice->hide();
    notice->setAccessibleName(text);
    // Showing it tells a running reader by itself.
    notice->show();
    notice->raise();
    QAccessibleEvent event(notice, QAccessible::ObjectShow);
    TellObserver(event);
}

} // namespace

void Announce(QWidget* w, const QString& text) {
    Held& held = HeldAnnouncements();
    if (held.Holds > 0)
        held.Texts.emplace_back(w, text);
    else
        Say(w, text);
}

AnnouncementHold::AnnouncementHold() {
    ++HeldAnnouncements().Holds;
}

AnnouncementHold::~AnnouncementHold() {
    if (--HeldAnnouncements().Holds == 0)
        SayHeldAnnouncements();
}

void SayHeldAnnouncements() {
    // One notification for all: a second would cut the first short.
    auto texts = std::exchange(HeldAnnouncements().Texts, {});
    QPointer<QWidget> to;
    QString said;
    for (const auto& [w, text] : texts) {
        if (w.isNull())
            continue;
        to = w;
        said += (said.isEmpty() ? "" : ". ") + text;
    }
    if (!to.isNull())
        Say(to, said);
}

} // namespace velmora
