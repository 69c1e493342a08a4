// Every text of every window fits its control at the design fonts: labels,
// buttons and text boxes are measured with their own font against their
// contents rectangle, word wrap honoured, and a clipped line fails with the
// control's name and text.

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

QString Plain(QString text) {
    // Access-key marks are not drawn ("&&" draws one ampersand).
    text.replace("&&", QChar(0x1));
    // The doubled marks were first swapped for a placeholder character, so this removes only the
    // single ones. "A && &B" becomes "A & B".
    text.remove('&');
    text.replace(QChar(0x1), '&');
    return text;
}

std::string Describe(const QWidget* w, const QString& text, const QString& why) {
    return w->objectName().toStdString() + " \"" + text.toStdString() + "\": " + why.toStdString();
}

// What does not fit in one control, empty when everything does.
std::vector<std::string> Clipped(QWidget* w) {
    // One branch for each kind of control, tried in order. A widget of another kind yields an
    // empty list, so a multi-line text box has to be checked by the test itself.
    std::vector<std::string> out;
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label showing a picture has no text to measure.
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return out;
        const QRect room = l->contentsRect();
        const QString text = l->text();
        if (l->wordWrap()) {
            // A line may only end at a blank or a line break: a word cut at
            // its hyphen ("E-" over "Mail:") does not fit either.
            QTextLayout layout(text, l->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The line gets its characters only when its width is set, so textLength means
                // nothing before this call.
                line.setLineWidth(room.width());
                const int end = line.textStart() + line.textLength();
                // The last line may end on any character. For "E-Mail:" cut after the hyphen, end
                // is 2 of 7 and the character before it is not a blank, so the cut is reported.
                if (end < text.size() && !text[end - 1].isSpace())
                    out.push_back(Describe(
                        w, text, "a word cut at \"" + text.mid(line.textStart(), line.textLength()) + "\""));
            }
            layout.endLayout();
            // The height of 100000 is a bound no label reaches, so the rectangle returned has the
            // height the wrapped text really takes.
            const QRect need =
                fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | l->alignment(), text);
            // Word wrap cannot break a single long word, which then makes the rectangle wider than
            // the room it was given.
            if (need.width() > room.width())
                out.push_back(
                    Describe(w, text, QString("a word %1 wide in %2").arg(need.width()).arg(room.width())));
            if (need.height() > room.height())
                out.push_back(Describe(
                    w, text, QString("%1 high wrapped in %2").arg(need.height()).arg(room.height())));
        } else {
            // Fractions round up: a text 50.2 wide counts as 51 and does not fit in 50.
            const int width = static_cast<int>(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(text)));
            if (width > room.width())
                out.push_back(Describe(w, text, QString("%1 wide in %2").arg(width).arg(room.width())));
            // The height is that of the font, not of the letters in this text, so a label without
            // descenders needs the same room.
            if (fm.height() > room.height())
                out.push_back(
                    Describe(w, text, QString("%1 high in %2").arg(fm.height()).arg(room.height())));
        }
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        const QString text = Plain(b->text());
        if (text.isEmpty())
            return out;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        // Asks the style for the room inside the bevel, which is smaller than the button itself.
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        int width = fm.horizontalAdvance(text);
        if (!b->icon().isNull())
            width += b->iconSize().width() + 4;
        if (width > room.width())
            out.push_back(Describe(w, text, QString("%1 wide in %2").arg(width).arg(room.width())));
        if (fm.height() > room.height())
            out.push_back(Describe(w, text, QString("%1 high in %2").arg(fm.height()).arg(room.height())));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Reached by check boxes, radio buttons and the like. A push button is a QAbstractButton
        // too, so its own branch has to come first. The size hint includes the indicator beside
        // the text, and only the width is compared.
        const QString text = Plain(b->text());
        if (!text.isEmpty() && b->sizeHint().width() > b->width())
            out.push_back(
                Describe(w, text, QString("needs %1 wide in %2").arg(b->sizeHint().width()).arg(b->width())));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // An empty box is judged by its placeholder, which is what it then displays.
        const QString text = e->text().isEmpty() ? e->placeholderText() : e->text();
        if (text.isEmpty())
            return out;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // A box without a frame gets a line width of zero, so that no frame is taken off its room.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        // The box keeps a margin of two pixels each side of its text.
        const int width = fm.horizontalAdvance(text) + 4;
        if (width > room.width())
            out.push_back(Describe(w, text, QString("%1 wide in %2").arg(width).arg(room.width())));
        if (fm.height() > room.height())
            out.push_back(Describe(w, text, QString("%1 high in %2").arg(fm.height()).arg(room.height())));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // The minimum size hint makes room for the title, so a frame narrower than that would cut
        // it.
        if (!g->title().isEmpty() && g->minimumSizeHint().width() > g->width())
            out.push_back(Describe(w, g->title(), "title wider than the frame"));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            const int width = QFontMetrics(list->font()).horizontalAdvance(text);
            // The viewport excludes a visible scroll bar, so a long list leaves its rows less
            // room. The spacing is taken off on both sides.
            if (width > list->viewport()->width() - 2 * list->spacing())
                out.push_back(
                    Describe(w, text, QString("%1 wide in %2").arg(width).arg(list->viewport()->width())));
        }
    }
    return out;
}

// Every control of a window that is shown, or that holds a text the window
// can show later.
std::vector<std::string> ClippedIn(QWidget* window) {
    // Showing the window and running its events lets the layout settle, so that the rectangles
    // measured are the final ones.
    window->show();
    QCoreApplication::processEvents();
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A direct child is measured even while hidden. A deeper control is skipped only when its
        // parent is hidden, so a hidden label inside a visible frame still counts.
        if (w->parentWidget() != window && !w->parentWidget()->isVisibleTo(window))
            continue;
        for (std::string& c : Clipped(w))
            out.push_back(window->objectName().toStdString() + "." + c);
    }
    return out;
}

// An empty list gives an empty string. The tests compare with "" so that a failure prints each
// clipped text on its own line.
std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v)
        s += "\n  " + l;
    return s;
}

// At 96 dots an inch, 8.25 points are 11 pixels and 40 points are 53. The other tests measure with
// these fonts, so their results mean little if another family stands in.
TEST(TextFit, TheDesignFontIsTahomaItself) {
    // The sizes the windows use, 8.25 to 40 points.
    for (int pixels : {11, 12, 13, 16, 19, 21, 24, 48, 53})
        for (bool bold : {false, true}) {
            QFont f("Tahoma");
            f.setBold(bold);
            f.setPixelSize(pixels);
            // QFontInfo reports the font actually matched, where QFont would only repeat the
            // family asked for.
            EXPECT_EQ(QFontInfo(f).family(), "Tahoma") << pixels << " " << bold;
            EXPECT_EQ(QFontInfo(f).bold(), bold) << pixels;
            EXPECT_EQ(QFontInfo(f).styleName(), bold ? "Bold" : "Regular") << pixels;
        }
    EXPECT_EQ(QFontInfo(QFont("Courier New")).family(), "Liberation Mono");
}

// Screens of these logical sizes at the ratio the program runs at; an empty
// size stands for the real screen, zoomed as the game zooms it.
class TextFitAt : public ::testing::TestWithParam<QSize> {
protected:
    UiHarness h;
    void SetUp() override {
        QSize screen = GetParam();
        if (screen.isEmpty()) {
            // Zoomed as asked, or the run measures nothing new.
            const char* zoom = std::getenv("VELMORA_TEST_ZOOM");
            ASSERT_NE(zoom, nullptr);
            ASSERT_EQ(qApp->devicePixelRatio(), std::atof(zoom));
            screen = QGuiApplication::primaryScreen()->geometry().size();
        }
        h.Screen.Width = screen.width();
        h.Screen.Height = screen.height();
    }
};

TEST_P(TextFitAt, StartAndGameWindows) {
    Form2& game = h.OpenGame(4); // "Digimon difficili", the longest genre name
    Form1& start = h.Ctx->form1();
    EXPECT_EQ(Lines(ClippedIn(&start)), "");
    // The longest captions the clock and the score show in a long game.
    game.Label2->setText(ToQt(ClockCaption(3599)));
    h.G.Score = 9999999;
    // The score was written directly to the shared state, so the label has to be refreshed by hand
    // before it is measured.
    game.UpdateScoreLabel();
    EXPECT_EQ(Lines(ClippedIn(&game)), "");
}

TEST_P(TextFitAt, AboutWindowWithItsNoticeWithoutAScrollBar) {
    Form2& game = h.OpenGame(0);
    game.about->trigger();
    Form3& about = *h.Ctx->Form3IfLoaded();
    EXPECT_EQ(Lines(ClippedIn(&about)), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return about.Text1->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(about.Text1->verticalScrollBar()->maximum(), 0)
        << "the notice needs a scroll bar: " << about.Text1->toPlainText().toStdString();
    EXPECT_FALSE(about.Text1->horizontalScrollBar()->isVisible());
    about.Command3d1->click();
}

TEST_P(TextFitAt, RecordsWindowWithEveryNoticeAndTheLongestRows) {
    h.Start();
    // A full table: wide ten-character names, the longest genre name, six
    // digits of points.
    std::string sco;
    // Each row is ten letters, a blank, six digits, two blanks and the genre. W is about the
    // widest letter, which makes this the worst case for the width.
    for (int r = 1; r <= 50; ++r)
        sco += "WWWWWWWWWW 999999  Digimon difficili\r\n";
    h.Dir.Write("velmora.sco", sco);
    h.G.RecordNewResult = 0;
    bool checked = false;
    // ShowModal blocks in its own event loop, so the checks are queued beforehand and run once
    // that loop turns. The locals captured by reference stay valid because the test is still
    // waiting there.
    QTimer::singleShot(0, [&] {
        Form4& f = *h.Ctx->Form4IfLoaded();
        EXPECT_EQ(Lines(ClippedIn(&f)), "");
        // The submission controls enabled, and the notices shown in turn.
        for (QWidget* c :
             {static_cast<QWidget*>(f.Text1), static_cast<QWidget*>(f.Text2), static_cast<QWidget*>(f.Label7),
              static_cast<QWidget*>(f.Label6), static_cast<QWidget*>(f.Label4)})
            c->setEnabled(true);
        // The notice is shown with Label5 hidden, and each text is measured in turn in the same
        // control.
        f.Label5->hide();
        f.Notice->show();
        for (const char* n :
             {Form4::SaveFailedNotice, Form4::ReadFailedNotice, Form4::ReadFailedNotSavedNotice}) {
            f.Notice->setText(QString::fromUtf8(n));
            EXPECT_EQ(Lines(ClippedIn(&f)), "");
        }
        checked = true;
        // Has to come last: unloading the window is what lets ShowModal return.
        f.Unload();
    });
    h.Ctx->form4().ShowModal();
    // Without this the test would pass even if the queued checks had never run.
    EXPECT_TRUE(checked);
}

TEST_P(TextFitAt, MessageWindowWithEveryHeadline) {
    h.Start();
    for (const char* headline : {"BENE!", "MALE!", "FINE!", "HELP!", "OOPS!"}) {
        // Reset for every headline, so each round has to prove that its own window was measured.
        bool checked = false;
        QTimer::singleShot(0, [&] {
            Form8& f = *h.Ctx->Form8IfLoaded();
            EXPECT_EQ(Lines(ClippedIn(&f)), "") << headline;
            checked = true;
            f.Unload();
        });
        // Returns only after the callback queued above has unloaded the window.
        ShowMessage(*h.Ctx, headline, "Fine della partita!", "Clicca su <OK> per continuare!");
        EXPECT_TRUE(checked);
    }
}

std::string ScreenName(const ::testing::TestParamInfo<QSize>& info) {
    return info.param.isEmpty()
               ? std::string("screen")
               : std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFitAt, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         ScreenName);
// The real screen, zoomed as the game starts: run by ctest at each factor
// (VELMORA_TEST_ZOOM names the factor the screen must give).
INSTANTIATE_TEST_SUITE_P(Zoomed, TextFitAt, ::testing::Values(QSize()), ScreenName);

} // namespace
