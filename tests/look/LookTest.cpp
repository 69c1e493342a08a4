// How the windows look with the shipped pictures, drawn by the real picture
// loader on the screen this program was started on (ctest starts it on
// offscreen screens of 1024 x 768, 1920 x 1080 and 2560 x 1440, and on one
// of device pixel ratio 2).
//
// The measures:
// - Bare share: the part of a window's client area that shows the bare back
//   colour, with neither picture nor control over it. Found by giving the
//   drawing surface a back colour no picture uses (magenta) and counting the
//   magenta pixels of the whole window as it is drawn. At most 2 %.
// - Hard edge: wherever, along a row or a column of the client area, a
//   pixel of the picture meets a pixel of bare back colour, the picture's
//   pixel must be within 24 of the grey (192, 192, 192) in every channel:
//   a picture that ends there fades into the grey rather than stopping.
//   Measured on the drawing surface, picture against back colour.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/QtPictureLoader.h"
#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QRgb Sentinel = qRgb(255, 0, 255);
const QColor Grey(192, 192, 192);
constexpr double MaxBareShare = 0.02;
constexpr int MaxEdgeStep = 24;

// The whole application on the shipped data, with the real picture loader
// and the screen's own size.
struct LookHarness {
    TempDir Dir;
    GameGlobals G;
    FakeClock ClockDouble;
    ScriptedRandom RandomDouble;
    DirectoryFileLookup Files;
    DirectoryFileLookup PlayerFiles;
    RecordingSound SoundDouble;
    RecordingDesktop DesktopDouble;
    FakeScreen Screen;
    QtPictureLoader Pictures{Files};
    ScriptedDialogs DialogsDouble;
    RecordingProcess ProcessDouble;
    Services S{ClockDouble,   RandomDouble, Files,    PlayerFiles,   SoundDouble,
               DesktopDouble, Screen,       Pictures, DialogsDouble, ProcessDouble};
    std::unique_ptr<AppContext> Ctx;

    LookHarness() {
        ProcessDouble.Dir = Dir.Path().string();
        std::filesystem::copy(std::filesystem::path(VELMORA_SOURCE_DIR) / "data", Dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Screen.Width = screen.width();
        Screen.Height = screen.height();
    }
    ~LookHarness() {
        Ctx.reset();
        QCoreApplication::processEvents();
    }
    Form1& Start() {
        Ctx = std::make_unique<AppContext>(G, S);
        Ctx->form1().Show();
        Settle();
        return Ctx->form1();
    }
    Form2& OpenGame(int genre) {
        Start().ChooseGenre(genre);
        Settle();
        return Ctx->form2();
    }
    static void Settle() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

double BareShare(QWidget& window, DrawingSurface& surface) {
    surface.SetBackColor(QColor(Sentinel));
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    surface.SetBackColor(Grey);
    qsizetype bare = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        bare += std::count(line, line + shot.width(), Sentinel);
    }
    return static_cast<double>(bare) / (static_cast<double>(shot.width()) * shot.height());
}

struct EdgeReport {
    int Boundaries = 0; // picture-to-bare neighbours found
    int Hard = 0;       // of them, hard
    QPoint FirstHard{-1, -1};
};

// Along every row and every column of the surface, each place where the
// picture meets the bare back colour.
EdgeReport Edges(DrawingSurface& surface) {
    surface.SetBackColor(QColor(Sentinel));
    const QImage mask = surface.Canvas().copy(surface.rect());
    surface.SetBackColor(Grey);
    const QImage shown = surface.Canvas().copy(surface.rect());
    EdgeReport r;
    auto check = [&](QPoint a, QPoint b) {
        const bool bareA = mask.pixel(a) == Sentinel, bareB = mask.pixel(b) == Sentinel;
        if (bareA == bareB)
            return;
        const QRgb c = shown.pixel(bareA ? b : a);
        const int step = std::max({std::abs(qRed(c) - Grey.red()), std::abs(qGreen(c) - Grey.green()),
                                   std::abs(qBlue(c) - Grey.blue())});
        ++r.Boundaries;
        if (step > MaxEdgeStep && r.Hard++ == 0)
            r.FirstHard = bareA ? b : a;
    };
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x + 1 < mask.width(); ++x)
            check(QPoint(x, y), QPoint(x + 1, y));
    for (int x = 0; x < mask.width(); ++x)
        for (int y = 0; y + 1 < mask.height(); ++y)
            check(QPoint(x, y), QPoint(x, y + 1));
    return r;
}

std::string ScreenName() {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return std::to_string(s.width()) + "x" + std::to_string(s.height()) + " at ratio " +
           std::to_string(qApp->devicePixelRatio());
}

bool CommonScreen() {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return s.width() <= 1920 && s.height() <= 1080;
}

} // namespace

// Every genre's picture dresses the start window whole and the maximised
// game window with at most 2 % bare, and meets the grey nowhere with a hard
// edge. On a screen larger than the common ones only the edge rule holds.
TEST(Look, GenrePicturesDressBothWindows) {
    SCOPED_TRACE(ScreenName());
    for (int genre = 0; genre < 6; ++genre) {
        SCOPED_TRACE("genre " + std::to_string(genre));
        LookHarness h;
        Form2& game = h.OpenGame(genre);
        ASSERT_TRUE(game.isVisible());
        ASSERT_TRUE(game.isMaximized());
        Form1& start = h.Ctx->form1();
        start.HoverGenre(genre);
        if (CommonScreen()) {
            EXPECT_LE(BareShare(start, *start.Surface), MaxBareShare);
            EXPECT_LE(BareShare(game, *game.Surface), MaxBareShare) << game.width() << "x" << game.height();
        }
        for (DrawingSurface* surface : {start.Surface, game.Surface}) {
            const EdgeReport edges = Edges(*surface);
            EXPECT_EQ(edges.Hard, 0) << "first at " << edges.FirstHard.x() << "," << edges.FirstHard.y()
                                     << " of " << edges.Boundaries;
        }
    }
}

// The thumbnails fill their frames: no pixel of a frame's back colour shows
// inside its border.
TEST(Look, ThumbnailsFillTheirFrames) {
    SCOPED_TRACE(ScreenName());
    LookHarness h;
    Form1& start = h.Start();
    for (QLabel* frame : start.pittura) {
        SCOPED_TRACE(frame->objectName().toStdString());
        const QImage shot = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb back = frame->palette().color(QPalette::Window).rgb();
        const qreal ratio = shot.devicePixelRatio();
        const QRect inside = frame->contentsRect();
        int showing = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                showing += shot.pixel(QPoint(x, y) * ratio) == back;
        EXPECT_EQ(showing, 0);
    }
}

// Each genre name reads over the background: a backing of its own behind
// the letters, whatever picture lies behind the window.
TEST(Look, GenreNamesHaveABacking) {
    SCOPED_TRACE(ScreenName());
    LookHarness h;
    Form1& start = h.Start();
    for (QLabel* name : start.Label3) {
        SCOPED_TRACE(name->text().toStdString());
        QImage backing[2];
        for (int genre : {0, 1}) {
            start.HoverGenre(genre);
            backing[genre] = name->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        // The same pixels over two different pictures: nothing shows through.
        EXPECT_EQ(backing[0], backing[1]);
        // Dark letters on a light backing.
        int light = 0, dark = 0;
        for (int y = 0; y < backing[0].height(); ++y)
            for (int x = 0; x < backing[0].width(); ++x) {
                const int g = qGray(backing[0].pixel(x, y));
                light += g > 220;
                dark += g < 90;
            }
        EXPECT_GT(light, dark);
        EXPECT_GT(dark, 0);
    }
}

namespace {

// The pixels a picture needs on this screen: the screen's own ratio, up to 2
// for a raster picture (its best file is the double-size one); metafiles
// are drawn at any ratio.
qreal NeededRatio(bool vector) {
    const qreal screen = qApp->devicePixelRatio();
    return vector ? screen : std::min<qreal>(screen, 2);
}

// Every label or button with a picture that is on screen in the window;
// soft lists those drawn from fewer pixels than the screen has for them.
// The labels named in vector show metafiles.
void ShownPictures(QWidget* window, std::vector<std::pair<std::string, QSize>>& out,
                   std::vector<std::string>& soft, std::initializer_list<const char*> vector = {}) {
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || !window->isVisible() || l->pixmap().isNull())
            continue;
        const QPixmap pm = l->pixmap();
        const QSize logical =
            l->hasScaledContents() ? l->contentsRect().size() : pm.deviceIndependentSize().toSize();
        const std::string name = window->objectName().toStdString() + "." + l->objectName().toStdString();
        out.emplace_back(name, pm.size());
        const bool isVector =
            std::any_of(vector.begin(), vector.end(), [&](const char* v) { return name == v; });
        // At least the pixels needed, and as many as its ratio says (a
        // picture composed for the screen, the floating tile, has the
        // screen's ratio).
        const qreal needed = NeededRatio(isVector);
        const QSizeF want = QSizeF(logical) * pm.devicePixelRatio();
        if (std::abs(pm.width() - want.width()) > 1 || std::abs(pm.height() - want.height()) > 1 ||
            pm.devicePixelRatio() < needed - 0.02 || (isVector && pm.devicePixelRatio() > needed + 0.02))
            soft.push_back(name + " " + std::to_string(pm.width()) + "x" + std::to_string(pm.height()) +
                           " for " + std::to_string(logical.width()) + "x" +
                           std::to_string(logical.height()) + " at " + std::to_string(needed));
    }
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window) || b->icon().isNull())
            continue;
        const qreal needed = NeededRatio(false);
        const QPixmap pm = b->icon().pixmap(b->iconSize(), needed);
        const std::string name = window->objectName().toStdString() + "." + b->objectName().toStdString();
        out.emplace_back(name, pm.size());
        // The icon holds a picture of at least that many pixels, so that
        // none is enlarged to fill the screen's.
        QSize largest;
        for (const QSize& s : b->icon().availableSizes())
            largest = largest.expandedTo(s);
        const QSize want = (QSizeF(b->iconSize()) * needed).toSize();
        if (largest.width() < want.width() || largest.height() < want.height())
            soft.push_back(name + " icon " + std::to_string(largest.width()) + "x" +
                           std::to_string(largest.height()) + " for " + std::to_string(want.width()) + "x" +
                           std::to_string(want.height()));
    }
}

} // namespace

// On a screen of a device pixel ratio above 1 (a dense screen, or the
// game's own zoom), every picture the windows show (start window, a board
// with a help card up and a letter picked, the about window) is drawn from
// as many pixels as the screen has for it: metafiles at the ratio, raster
// pictures from their double-size files, brought down to a ratio below 2.
TEST(LookAtRatio, EveryShownPictureHasTheScreensPixels) {
    const qreal ratio = qApp->devicePixelRatio();
    if (ratio <= 1)
        GTEST_SKIP() << "needs a screen of ratio above 1";
    SCOPED_TRACE(ScreenName());
    LookHarness h;
    ASSERT_EQ(h.Pictures.DevicePixelRatio(), ratio);
    std::vector<std::pair<std::string, QSize>> shown;
    std::vector<std::string> soft;
    Form2& game = h.OpenGame(0);
    Form1& start = h.Ctx->form1();
    // The game window fills the screen the zoom leaves, as it fills a
    // 1024 x 768 one, and its pixels are the screen's.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_GE(game.Surface->width(), screen.width() * 97 / 100);
    EXPECT_GE(game.Surface->height(), screen.height() * 9 / 10);
    EXPECT_EQ(game.Surface->devicePixelRatioF(), ratio);
    const std::initializer_list<const char*> metafiles = {
        "Form1.pittura_0", "Form1.pittura_1", "Form1.pittura_2", "Form1.pittura_3",
        "Form1.pittura_4", "Form1.pittura_5", "Form2.Picture1"};
    ShownPictures(&start, shown, soft, metafiles);
    // The link pointer: the hand at the picture's ratio, its hot spot still
    // the tip of the finger, (12, 6) of its logical size.
    h.Ctx->SetHandPointer();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    const qreal hand = NeededRatio(false);
    EXPECT_EQ(QApplication::overrideCursor()->pixmap().size(), (QSizeF(32, 32) * hand).toSize());
    EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), QPoint(qRound(12 * hand), qRound(6 * hand)));
    h.Ctx->SetDefaultPointer();

    ASSERT_GE(h.G.NameCount, 1);
    QTest::mousePress(game.Image1[1], Qt::LeftButton, {}, QPoint(3, 3)); // the help card up
    // A letter picked from the pool: the floating tile shows.
    int box = 1;
    while (box < h.G.PoolLength && h.G.LetterPool[box - 1] == ' ')
        ++box;
    const Anchor anchor = PoolBoxAnchor(box);
    const QPoint letter(anchor.X + 8, anchor.Y - 40);
    QTest::mousePress(game.Surface, Qt::LeftButton, {}, letter);
    ShownPictures(&game, shown, soft, metafiles);
    QTest::mouseRelease(game.Surface, Qt::LeftButton, {}, letter);
    QTest::mouseRelease(game.Image1[1], Qt::LeftButton, {}, QPoint(3, 3));

    h.Ctx->form3().Show();
    LookHarness::Settle();
    ShownPictures(&h.Ctx->form3(), shown, soft);
    h.Ctx->form3().Command3d1->click();

    // The names of what was looked at, so that a window that stops showing
    // its pictures fails too.
    std::vector<std::string> names;
    for (const auto& [name, size] : shown)
        names.push_back(name);
    for (const char* expected : {"Form1.Picture2", "Form1.pittura_0", "Form1.pittura_5", "Form2.Picture1",
                                 "Form2.Picture2", "Form2.Picture3", "Form2.Image1_1", "Form3.Picture1",
                                 "Form3.Picture2", "Form3.Picture3", "Form3.Command3d1"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_TRUE(soft.empty()) << [&] {
        std::string all;
        for (const std::string& s : soft)
            all += s + "; ";
        return all;
    }();
}
