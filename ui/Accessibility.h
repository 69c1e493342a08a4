#pragma once
// What screen readers are told about the windows: the role of a control
// whose class says nothing useful (a picture that works as a button), the
// parts of a drawing that are no widgets (the boxes of the board), and the
// announcements of texts that change while the player plays.

#include <QAccessible>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace velmora {

class Form1;
class Form2;
class Form3;
class Form4;
class Form8;

// A part of a widget's drawing shown to readers as an object of its own.
struct AccessibleItem {
    QAccessible::Role Role = QAccessible::StaticText;
    QString Name;
    QString Description;
    QRect Area; // in the host widget's coordinates
    bool Focused = false;
    std::vector<AccessibleItem> Children; // one level below the top items
};
using AccessibleItemsSource = std::function<std::vector<AccessibleItem>()>;

// Installs the interfaces below; later calls do nothing. Run before any
// window is asked for its interface.
void InstallAccessibility();

// The role readers are given for w in place of its class's own.
void SetAccessibleRole(QWidget* w, QAccessible::Role role);

// The items drawn on w, asked afresh each time a reader looks at them.
// Of w's child widgets only those not hidden are shown to readers.
void SetAccessibleItems(QWidget* w, AccessibleItemsSource source);

// What a reader's press action on w does (a picture that works as a button).
void SetAccessiblePress(QWidget* w, std::function<void()> press);

// Announcements. Each goes to the running reader, if any, and to the
// observer. An item is named by its top-level index and the index of its
// child (-1 for the top-level item itself).
void AnnounceName(QWidget* w, const QString& name); // sets w's name and tells its change
void AnnounceItemFocus(QWidget* host, int top, int child);
void AnnounceItemName(QWidget* host, int top, int child);
void AnnounceItemsReplaced(QWidget* host);
// Says text at once, whatever has the focus: a notification of w's window
// that shows with text as its name (readers speak a notification as it
// shows). Announcements told to the observer carry the type
// QAccessible::ObjectShow and the text as the name.
void Announce(QWidget* w, const QString& text);
// While one lives, announcements wait and are said together when the last
// ends, after the keyboard's focus has moved (a reader speaks a focus after
// what came before it and cuts that short), or at once before a message
// window opens (SayHeldAnnouncements).
class AnnouncementHold {
public:
    AnnouncementHold();
    ~AnnouncementHold();
    AnnouncementHold(const AnnouncementHold&) = delete;
    AnnouncementHold& operator=(const AnnouncementHold&) = delete;
};
void SayHeldAnnouncements();

// Sees every announcement, even when no reader runs (as in the tests).
using AccessibleEventObserver = std::function<void(QAccessibleEvent&)>;
void SetAccessibleEventObserver(AccessibleEventObserver observer);
// Tells the observer alone, for events that reach a reader by themselves.
void TellObserver(QAccessibleEvent& event);

// The clock's and the score's names as a reader says them.
QString SpokenClock(double elapsedSeconds);
QString SpokenScore(std::int32_t score);

// The Italian names, descriptions and roles of each window's controls;
// run once the window's load has filled them (AccessibleNames.cpp).
void DescribeControls(Form1& f);
void DescribeControls(Form2& f);
void DescribeControls(Form3& f);
void DescribeControls(Form4& f);
void DescribeControls(Form8& f);

} // namespace velmora
