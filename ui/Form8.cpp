/*
 * Shows a message under a headline of five blinking letters. ShowMessage puts the headline, title
 * and text into the shared game globals and opens the window, whose Form_Load copies them into the
 * widgets. A timer started in the constructor recolours one letter at each tick until the window
 * goes.
 */
#include "ui/Form8.h"

#include "app/QtText.h"
#include "ui/AppContext.h"
#include "ui/FocusFrame.h"
#include "ui/Palette.h"

namespace velmora {

// Static, so the blinking goes on from where the previous message window stopped. Zero is just the
// state before the first tick, which moves both to 1.
std::int16_t Form8::BlinkLetter = 0;
std::int16_t Form8::BlinkColor = 0;

namespace {
void SetLabelColours(QLabel* label, const QColor& fore, const QColor& back) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::Window, back);
    label->setPalette(p);
}
} // namespace

Form8::Form8(AppContext& ctx) : FormWindow(ctx, "Form8") {
    const Twips& t = twips();
    SetClientSizeTwips(6075, 5295);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(t.Rect(660, 240, 4665, 1455));
    Frame1->setStyleSheet("#Frame1 { border: 1px solid gray; }");
    for (int i = 0; i < 5; ++i) {
        QLabel* l = new QLabel(Frame1);
        l->setObjectName(QString("Label1_%1").arg(i));
        // Letters stand 810 twips apart and are 765 wide, leaving gaps of 45; the fifth runs from
        // 3600 to 4365, inside the frame's 4665.
        l->setGeometry(t.Rect(360 + 810 * i, 270, 765, 915));
        l->setFont(t.Font("Tahoma", 36, true));
        l->setAlignment(Qt::AlignCenter);
        // Without this the label would not paint the Window colour that SetLabelColours gives it.
        l->setAutoFillBackground(true);
        SetLabelColours(l, QBColor(15), QBColor(0));
        Label1[i] = l;
    }
    const char* design = "BRAVO";
    for (int i = 0; i < 5; ++i)
        Label1[i]->setText(QString(QChar(design[i])));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(t.Rect(660, 1770, 4695, 2205));
    Text1->setFont(t.Font("Tahoma", 12, true));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Command3d1 = new QPushButton("&OK", this);
    Command3d1->setObjectName("Command3d1");
    Command3d1->setGeometry(t.Rect(690, 4050, 4665, 1035));
    Command3d1->setToolTip("OK, fatto");
    QImage icon = s().pictures.Load("ok.gif");
    if (!icon.isNull()) {
        Command3d1->setIcon(QPixmap::fromImage(icon));
        Command3d1->setIconSize(icon.deviceIndependentSize().toSize());
    }
    SetOkButton(Command3d1);
    connect(Command3d1, &QPushButton::clicked, this, [this] { Command3d1_Click(); });
    MarkFocus(Text1);
    MarkFocus(Command3d1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(80);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();
}

void Form8::Form_Load() {
    CentreOnScreen();
    const std::string& headline = g().MessageHeadline;
    // A shorter headline leaves the last labels blank, overwriting the design text, and letters
    // after the fifth are dropped.
    for (int i = 0; i < 5; ++i)
        Label1[i]->setText(i < static_cast<int>(headline.size()) ? ToQt(headline.substr(i, 1)) : QString());
    Text1->setPlainText(ToQt(g().MessageText).replace("\r\n", "\n"));
    setWindowTitle(ToQt("Velmora  - " + g().MessageTitle));
}

// Letters run 1 to 5 and colours 1 to 15. As 5 divides 15, each letter keeps its own three
// colours: the first gets 1, 6 and 11, on backgrounds 14, 9 and 4.
void Form8::Timer1_Timer() {
    BlinkLetter = static_cast<std::int16_t>(BlinkLetter + 1);
    if (BlinkLetter > 5)
        BlinkLetter = 1;
    BlinkColor = static_cast<std::int16_t>(BlinkColor + 1);
    if (BlinkColor > 15)
        BlinkColor = 1;
    SetLabelColours(Label1[BlinkLetter - 1], QBColor(BlinkColor), QBColor(15 - BlinkColor));
}

void Form8::Command3d1_Click() {
    Unload();
}

void ShowMessage(AppContext& ctx, const std::string& headline, const std::string& title,
                 const std::string& text) {
    // The globals must be filled before the window opens, because Form_Load reads them.
    ctx.g.MessageHeadline = headline;
    ctx.g.MessageTitle = title;
    ctx.g.MessageText = text;
    ctx.form8().ShowModal();
}

} // namespace velmora
