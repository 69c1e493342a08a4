/*
 * Answers Qt's accessibility questions for widgets that were given a role, a source of drawn items
 * or a press action, and sends the events that tell readers of changes. The setters store what
 * they are given in a dynamic property or in maps keyed by widget, then drop the widget's cached
 * interface. The next question reaches Factory, which picks the kind of interface from that stored
 * state. An ItemsHost hands out ItemInterface objects that hold only indexes and fetch their data
 * through the host. Item announcements find the host with HostOf and go out through Send.
 */
#include "ui/Accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace velmora {

namespace {

constexpr const char* RoleProperty = "velmoraAccessibleRole";

// The pointers serve as keys only. Keep erases an entry when its widget is destroyed, so a later
// widget at the same address does not inherit it.
std::map<const QWidget*, AccessibleItemsSource>& Sources() {
    static std::map<const QWidget*, AccessibleItemsSource> sources;
    return sources;
}

std::map<const QWidget*, std::function<void()>>& Presses() {
    static std::map<const QWidget*, std::function<void()>> presses;
    return presses;
}

AccessibleEventObserver& Observer() {
    static AccessibleEventObserver observer;
    return observer;
}

// The observer is called first, and whether or not Qt has a reader to pass the event to.
void Send(QAccessibleEvent& event) {
    if (Observer())
        Observer()(event);
    QAccessible::updateAccessibility(&event);
}

class ItemsHost;

// One item drawn on a host widget; its data is read from the host's source
// at every question, so it never goes stale.
class ItemInterface : public QAccessibleInterface {
public:
    // top counts the host's top-level items; child counts within that item, or is -1 for the
    // top-level item itself. The host is not owned: its destructor deletes these interfaces, so
    // host_ stays valid.
    ItemInterface(ItemsHost* host, int top, int child) : host_(host), top_(top), child_(child) {}

    bool isValid() const override;
    // An item has no QObject, so the indexOfChild methods recognise it by host and indexes
    // instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    const ItemsHost* Host() const { return host_; }
    int Top() const { return top_; }
    int Child() const { return child_; }

private:
    std::optional<AccessibleItem> Data() const;
    ItemsHost* host_;
    int top_, child_;
};

// A widget whose drawing holds items: its child widgets first, then the
// top-level items.
class ItemsHost : public QAccessibleWidget {
public:
    ItemsHost(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // The items point back at this host, so they must go with it. Deleting by id also clears them
    // from Qt's cache.
    ~ItemsHost() override {
        for (const auto& [key, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Runs the source anew and returns its own copy; a widget with no source, or with an empty
    // function as its source, has no items.
    std::vector<AccessibleItem> Items() const {
        const auto it = Sources().find(widget());
        return it == Sources().end() || !it->second ? std::vector<AccessibleItem>() : it->second();
    }
    // The child widgets not hidden: a hidden help button is no control.
    std::vector<QWidget*> Shown() const {
        std::vector<QWidget*> shown;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // A child that is a window of its own is left out. isHidden stays false for a child
            // whose parent is merely not shown yet, so such a child still counts.
            if (w != nullptr && !w->isWindow() && !w->isHidden())
                shown.push_back(w);
        }
        return shown;
    }
    int WidgetCount() const { return static_cast<int>(Shown().size()); }
    QWidget* HostWidget() const { return widget(); }

    int childCount() const override { return WidgetCount() + static_cast<int>(Items().size()); }
    // With 2 shown widgets and 5 items, indexes 0 and 1 are the widgets and 2 to 6 the items:
    // index 4 gives top item 2. indexOfChild must keep the same order.
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> shown = Shown();
        const int widgets = static_cast<int>(shown.size());
        if (index < 0)
            return nullptr;
        if (index < widgets)
            return QAccessible::queryAccessibleInterface(shown[index]);
        const int top = index - widgets;
        return top < static_cast<int>(Items().size()) ? Item(top, -1) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        // An item below the top level is a child of its top item, not of the host, and so gives -1
        // here.
        if (const auto* item = dynamic_cast<const ItemInterface*>(c); item != nullptr)
            return item->Host() == this && item->Child() < 0 ? WidgetCount() + item->Top() : -1;
        const std::vector<QWidget*> shown = Shown();
        // A null c searches for a null pointer, which Shown never holds, so it ends as -1.
        const auto it = std::find(shown.begin(), shown.end(), c == nullptr ? nullptr : c->object());
        return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
    }
    // A focused item goes before the widget's own focus. The first one flagged wins, a top item
    // before its children.
    QAccessibleInterface* focusChild() const override {
        const std::vector<AccessibleItem> items = Items();
        for (int t = 0; t < static_cast<int>(items.size()); ++t) {
            if (items[t].Focused)
                return Item(t, -1);
            for (int c = 0; c < static_cast<int>(items[t].Children.size()); ++c)
                if (items[t].Children[c].Focused)
                    return Item(t, c);
        }
        return QAccessibleWidget::focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
            return w;
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        const std::vector<AccessibleItem> items = Items();
        // Children's areas are tried before any top item's own area: a point in a child of item 3
        // that also lies in item 0's area gives item 3. The top item is returned, and its childAt
        // then finds the child.
        for (int t = 0; t < static_cast<int>(items.size()); ++t)
            for (int c = 0; c < static_cast<int>(items[t].Children.size()); ++c)
                if (items[t].Children[c].Area.contains(local))
                    return Item(t, -1);
        for (int t = 0; t < static_cast<int>(items.size()); ++t)
            if (items[t].Area.contains(local))
                return Item(t, -1);
        return nullptr;
    }

    // The one interface of an item, made at the first question.
    QAccessibleInterface* Item(int top, int child) const {
        // The same pair gives the same interface for as long as the host lives, even after the
        // items change; it then describes whatever now stands at those indexes. Indexes are not
        // checked here: one beyond the current items gives an interface whose isValid is false.
        const auto key = std::pair(top, child);
        if (const auto it = ids_.find(key); it != ids_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* item = new ItemInterface(const_cast<ItemsHost*>(this), top, child);
        // Registering hands ownership to Qt's cache, so only the id is kept.
        ids_[key] = QAccessible::registerAccessibleInterface(item);
        return item;
    }
    // An index out of range gives nullopt, while any negative child means the top item itself.
    // Moving out is fine, as items is this call's own copy.
    std::optional<AccessibleItem> Data(int top, int child) const {
        std::vector<AccessibleItem> items = Items();
        if (top < 0 || top >= static_cast<int>(items.size()))
            return std::nullopt;
        if (child < 0)
            return std::move(items[top]);
        if (child >= static_cast<int>(items[top].Children.size()))
            return std::nullopt;
        return std::move(items[top].Children[child]);
    }

private:
    mutable std::map<std::pair<int, int>, QAccessible::Id> ids_;
};

std::optional<AccessibleItem> ItemInterface::Data() const {
    return host_->Data(top_, child_);
}
bool ItemInterface::isValid() const {
    return Data().has_value();
}
QWindow* ItemInterface::window() const {
    return host_->window();
}
// Only the second level is searched. A point inside this item but in none of its children gives
// null.
QAccessibleInterface* ItemInterface::childAt(int x, int y) const {
    const auto d = Data();
    if (!d || child_ >= 0)
        return nullptr;
    const QPoint local = host_->HostWidget()->mapFromGlobal(QPoint(x, y));
    for (int c = 0; c < static_cast<int>(d->Children.size()); ++c)
        if (d->Children[c].Area.contains(local))
            return host_->Item(top_, c);
    return nullptr;
}
QAccessibleInterface* ItemInterface::parent() const {
    // The cast gives both branches one type; the path upward is child, top item, host.
    return child_ < 0 ? static_cast<QAccessibleInterface*>(host_) : host_->Item(top_, -1);
}
QAccessibleInterface* ItemInterface::child(int index) const {
    // An item that is itself a child has none of its own, which keeps the tree two levels deep.
    if (child_ >= 0 || index < 0 || index >= childCount())
        return nullptr;
    return host_->Item(top_, index);
}
int ItemInterface::childCount() const {
    const auto d = Data();
    return d && child_ < 0 ? static_cast<int>(d->Children.size()) : 0;
}
int ItemInterface::indexOfChild(const QAccessibleInterface* c) const {
    const auto* item = dynamic_cast<const ItemInterface*>(c);
    if (item == nullptr || child_ >= 0 || item->host_ != host_ || item->top_ != top_)
        return -1;
    // If c is this top item itself, its child_ is -1, which is also the answer for no child.
    return item->child_;
}
QString ItemInterface::text(QAccessible::Text t) const {
    const auto d = Data();
    if (!d)
        return QString();
    if (t == QAccessible::Name)
        return d->Name;
    if (t == QAccessible::Description)
        return d->Description;
    return QString();
}
QRect ItemInterface::rect() const {
    const auto d = Data();
    if (!d)
        return QRect();
    // Area is in the host's coordinates, while readers expect the screen's; only the corner needs
    // mapping.
    return QRect(host_->HostWidget()->mapToGlobal(d->Area.topLeft()), d->Area.size());
}
QAccessible::Role ItemInterface::role() const {
    const auto d = Data();
    return d ? d->Role : QAccessible::NoRole;
}
QAccessible::State ItemInterface::state() const {
    QAccessible::State s;
    const auto d = Data();
    if (!d) {
        // The item has gone from the source since the interface was made.
        s.invalid = true;
        return s;
    }
    s.invisible = !host_->HostWidget()->isVisible();
    s.focusable = d->Role == QAccessible::Button;
    s.focused = d->Focused;
    return s;
}

// A widget a reader can press.
class Pressable : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    // Puts the press first among the actions when the base class does not list it.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (!names.contains(pressAction()))
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        const auto it = Presses().find(widget());
        // A disabled widget does not run its handler; that press, like any other action, goes to
        // the base class.
        if (name == pressAction() && it != Presses().end() && widget()->isEnabled())
            it->second();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Items are tested before a press, so a widget given both becomes an ItemsHost. Without a stored
// role a host is a Client and a pressable widget a Button. Null leaves the widget to Qt's other
// factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    const QVariant role = w->property(RoleProperty);
    if (Sources().count(w) != 0)
        return new ItemsHost(w, role.isValid() ? static_cast<QAccessible::Role>(role.toInt())
                                               : QAccessible::Client);
    const auto r = role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::Button;
    if (Presses().count(w) != 0)
        return new Pressable(w, r);
    if (role.isValid())
        return new QAccessibleWidget(w, r);
    return nullptr;
}

// An interface made for w before its role or items were set (a reader asks
// as soon as widgets change) is dropped, so the next question gets ours.
void Forget(QWidget* w) {
    // The query may itself make an interface, which is then dropped at once. Dropping an ItemsHost
    // takes its items' interfaces along.
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(w))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
}

ItemsHost* HostOf(QWidget* w) {
    // With nobody listening, no interfaces are made just to announce. Widgets without items give
    // null from the cast below.
    if (!QAccessible::isActive() && !Observer())
        return nullptr;
    return dynamic_cast<ItemsHost*>(QAccessible::queryAccessibleInterface(w));
}

} // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void SetAccessibleRole(QWidget* w, QAccessible::Role role) {
    InstallAccessibility();
    w->setProperty(RoleProperty, static_cast<int>(role));
    Forget(w);
}

namespace {
// Keeps what w is given until w goes; its interface is made afresh.
template <typename Map, typename Value> void Keep(Map& map, QWidget* w, Value value) {
    InstallAccessibility();
    // Must be read before the assignment, which creates the entry. It keeps repeated calls from
    // adding a connection each time.
    const bool first = map.count(w) == 0;
    map[w] = std::move(value);
    // The lambda holds map by reference, which works because both maps are function statics. By
    // the time destroyed is emitted w is no longer a whole widget, so it serves only as a key.
    if (first)
        QObject::connect(w, &QObject::destroyed, [&map, w] { map.erase(w); });
    Forget(w);
}
} // namespace

void SetAccessibleItems(QWidget* w, AccessibleItemsSource source) {
    Keep(Sources(), w, std::move(source));
}

void SetAccessiblePress(QWidget* w, std::function<void()> press) {
    Keep(Presses(), w, std::move(press));
}

void AnnounceName(QWidget* w, const QString& name) {
    if (w->accessibleName() == name)
        return;
    // Setting the name tells a running reader by itself.
    w->setAccessibleName(name);
    // Going through Send would pass the event to Qt a second time.
    if (Observer()) {
        QAccessibleEvent event(w, QAccessible::NameChanged);
        Observer()(event);
    }
}

void AnnounceItemFocus(QWidget* host, int top, int child) {
    if (ItemsHost* h = HostOf(host)) {
        // Item makes the interface if no reader has asked for it yet.
        QAccessibleEvent event(h->Item(top, child), QAccessible::Focus);
        Send(event);
    }
}

void AnnounceItemName(QWidget* host, int top, int child) {
    if (ItemsHost* h = HostOf(host)) {
        QAccessibleEvent event(h->Item(top, child), QAccessible::NameChanged);
        Send(event);
    }
}

void AnnounceItemsReplaced(QWidget* host) {
    if (ItemsHost* h = HostOf(host)) {
        // The event names the host; item interfaces already made are kept and read the new items
        // by index.
        QAccessibleEvent event(h, QAccessible::ObjectReorder);
        Send(event);
    }
}

void TellObserver(QAccessibleEvent& event) {
    if (Observer())
        Observer()(event);
}

void SetAccessibleEventObserver(AccessibleEventObserver observer) {
    // Replaces any earlier observer. An empty function turns observing off, as each use tests it
    // first.
    Observer() = std::move(observer);
}

} // namespace velmora
