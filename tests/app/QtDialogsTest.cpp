/*
 * Drives the real modal dialogs without a user. Each test first arms WhenModalShown, then makes
 * the blocking call; the dialog's own event loop fires the timer, and the callback reads the
 * widgets, answers and closes the dialog so that the call can return. Values are copied out to
 * locals and checked afterwards, because the dialog is gone by then. The tests cover text
 * conversion, cancelled against empty answers, button captions and window ownership.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "app/QtDialogs.h"

using namespace velmora;

namespace {

// Runs act on the modal dialog as soon as it is shown.
void WhenModalShown(std::function<void(QWidget*)> act) {
    // Each call serves one dialog, so it must be repeated before the next blocking call.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that events processed inside act cannot trigger it a
            // second time.
            timer->stop();
            // Deletion is deferred because this lambda, and the act it holds, belong to the
            // timer's connection and are still running.
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace

TEST(QtDialogs, InputBoxShowsItsTextsAndReturnsTheAnswerInTheCodePage) {
    QString title, label, proposed;
    WhenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        // An ASSERT here would leave just the lambda, with the dialog still open and InputBox
        // blocked; closing it lets the test end.
        if (dialog == nullptr) {
            ADD_FAILURE() << "no input dialog";
            w->close();
            return;
        }
        title = dialog->windowTitle();
        label = dialog->labelText();
        proposed = dialog->textValue();
        dialog->findChild<QLineEdit*>()->setText(QString::fromUtf8("Niccolò"));
        dialog->accept();
    });
    // Text crosses in single bytes both ways: \xE9 must show as é, and the typed ò must come back
    // as \xF2, not as its two UTF-8 bytes.
    const auto answer = QtDialogs().InputBox("Il tuo nome (perch\xE9?)", "Velmora", "ANONIMO");
    EXPECT_EQ(title, "Velmora");
    EXPECT_EQ(label, QString::fromUtf8("Il tuo nome (perché?)"));
    EXPECT_EQ(proposed, "ANONIMO");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "Niccol\xF2");
}

TEST(QtDialogs, InputBoxGivesNothingWhenCancelledAndEmptyTextWhenAccepted) {
    // Rejecting gives no value at all, which callers can tell from an accepted empty text, tested
    // next.
    WhenModalShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(QtDialogs().InputBox("Percentuale", "Aiuto", "41").has_value());

    WhenModalShown([](QWidget* w) {
        w->findChild<QLineEdit*>()->clear();
        qobject_cast<QDialog*>(w)->accept();
    });
    const auto empty = QtDialogs().InputBox("Percentuale", "Aiuto", "41");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
}

TEST(QtDialogs, MessageBoxHasOnlyOkAndNoIcon) {
    QString title, text;
    // The starting values here differ from the expected ones, so a callback that never ran cannot
    // pass.
    QMessageBox::Icon icon = QMessageBox::Warning;
    int buttons = -1;
    Qt::TextFormat format = Qt::AutoText;
    WhenModalShown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr) {
            ADD_FAILURE() << "no message box";
            w->close();
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        buttons = static_cast<int>(box->buttons().size());
        // Clicking the button, rather than closing the box, ends the modal loop as a user would.
        box->button(QMessageBox::Ok)->click();
    });
    // Shown as plain text, "<b>" and all.
    QtDialogs().MessageBox("Velmora : \xE8 stata rilevata <b>una</b> risoluzione", "Velmora");
    EXPECT_EQ(title, "Velmora");
    EXPECT_EQ(text, QString::fromUtf8("Velmora : è stata rilevata <b>una</b> risoluzione"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

TEST(QtDialogs, BoxesSpeakItalianAndStayAboveTheWindowTheyAreShownOver) {
    QWidget beneath;
    beneath.setWindowTitle("Velmora");
    beneath.show();
    beneath.activateWindow();
    QElapsedTimer waited;
    waited.start();
    // Activation arrives through the event loop, so events are pumped until the window is active,
    // for at most 3 seconds. The ownership checks below depend on it.
    while (QApplication::activeWindow() != &beneath && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(QApplication::activeWindow(), &beneath);

    QStringList buttons;
    QWindow* owner = nullptr;
    WhenModalShown([&](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            buttons << b->text();
        // Read before the dialog is rejected, while its native window exists; the transient parent
        // is what keeps it above the window beneath.
        owner = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
        qobject_cast<QDialog*>(w)->reject();
    });
    QtDialogs().InputBox("Nome", "Velmora", "ANONIMO");
    // Button order varies with the platform style, so the captions are sorted before comparing.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Annulla", "OK"}));
    EXPECT_EQ(owner, beneath.windowHandle());

    // Reset so that the message box cannot pass on what the input box left behind.
    buttons.clear();
    owner = nullptr;
    WhenModalShown([&](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            buttons << b->text();
        owner = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    QtDialogs().MessageBox("Velmora : risoluzione bassa", "Velmora");
    EXPECT_EQ(buttons, QStringList{"OK"});
    EXPECT_EQ(owner, beneath.windowHandle());
}
