#include "ui/Form1.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <utility>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "core/GameGlobals.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "ui/AppContext.h"
#include "ui/Controls.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"

namespace velmora {

namespace {

// Design-time layout, twips.
constexpr int ClientWidth = 9600;
constexpr int ClientHeight = 7200;
// The row step leaves 450 twips under each picture: 30 of gap, 300 of caption and 120 free before
// the next row.
constexpr int PictureLeft = 5100, PictureColumnStep = 2250, PictureTop = 150, PictureRowStep = 1800;
constexpr int PictureWidth = 2100, PictureHeight = 1350;

// Two-digit names hold for genres 0 to 9 only: 3 gives "03.wmf".
std::string GenrePicture(int genre) {
    return "0" + std::to_string(genre) + ".wmf";
}

// A genre picture behind a window is drawn at its own size from the top
// left, only as far as the window reaches: this window's client area here,
// the screen in the game window.
QSize ClientArea(const Twips& t) {
    // Goes through the same twips conversion as the controls, so the size is in pixels.
    return t.Rect(0, 0, ClientWidth, ClientHeight).size();
}
QSize ScreenArea(const ScreenMetrics& screen) {
    return QSize(screen.WidthPixels(), screen.HeightPixels());
}

} // namespace

Form1::Form1(AppContext& ctx) : FormWindow(ctx, "Form1") {
    const Twips& t = twips();
    // The pictures are decoded in the background while the windows are
    // built: this window's own, the genre pictures at the size of their
    // frames (the first also at its own size, for the background) and the
    // game window's, which the load creates. The decoding threads take them
    // in the order asked: the first genre's background, the longest to
    // draw, first; then by the time they are taken, the small pictures of
    // both windows' controls before the genre pictures, which are put in
    // place last.
    std::vector<PictureLoader::Request> wanted{{GenrePicture(0), QSize(), ClientArea(t)},
                                               {GenrePicture(0), GenreFrame()},
                                               {GenrePicture(1), GenreFrame()},
                                               {"banner.gif"},
                                               {"mano.gif"}};
    for (const char* name : Form2::PictureNames)
        wanted.push_back({name});
    for (int gi = 2; gi < GenreCount; ++gi)
        wanted.push_back({GenrePicture(gi), GenreFrame()});
    s().pictures.Preload(wanted);
    setWindowTitle("Velmora");
    SetClientSizeTwips(ClientWidth, ClientHeight);

    Surface = new DrawingSurface(this, size());
    Surface->setGeometry(rect());
    Surface->OnMove = [this](QMouseEvent*) { Form_MouseMove(); };

    const QColor red(255, 0, 0), black(0, 0, 0), darkRed(128, 0, 0), darkBlue(0, 0, 128);
    // Each title is drawn twice: a black copy a little lower and to the right
    // under the coloured one.
    Label8 = MakeLabel(Surface, "Label8", "Velmora", t.Rect(405, 285, 4500, 1100), t.Font("Tahoma", 40, true),
                       black);
    Label4 = MakeLabel(Surface, "Label4", "Velmora", t.Rect(360, 240, 4500, 1100), t.Font("Tahoma", 40, true),
                       red);
    const QString prompt = "Scegli il cartone a fianco con cui giocare:";
    Label9 =
        MakeLabel(Surface, "Label9", prompt, t.Rect(390, 1530, 4500, 800), t.Font("Tahoma", 14, true), black);
    Label5 =
        MakeLabel(Surface, "Label5", prompt, t.Rect(360, 1500, 4500, 800), t.Font("Tahoma", 14, true), red);

    for (int gi = 0; gi < 6; ++gi) {
        const int left = PictureLeft + (gi % 2) * PictureColumnStep;
        const int top = PictureTop + (gi / 2) * PictureRowStep;
        QLabel* p = new QLabel(Surface);
        p->setObjectName(QString("pittura_%1").arg(gi));
        p->setGeometry(t.Rect(left, top, PictureWidth, PictureHeight));
        p->setAlignment(Qt::AlignCenter);
        // The picture has the frame's proportions; stretching takes up the
        // pixel that rounding may leave.
        p->setScaledContents(true);
        p->setAutoFillBackground(true);
        p->setFrameShape(QFrame::Box);
        p->setMouseTracking(true);
        p->installEventFilter(this);
        pittura[gi] = p;
        QLabel* l = MakeLabel(Surface, "", "", t.Rect(left, top + PictureHeight + 30, PictureWidth, 300),
                              t.Font("Tahoma", 9, true), darkBlue);
        l->setObjectName(QString("Label3_%1").arg(gi));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        // A light backing, so the name reads over any background picture.
        l->setAutoFillBackground(true);
        l->setStyleSheet(QString("#%1 { background-color: rgb(255, 255, 240); color: rgb(0, 0, 128); "
                                 "border: 1px solid rgb(0, 0, 128); border-radius: 4px; }")
                             .arg(l->objectName()));
        l->setMouseTracking(true);
        l->installEventFilter(this);
        Label3[gi] = l;
    }

    Command2 = new QPushButton("&Aiuto", Surface);
    Command2->setObjectName("Command2");
    Command2->setGeometry(t.Rect(360, 5520, 1200, 480));
    Command2->setToolTip("Documentazione del programma ...");
    Command3 = new QPushButton("&Morvel Word Box", Surface);
    Command3->setObjectName("Command3");
    Command3->setGeometry(t.Rect(1650, 5520, 2250, 480));
    Command3->setToolTip("Una sbirciatina al contenuto dei programmi del MWB ...");
    Command1 = new QPushButton("&Fine", Surface);
    Command1->setObjectName("Command1");
    Command1->setGeometry(t.Rect(3990, 5520, 1000, 480));
    Command1->setToolTip("Uscita dal programma");
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    Label2 = MakeLabel(Surface, "Label2", "Giocatore:", t.Rect(5130, 5640, 1500, 400),
                       t.Font("Tahoma", 12, true), black);
    Label1 = MakeLabel(Surface, "Label1", "Giocatore:", t.Rect(5100, 5610, 1500, 400),
                       t.Font("Tahoma", 12, true), red);
    Text1 = new QLineEdit(Surface);
    Text1->setObjectName("Text1");
    Text1->setGeometry(t.Rect(6600, 5460, 2850, 600));
    Text1->setFont(t.Font("Tahoma", 18, true));
    Text1->setMaxLength(12);
    Text1->setToolTip("Personalizza con il tuo nome");
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });

    Picture2 = new QLabel(Surface);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(t.Rect(0, 6300, ClientWidth, 900));
    Picture2->setToolTip("Visita il sito dell'autore");
    Picture2->setAutoFillBackground(true);
    Picture2->setStyleSheet("#Picture2 { background-color: rgb(255, 255, 224); }");
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Picture2->setMouseTracking(true);
    Picture2->installEventFilter(this);
    QImage banner = s().pictures.Load("banner.gif");
    if (!banner.isNull())
        Picture2->setPixmap(QPixmap::fromImage(banner));
    const QString invite = "<- Il posto migliore dove mettere il cursore :-)";
    Label6 = MakeLabel(Picture2, "Label6", invite, t.Rect(4695, 285, 4800, 400), t.Font("Tahoma", 10, true),
                       black);
    Label7 = MakeLabel(Picture2, "Label7", invite, t.Rect(4680, 270, 4800, 400), t.Font("Tahoma", 10, true),
                       darkRed);
    Label6->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label7->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Placed below the visible area: it only holds the link pointer's picture.
    Picture1 = new QLabel(Surface);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(t.Rect(0, ClientHeight + 200, 480, 480));
    QImage handImage = s().pictures.Load("mano.gif");
    hand_ = handImage.isNull() ? QPixmap(32, 32) : QPixmap::fromImage(handImage);
    if (handImage.isNull())
        hand_.fill(Qt::transparent);
    Picture1->setPixmap(hand_);
    SetUpKeyboard();
}

// Takes off the one-pixel box border on each side, leaving the room the picture has inside its
// frame.
QSize Form1::GenreFrame() const {
    return twips().Rect(0, 0, PictureWidth, PictureHeight).size() - QSize(2, 2);
}

void Form1::Form_Load() {
    CentreOnScreen();
    const std::string dir = s().process.ProgramDirectory();
    s().process.SetCurrentDirectory(dir);

    const ScreenMetrics& sc = s().screen;
    if (sc.WidthPixels() < 800) {
        s().dialogs.MessageBox(
            "Velmora : \xE8 stata rilevata una risoluzione video molto bassa (" +
                std::to_string(sc.WidthPixels()) + "x" + std::to_string(sc.HeightPixels()) +
                " pixel) , si consiglia di utilizzare una risoluzione di almeno 800x600 pixel, (consigliata "
                "1024x768 o maggiore), il programma funziona ugualmente ma \xE8 limitato nella scelta dei "
                "nomi dei "
                "personaggi molto lunghi. Per ovviare a questo problema se si dispone dell'hardware "
                "necessario "
                "occorre cliccare col bottone destro del mouse sul monitorino posto in basso a destra della "
                "barra "
                "di Start di Windows e scegliere una adeguata risoluzione video.",
            "Velmora");
    }

    FillGenreTables(g());
    for (int gi = 0; gi < 6; ++gi) {
        pittura[gi]->setToolTip(ToQt(g().GenreNames[gi]));
        QPalette p = pittura[gi]->palette();
        p.setColor(QPalette::Window, QBColor(gi + 4));
        pittura[gi]->setPalette(p);
        Label3[gi]->setText(ToQt(g().GenreNames[gi]));
    }
    if (ctx_.List)
        ShowListGenres();
    LastHoveredGenre = 0;

    g().HelpPercentChoice = -1;
    s().process.SetCurrentDirectory(dir);
    LoadSettings(g(), s().playerFiles);
    ctx_.form2();
    // The genre pictures are taken last, the decoding threads having had
    // the time the game window took to build.
    for (int gi = 0; gi < 6; ++gi) {
        const QImage thumbnail = s().pictures.LoadFitted(GenrePicture(gi), GenreFrame());
        if (!thumbnail.isNull())
            pittura[gi]->setPixmap(QPixmap::fromImage(thumbnail));
    }
    Surface->SetPicture(s().pictures.LoadVisible(GenrePicture(0), ClientArea(twips())));
    // The game window's larger part of the first genre's picture is drawn
    // in the background while this window shows, once it is on screen: not
    // beside its own first painting.
    gameBackgroundWanted_ = true;
    Surface->installEventFilter(this);
    PlaySoundEffect(g(), s().sound, "00");
}

void Form1::Form_Paint() {
    // Each paint of this window clears the limit and score of the last game and copies the chosen
    // help percentage into the working one.
    g().LetterLimit = 0;
    g().Score = 0;
    if (g().HelpPercentChoice == -1)
        g().HelpPercentChoice = 41;
    g().HelpPercent = g().HelpPercentChoice;
}

// Example with no stored name: the box gets "Anonimo" and Text1_Change stores "ANONIMO". At the
// next activation the two differ, so the box is set to capitals; after that they match and
// Text1_Change is called directly.
void Form1::Form_Activate() {
    if (g().PlayerName.empty())
        g().PlayerName = "Anonimo";
    // Putting the name into the box raises Text1_Change even when the box
    // already holds that text (Qt signals only a change).
    const QString name = ToQt(g().PlayerName);
    if (Text1->text() == name)
        Text1_Change();
    else
        Text1->setText(name);
    // Focus with the whole name selected lets the first key typed replace it.
    Text1->setFocus();
    Text1->selectAll();
}

void Form1::Form_Unload() {
    s().process.EndNow();
}

void Form1::Form_MouseMove() {
    ctx_.SetDefaultPointer();
}

void Form1::pittura_Click(int index) {
    ChooseGenre(index);
}

// Runs for each move over the picture; HoverGenre does its work only when the genre changes.
void Form1::pittura_MouseMove(int index) {
    ctx_.SetHandPointer();
    HoverGenre(index);
}

void Form1::HoverGenre(int index) {
    // Without this test each small move would set the background again and restart the sound.
    // Going from genre 0 to 2 loads "02.wmf" and plays "02" once; the picture then stays until
    // another genre is hovered.
    if (index != LastHoveredGenre) {
        // Rendered at the first hover, then kept by the loader.
        Surface->SetPicture(s().pictures.LoadVisible(GenrePicture(index), ClientArea(twips())));
        LastHoveredGenre = index;
        PlaySoundEffect(g(), s().sound, "0" + std::to_string(index));
    }
}

void Form1::Label3_Click(int index) {
    ChooseGenre(index);
}

// A caption changes the pointer only; the background follows the pictures alone.
void Form1::Label3_MouseMove(int) {
    ctx_.SetHandPointer();
}

void Form1::Picture2_Click() {
    s().desktop.OpenOnDesktop(MakerSiteAddress(), 2);
}

void Form1::Picture2_MouseMove() {
    ctx_.SetHandPointer();
}

// The stored name is in capitals while the box keeps what was typed. An emptied box stores an
// empty name, which Form_Activate replaces with "Anonimo".
void Form1::Text1_Change() {
    g().PlayerName = UpperCase(FromQt(Text1->text()));
}

void Form1::Text1_LostFocus() {
    ctx_.SaveSettingsOrSay();
}

void Form1::Command1_Click() {
    s().process.EndNow();
}

void Form1::Command2_Click() {
    s().desktop.OpenOnDesktop("Velmora.htm", 2);
}

void Form1::Command3_Click() {
    s().desktop.OpenOnDesktop("mwb.htm", 2);
}

// The genre is stored before Show, so it is in place when the game window appears. The pointer is
// reset because the click usually comes with the hand pointer still set by hovering.
void Form1::ChooseGenre(int index) {
    g().GenreIndex = static_cast<std::int16_t>(index);
    ctx_.SetDefaultPointer();
    ctx_.form2().Show();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (GenreKeys(watched, event))
        return true;
    const QEvent::Type type = event->type();
    if (watched == Surface) {
        if (type == QEvent::Paint && std::exchange(gameBackgroundWanted_, false)) {
            Surface->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                s().pictures.Preload({{GenrePicture(0), QSize(), ScreenArea(s().screen)}});
            });
        }
        return false;
    }
    if (watched == Text1) {
        if (type == QEvent::FocusOut)
            Text1_LostFocus();
        return false;
    }
    if (watched == Picture2) {
        if (type == QEvent::MouseMove) {
            Picture2_MouseMove();
            return true;
        } else if (type == QEvent::MouseButtonRelease &&
                   Picture2->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Picture2_Click();
        return false;
    }
    for (int gi = 0; gi < 6; ++gi) {
        QLabel* target = nullptr;
        if (watched == pittura[gi])
            target = pittura[gi];
        else if (watched == Label3[gi])
            target = Label3[gi];
        if (target == nullptr)
            continue;
        if (type == QEvent::MouseMove) {
            // Consumed here, so the move does not reach the background too.
            if (target == pittura[gi])
                pittura_MouseMove(gi);
            else
                Label3_MouseMove(gi);
            return true;
        } else if (type == QEvent::MouseButtonRelease &&
                   target->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            if (target == pittura[gi])
                pittura_Click(gi);
            else
                Label3_Click(gi);
            return true;
        }
        return false;
    }
    return FormWindow::eventFilter(watched, event);
}

} // namespace velmora
