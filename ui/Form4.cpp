/*
 * Shows the records table and offers to send a top result to the score page. Form_Load calls
 * UpdateRecords, which brings the shared table up to date, fills the list from it and keeps the
 * player's rank; that rank decides whether the submission fields become enabled. Label7_Click then
 * gathers those fields and the game's globals into an address and opens it on the desktop. When a
 * word list is open, the submission part is hidden instead. Mouse input for the links and text
 * boxes comes through eventFilter, while keys reach the same click methods.
 */
#include "ui/Form4.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "core/GameGlobals.h"
#include "core/Records.h"
#include "core/Submission.h"
#include "ui/AppContext.h"
#include "ui/Controls.h"
#include "ui/FocusFrame.h"
#include "ui/Form1.h"
#include "ui/Form8.h"
#include "ui/Palette.h"

namespace velmora {

// These three are UTF-8 and are shown through QString::fromUtf8. ToQt, used for the game's own
// strings, reads Windows-1252 bytes and would garble the accents.
const char* const Form4::SaveFailedNotice = "Attenzione: non è stato possibile salvare il risultato.";
const char* const Form4::ReadFailedNotice =
    "Attenzione: non è stato possibile leggere la tabella dei record.";
const char* const Form4::ReadFailedNotSavedNotice =
    "Attenzione: tabella dei record illeggibile, il risultato non è stato salvato.";

namespace {

// Design-time layout, twips.
constexpr int ClientWidth = 9270;
constexpr int ClientHeight = 6180;
// Named because two labels share this rectangle: Label5 and the Notice that replaces it.
constexpr int Label5Left = 420, Label5Top = 4680, Label5Width = 8505, Label5Height = 495;

// A push button that shows its picture above its caption, both centred.
class PictureButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    void SetPicture(const QImage& picture) { picture_ = QPixmap::fromImage(picture); }

protected:
    // The style first draws an empty button, with text and icon taken out of the option, so that
    // frame, focus and pressed look stay native. Picture and caption are then drawn by hand,
    // because a style would normally set the icon beside the text.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text;
        opt.text.clear();
        opt.icon = QIcon();
        p.drawControl(QStyle::CE_PushButton, opt);

        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        const int textHeight = fontMetrics().height();
        // Sizes are logical: a double-size picture keeps its pixels.
        QPixmap pic;
        QSize shown;
        if (!picture_.isNull()) {
            // The height is kept at 1 or more, so a button too low for its caption still gives a
            // valid size to scale into.
            const QSize room(area.width(), std::max(1, area.height() - textHeight));
            shown = picture_.deviceIndependentSize().toSize();
            pic = picture_;
            // Pictures are shrunk to fit but not enlarged: 200 by 100 in a room of 100 by 80
            // becomes 100 by 50.
            if (shown.width() > room.width() || shown.height() > room.height()) {
                shown = shown.scaled(room, Qt::KeepAspectRatio);
                // QPixmap::scaled counts device pixels, so the logical size is multiplied by the
                // ratio: at ratio 2, 100 by 50 is scaled to 200 by 100 pixels and, with the ratio
                // set, drawn at 100 by 50. The proportions are already settled in shown, hence
                // IgnoreAspectRatio.
                pic = picture_.scaled(shown * picture_.devicePixelRatio(), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
                pic.setDevicePixelRatio(picture_.devicePixelRatio());
            }
        }
        // Picture and caption are centred as one block: in an area 200 high, a picture of 120 and
        // a caption of 30 leave 25 above, and the caption starts at 145. Without a picture, shown
        // is a default QSize of height -1, which moves the caption by a pixel at most.
        int y = area.top() + (area.height() - shown.height() - textHeight) / 2;
        if (!pic.isNull()) {
            p.drawPixmap(area.left() + (area.width() - shown.width()) / 2, y, pic);
            y += shown.height();
        }
        // TextShowMnemonic turns the ampersand of "&Chiudi" into an underlined C; without it the
        // ampersand itself would be drawn.
        p.drawItemText(QRect(area.left(), y, area.width(), textHeight),
                       Qt::AlignHCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                       QPalette::ButtonText);
    }

private:
    QPixmap picture_;
};

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                       const QFont& font, int maxLength) {
    QLineEdit* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    e->setFont(font);
    // The limit is set before the text, so it applies to the initial text as well. The cursor goes
    // to the start because setText leaves it at the end, which would scroll a long text out of
    // view.
    e->setMaxLength(maxLength);
    e->setText(text);
    e->setCursorPosition(0);
    e->setEnabled(false);
    return e;
}

// An index outside the table gives an empty name. It is a static string because the function
// returns a reference, which must outlive the call.
const std::string& GenreName(const GameGlobals& g) {
    static const std::string none;
    return g.GenreIndex >= 0 && g.GenreIndex < GenreTableSize ? g.GenreNames[g.GenreIndex] : none;
}

} // namespace

std::string LocaleThousandsSeparator() {
    const QString sep = QLocale().groupSeparator();
    // The test on sep keeps a locale whose separator really is a question mark apart from one
    // whose character was lost in conversion.
    std::string bytes = FromQt(sep);
    // A separator the code page cannot hold (a narrow no-break space, say)
    // comes back as '?'; a blank reads better in the list.
    if (sep != "?" && bytes.find('?') != std::string::npos)
        bytes = " ";
    return bytes;
}

Form4::Form4(AppContext& ctx) : FormWindow(ctx, "Form4") {
    const Twips& t = twips();
    setWindowTitle("Velmora - Hiscores Table");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSizeTwips(ClientWidth, ClientHeight);
    const QFont small = t.Font("Tahoma", 8.25);
    setFont(small);
    setMouseTracking(true);

    Label3 = MakeLabel(this, "Label3", "Velmora : I migliori punteggi", t.Rect(390, 60, 8475, 435),
                       t.Font("Tahoma", 15.75, true), Qt::AlignHCenter | Qt::AlignTop);
    Label1 = MakeLabel(this, "Label1", "Morvel The Best", t.Rect(390, 555, 5355, 375),
                       t.Font("Tahoma", 14.25, true), Qt::AlignHCenter | Qt::AlignTop);
    Label2 = MakeLabel(this, "Label2", "The Best", t.Rect(390, 930, 5355, 405), t.Font("Tahoma", 15.75, true),
                       Qt::AlignHCenter | Qt::AlignTop);
    // Label2 works as a link that closes the window, like Command1. It reacts to the mouse release
    // alone, so it needs no mouse tracking.
    Label2->installEventFilter(this);

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setGeometry(t.Rect(390, 1410, 5325, 3180));
    List1->setFont(t.Font("Courier New", 9, true));
    List1->setSortingEnabled(false);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);

    // Held under its own type until the picture is set, since Command1 is a plain QPushButton
    // without SetPicture. If the picture cannot be loaded, the button paints just its caption.
    auto* button = new PictureButton("&Chiudi", this);
    button->setObjectName("Command1");
    button->setGeometry(t.Rect(5820, 570, 3075, 4035));
    button->setFont(t.Font("Tahoma", 36, true));
    button->setToolTip("Torna al gioco.");
    button->SetPicture(s().pictures.Load("chiudi.gif"));
    Command1 = button;
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    Label5 = MakeLabel(
        this, "Label5",
        "Se hai fatto il record massimo puoi cliccare il link sottostante, verrà aperta una finestra "
        "del browser che ti consentirà di pubblicare nella Rete il tuo risultato (Compila anche il "
        "campo E-Mail).",
        t.Rect(Label5Left, Label5Top, Label5Width, Label5Height), small, Qt::AlignLeft | Qt::AlignTop);
    Notice = MakeLabel(this, "Notice", "", t.Rect(Label5Left, Label5Top, Label5Width, Label5Height),
                       t.Font("Tahoma", 8.25, true), Qt::AlignLeft | Qt::AlignVCenter);
    {
        QPalette p = Notice->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        Notice->setPalette(p);
    }
    Notice->hide();

    // Right-aligned: the box reaches further left than designed, so the
    // caption stays on one line and ends where it was meant to.
    Label4 = MakeLabel(this, "Label4", "Mia E-Mail:", t.Rect(120, 5190, 1095, 315), small,
                       Qt::AlignRight | Qt::AlignTop);
    // The submission labels, boxes and link all start disabled; UpdateRecords enables them
    // together.
    Label4->setEnabled(false);
    Text2 = MakeTextBox(this, "Text2", "nome@provider", t.Rect(1260, 5160, 6045, 315), small, 40);
    Label6 = MakeLabel(this, "Label6", "Note sul punteggio:", t.Rect(450, 5490, 795, 405), small,
                       Qt::AlignRight | Qt::AlignTop);
    Label6->setEnabled(false);
    Text1 = MakeTextBox(this, "Text1", "Sono il migliore", t.Rect(1260, 5580, 3765, 315), small, 20);

    Label7 = MakeLabel(this, "Label7", "Registra record in Internet", t.Rect(5430, 5580, 3495, 345),
                       t.Font("Tahoma", 14.25, false, true), Qt::AlignLeft | Qt::AlignTop);
    Label7->setToolTip("Clicca per registrare questo punteggio nella tabella mondiale su Internet");
    {
        // The link colour while enabled; disabled, the label greys out.
        QPalette p = Label7->palette();
        p.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 192));
        p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 192));
        Label7->setPalette(p);
    }
    Label7->setEnabled(false);

    for (QWidget* w :
         {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // The two links by keys too: Tab reaches them, Enter or Space follows
    // them, and a frame shows which has the focus.
    FollowByKeys(Label2, [this] { Label2_Click(); });
    FollowByKeys(Label7, [this] { Label7_Click(); });
    for (QWidget* w : std::initializer_list<QWidget*>{List1, Command1, Text2, Text1})
        MarkFocus(w);
    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from start to end.
    QWidget::setTabOrder(Label2, List1);
    QWidget::setTabOrder(List1, Command1);
    QWidget::setTabOrder(Command1, Text2);
    QWidget::setTabOrder(Text2, Text1);
    QWidget::setTabOrder(Text1, Label7);
}

// KeypadModifier is masked out because it tells where a key sits, not that another is held. Esc
// with Shift, Ctrl or Alt goes to the base class.
void Form4::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window as its button does.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Command1_Click();
        return;
    }
    FormWindow::keyPressEvent(event);
}

void Form4::Form_Load() {
    if (Form8* message = ctx_.Form8IfLoaded())
        message->Unload();
    CentreOnScreen();
    UpdateRecords();
    // The world table knows only the game's own six genres: a list's
    // results stay on this computer.
    if (ctx_.List) {
        // Hiding also takes them out of the Tab order. UpdateRecords may already have enabled
        // Label7, which is why Label7_Click tests ctx_.List too.
        for (QWidget* w : std::initializer_list<QWidget*>{Label7, Label4, Label6, Text1, Text2})
            w->hide();
        // If UpdateRecords has put up a notice, Label5 is hidden and this text stays out of sight.
        Label5->setText("I risultati degli elenchi di parole restano su questo computer: la tabella mondiale "
                        "conosce solo i sei generi del gioco.");
    }
}

// Meant to run once per window: rows are appended without clearing the list, so a second call
// would repeat them. The table must be updated before the rows are built, or the new result would
// be missing from the list.
void Form4::UpdateRecords() {
    GameGlobals& gg = g();
    RecordsTable& table = ctx_.Records;
    const bool newResult = gg.RecordNewResult != False;
    const RecordsUpdate update =
        UpdateRecordsTable(table, s().playerFiles, newResult, gg.PlayerName, gg.Score, GenreName(gg));
    RankNumber = update.Rank;
    RankFound = update.RankFound;

    List1->addItem(ToQt(RecordsHeader()));
    const std::string separator = LocaleThousandsSeparator();
    for (int r = 1; r <= RecordsShown; ++r) {
        if (r == 1)
            Label1->setText(ToQt(table.RecordNames[1]));
        List1->addItem(ToQt(RecordRow(table, r, separator)));
    }
    // Row 0 is the header: row r shows rank r.
    List1->setCurrentRow(RankNumber);

    // One notice at most: an unreadable file takes precedence over a failed save, and its wording
    // depends on whether there was a new result to lose.
    const char* notice = nullptr;
    if (update.ReadStatus == RecordsRead::Unreadable)
        notice = newResult ? ReadFailedNotSavedNotice : ReadFailedNotice;
    else if (update.SaveFailed)
        notice = SaveFailedNotice;
    if (notice != nullptr) {
        Notice->setText(QString::fromUtf8(notice));
        Notice->show();
        Label5->hide();
    }

    // RankFound has to be tested as well, since RankNumber is also 1 when nothing was found. Rank
    // 2 enables the fields, rank 3 does not.
    if (RankFound && RankNumber < 3)
        for (QWidget* w :
             {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Label7),
              static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label4)})
            w->setEnabled(true);
}

void Form4::Form_Unload() {
    // The link pointer is not left behind over the window beneath.
    ctx_.SetDefaultPointer();
}

void Form4::Command1_Click() {
    Unload();
}

void Form4::Label2_Click() {
    Unload();
}

void Form4::Label7_Click() {
    if (!Label7->isEnabled() || ctx_.List)
        return;
    const GameGlobals& gg = g();
    Services& sv = s();
    // Reseeding comes before the address is built, because BuildSubmissionAddress is handed this
    // same generator.
    sv.random.Reseed(sv.clock.TimeOfDay());
    SubmissionInput in;
    // The name is taken from the start window's box as it reads now, whereas the records entry was
    // made with PlayerName.
    in.NameBoxText = FromQt(ctx_.form1().Text1->text());
    in.NoteText = FromQt(Text1->text());
    in.EmailText = FromQt(Text2->text());
    in.Score = gg.Score;
    in.ElapsedSeconds = gg.ElapsedSeconds;
    in.Today = sv.clock.Today();
    in.TimeOfDay = sv.clock.TimeOfDay();
    in.GenreName = GenreName(gg);
    sv.desktop.OpenOnDesktop(BuildSubmissionAddress(ScorePageAddress(), in, sv.random), 1);
}

void Form4::Form_MouseMove() {
    ctx_.SetDefaultPointer();
}

void Form4::Label7_MouseMove() {
    // A disabled link is no link: the pointer stays the arrow, as over the
    // window's surface beneath it.
    if (Label7->isEnabled())
        ctx_.SetHandPointer();
    else
        ctx_.SetDefaultPointer();
}

void Form4::Text1_MouseMove() {
    ctx_.SetDefaultPointer();
}

void Form4::Text2_MouseMove() {
    ctx_.SetDefaultPointer();
}

// Returning true stops an event here, false lets the widget handle it, so the text boxes still get
// their moves for selecting text. A filter sees mouse events even for a disabled widget, so a
// release on a disabled Label7 does get to Label7_Click, which has to refuse it. A release outside
// the label, after dragging off it, or with another button than the left is not a click.
bool Form4::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        if (watched == Label7) {
            // Handled here: it must not reach the window's surface beneath.
            Label7_MouseMove();
            return true;
        }
        if (watched == Text1)
            Text1_MouseMove();
        else if (watched == Text2)
            Text2_MouseMove();
        return false;
    }
    if (type == QEvent::MouseButtonRelease && (watched == Label2 || watched == Label7)) {
        auto* label = static_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            if (label == Label2)
                Label2_Click();
            else
                Label7_Click();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Form4::mouseMoveEvent(QMouseEvent* event) {
    FormWindow::mouseMoveEvent(event);
    Form_MouseMove();
}

} // namespace velmora
