#pragma once
// The message window: a five-letter headline flashing in changing colours,
// the text, and OK. Always shown modally.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstdint>

#include "ui/FormWindow.h"

namespace velmora {

class Form8 : public FormWindow {
    Q_OBJECT
public:
    explicit Form8(AppContext& ctx);
    void Form_Load() override;
    void Timer1_Timer();
    void Command3d1_Click();

    // The animation counters belong to the window class and keep their
    // values from one message to the next.
    static std::int16_t BlinkLetter;
    static std::int16_t BlinkColor;

    QWidget* Frame1;
    std::array<QLabel*, 5> Label1;
    QPlainTextEdit* Text1;
    QPushButton* Command3d1;
    QTimer* Timer1;
};

// Sets the three inputs and shows the message window; returns when closed.
void ShowMessage(AppContext& ctx, const std::string& headline, const std::string& title,
                 const std::string& text);

} // namespace velmora
