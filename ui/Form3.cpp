/*
 * Builds the about window and keeps the game window disabled for as long as it is open: Form_Load
 * disables it and Form_Unload enables it again, so the two must stay paired. Mouse moves arrive by
 * two ways, mouseMoveEvent for the window's own surface and eventFilter for three of its widgets,
 * and both end in a handler that sets the application's pointer. The link in Picture3 can be
 * followed by mouse through eventFilter or by keys, and both run Picture3_Click.
 */
#include "ui/Form3.h"

#include <QMouseEvent>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "ui/AppContext.h"
#include "ui/Controls.h"
#include "ui/FocusFrame.h"
#include "ui/game/Form2.h"

namespace velmora {

namespace {

// In twips, 1440 to the inch: at 96 dpi, where 15 twips make a pixel, the client area is 486 by
// 295 pixels.
constexpr int ClientWidth = 7290;
constexpr int ClientHeight = 4425;

// Written in Windows-1252 bytes, where \xE8 is the accented e, so it has to pass through ToQt; a
// QString made straight from it would read the bytes as UTF-8. The space after \xE8 also ends the
// escape.
const char* const Notice =
    "Velmora \xE8 un gioco per i bambini che imparano a leggere e a scrivere, con i nomi dei "
    "personaggi dei loro cartoni preferiti. I nomi appartengono ai rispettivi proprietari: qui "
    "sono solo parole da ricomporre.\n";
const char* const AuthorCredit = "Un gioco di Morvel per i bambini";
const char* const VersionLine = "Versione 1.0";

QFrame* MakeFrame(QWidget* parent, const char* name, const QRect& geometry) {
    QFrame* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(geometry);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Moving over a frame or what it holds does not reach the window's surface.
    f->setAttribute(Qt::WA_NoMousePropagation);
    return f;
}

constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignTop;

QLabel* MakePicture(QWidget* parent, const char* name, const QRect& geometry, const QImage& image) {
    QLabel* p = new QLabel(parent);
    p->setObjectName(name);
    p->setGeometry(geometry);
    p->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A picture that did not load leaves an empty label of the same size, so Picture3 still
    // answers clicks and keys.
    if (!image.isNull())
        p->setPixmap(QPixmap::fromImage(image));
    return p;
}

} // namespace

Form3::Form3(AppContext& ctx) : FormWindow(ctx, "Form3") {
    const Twips& t = twips();
    setWindowTitle("Velmora");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSizeTwips(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(back);
    setMouseTracking(true);

    Frame1 = MakeFrame(this, "Frame1", t.Rect(60, 90, 1965, 4080));
    // Positions inside a frame count from the frame's corner, not the window's: Picture2 at 765
    // sits 825 twips from the window's left edge, as Frame1 itself starts at 60.
    Label2 = MakeLabel(Frame1, "Label2", "Velmora", t.Rect(210, 255, 1575, 600), t.Font("Tahoma", 12, true),
                       Centred);
    Picture1 = MakePicture(Frame1, "Picture1", t.Rect(270, 855, 1500, 1920), s().pictures.Load("about1.gif"));
    Picture2 = MakePicture(Frame1, "Picture2", t.Rect(765, 2835, 960, 765), s().pictures.Load("about2.gif"));
    Label1[1] = MakeLabel(Frame1, "Label1_1", "Made in Italy", t.Rect(645, 3690, 1275, 210),
                          t.Font("Tahoma", 9), Centred);

    Frame2 = MakeFrame(this, "Frame2", t.Rect(2070, 90, 5055, 4080));
    Label1[3] =
        MakeLabel(Frame2, "Label1_3", VersionLine, t.Rect(450, 390, 4260, 420), t.Font("Tahoma", 9), Centred);
    Text1 = new QPlainTextEdit(ToQt(Notice), Frame2);
    Text1->setObjectName("Text1");
    Text1->setGeometry(t.Rect(285, 1410, 4380, 1110));
    Text1->setFont(t.Font("Tahoma", 8.25));
    Text1->setReadOnly(true);
    Picture3 = MakePicture(Frame2, "Picture3", t.Rect(255, 2610, 1800, 435), s().pictures.Load("about3.gif"));
    Picture3->setToolTip("Visita il sito dell'autore");
    Label1[2] = MakeLabel(Frame2, "Label1_2", AuthorCredit, t.Rect(2145, 2610, 2655, 495),
                          t.Font("Tahoma", 8.25), Centred);
    QPalette red = Label1[2]->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1[2]->setPalette(red);

    Command3d1 = new QPushButton("&OK", Frame2);
    Command3d1->setObjectName("Command3d1");
    Command3d1->setGeometry(t.Rect(285, 3120, 4395, 795));
    Command3d1->setFont(t.Font("Tahoma", 9));
    const QImage icon = s().pictures.Load("ok.gif");
    // Without the picture the button keeps its caption alone. The icon size is the logical one, so
    // a double-density picture is not shown twice as large.
    if (!icon.isNull()) {
        Command3d1->setIcon(QPixmap::fromImage(icon));
        Command3d1->setIconSize(icon.deviceIndependentSize().toSize());
    }
    SetOkButton(Command3d1);
    FollowByKeys(Picture3, [this] { Picture3_Click(); });
    MarkFocus(Text1);
    MarkFocus(Command3d1);
    connect(Command3d1, &QPushButton::clicked, this, [this] { Command3d1_Click(); });

    // Mouse tracking makes these widgets report moves with no button held down; without it the
    // pointer would change only during a drag.
    for (QWidget* w : {static_cast<QWidget*>(Picture2), static_cast<QWidget*>(Picture3),
                       static_cast<QWidget*>(Command3d1)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void Form3::Form_Load() {
    CentreOnScreen();
    ctx_.form2().setEnabled(false);
}

void Form3::Form_Unload() {
    // However the window closes, the game window takes input again. A game
    // window closed meanwhile is not brought back.
    if (Form2* game = ctx_.Form2IfLoaded(); game != nullptr && !game->IsUnloading()) {
        game->setEnabled(true);
        game->Show();
    }
    // The window can close while the pointer is still over Picture3, for example by a key, and the
    // hand would then remain.
    ctx_.SetDefaultPointer();
}

void Form3::Form_MouseMove() {
    ctx_.SetDefaultPointer();
}

void Form3::Command3d1_Click() {
    Unload();
}

void Form3::Command3d1_MouseMove() {
    ctx_.SetDefaultPointer();
}

void Form3::Picture2_MouseMove() {
    ctx_.SetDefaultPointer();
}

void Form3::Picture3_Click() {
    s().desktop.OpenOnDesktop(MakerSiteAddress(), 2);
}

void Form3::Picture3_MouseMove() {
    ctx_.SetHandPointer();
}

void Form3::mouseMoveEvent(QMouseEvent* event) {
    Form_MouseMove();
    FormWindow::mouseMoveEvent(event);
}

// Watches without consuming: whatever is handled here, the event still goes on to the base class.
// Qt sends the release to the widget that was pressed, even when the pointer has left it, so the
// rectangle test lets the player cancel a click by dragging off the picture.
bool Form3::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        if (watched == Picture3)
            Picture3_MouseMove();
        else if (watched == Picture2)
            Picture2_MouseMove();
        else if (watched == Command3d1)
            Command3d1_MouseMove();
    } else if (watched == Picture3 && type == QEvent::MouseButtonRelease &&
               Picture3->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Picture3_Click();
    }
    return FormWindow::eventFilter(watched, event);
}

} // namespace velmora
