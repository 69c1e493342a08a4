#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

#include "app/QtPictureLoader.h"
#include "app/WmfCheck.h"
#include "core/DirectoryFileLookup.h"
#include "support/Doubles.h"
#include "support/RealMetafiles.h"
#include "support/WmfWriter.h"

using namespace velmora;
using velmora::testing::WmfWriter;

namespace {

const WmfWriter::Rgb EllipseColour{200, 40, 40};
const WmfWriter::Rgb PolygonColour{30, 60, 200};

// A picture 2000 x 1500 units at 1000 to the inch (192 x 144 pixels): a
// filled ellipse, a filled triangle and a line of text, all inside a margin
// of 150 units. The ink is placed at offset (dx, dy) in the file's units.
void DrawScene(WmfWriter& w, int dx, int dy) {
    auto at = [](int v) { return static_cast<std::int16_t>(v); };
    w.Select(w.NullPen());
    w.Select(w.SolidBrush(EllipseColour));
    w.Ellipse(at(dx + 200), at(dy + 200), at(dx + 800), at(dy + 800));
    w.Select(w.SolidBrush(PolygonColour));
    w.Polygon({{at(dx + 1000), at(dy + 200)}, {at(dx + 1800), at(dy + 200)}, {at(dx + 1400), at(dy + 800)}});
    w.Select(w.Font(-300, "Arial"));
    w.TextColor({0, 0, 0});
    w.BkMode(1);
    w.Text(at(dx + 300), at(dy + 950), "MMMM");
}

QByteArray Bytes(const WmfWriter& w) {
    return QByteArray::fromStdString(w.Bytes());
}

QColor At(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

bool Same(const QColor& c, WmfWriter::Rgb rgb) {
    return c.alpha() == 255 && c.red() == rgb.R && c.green() == rgb.G && c.blue() == rgb.B;
}

// Checks the scene drawn by DrawScene at scale pixels per 1000 units.
void ExpectScene(const QImage& image, double pixelsPerThousand) {
    const double s = pixelsPerThousand / 1000.0;
    ASSERT_EQ(image.size(), QSize(static_cast<int>(2000 * s + 0.5), static_cast<int>(1500 * s + 0.5)));
    // The margin, 150 units less a pixel, is untouched.
    const int margin = static_cast<int>(150 * s) - 1;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < margin || y < margin || x >= image.width() - margin || y >= image.height() - margin) &&
                image.pixelColor(x, y).alpha() != 0)
                ++inked;
    EXPECT_EQ(inked, 0) << "ink in the margin";
    EXPECT_TRUE(Same(At(image, 500 * s, 500 * s), EllipseColour))
        << At(image, 500 * s, 500 * s).name().toStdString();
    EXPECT_TRUE(Same(At(image, 1400 * s, 400 * s), PolygonColour))
        << At(image, 1400 * s, 400 * s).name().toStdString();
    // Between the shapes there is nothing.
    EXPECT_EQ(At(image, 900 * s, 500 * s).alpha(), 0);
    // The text is dark ink below the shapes.
    int dark = 0;
    for (int y = static_cast<int>(950 * s); y < static_cast<int>(1300 * s); ++y)
        for (int x = static_cast<int>(300 * s); x < static_cast<int>(1500 * s); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.alpha() > 200 && c.red() < 80 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(dark, static_cast<int>(200 * s * s)) << "no text";
}

} // namespace

TEST(QtPictureLoaderMetafile, DrawsTheSceneInsideTheHeadersFrame) {
    // The same picture three ways: the file sets its window to the frame;
    // the file sets no window (the frame is the window); the frame lies
    // elsewhere but the file's window says where the drawing is.
    const struct {
        const char* What;
        std::int16_t FrameLeft, FrameTop;
        bool Window;
        int Dx, Dy;
    } cases[] = {
        {"window set to the frame", 0, 0, true, 0, 0},
        {"no window, offset frame", 1000, -500, false, 1000, -500},
        {"window differs from the frame", 5000, 5000, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WmfWriter w;
        w.Placeable(c.FrameLeft, c.FrameTop, static_cast<std::int16_t>(c.FrameLeft + 2000),
                    static_cast<std::int16_t>(c.FrameTop + 1500), 1000);
        if (c.Window) {
            w.WindowOrg(0, 0);
            w.WindowExt(2000, 1500);
        }
        DrawScene(w, c.Dx, c.Dy);
        ExpectScene(QtPictureLoader::RenderMetafile(Bytes(w)), 96);
    }
}

TEST(QtPictureLoaderMetafile, AnAnisotropicFileMapsItsWindowOntoTheFrame) {
    WmfWriter w;
    w.Placeable(0, 0, 2000, 1500, 1000);
    w.MapMode(8);
    w.WindowOrg(0, 0);
    w.WindowExt(2000, 1500);
    DrawScene(w, 0, 0);
    ExpectScene(QtPictureLoader::RenderMetafile(Bytes(w)), 96);
}

TEST(QtPictureLoaderMetafile, RendersCrispAtAGivenSize) {
    WmfWriter w;
    w.Placeable(0, 0, 2000, 1500, 1000);
    w.WindowOrg(0, 0);
    w.WindowExt(2000, 1500);
    DrawScene(w, 0, 0);
    const QImage big = QtPictureLoader::RenderMetafile(Bytes(w), QSize(768, 576));
    ExpectScene(big, 384);
    // Drawn at the size, not enlarged: across the ellipse's left edge the
    // colour changes within a pixel or two.
    const int y = static_cast<int>(500 * 0.384);
    int between = 0;
    for (int x = static_cast<int>(150 * 0.384); x < static_cast<int>(300 * 0.384); ++x) {
        const QColor c = big.pixelColor(x, y);
        between += c.alpha() != 0 && !Same(c, EllipseColour);
    }
    EXPECT_LE(between, 2);
}

TEST(QtPictureLoaderMetafile, APictureCoveringItsFrameIsKeptWithoutAlpha) {
    WmfWriter w;
    w.Placeable(0, 0, 2000, 1500, 1000);
    w.WindowOrg(0, 0);
    w.WindowExt(2000, 1500);
    w.Select(w.NullPen());
    w.Select(w.SolidBrush({250, 250, 210}));
    w.Rectangle(-10, -10, 2010, 1510);
    DrawScene(w, 0, 0);
    const QImage covered = QtPictureLoader::RenderMetafile(Bytes(w));
    EXPECT_FALSE(covered.hasAlphaChannel());
    EXPECT_EQ(covered.pixelColor(2, 2), QColor(250, 250, 210));
    EXPECT_TRUE(Same(At(covered, 500 * 0.096, 500 * 0.096), EllipseColour));
    // With a margin left bare, the alpha stays.
    WmfWriter bare;
    bare.Placeable(0, 0, 2000, 1500, 1000);
    DrawScene(bare, 0, 0);
    EXPECT_TRUE(QtPictureLoader::RenderMetafile(Bytes(bare)).hasAlphaChannel());
}

TEST(QtPictureLoaderMetafile, WithoutPlaceableHeaderTheInkFillsThePicture) {
    WmfWriter w;
    w.Select(w.NullPen());
    w.Select(w.SolidBrush(EllipseColour));
    w.Rectangle(100, 50, 300, 150);
    const QImage image = QtPictureLoader::RenderMetafile(Bytes(w));
    ASSERT_FALSE(image.isNull());
    // The ink's box, give or take the pen's half-width.
    EXPECT_NEAR(image.width(), 200, 1);
    EXPECT_NEAR(image.height(), 100, 1);
    EXPECT_TRUE(Same(image.pixelColor(5, 5), EllipseColour));
    EXPECT_TRUE(Same(image.pixelColor(195, 95), EllipseColour));
}

TEST(QtPictureLoaderMetafile, TextWithMarkupCharactersAndAccentsIsDrawn) {
    for (const char* text : {"<&>\xE8\"'", "%s%n%s%n",
                             "a\x01\x1f"
                             "b"}) {
        WmfWriter w;
        w.Placeable(0, 0, 2000, 1000, 1000);
        w.Select(w.Font(-400, "Arial"));
        w.TextColor({0, 0, 0});
        w.Text(100, 300, text);
        const QImage image = QtPictureLoader::RenderMetafile(Bytes(w));
        ASSERT_FALSE(image.isNull()) << text;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).alpha() > 200;
        EXPECT_GT(dark, 30) << text;
    }
}

// A picture drawn without text opens no font; one with text, through either
// text record, measures its letters by their font: a file without a frame
// is as wide as its ink, four letters side by side.
TEST(QtPictureLoaderMetafile, TextOfEitherRecordIsMeasuredByItsFont) {
    struct Case {
        const char* Name;
        bool Text;
        void (*Draw)(WmfWriter&);
    };
    const Case cases[] = {
        {"shapes", false,
         [](WmfWriter& w) {
             w.Select(w.SolidBrush(EllipseColour));
             w.Ellipse(200, 200, 800, 800);
         }},
        {"text", true, [](WmfWriter& w) { w.Text(100, 300, "MMMM"); }},
        {"extended text", true, [](WmfWriter& w) { w.ExtText(100, 300, "MMMM"); }},
    };
    for (const Case& c : cases) {
        for (const bool framed : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (framed ? " in a frame" : " without a frame"));
            WmfWriter w;
            if (framed)
                w.Placeable(0, 0, 2000, 1500, 1000);
            w.Select(w.Font(-400, "Arial"));
            w.TextColor({0, 0, 0});
            w.BkMode(1);
            c.Draw(w);
            const std::string bytes = w.Bytes();
            EXPECT_EQ(CheckMetafile(bytes).Text, c.Text);
            const QImage image = QtPictureLoader::RenderMetafile(QByteArray::fromStdString(bytes));
            ASSERT_FALSE(image.isNull());
            if (c.Text && !framed) {
                EXPECT_GT(image.width(), 2 * image.height()) << "four letters wide, one high";
            }
        }
    }
}

TEST(QtPictureLoaderMetafile, BadInputGivesANullPictureAndNoCrash) {
    WmfWriter good;
    good.Placeable(0, 0, 2000, 1000, 1000);
    DrawScene(good, 0, 0);
    const std::string whole = good.Bytes();

    WmfWriter bizarre; // a record far longer than the file
    bizarre.Record(0x0418, {1, 2, 3, 4});
    std::string bizarreBytes = bizarre.Bytes();
    bizarreBytes[18] = '\xFF';
    bizarreBytes[19] = '\x7F';

    const std::string cases[] = {
        "",
        "not a picture at all",
        whole.substr(0, 22),                // the placeable header alone
        whole.substr(0, 60),                // cut inside the records
        whole.substr(0, whole.size() - 20), // cut before the end record
        bizarreBytes,
    };
    for (const std::string& bytes : cases)
        EXPECT_TRUE(QtPictureLoader::RenderMetafile(QByteArray::fromStdString(bytes)).isNull())
            << bytes.size();
}

TEST(QtPictureLoaderMetafile, SizesComeFromTheFrameAndStayBounded) {
    const struct {
        std::int16_t Right, Bottom;
        std::uint16_t Inch;
        QSize Expected;
    } cases[] = {
        {1440, 720, 1440, {96, 48}},     // one inch by half an inch
        {32000, 16000, 1, {4096, 2048}}, // enormous: brought within bounds
        {600, 300, 0, {40, 20}},         // no resolution: read as twips
    };
    for (const auto& c : cases) {
        WmfWriter w;
        w.Placeable(0, 0, c.Right, c.Bottom, c.Inch);
        w.Select(w.NullPen());
        w.Select(w.SolidBrush(EllipseColour));
        w.Rectangle(0, 0, 100, 50);
        const QImage image = QtPictureLoader::RenderMetafile(Bytes(w));
        ASSERT_FALSE(image.isNull()) << c.Inch;
        EXPECT_EQ(image.size(), c.Expected);
    }
}

namespace {

// A 2 KB file whose frame claims 2896 x 4096 pixels, filled with shapes
// that each cover the whole frame, or with polygons crossing themselves
// at every row: drawn at that size they took from one to thirty seconds.
std::string HugeFrame(bool crossing) {
    WmfWriter w;
    w.Placeable(0, 0, 2896, 4096, 96);
    w.Select(w.NullPen());
    w.Select(w.SolidBrush(EllipseColour));
    std::vector<std::pair<std::int16_t, std::int16_t>> points;
    for (int i = 0; i < 200; ++i)
        points.emplace_back(static_cast<std::int16_t>(i * 7919 % 2896),
                            static_cast<std::int16_t>(i * 104729 % 4096));
    if (crossing) {
        w.Polygon(points);
        w.Polygon(points);
    }
    while (!crossing && w.Bytes().size() < 2000)
        w.Ellipse(0, 0, 2896, 4096);
    return w.Bytes();
}

// A polygon of 193 points round a circle, stroked with a mitred pen of this
// width, in a frame of 8268 x 11693 units at 1000 to the inch (794 x 1123
// pixels). A width of -83 is read as 65453: drawn at that size it took 14 s.
std::string WidePen(std::int16_t width) {
    WmfWriter w;
    w.Placeable(0, 0, 8268, 11693, 1000);
    w.Select(w.Pen(0x2000, width, PolygonColour));
    w.Select(w.SolidBrush(EllipseColour));
    std::vector<std::pair<std::int16_t, std::int16_t>> points;
    for (int i = 0; i < 193; ++i) {
        const double a = 2 * 3.14159265358979 * i / 193;
        points.emplace_back(static_cast<std::int16_t>(4000 + 3000 * std::cos(a)),
                            static_cast<std::int16_t>(6000 + 3000 * std::sin(a)));
    }
    w.Polygon(points);
    return w.Bytes();
}

void PutWord(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

} // namespace

TEST(QtPictureLoaderMetafile, HostileFilesAreRefusedOrBounded) {
    WmfWriter small;
    small.Placeable(0, 0, 2000, 1000, 1000);
    DrawScene(small, 0, 0);
    const std::string good = small.Bytes();
    ASSERT_TRUE(CheckMetafile(good).Sound);
    constexpr std::size_t Records = 22 + 18; // the placeable and the standard header

    std::string hugeLargest = good; // a largest record of 4 GB
    PutWord(hugeLargest, 22 + 12, 0xFFFF);
    PutWord(hugeLargest, 22 + 14, 0x7FFF);
    std::string pastTheEnd = good; // the first record claims 64 K words
    PutWord(pastTheEnd, Records + 2, 1);
    std::string beyondLargest = good; // a record longer than the header's largest
    PutWord(beyondLargest, 22 + 12, 3);
    std::string noEnd = good.substr(0, good.size() - 6);
    WmfWriter points; // a polygon of 5000 points in a record of 2
    points.Placeable(0, 0, 2000, 1000, 1000);
    points.Record(WmfWriter::PolygonRecord, {5000, 1, 2, 3, 4});
    WmfWriter bitmap; // a 30000 x 30000 bitmap in a record of a few words
    bitmap.Placeable(0, 0, 2000, 1000, 1000);
    bitmap.Record(0x0F43,
                  {0x20, 0xCC, 0, 100, 100, 0, 0, 100, 100, 0, 0, 40, 0, 30000, 0, 30000, 0, 1, 24, 0, 0});
    WmfWriter palette; // an 8 x 8 brush whose header counts 1.9 billion colours
    palette.Placeable(0, 0, 2000, 1000, 1000);
    std::vector<std::uint16_t> brush = {3, 0,  40, 0, 8, 0, 8, 0,      1,      1, 0,
                                        0, 32, 0,  0, 0, 0, 0, 0x6F43, 0x7275, 0, 0};
    brush.resize(brush.size() + 16, 0xAAAA); // the pixels, and no palette
    palette.Record(0x0142, brush);

    const struct {
        std::string Bytes;
        const char* Fault;
    } refused[] = {
        {hugeLargest, "largest record bigger than the file"},
        {pastTheEnd, "record runs past the end"},
        {beyondLargest, "record bigger than the largest the header claims"},
        {noEnd, "no end record"},
        {points.Bytes(), "points beyond the record"},
        {bitmap.Bytes(), "bitmap out of proportion"},
        {palette.Bytes(), "palette beyond the record"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(CheckMetafile(c.Bytes).Fault, c.Fault);
        EXPECT_TRUE(QtPictureLoader::RenderMetafile(QByteArray::fromStdString(c.Bytes)).isNull()) << c.Fault;
    }

    // A frame out of proportion to the drawing: drawn at most at the
    // pixel bound, and smaller still where its drawing would cost more.
    const QByteArray shapes = QByteArray::fromStdString(HugeFrame(false));
    const MetafileCheck check = CheckMetafile(std::string_view(shapes.constData(), shapes.size()));
    ASSERT_TRUE(check.Sound);
    const QImage natural = QtPictureLoader::RenderMetafile(shapes);
    ASSERT_FALSE(natural.isNull());
    EXPECT_LE(static_cast<double>(natural.width()) * natural.height(), 4096.0 * 2048.0);
    EXPECT_NEAR(natural.width() / static_cast<double>(natural.height()), 2896.0 / 4096.0, 0.01);
    EXPECT_LT(WorkScale(check, natural.width() / 2896.0, natural.height() / 4096.0), 1.0);
    EXPECT_TRUE(Same(At(natural, natural.width() / 2, natural.height() / 2), EllipseColour));

    // Polygons that cross themselves at every row are refused at that
    // size, and drawn where they are small.
    const QByteArray crossing = QByteArray::fromStdString(HugeFrame(true));
    EXPECT_TRUE(QtPictureLoader::RenderMetafile(crossing).isNull());
    EXPECT_FALSE(QtPictureLoader::RenderMetafile(crossing, QSize(150, 110), true).isNull());

    // A pen thousands of units wide stroked along many edges: refused at
    // that size, drawn where it is small; one of 20000 units (4 s at its
    // size) is drawn smaller and enlarged.
    for (const std::int16_t width : {std::int16_t{-83}, std::int16_t{20000}}) {
        const QByteArray wide = QByteArray::fromStdString(WidePen(width));
        const MetafileCheck pen = CheckMetafile(std::string_view(wide.constData(), wide.size()));
        ASSERT_TRUE(pen.Sound) << width;
        const double scale = WorkScale(pen, 794 / 8268.0, 1123 / 11693.0);
        const QImage image = QtPictureLoader::RenderMetafile(wide);
        if (width < 0) {
            EXPECT_LT(scale, 1.0 / 8);
            EXPECT_TRUE(image.isNull());
        } else {
            EXPECT_GT(scale, 1.0 / 8);
            EXPECT_LT(scale, 1.0 / 2);
            ASSERT_EQ(image.size(), QSize(794, 1123));
            EXPECT_TRUE(Same(At(image, 397, 560), EllipseColour) || Same(At(image, 397, 560), PolygonColour));
        }
        EXPECT_FALSE(QtPictureLoader::RenderMetafile(wide, QSize(150, 110), true).isNull()) << width;
    }
}

TEST(QtPictureLoaderMetafile, EveryRealFileIsSoundAndDrawnWhole) {
    for (const std::string& name : velmora::testing::RealMetafiles()) {
        QFile file(QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        const MetafileCheck check = CheckMetafile(std::string_view(bytes.constData(), bytes.size()));
        EXPECT_TRUE(check.Sound) << name << ": " << check.Fault;
        // At twice its own size a real picture is within its drawing work.
        const QImage image = QtPictureLoader::RenderMetafile(bytes);
        ASSERT_FALSE(image.isNull()) << name;
        if (check.Width > 0 && check.Height > 0) {
            EXPECT_EQ(WorkScale(check, 2 * image.width() / check.Width, 2 * image.height() / check.Height),
                      1.0)
                << name;
        }
    }
}

namespace {

struct SampleCount {
    int Opaque = 0, Red = 0, Black = 0;
};

SampleCount Count(const QImage& image) {
    SampleCount n;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ++n.Opaque;
            n.Red += c.red() > 150 && c.green() < 90 && c.blue() < 110;
            n.Black += c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

QImage LoadSample(const char* name) {
    QFile file(QString(VELMORA_SOURCE_DIR "/../shared/wmf-samples/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return QtPictureLoader::RenderMetafile(file.readAll());
}

} // namespace

TEST(QtPictureLoaderMetafile, RealWorldSamplesLookRight) {
    if (!QFile::exists(VELMORA_SOURCE_DIR "/../shared/wmf-samples/ant.wmf"))
        GTEST_SKIP() << "sample metafiles not present";
    for (const char* name : {"ant.wmf", "2doorvan.wmf", "fulltest.wmf", "text.wmf", "fjftest.wmf"}) {
        const QImage image = LoadSample(name);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(Count(image).Opaque, image.width() * image.height() / 50) << name;
    }
    const SampleCount ant = Count(LoadSample("ant.wmf"));
    EXPECT_GT(ant.Red, ant.Opaque / 2) << "the ant is red";
    const SampleCount van = Count(LoadSample("2doorvan.wmf"));
    EXPECT_GT(van.Red, van.Opaque / 3) << "the van is red";
    EXPECT_GT(van.Black, van.Opaque / 10) << "with black wheels";
}

namespace {

// A picture file in a fresh directory, found by the real lookup.
struct LoaderFixture : ::testing::Test {
    velmora::testing::TempDir dir;
    DirectoryFileLookup files;
    QtPictureLoader loader{files};

    static std::string Scene(WmfWriter::Rgb ellipse) {
        WmfWriter w;
        w.Placeable(0, 0, 2000, 1500, 1000);
        w.Select(w.NullPen());
        w.Select(w.SolidBrush(ellipse));
        w.Ellipse(200, 200, 800, 800);
        return w.Bytes();
    }
};

// A 2 x 1 GIF: a red pixel and a blue one.
const char TinyGif[] = "GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                       ",\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00;";

} // namespace

TEST_F(LoaderFixture, LoadsMetafilesGifsAndOtherFormatsByLookup) {
    dir.Write("00.wmf", Scene(EllipseColour));
    dir.Write("03/Pippo.gif", std::string(TinyGif, sizeof TinyGif - 1));
    QImage png(3, 2, QImage::Format_RGB32);
    png.fill(QColor(0, 128, 0));
    ASSERT_TRUE(png.save(QString::fromStdString((dir.Path() / "verde.png").string())));

    const QImage wmf = loader.Load("00.WMF");
    ASSERT_EQ(wmf.size(), QSize(192, 144));
    EXPECT_TRUE(Same(wmf.pixelColor(48, 48), EllipseColour));

    const QImage gif = loader.Load("03\\pippo.gif");
    ASSERT_EQ(gif.size(), QSize(2, 1));
    EXPECT_EQ(gif.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(gif.pixelColor(1, 0), QColor(0, 0, 255));

    EXPECT_EQ(loader.Load("verde.png").pixelColor(2, 1), QColor(0, 128, 0));

    const QImage thumb = loader.LoadScaled("00.wmf", QSize(96, 72));
    ASSERT_EQ(thumb.size(), QSize(96, 72));
    EXPECT_TRUE(Same(thumb.pixelColor(24, 24), EllipseColour));
    EXPECT_EQ(loader.LoadScaled("03\\Pippo.gif", QSize(4, 2)).size(), QSize(4, 2));
    EXPECT_EQ(loader.LoadFitted("03\\Pippo.gif", QSize(10, 10)).size(), QSize(10, 5));
    EXPECT_EQ(loader.LoadFitted("03\\Pippo.gif", QSize(1, 10)).size(), QSize(1, 1)); // within its box
    EXPECT_EQ(loader.LoadFitted("00.wmf", QSize(48, 100)).size(), QSize(48, 36));
    EXPECT_TRUE(loader.LoadFitted("00.wmf", QSize(0, 10)).isNull());
}

TEST_F(LoaderFixture, MissingOrUnreadableFilesGiveANullPicture) {
    dir.Write("rotto.gif", "GIF89a but nothing else");
    dir.Write("rotto.wmf", "\xD7\xCD\xC6\x9A garbage");
    EXPECT_TRUE(loader.Load("manca.wmf").isNull());
    EXPECT_TRUE(loader.Load("rotto.gif").isNull());
    EXPECT_TRUE(loader.Load("rotto.wmf").isNull());
    EXPECT_TRUE(loader.LoadScaled("manca.wmf", QSize(10, 10)).isNull());
    EXPECT_EQ(loader.CachedCount(), 0u);
}

TEST_F(LoaderFixture, RendersOnceAndRendersAgainWhenTheFileChanges) {
    dir.Write("01.wmf", Scene(EllipseColour));
    const QImage first = loader.Load("01.wmf");
    const QImage second = loader.Load("01.wmf");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "the second load must reuse the first rendering";
    EXPECT_EQ(loader.CachedCount(), 1u);

    dir.Write("01.wmf", Scene(PolygonColour) + std::string(2, '\0'));
    const QImage changed = loader.Load("01.wmf");
    EXPECT_TRUE(Same(changed.pixelColor(48, 48), PolygonColour));
    EXPECT_EQ(loader.CachedCount(), 1u);
}

TEST_F(LoaderFixture, TheCacheStaysSmall) {
    for (std::size_t i = 0; i < QtPictureLoader::CacheLimit + 5; ++i) {
        const std::string name = "p" + std::to_string(i) + ".wmf";
        dir.Write(name, Scene(EllipseColour));
        ASSERT_FALSE(loader.Load(name).isNull());
    }
    EXPECT_EQ(loader.CachedCount(), QtPictureLoader::CacheLimit);
    // The most recent pictures are still there.
    const QImage again = loader.Load("p" + std::to_string(QtPictureLoader::CacheLimit + 4) + ".wmf");
    EXPECT_EQ(loader.CachedCount(), QtPictureLoader::CacheLimit);
    EXPECT_FALSE(again.isNull());
}

TEST_F(LoaderFixture, PreloadDecodesInTheBackgroundForTheLaterLoads) {
    const WmfWriter::Rgb colours[] = {{200, 40, 40}, {30, 60, 200}, {20, 160, 40}, {220, 200, 30}};
    std::vector<std::string> names;
    std::vector<PictureLoader::Request> wanted;
    for (int i = 0; i < 4; ++i) {
        names.push_back("0" + std::to_string(i) + ".wmf");
        dir.Write(names.back(), Scene(colours[i]));
        wanted.push_back({names.back(), QSize()});
    }
    wanted.push_back({"00.wmf", QSize(96, 96)});
    wanted.push_back({"00.WMF", QSize()}); // asked twice: once is enough
    wanted.push_back({"missing.wmf", QSize()});
    loader.Preload(wanted);
    EXPECT_EQ(loader.PendingCount(), 5u);
    EXPECT_EQ(loader.CachedCount(), 0u);
    // Changed after the preload: decoded again.
    dir.Write("03.wmf", Scene(PolygonColour) + std::string(2, '\0'));

    for (int i = 0; i < 4; ++i) {
        const QImage image = loader.Load(names[i]);
        ASSERT_EQ(image.size(), QSize(192, 144)) << names[i];
        EXPECT_TRUE(Same(image.pixelColor(48, 48), i == 3 ? PolygonColour : colours[i])) << names[i];
    }
    // The fitted one, drawn beside its file's natural size, waits to be
    // taken; then it is not drawn again.
    EXPECT_EQ(loader.PendingCount(), 1u);
    EXPECT_EQ(loader.CachedCount(), 4u);
    const QImage fitted = loader.LoadFitted("00.wmf", QSize(96, 96));
    ASSERT_EQ(fitted.size(), QSize(96, 72));
    EXPECT_TRUE(Same(fitted.pixelColor(24, 24), colours[0]));
    EXPECT_EQ(loader.PendingCount(), 0u);
    EXPECT_EQ(loader.CachedCount(), 5u);
    EXPECT_EQ(loader.LoadFitted("00.wmf", QSize(96, 96)).cacheKey(), fitted.cacheKey());
    EXPECT_EQ(loader.CachedCount(), 5u);
    EXPECT_TRUE(loader.Load("missing.wmf").isNull());

    // A loader that goes while its threads still decode waits for them.
    QtPictureLoader leaving(files);
    leaving.Preload(wanted);
}

// A preload of pictures a preload is still decoding neither waits for them
// nor reads their files again: they stay with their threads until loaded.
TEST_F(LoaderFixture, PreloadAgainLeavesThePicturesToTheirThreads) {
    std::vector<PictureLoader::Request> wanted;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "0" + std::to_string(i) + ".wmf";
        dir.Write(name, Scene(EllipseColour));
        wanted.push_back({name, QSize()});
        wanted.push_back({name, QSize(96, 96)});
    }
    loader.Preload(wanted);
    loader.Preload(wanted);
    EXPECT_EQ(loader.PendingCount(), 6u);
    EXPECT_EQ(loader.CachedCount(), 0u);
    for (const PictureLoader::Request& r : wanted)
        EXPECT_FALSE(r.Fit.isValid() ? loader.LoadFitted(r.Name, r.Fit).isNull()
                                     : loader.Load(r.Name).isNull());
    EXPECT_EQ(loader.PendingCount(), 0u);
    EXPECT_EQ(loader.CachedCount(), 6u);
}
