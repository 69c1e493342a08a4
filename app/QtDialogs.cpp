#include "app/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include "app/QtText.h"

namespace velmora {

namespace {
// The window the box belongs to: the modal one in front, else the active
// one. Parented so, the box is transient for it and stays above it whatever
// the desktop does. Just after a box closes the desktop may not have given
// the activation back yet: a box asked again at once goes to the same window.
QWidget* Owner() {
    static QPointer<QWidget> last;
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    if (owner == nullptr && last && last->isVisible())
        owner = last;
    last = owner;
    return owner;
}
} // namespace

std::optional<std::string> QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                               const std::string& proposed) {
    QInputDialog dialog(Owner());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(title));
    dialog.setLabelText(ToQt(prompt));
    dialog.setTextValue(ToQt(proposed));
    // The program's texts are shown as they are, never read as markup.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQt(dialog.textValue());
}

void QtDialogs::MessageBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, ToQt(title), ToQt(text), QMessageBox::Ok, Owner());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace velmora
