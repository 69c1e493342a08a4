#include "ui/AppContext.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>

#include "core/Settings.h"
#include "ui/Accessibility.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

namespace velmora {

const char* const AppContext::SettingsSaveFailedMessage =
    "Attenzione: non \xE8 stato possibile salvare le impostazioni (il file velmora.ini), quindi il nome "
    "del giocatore e il suono scelti non saranno ricordati al prossimo avvio.";

AppContext::AppContext(GameGlobals& globals, Services& services) : g(globals), s(services) {}

void AppContext::SaveSettingsOrSay() {
    if (SaveSettings(g, s.playerFiles) || SettingsSaveWarned)
        return;
    // Set first: the message window takes the focus from the name box,
    // whose focus loss saves again.
    SettingsSaveWarned = true;
    s.dialogs.MessageBox(SettingsSaveFailedMessage, "Velmora");
}

AppContext::~AppContext() {
    if (handShown_)
        QApplication::restoreOverrideCursor();
    for (FormWindow* f : {static_cast<FormWindow*>(form8_), static_cast<FormWindow*>(form4_),
                          static_cast<FormWindow*>(form3_), static_cast<FormWindow*>(form2_),
                          static_cast<FormWindow*>(form1_)})
        delete f;
    // A window already deleted elsewhere has a null QPointer, and deleting null does nothing.
    for (const QPointer<FormWindow>& f : dying_)
        delete f.data();
}

template <class F> F& AppContext::Touch(F*& slot) {
    if (slot == nullptr) {
        // The slot is filled before Form_Load, so code running there that asks for the same window
        // gets this one and does not build another. DescribeControls comes last because it reads
        // texts that the load has set.
        slot = new F(*this);
        slot->Form_Load();
        DescribeControls(*slot);
    }
    return *slot;
}

Form1& AppContext::form1() {
    return Touch(form1_);
}
Form2& AppContext::form2() {
    return Touch(form2_);
}
Form3& AppContext::form3() {
    return Touch(form3_);
}
Form4& AppContext::form4() {
    return Touch(form4_);
}
Form8& AppContext::form8() {
    return Touch(form8_);
}

void AppContext::SetHandPointer() {
    // The hot spot is (12, 6) of the picture's logical size; the platform
    // takes it in the picture's own pixels, (24, 12) for a double-size one,
    // (18, 9) for one at a zoom of 1.5.
    const QPixmap picture = form1().HandPicture();
    const qreal ratio = std::max<qreal>(1, picture.devicePixelRatio());
    QCursor hand(picture, qRound(12 * ratio), qRound(6 * ratio));
    if (handShown_)
        QApplication::changeOverrideCursor(hand);
    else
        QApplication::setOverrideCursor(hand);
    handShown_ = true;
}

void AppContext::SetDefaultPointer() {
    if (!handShown_)
        return;
    QApplication::restoreOverrideCursor();
    handShown_ = false;
}

void AppContext::Shown(FormWindow* form) {
    // A window already in front is neither painted nor activated again.
    if (ActiveForm() == form)
        return;
    // Removing the form first keeps it in the stack once: showing A over [A, B] gives [B, A].
    stack_.erase(std::remove(stack_.begin(), stack_.end(), form), stack_.end());
    stack_.push_back(form);
    form->Form_Paint();
    form->Form_Activate();
}

void AppContext::Unloading(FormWindow* form) {
    // Must be read before Forget, which takes the form off the stack. Closing a window that was
    // not in front leaves the front one undisturbed.
    const bool wasFront = ActiveForm() == form;
    Forget(form);
    std::erase_if(dying_, [](const QPointer<FormWindow>& f) { return f.isNull(); });
    dying_.emplace_back(form);
    if (!wasFront || stack_.empty())
        return;
    // The window beneath is uncovered and activated, unless it is itself
    // on its way out (a message closing inside the game window's unload).
    FormWindow* front = stack_.back();
    if (front->IsUnloading())
        return;
    front->Form_Paint();
    BringForward(front);
    front->Form_Activate();
}

void AppContext::BringForward(FormWindow* form) {
    // The offscreen and minimal platforms cannot raise windows.
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal")
        form->raise();
    form->activateWindow();
}

void AppContext::Forget(FormWindow* form) {
    stack_.erase(std::remove(stack_.begin(), stack_.end(), form), stack_.end());
    if (form1_ == form)
        form1_ = nullptr;
    if (form2_ == form)
        form2_ = nullptr;
    if (form3_ == form)
        form3_ = nullptr;
    if (form4_ == form)
        form4_ = nullptr;
    if (form8_ == form)
        form8_ = nullptr;
}

} // namespace velmora
