#pragma once
// The about window: the product's notices and a link to the maker's site.
// Modeless, but the game window takes no input while it is open.

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>

#include "ui/FormWindow.h"

namespace velmora {

class Form3 : public FormWindow {
    Q_OBJECT
public:
    explicit Form3(AppContext& ctx);

    void Form_Load() override;
    void Form_Unload() override;
    void Form_MouseMove();
    void Command3d1_Click();
    void Command3d1_MouseMove();
    void Picture2_MouseMove();
    void Picture3_Click();
    void Picture3_MouseMove();

    QFrame* Frame1;
    QLabel* Label2;
    QLabel* Picture1;
    QLabel* Picture2;
    QFrame* Frame2;
    QPlainTextEdit* Text1;
    QLabel* Picture3;
    QPushButton* Command3d1;
    // Elements 1 to 3; there is no element 0.
    std::array<QLabel*, 4> Label1{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace velmora
