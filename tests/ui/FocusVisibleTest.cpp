// The keyboard's focus as a sighted player sees it, from the drawn pixels:
// the board's cursor against every colour beside it, and the frame round
// the focused control of every window.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

void Press(QWidget* w, int key) {
    QTest::keyClick(w, static_cast<Qt::Key>(key));
}

// The least contrast of the frame's pixels with each colour drawn beside
// them (outside the frame), over every cursor place tried.
struct Contrasts {
    std::map<QRgb, double> Least;
    void Add(const QImage& canvas, const QRegion& frame) {
        for (const QRect& r : frame)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    for (const QPoint n :
                         {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)}) {
                        if (frame.contains(n) || !canvas.rect().contains(n))
                            continue;
                        const QRgb beside = canvas.pixel(n) & 0xFFFFFF;
                        const double ratio = ContrastRatio(canvas.pixelColor(x, y), QColor(beside));
                        auto [it, fresh] = Least.emplace(beside, ratio);
                        if (!fresh)
                            it->second = std::min(it->second, ratio);
                    }
    }
};

// How many frame pixels lie across the box's side, going out from its
// centre line: at least two on every side.
int Across(const QRegion& frame, QPoint from, QPoint step) {
    int n = 0;
    for (QPoint p = from; frame.contains(p); p += step)
        ++n;
    return n;
}

TEST(FocusVisible, TheBoardCursorStandsOutFromEveryColourBesideIt) {
    UiHarness h;
    // A two-word name gives a separator; help letters give cyan boxes.
    Form2& f = h.OpenBoard("a\\AB CDEFGHIJKLM\\x\r\n", 1);
    const DrawingSurface& s = *f.Surface;
    Contrasts seen;
    int thinnest = 100;
    auto look = [&](const QRect& box, const char* where) {
        const QRegion frame = s.Overlay();
        ASSERT_FALSE(frame.isEmpty()) << where;
        seen.Add(s.Canvas(), frame);
        const QPoint c = box.center();
        for (auto [from, step] : {std::pair(QPoint(c.x(), box.top()), QPoint(0, -1)),
                                  std::pair(QPoint(c.x(), box.bottom()), QPoint(0, 1)),
                                  // the first pool column: from the window's edge
                                  std::pair(QPoint(std::max(box.left(), 1), c.y()), QPoint(-1, 0)),
                                  std::pair(QPoint(box.right(), c.y()), QPoint(1, 0))}) {
            const int n = Across(frame, from, step);
            thinnest = std::min(thinnest, n);
            EXPECT_GE(n, 2) << where;
        }
    };
    Press(f.Surface, Qt::Key_Right);
    for (int p = 1; p <= h.G.PoolLength; ++p) {
        while (f.Keys.Pool < p)
            Press(f.Surface, Qt::Key_Right);
        look(Form2::PoolBoxRect(p), "pool box");
    }
    // The first letter placed (a cyan box with its bar), then over every
    // name box with another letter held.
    auto pickUp = [&](char letter) {
        const int p = static_cast<int>(h.G.RemainingLetters.find(letter)) + 1;
        while (f.Keys.Pool > p)
            Press(f.Surface, Qt::Key_Left);
        while (f.Keys.Pool < p)
            Press(f.Surface, Qt::Key_Right);
        Press(f.Surface, Qt::Key_Space);
        ASSERT_TRUE(f.Keys.Holding);
    };
    pickUp(h.G.BoardNames[1][0]);
    ASSERT_EQ(std::pair(f.Keys.Row, f.Keys.Column), std::pair(1, 1));
    Press(f.Surface, Qt::Key_Return);
    ASSERT_EQ(h.G.BoxLetters[1][0], h.G.BoardNames[1][0]);
    pickUp(h.G.BoardNames[1][1]);
    while (f.Keys.Column > 1)
        Press(f.Surface, Qt::Key_Left);
    const int length = static_cast<int>(h.G.BoardNames[1].size());
    for (int k = 1; k <= length; ++k) {
        while (f.Keys.Column < k)
            Press(f.Surface, Qt::Key_Right);
        look(f.NameBoxRect(1, k).adjusted(0, 0, 0, 1), "name box");
    }

    const std::map<QRgb, const char*> named = {
        {qRgb(255, 255, 0), "yellow"}, {qRgb(0, 255, 255), "cyan"},    {qRgb(192, 192, 192), "light grey"},
        {qRgb(128, 128, 128), "grey"}, {qRgb(0, 0, 128), "dark blue"},
    };
    // The window's background, where no picture lies behind the board.
    const QRgb background = s.Canvas().pixel(f.Surface->width() - 5, f.Surface->height() - 5) & 0xFFFFFF;
    EXPECT_EQ(background, qRgb(192, 192, 192) & 0xFFFFFF);
    for (const auto& [rgb, name] : named) {
        ASSERT_EQ(seen.Least.count(rgb & 0xFFFFFF), 1u) << name << " was never beside the frame";
        std::cout << "cursor frame against " << name << ": " << seen.Least[rgb & 0xFFFFFF] << ":1\n";
    }
    for (const auto& [rgb, least] : seen.Least) {
        EXPECT_GE(least, 3.0) << "beside " << QColor(rgb).name().toStdString();
        std::cout << "cursor frame against " << QColor(rgb).name().toStdString() << ": " << least << ":1\n";
    }
    std::cout << "cursor frame width: at least " << thinnest << " px on every side\n";
}

// The frame round a focused control: the ring just outside it in the focus
// colour, standing out from the window behind it.
void ExpectFramed(QWidget* window, QWidget* control, const char* what) {
    ASSERT_TRUE(control->hasFocus()) << what;
    const QImage shot = window->grab().toImage();
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    const QColor behind = window->palette().color(QPalette::Window);
    for (const QPoint at : {QPoint(r.center().x(), r.top() - 1), QPoint(r.center().x(), r.bottom() + 1),
                            QPoint(r.left() - 1, r.center().y()), QPoint(r.right() + 1, r.center().y()),
                            QPoint(r.center().x(), r.top() - 2), QPoint(r.left() - 2, r.center().y())}) {
        EXPECT_EQ(shot.pixelColor(at), DialogFocusColour) << what << " at " << at.x() << "," << at.y();
    }
    EXPECT_GE(ContrastRatio(DialogFocusColour, behind), 3.0) << what;
}

// Tabs through a window's controls: each is framed, and moving the focus
// changes what the window shows.
void ExpectEachFramed(QWidget* window, const std::vector<std::pair<QWidget*, const char*>>& controls) {
    QImage before = window->grab().toImage();
    for (const auto& [control, what] : controls) {
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ExpectFramed(window, control, what);
        const QImage now = window->grab().toImage();
        EXPECT_NE(now, before) << what << ": the focus moved and nothing changed";
        before = now;
    }
}

TEST(FocusVisible, EveryWindowFramesItsFocusedControl) {
    UiHarness h;
    AppContext& ctx = h.Start();
    Form1& start = ctx.form1();
    ExpectEachFramed(&start, {{start.Command2, "start: Aiuto"},
                              {start.Command3, "start: Morvel Word Box"},
                              {start.Command1, "start: Fine"},
                              {start.Text1, "start: name box"}});

    h.G.MessageHeadline = "BENE!";
    h.G.MessageText = "Hai indovinato tutto bene!";
    Form8& message = ctx.form8();
    message.Timer1->stop();
    message.Show();
    ExpectEachFramed(&message, {{message.Text1, "message text"}, {message.Command3d1, "message OK"}});
    message.Unload();

    Form3& about = ctx.form3();
    about.Show();
    ExpectEachFramed(
        &about,
        {{about.Text1, "about text"}, {about.Command3d1, "about OK"}, {about.Picture3, "about link"}});
    about.Unload();

    h.G.PlayerName = "MARIO";
    h.G.Score = 5000;
    h.G.RecordNewResult = True;
    Form4& records = ctx.form4();
    records.Show();
    ASSERT_TRUE(records.Label7->isEnabled());
    ExpectEachFramed(&records, {{records.Label2, "The Best"},
                                {records.List1, "records list"},
                                {records.Command1, "Chiudi"},
                                {records.Text2, "e-mail"},
                                {records.Text1, "note"},
                                {records.Label7, "Registra record in Internet"}});
    records.Unload();
}

} // namespace
