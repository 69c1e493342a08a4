// Pictures for screens of twice the pixel density: the loader takes a raster
// picture from its "@2x" file, draws metafiles at the device's ratio, and
// cuts a large picture to what a window can show.

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "app/QtPictureLoader.h"
#include "core/DirectoryFileLookup.h"
#include "support/CoreDoubles.h"
#include "support/WmfWriter.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

std::string Png(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A two-inch by one-inch metafile (192 x 96 at 96 DPI): left half red,
// right half blue.
std::string Halves() {
    WmfWriter w;
    w.Placeable(0, 0, 2000, 1000, 1000);
    w.Select(w.NullPen());
    w.Select(w.SolidBrush({255, 0, 0}));
    w.Rectangle(0, 0, 1001, 1001);
    w.Select(w.SolidBrush({0, 0, 255}));
    w.Rectangle(1000, 0, 2001, 1001);
    return w.Bytes();
}

} // namespace

TEST(PictureDensity, DoubleSizeNames) {
    const struct {
        const char* Name;
        const char* Twice;
    } cases[] = {
        {"banner.gif", "banner@2x.gif"},
        {"00\\goku.gif", "00\\goku@2x.gif"},
        {"05/a.b.GIF", "05/a.b@2x.GIF"},
        {"00.wmf", ""},
        {"00.WMF", ""},
        {"senza", ""},
        {".gif", ""},
        {"cartella.d\\senza", ""},
        {"cartella\\.gif", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtPictureLoader::DoubleSizeName(c.Name), c.Twice) << c.Name;
}

// At ratio 2 the double-size file is taken and shows at the single file's
// logical size; without one the single file is taken as it is; at ratio 1
// the double-size file is never read.
TEST(PictureDensity, RasterPicturesComeFromTheirDoubleSizeFile) {
    TempDir dir;
    dir.Write("logo.png", Png(10, 8, Qt::red));
    dir.Write("logo@2x.png", Png(20, 16, Qt::blue));
    dir.Write("solo.png", Png(10, 8, Qt::green));
    DirectoryFileLookup files;

    QtPictureLoader loader(files);
    loader.SetDevicePixelRatio(1);
    const QImage single = loader.Load("logo.png");
    EXPECT_EQ(single.size(), QSize(10, 8));
    EXPECT_EQ(single.pixelColor(0, 0), QColor(Qt::red));

    loader.SetDevicePixelRatio(2);
    const QImage twice = loader.Load("logo.png");
    EXPECT_EQ(twice.size(), QSize(20, 16));
    EXPECT_EQ(twice.devicePixelRatio(), 2);
    EXPECT_EQ(twice.deviceIndependentSize().toSize(), QSize(10, 8));
    EXPECT_EQ(twice.pixelColor(0, 0), QColor(Qt::blue));
    // Fitted and scaled sizes are logical; the pixels stay twice as many.
    const QImage fitted = loader.LoadFitted("logo.png", QSize(5, 5));
    EXPECT_EQ(fitted.deviceIndependentSize().toSize(), QSize(5, 4));
    EXPECT_EQ(fitted.size(), QSize(10, 8));
    EXPECT_EQ(loader.LoadScaled("logo.png", QSize(30, 30)).size(), QSize(60, 60));

    const QImage alone = loader.Load("solo.png");
    EXPECT_EQ(alone.size(), QSize(10, 8));
    EXPECT_EQ(alone.devicePixelRatio(), 1);
}

// Between ratios 1 and 2 the double-size file is brought smoothly down to the
// screen's ratio, so that the screen shows it pixel for pixel; from 2 up it
// keeps its own pixels. Its one-pixel stripes blend into greys when brought
// down smoothly; a nearest-pixel copy would keep only black and white.
TEST(PictureDensity, DoubleSizeFilesAreBroughtDownToTheScreensRatio) {
    TempDir dir;
    QImage stripes(40, 20, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixelColor(x, y, x % 2 == 0 ? Qt::black : Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    stripes.save(&buffer, "PNG");
    dir.Write("card.png", Png(20, 10, Qt::red));
    dir.Write("card@2x.png", bytes.toStdString());
    DirectoryFileLookup files;
    const struct {
        qreal Ratio;
        QSize Pixels;
        bool Greys;
    } cases[] = {
        {1.25, {25, 13}, true}, {1.5, {30, 15}, true}, {1.75, {35, 18}, true},
        {2, {40, 20}, false},   {3, {40, 20}, false},
    };
    for (const auto& c : cases) {
        QtPictureLoader loader(files);
        loader.SetDevicePixelRatio(c.Ratio);
        const QImage card = loader.Load("card.png");
        EXPECT_EQ(card.size(), c.Pixels) << c.Ratio;
        EXPECT_EQ(card.devicePixelRatio(), std::min<qreal>(c.Ratio, 2)) << c.Ratio;
        EXPECT_EQ(card.deviceIndependentSize().toSize(), QSize(20, 10)) << c.Ratio;
        bool greys = false;
        for (int x = 0; x < card.width(); ++x) {
            const int level = qGray(card.pixel(x, card.height() / 2));
            greys = greys || (level > 40 && level < 215);
        }
        EXPECT_EQ(greys, c.Greys) << c.Ratio;
        // Fitted to a box, the picture keeps the screen's pixels too.
        const QImage fitted = loader.LoadFitted("card.png", QSize(10, 10));
        EXPECT_EQ(fitted.deviceIndependentSize().toSize(), QSize(10, 5)) << c.Ratio;
        EXPECT_EQ(fitted.devicePixelRatio(), card.devicePixelRatio()) << c.Ratio;
    }
}

// Metafiles are drawn from vector at the device's ratio, and a cut keeps
// exactly the top left of the whole picture.
TEST(PictureDensity, MetafilesAreDrawnAtTheRatioAndCutToTheVisiblePart) {
    const QByteArray bytes = QByteArray::fromStdString(Halves());
    const QImage whole = QtPictureLoader::RenderMetafile(bytes, QSize(), false, 2);
    ASSERT_EQ(whole.size(), QSize(384, 192));
    EXPECT_EQ(whole.devicePixelRatio(), 2);
    EXPECT_EQ(whole.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(whole.pixelColor(380, 10), QColor(Qt::blue));
    // The boundary falls between device pixels 191 and 192, sharp.
    EXPECT_EQ(whole.pixelColor(190, 100), QColor(Qt::red));
    EXPECT_EQ(whole.pixelColor(193, 100), QColor(Qt::blue));

    const QImage cut = QtPictureLoader::RenderMetafile(bytes, QSize(), false, 2, QSize(120, 500));
    ASSERT_EQ(cut.size(), QSize(240, 192));
    EXPECT_EQ(cut.deviceIndependentSize().toSize(), QSize(120, 96));
    EXPECT_EQ(cut.convertToFormat(QImage::Format_RGB32),
              whole.copy(0, 0, 240, 192).convertToFormat(QImage::Format_RGB32));

    TempDir dir;
    dir.Write("00.wmf", Halves());
    DirectoryFileLookup files;
    QtPictureLoader loader(files);
    loader.SetDevicePixelRatio(1);
    EXPECT_EQ(loader.LoadVisible("00.wmf", QSize(100, 50)).size(), QSize(100, 50));
    EXPECT_EQ(loader.LoadVisible("00.wmf", QSize(1000, 1000)).size(), QSize(192, 96));
    EXPECT_EQ(loader.Load("00.wmf").size(), QSize(192, 96));
    // A picture behind a window that covers its frame is kept at 16 bits a
    // pixel; its colours stay.
    const QImage behind = loader.LoadVisible("00.wmf", QSize(1000, 1000));
    EXPECT_EQ(behind.format(), QImage::Format_RGB16);
    EXPECT_EQ(behind.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(behind.pixelColor(180, 10), QColor(Qt::blue));
    loader.SetDevicePixelRatio(2);
    EXPECT_EQ(loader.LoadVisible("00.wmf", QSize(100, 50)).size(), QSize(200, 100));
    EXPECT_EQ(loader.LoadFitted("00.wmf", QSize(96, 96)).size(), QSize(192, 96));
}

// A preload asked for the visible part hands it to the later LoadVisible.
TEST(PictureDensity, PreloadOfTheVisiblePartIsTaken) {
    TempDir dir;
    dir.Write("01.wmf", Halves());
    DirectoryFileLookup files;
    QtPictureLoader loader(files);
    loader.SetDevicePixelRatio(1);
    loader.Preload({{"01.wmf", QSize(), QSize(64, 64)}});
    EXPECT_EQ(loader.PendingCount(), 1u);
    const QImage cut = loader.LoadVisible("01.wmf", QSize(64, 64));
    EXPECT_EQ(loader.PendingCount(), 0u);
    EXPECT_EQ(cut.size(), QSize(64, 64));
    EXPECT_EQ(loader.LoadVisible("01.wmf", QSize(64, 64)).cacheKey(), cut.cacheKey());
}
