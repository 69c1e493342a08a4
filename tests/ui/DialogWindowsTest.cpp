// The windows shown over others: each is transient for the window beneath it,
// so a desktop never raises the window beneath over it; the message and
// about windows answer Return, the keypad's Enter and Escape with OK.

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Opens windows through the game window's actions and checks which window they are transient for
// and which keys close them. The about window can be used as soon as its action has been
// triggered. The message and records windows are handled by a callback queued with WhenShown
// before the trigger; it stores what it saw, and the checks after the trigger read that. Key tests
// feed the focus widget either a plain press or a timed series of strokes that imitates a key held
// down.
QWindow* TransientParentOf(QWidget* w) {
    return w->windowHandle() == nullptr ? nullptr : w->windowHandle()->transientParent();
}

// Runs act as soon as the window given by find is on screen.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    // Polls every 2 ms, so it needs a running event loop. The lambda holds copies of find and act,
    // but whatever those capture by reference must outlive the callback.
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        QWidget* w = find();
        if (w == nullptr || !w->isVisible())
            return;
        // Stopped before act, which may run events of its own; a live timer could then call act a
        // second time. The deletion is deferred because this lambda belongs to the timer and is
        // still running.
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

class DialogWindows : public ::testing::Test {
protected:
    UiHarness h;
    Form2* game = nullptr;
    void SetUp() override { game = &h.OpenGame(0); }
    Form8* Message() const { return h.Ctx->Form8IfLoaded(); }
    Form4* Records() const { return h.Ctx->Form4IfLoaded(); }
};

TEST_F(DialogWindows, AboutMessageAndRecordsWindowsAreTransientForTheGameWindow) {
    // TransientParentOf gives null for a window without a native handle, so a null handle here
    // would let the comparisons below pass as null against null.
    ASSERT_NE(game->windowHandle(), nullptr);
    game->about->trigger();
    Form3* about = h.Ctx->Form3IfLoaded();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(TransientParentOf(about), game->windowHandle());
    about->Command3d1->click();

    QWindow* messageOwner = nullptr;
    // Queued before the trigger, since the check right after it already reads messageOwner. The
    // click closes the message so that the trigger can return.
    WhenShown([&] { return Message(); },
              [&](QWidget* w) {
                  messageOwner = TransientParentOf(w);
                  static_cast<Form8*>(w)->Command3d1->click();
              });
    game->aiuto->trigger();
    EXPECT_EQ(messageOwner, game->windowHandle());

    QWindow* recordsOwner = nullptr;
    WhenShown([&] { return Records(); },
              [&](QWidget* w) {
                  recordsOwner = TransientParentOf(w);
                  static_cast<Form4*>(w)->Command1->click();
              });
    game->Records->trigger();
    EXPECT_EQ(recordsOwner, game->windowHandle());
}

TEST_F(DialogWindows, EndOfGameMessageAndRecordsAreTransientForTheClosingGameWindow) {
    // Points are needed for the records window to follow the message; a game that ends without
    // them opens none.
    h.G.Score = 500;
    std::vector<std::pair<std::string, QWindow*>> owners;
    std::function<void()> next;
    // Captures itself by reference so that the callback can queue the next wait. The chain ends at
    // the records window, which does not call next again.
    next = [&] {
        WhenShown(
            [&]() -> QWidget* {
                // A message that has been clicked may still be loaded and visible while it
                // unloads. Without the IsUnloading test the next poll could take it again and
                // record Form8 twice.
                if (Form8* m = Message(); m != nullptr && m->isVisible() && !m->IsUnloading())
                    return m;
                if (Form4* r = Records(); r != nullptr && r->isVisible() && !r->IsUnloading())
                    return r;
                return nullptr;
            },
            [&](QWidget* w) {
                owners.emplace_back(w->objectName().toStdString(), TransientParentOf(w));
                if (auto* m = qobject_cast<Form8*>(w)) {
                    m->Command3d1->click();
                    next();
                } else {
                    static_cast<Form4*>(w)->Command1->click();
                }
            });
    };
    next();
    // Fetched before the game window closes. Afterwards the pointer is compared but not
    // dereferenced.
    QWindow* gameWindow = game->windowHandle();
    game->Indietro->trigger();
    // Stops the test before owners is indexed if a window was missed or seen twice.
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_EQ(owners[0], std::make_pair(std::string("Form8"), gameWindow));
    EXPECT_EQ(owners[1], std::make_pair(std::string("Form4"), gameWindow));
}

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};
const Key OkKeys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                      {"Escape", Qt::Key_Escape, Qt::NoModifier}};

// Key events as the window's focus widget receives them, each with its
// time (0: none, as for a made-up event).
struct Stroke {
    QEvent::Type type;
    bool autoRepeat;
    quint64 time;
};
void Send(QWidget* window, const Key& k, std::initializer_list<Stroke> strokes) {
    // A stroke may close the window and destroy the target. QPointer then turns null and the
    // remaining strokes are dropped.
    QPointer<QWidget> target(window->focusWidget() != nullptr ? window->focusWidget() : window);
    for (const Stroke& s : strokes) {
        if (!target)
            return;
        QKeyEvent e(s.type, k.key, k.mods, QString(), s.autoRepeat);
        e.setTimestamp(s.time);
        QApplication::sendEvent(target, &e);
    }
}

// A key press as the window's focus widget receives it.
void Press(QWidget* window, const Key& k) {
    // Sends the press without a release, so the closing must happen on the press itself.
    QTest::keyPress(window->focusWidget() != nullptr ? window->focusWidget() : window, k.key, k.mods);
}

// A key held down since before the window opened: its repeats, one of them a
// release and a press of the same moment as some desktops send, then its
// release.
void Held(QWidget* window, const Key& k) {
    // The pair at 1106 is not flagged as a repeat; its equal times are what tie it to the hold.
    // The real release comes at 1300, so a press at 2000 is a new one.
    Send(window, k,
         {{QEvent::KeyPress, true, 1040},
          {QEvent::KeyRelease, true, 1073},
          {QEvent::KeyPress, true, 1073},
          {QEvent::KeyRelease, false, 1106},
          {QEvent::KeyPress, false, 1106},
          {QEvent::KeyRelease, false, 1300}});
}

TEST_F(DialogWindows, MessageWindowClosesWithReturnEnterAndEscape) {
    for (const Key& k : OkKeys) {
        // Filled in by the callback and checked after the trigger, where a failure can name the
        // key.
        bool focused = false, closed = false;
        WhenShown([&] { return Message(); },
                  [&](QWidget* w) {
                      auto* m = static_cast<Form8*>(w);
                      focused = m->focusWidget() == m->Command3d1;
                      Press(m, k);
                      closed = Message() == nullptr;
                      // Closes the message by hand if the key did not, so that a failing key does
                      // not leave it open for the next one.
                      if (!closed)
                          m->Unload();
                  });
        game->aiuto->trigger();
        EXPECT_TRUE(focused) << k.name;
        EXPECT_TRUE(closed) << k.name;
    }
}

TEST_F(DialogWindows, AboutWindowClosesWithReturnEnterAndEscapeAndGivesTheGameBack) {
    for (const Key& k : OkKeys) {
        game->about->trigger();
        Form3* about = h.Ctx->Form3IfLoaded();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->focusWidget(), about->Command3d1) << k.name;
        // The game window is disabled while the about window is up; the key must both close the
        // one and enable the other.
        ASSERT_FALSE(game->isEnabled());
        Press(about, k);
        EXPECT_EQ(h.Ctx->Form3IfLoaded(), nullptr) << k.name;
        EXPECT_TRUE(game->isEnabled()) << k.name;
        if (Form3* left = h.Ctx->Form3IfLoaded())
            left->Unload();
    }
    // Other keys do nothing.
    game->about->trigger();
    Form3* about = h.Ctx->Form3IfLoaded();
    Press(about, {"A", Qt::Key_A, Qt::NoModifier});
    // The same key that closes the window must do nothing when Ctrl is held with it.
    Press(about, {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier});
    EXPECT_EQ(h.Ctx->Form3IfLoaded(), about);
    about->Command3d1->click();
}

TEST_F(DialogWindows, AKeyHeldSinceBeforeTheWindowOpenedLeavesItOpenUntilPressedAnew) {
    for (const Key& k : OkKeys) {
        game->about->trigger();
        Form3* about = h.Ctx->Form3IfLoaded();
        ASSERT_NE(about, nullptr);
        Held(about, k);
        EXPECT_EQ(h.Ctx->Form3IfLoaded(), about) << k.name;
        // If the held key did close the window, about no longer points to a loaded window and must
        // not be sent more strokes.
        if (h.Ctx->Form3IfLoaded() == nullptr)
            continue;
        // Not a repeat, and later than the release at 1300: a new press, which has to close the
        // window.
        Send(about, k, {{QEvent::KeyPress, false, 2000}});
        EXPECT_EQ(h.Ctx->Form3IfLoaded(), nullptr) << k.name;
        if (Form3* left = h.Ctx->Form3IfLoaded())
            left->Unload();

        bool openAfterHeld = false, closedByNewPress = false;
        WhenShown([&] { return Message(); },
                  [&](QWidget* w) {
                      Held(w, k);
                      // The pointers are compared first, so isVisible is not called on a window
                      // that Held has already closed.
                      openAfterHeld = Message() == w && w->isVisible();
                      if (!openAfterHeld)
                          return;
                      Send(w, k, {{QEvent::KeyPress, false, 2000}});
                      closedByNewPress = Message() == nullptr;
                      if (!closedByNewPress)
                          static_cast<Form8*>(w)->Unload();
                  });
        game->aiuto->trigger();
        EXPECT_TRUE(openAfterHeld) << k.name;
        EXPECT_TRUE(closedByNewPress) << k.name;
    }
}

} // namespace
