/*
 * Builds the game window, lays out and draws a board, and sends input to the handlers. The
 * constructor places the controls on Surface, and Form_Resize fits Surface below the menu bar and
 * calls LayoutBoard. That reads the genre's names, has ComposeBoard set up the board in the shared
 * state g(), then draws it and restarts the clock. BoardState decides whether a resize may do
 * this: 0 blocks it, and Form_Load sets -1 to let a board through until Form_Activate puts 0 back.
 * Presses on Surface go to the Form_Mouse methods, those on the labels through eventFilter.
 */
#include "ui/game/Form2.h"

#include <QMouseEvent>
#include <cmath>

#include "app/QtText.h"
#include "core/Board.h"
#include "core/GameGlobals.h"
#include "core/Vocabulary.h"
#include "ui/AppContext.h"
#include "ui/Controls.h"
#include "ui/Palette.h"
#include "ui/game/PlaySpeech.h"

namespace velmora {

namespace {
const QColor PoolFill(255, 255, 0);
const QColor BoxBorder(0, 0, 128);
const QColor SeparatorFill(128, 128, 128);
const QColor GivenFill(0, 255, 255);
const QColor EmptyFill(192, 192, 192);
const QColor LetterColour(1, 0, 0);

} // namespace

Form2::Form2(AppContext& ctx) : FormWindow(ctx, "Form2"), Play(g()) {
    const Twips& t = twips();
    MenuBar = new QMenuBar(this);
    // On macOS a native menu bar would leave the window for the top of the screen, while
    // Form_Resize places this one inside and starts the board below it.
    MenuBar->setNativeMenuBar(false);

    const ScreenMetrics& sc = s().screen;
    Surface = new DrawingSurface(this, QSize(sc.WidthPixels(), sc.HeightPixels()));
    Surface->setFont(t.Font("Courier New", 24, true));
    Surface->OnPress = [this](QMouseEvent* e) {
        const QPointF p = e->position();
        Form_MouseDown(e->button(), e->modifiers(), static_cast<float>(p.x()), static_cast<float>(p.y()));
    };
    // For a move Qt reports no button in button(), so the handler cannot learn from that argument
    // which one is held.
    Surface->OnMove = [this](QMouseEvent* e) {
        const QPointF p = e->position();
        Form_MouseMove(e->button(), e->modifiers(), static_cast<float>(p.x()), static_cast<float>(p.y()));
    };
    Surface->OnRelease = [this](QMouseEvent* e) {
        const QPointF p = e->position();
        Form_MouseUp(e->button(), e->modifiers(), static_cast<float>(p.x()), static_cast<float>(p.y()));
    };

    Picture1 = new QLabel(Surface);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(t.Rect(0, 0, 1680, 1500));
    Picture1->setAlignment(Qt::AlignCenter);
    // A QLabel has no signal for a press, so the filter catches it and calls Picture1_MouseDown.
    Picture1->installEventFilter(this);

    Label1 = MakeLabel(Surface, "Label1", "", t.Rect(1710, 0, 2295, 840), t.Font("Tahoma", 12, true));
    Label2 = MakeLabel(Surface, "Label2", "", t.Rect(1710, 840, 2295, 300), t.Font("Tahoma", 9, true));
    Label3 =
        MakeLabel(Surface, "Label3", "Punti: 0", t.Rect(1710, 1140, 2295, 360), t.Font("Tahoma", 12, true));
    // The clock and the score stay on one line; presses go through to the window.
    Label2->setWordWrap(false);
    Label3->setWordWrap(false);
    for (QLabel* l : {Label1, Label2, Label3})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Its design-time text is never shown.
    Text1 = new QPlainTextEdit(Surface);
    Text1->setObjectName("Text1");
    Text1->setGeometry(t.Rect(4650, 0, 6000, 990));
    Text1->setFont(t.Font("Tahoma", 9));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setReadOnly(true);
    Text1->hide();

    // One picture shared by every help button.
    const QImage helpImage = s().pictures.Load(PictureNames[0]);
    const QPixmap helpPicture = helpImage.isNull() ? QPixmap() : QPixmap::fromImage(helpImage);
    // All 25 start hidden on the same spot. LayoutBoard moves the ones it needs beside their rows
    // and shows 1 to NameCount.
    for (int i = 0; i < 25; ++i) {
        QLabel* b = new QLabel(Surface);
        b->setObjectName(QString("Image1_%1").arg(i));
        b->setGeometry(t.Rect(2280, 0, 510, 525));
        b->setScaledContents(true);
        // With no picture the button stays blank but still answers presses.
        if (!helpPicture.isNull())
            b->setPixmap(helpPicture);
        b->installEventFilter(this);
        b->hide();
        Image1[i] = b;
    }

    Picture2 = new QLabel(Surface);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(TileParkLeft, TileParkTop, 30, 42);
    // The tile floats under the pointer, so the mouse must pass through it to reach the boxes on
    // Surface.
    Picture2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture2->setFont(t.Font("Courier New", 20, true));
    Picture2->hide();
    tileIcon_ = s().pictures.Load(PictureNames[1]);

    Picture3 = new QLabel(Surface);
    Picture3->setObjectName("Picture3");
    Picture3->setToolTip("Visita il sito dell'autore ...");
    // Without tracking, moves arrive only while a button is held, and the filter would not see the
    // pointer pass over the logo.
    Picture3->setMouseTracking(true);
    Picture3->installEventFilter(this);
    QImage logo = s().pictures.Load(PictureNames[2]);
    if (!logo.isNull()) {
        Picture3->setPixmap(QPixmap::fromImage(logo));
        // The size in layout units, not raw pixels: an image 200 pixels wide with a device ratio
        // of 2 takes 100. Form_Load uses this size to place the logo.
        Picture3->resize(logo.deviceIndependentSize().toSize());
    } else {
        Picture3->resize(120, 40);
    }

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();

    BuildMenus();
    SetUpKeyboard();
    SetUpTouch();
}

void Form2::ShowWindow() {
    // The timer names the clock only while the window is visible, so the name is brought up to
    // date here before the window shows.
    Label2->setAccessibleName(SpokenClock(g().ElapsedSeconds));
    showMaximized();
}

void Form2::Form_Load() {
    // Zero while the window is moved and sized, so that a resize caused by setGeometry does not
    // lay out a board. The -1 set below lets the next one do so.
    g().BoardState = 0;
    const ScreenMetrics& sc = s().screen;
    // Bottom right corner, 65 pixels up: on a screen 1080 high, a logo 40 high stands at 1080 - 40
    // - 65 = 975.
    Picture3->move(sc.WidthPixels() - Picture3->width(), sc.HeightPixels() - Picture3->height() - 65);
    setGeometry(0, 0, sc.WidthPixels(), twips().Y(sc.HeightTwips() - 500));
    g().BoardState = -1;
    setWindowState(Qt::WindowMaximized);
    g().StartTime = s().clock.TimeOfDay();
    Picture2->resize(30, 42);
    setWindowTitle(ToQt("Velmora   (" + g().PlayerName + ") "));
    if (menusuono)
        menusuono->setChecked(g().SoundOn != 0);
}

void Form2::Form_Activate() {
    // From here on a resize refits the menu bar and Surface but keeps the board in play, since
    // LayoutBoard returns at once on 0.
    g().BoardState = 0;
}

void Form2::Form_Resize() {
    const int top = MenuBar->sizeHint().height();
    MenuBar->setGeometry(0, 0, width(), top);
    // A window shorter than its menu bar gives Surface a height of 0 rather than a negative one.
    Surface->setGeometry(0, top, width(), std::max(0, height() - top));
    LayoutBoard();
}

void Form2::Timer1_Timer() {
    // Worked out from the start time on each tick, not by counting ticks, so a late or lost tick
    // does not make the clock drift.
    g().ElapsedSeconds = ElapsedSince(g().StartTime, s().clock.TimeOfDay());
    Label2->setText(ToQt(ClockCaption(g().ElapsedSeconds)));
    // A hidden window's clock tells no reader; it is named again as it shows.
    if (isVisible())
        AnnounceName(Label2, SpokenClock(g().ElapsedSeconds));
}

float Form2::NamesAreaLeft() const {
    return static_cast<float>(Label3->x() + Label3->width());
}

// The box's middle lies at (X + 7, Y - 40), and half the letter's size is taken off. For the
// anchor (100, 80) and a letter 16 by 24 the text starts at (99, 28).
void Form2::DrawBoxLetter(int X, int Y, char letter) {
    const QString text = ToQt(std::string(1, letter));
    const int w = Surface->TextWidth(text);
    const int h = Surface->TextHeight();
    Surface->DrawText(X + 7 - w / 2, Y - 40 - h / 2, text);
}

void Form2::UpdateScoreLabel() {
    UpdateScoreLabel(g().Score);
}

void Form2::UpdateScoreLabel(std::int32_t score) {
    Label3->setText(ToQt(ScoreCaption(score)));
    AnnounceName(Label3, SpokenScore(score));
}

void Form2::LayoutBoard() {
    GameGlobals& gg = g();
    if (gg.BoardState == 0)
        return;
    // Reaches to the right edge of Surface, and keeps at least one pixel when the window ends to
    // the left of it.
    Text1->resize(std::max(1, Surface->width() - Text1->x()), Text1->height());
    AdvanceBoardBudget(gg);

    Label1->setText(ToQt(gg.GenreNames[gg.GenreIndex]));
    // The genre picture at its own size from the top left, drawn as far as
    // the screen reaches; Picture1 shows it whole, fitted. A missing genre
    // picture leaves the plain light grey.
    const std::string& pictureFile = gg.GenrePictures[gg.GenreIndex];
    const ScreenMetrics& screen = s().screen;
    const QImage picture =
        s().pictures.LoadVisible(pictureFile, QSize(screen.WidthPixels(), screen.HeightPixels()));
    Surface->SetPicture(picture);
    const QImage whole = picture.isNull() ? QImage() : s().pictures.LoadFitted(pictureFile, Picture1->size());
    if (whole.isNull()) {
        Picture1->clear();
        // Clearing the key makes the next picture count as new. Otherwise, coming back to the
        // picture shown before the clear could leave the label empty.
        picture1Key_ = 0;
    } else if (whole.cacheKey() != picture1Key_) {
        picture1Key_ = whole.cacheKey();
        Picture1->setPixmap(QPixmap::fromImage(whole));
    }

    // A list set in the context takes the place of the word file. Either way the genre's names
    // land in Candidates.
    const WordListStatus words = ctx_.List ? ReadListGenreNames(*ctx_.List, gg.GenreIndex, gg, Candidates)
                                           : ReadGenreNames(gg, Candidates, s().files);
    if (words != WordListStatus::Read && !ctx_.WordListWarned) {
        // The flag lives in the shared context, so the message comes once and not at each new
        // board. The layout goes on after it, without words.
        ctx_.WordListWarned = true;
        s().dialogs.MessageBox("Velmora : non riesco a leggere l'elenco dei personaggi (il file velmora.dat "
                               "manca o \xE8 illeggibile), quindi non ci sono parole da indovinare.",
                               "Velmora");
    }
    // A list that reads but gives this genre no name a board can use (none
    // at all, or all too long for this screen): said once, and the menu's
    // other-genre command takes the player back.
    const float screenWidth = static_cast<float>(s().screen.WidthTwips()) / s().screen.TwipsPerPixelX();
    const float image1Right = static_cast<float>(Image1[0]->x() + Image1[0]->width());
    // One bit per genre, so each is warned about separately: genre 3 uses the value 8. The mask
    // keeps the shift within 32 bits.
    const unsigned genreBit = 1u << (gg.GenreIndex & 31);
    if (words == WordListStatus::Read && (ctx_.EmptyGenresWarned & genreBit) == 0) {
        const std::string& genre = gg.GenreNames[gg.GenreIndex];
        std::string why;
        // Having no usable name is tested first, so "too long" is said only when there are names.
        // A list that could not be read skips this block, having had its own message above.
        if (!HasUsableName(Candidates))
            why = "non c'\xE8 nessun nome per il genere " + genre;
        else if (!HasNameThatFits(Candidates, screenWidth, image1Right))
            why = "i nomi per il genere " + genre +
                  " sono tutti troppo lunghi per la larghezza di questo schermo";
        if (!why.empty()) {
            ctx_.EmptyGenresWarned |= genreBit;
            s().dialogs.MessageBox("Velmora : nell'elenco dei personaggi (il file velmora.dat) " + why +
                                       ", quindi non ci sono parole da indovinare. Scegli un altro genere "
                                       "(Scelta altro Genere, tasto F2).",
                                   "Velmora");
        }
    }

    // Sets up the pool, names and boxes that the loops below draw. It comes after the checks
    // above, which judge the candidates as they were read.
    ComposeBoard(gg, Candidates, s().random, s().clock, screenWidth, image1Right);

    DrawingSurface::Batch batch(*Surface);
    Surface->SetForeColor(LetterColour);
    // Pool boxes count from 1 and the pool's characters from 0. A space is a box without a letter:
    // it is drawn, but left empty.
    for (int p = 1; p <= gg.PoolLength; ++p) {
        const Anchor a = PoolBoxAnchor(p);
        Surface->FillBox(a.X - 5, a.Y - 60, a.X + 21, a.Y - 20, PoolFill);
        // The border runs one pixel outside the fill on every side.
        Surface->Outline(a.X - 6, a.Y - 61, a.X + 22, a.Y - 19, BoxBorder);
        if (gg.LetterPool[p - 1] != ' ')
            DrawBoxLetter(a.X, a.Y, gg.LetterPool[p - 1]);
    }

    const float A = NamesAreaLeft();
    const int x0 = NamesAreaX0(static_cast<int>(A));
    for (int i = 0; i <= gg.NameCount; ++i) {
        // Rows are 50 pixels apart: row 3 has Y = 230, and its boxes are filled from 170 to 210.
        // Row 0 is drawn too, but the loop that shows the help buttons starts at 1.
        const int Y = 80 + 50 * i;
        Image1[i]->setToolTip(
            QString("Clicca per un aiuto (personaggio n.%1) verranno tolti 100 punti").arg(i));
        Image1[i]->setFrameShape(QFrame::Box);
        const std::string& name = gg.BoardNames[i];
        const std::string& boxes = gg.BoxLetters[i];
        for (int j = 1; j <= static_cast<int>(name.size()); ++j) {
            const int X = x0 + 30 * (j - 1);
            // name and boxes run in parallel, so boxes must be at least as long as name. A space
            // in the name is a separator whatever boxes holds; elsewhere a space in boxes means
            // the letter is still to be found.
            const QColor fill = name[j - 1] == ' '    ? SeparatorFill
                                : boxes[j - 1] != ' ' ? GivenFill
                                                      : EmptyFill;
            Surface->FillBox(X - 5, Y - 60, X + 21, Y - 20, fill);
            Surface->Outline(X - 6, Y - 61, X + 22, Y - 19, BoxBorder);
            if (boxes[j - 1] != ' ')
                DrawBoxLetter(X, Y, name[j - 1]);
        }
        // Just right of the score label, three pixels below the top of the row's fill: row 1 has Y
        // = 130, so its button stands at 73 and its boxes start at 70.
        Image1[i]->move(static_cast<int>(A) + 2, i == 0 ? 23 : Y - 57);
    }
    for (int i = 1; i <= gg.NameCount; ++i)
        Image1[i]->show();
    // Buttons of an earlier, bigger board are hidden too: a visible button
    // for a character not on this board would charge for a wrong picture.
    for (int i = gg.NameCount + 1; i < 24; ++i)
        Image1[i]->hide();
    // Set again once the board is drawn, so the time spent loading or answering the messages above
    // does not count.
    gg.StartTime = s().clock.TimeOfDay();
    KeyCursorNewBoard();
    Announce(Surface, SpokenNewBoard(gg.GenreNames[gg.GenreIndex], Play.Names(), Play.LettersLeft()));
}

void Form2::HideTile() {
    if (Picture2->isVisible())
        Picture2->hide();
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    // A disabled game window (the about window is open) takes no input.
    if (!isEnabled())
        return FormWindow::eventFilter(watched, event);
    // Keys and touch are asked first; an event either of them takes goes no further.
    if (KeysFilter(watched, event) || TouchFilter(watched, event))
        return true;
    const QEvent::Type type = event->type();
    if (watched == Picture1 && type == QEvent::MouseButtonPress) {
        Picture1_MouseDown(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    if (watched == Picture3) {
        if (type == QEvent::MouseMove) {
            // Consumed here: the surface beneath would put the arrow back.
            Picture3_MouseMove();
            return true;
        }
        // Qt sends the release to the label that was pressed even if the pointer has left it. The
        // test lets the player call off a click by moving away before letting go.
        if (type == QEvent::MouseButtonRelease &&
            Picture3->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Picture3_Click();
        return false;
    }
    for (int i = 0; i < 25; ++i) {
        if (watched != Image1[i])
            continue;
        // A help picture shown by keys goes back at the next key, or as
        // the focus leaves its button.
        if ((type == QEvent::KeyPress || type == QEvent::FocusOut) && Keys.HelpShowing == i)
            PutBackKeyHelp();
        // The second press of a double click is a press like any other.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            Image1_MouseDown(i);
            return true;
        }
        // The release ends the press first, then counts as the click. Its position is not tested,
        // so this also runs when the pointer has left the button.
        if (type == QEvent::MouseButtonRelease) {
            Image1_MouseUp(i);
            Image1_Click(i);
            return true;
        }
        return false;
    }
    return FormWindow::eventFilter(watched, event);
}

} // namespace velmora
