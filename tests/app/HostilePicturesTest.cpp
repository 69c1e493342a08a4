// Picture files made to stall or swamp the loader: metafiles whose records
// grow the player's work with the square of their count, files of any size,
// and GIFs cut short. Each is refused, or drawn within bounds, and a real
// picture is never touched by the bounds.

#include <QFile>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "app/GifCheck.h"
#include "app/QtPictureLoader.h"
#include "app/WmfCheck.h"
#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/MetafileFormat.h"
#include "support/CoreDoubles.h"
#include "support/RealMetafiles.h"
#include "support/SparseFiles.h"
#include "support/WmfWriter.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

using metafile::ExcludeClipRect;
using metafile::IntersectClipRect;
using metafile::RestoreDC;
using metafile::SaveDC;
const WmfWriter::Rgb Red{220, 0, 0}, Blue{0, 0, 220};

std::string ReadWhole(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// A picture 2000 x 1500 units (192 x 144 pixels) painted red whole, then the
// records of middle, then painted blue whole: a file played to its end is
// blue, one cut in the middle red.
std::string RedMiddleBlue(const std::function<void(WmfWriter&)>& middle) {
    WmfWriter w;
    w.Placeable(0, 0, 2000, 1500, 1000);
    w.Select(w.NullPen());
    w.Select(w.SolidBrush(Red));
    w.Rectangle(-10, -10, 2010, 1510);
    middle(w);
    w.Select(w.SolidBrush(Blue));
    w.Rectangle(-10, -10, 2010, 1510);
    return w.Bytes();
}

bool Is(const QColor& c, WmfWriter::Rgb rgb) {
    return c.red() == rgb.R && c.green() == rgb.G && c.blue() == rgb.B;
}

} // namespace

TEST(MetafileGrowth, AFileBeyondABoundIsPlayedUpToItAndABalancedOneWhole) {
    const auto repeat = [](int n, const std::function<void(WmfWriter&)>& record) {
        return [n, record](WmfWriter& w) {
            for (int i = 0; i < n; ++i)
                record(w);
        };
    };
    const auto clip = [](std::uint16_t function) {
        return [function](WmfWriter& w) { w.Record(function, {1600, 2100, 0, 0}); };
    };
    const struct {
        const char* What;
        std::function<void(WmfWriter&)> Middle;
        const char* Cut; // empty: played whole
    } cases[] = {
        // Each of these kept the start window away for seconds to minutes.
        {"100,000 saved states (600 KB)", repeat(100000, [](WmfWriter& w) { w.Record(SaveDC, {}); }),
         "saved states nested beyond the bound"},
        {"300,000 saved states (1.8 MB)", repeat(300000, [](WmfWriter& w) { w.Record(SaveDC, {}); }),
         "saved states nested beyond the bound"},
        // With the picture's own three, the 65,535 objects the header can count.
        {"65,535 objects alive",
         repeat(65532,
                [](WmfWriter& w) {
                    w.SolidBrush({1, 2, 3});
                }),
         "objects alive beyond the bound"},
        {"65,535 clipping rectangles", repeat(65535, clip(ExcludeClipRect)),
         "clipping records beyond the bound"},
        {"40,000 clip intersections", repeat(40000, clip(IntersectClipRect)),
         "clipping records beyond the bound"},
        // 65,536 small squares took 1.4 s to draw at each size, 16,384 texts
        // longer; a text counts as several shapes.
        {"65,536 shapes", repeat(65536, [](WmfWriter& w) { w.Rectangle(10, 10, 20, 20); }),
         "drawing records beyond the bound"},
        {"16,384 texts", repeat(16384, [](WmfWriter& w) { w.Text(10, 10, "AB"); }),
         "drawing records beyond the bound"},
        {"texts at the bound, less the two fills",
         repeat(static_cast<int>(MaxDrawingRecords / TextDrawingUnits) - 1,
                [](WmfWriter& w) { w.Text(10, 10, "AB"); }),
         ""},
        // A RestoreDC of any depth counts as one state given back.
        {"saved states given back by a deep restore",
         repeat(1000,
                [](WmfWriter& w) {
                    w.Record(SaveDC, {});
                    w.Record(SaveDC, {});
                    w.Record(RestoreDC, {static_cast<std::uint16_t>(-2)});
                }),
         "saved states nested beyond the bound"},
        // Far more records than any bound, but the counts stay low: played
        // whole. (Few enough that a sanitizer build draws them well within
        // the drawing's second of work.)
        {"20,000 saved states each given back",
         repeat(20000,
                [](WmfWriter& w) {
                    w.Record(SaveDC, {});
                    w.Record(RestoreDC, {0xFFFF});
                }),
         ""},
        {"20,000 objects each deleted",
         repeat(20000,
                [](WmfWriter& w) {
                    const int slot = w.SolidBrush({1, 2, 3});
                    w.Delete(slot);
                }),
         ""},
        // With the picture's own three brushes and pens, the bound itself.
        {"objects at the bound",
         repeat(static_cast<int>(MaxLiveObjects) - 3, [](WmfWriter& w) { w.NullPen(); }), ""},
        {"saved states at the bound",
         repeat(static_cast<int>(MaxSaveDepth), [](WmfWriter& w) { w.Record(SaveDC, {}); }), ""},
        {"shapes at the bound, with the two fills",
         repeat(static_cast<int>(MaxDrawingRecords) - 2, [](WmfWriter& w) { w.Rectangle(10, 10, 20, 20); }),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string bytes = RedMiddleBlue(c.Middle);
        const MetafileCheck check = CheckMetafile(bytes);
        ASSERT_TRUE(check.Sound) << check.Fault;
        EXPECT_EQ(check.Cut, c.Cut);
        EXPECT_LE(check.SaveDepth, MaxSaveDepth);
        EXPECT_LE(check.LiveObjects, MaxLiveObjects);
        EXPECT_LE(check.ClipRecords, MaxClipRecords);
        EXPECT_LE(check.DrawingRecords, MaxDrawingRecords);
        const QImage image = QtPictureLoader::RenderMetafile(QByteArray::fromStdString(bytes));
        ASSERT_FALSE(image.isNull());
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        if (*c.Cut != '\0') {
            // Played up to the first record beyond the bound, which starts
            // there, and ended.
            EXPECT_LT(check.End, bytes.size() - 6);
            EXPECT_TRUE(Is(centre, Red)) << centre.name().toStdString();
        } else {
            EXPECT_EQ(check.End, bytes.size() - 6); // the end record
            EXPECT_TRUE(Is(centre, Blue)) << centre.name().toStdString();
        }
    }
}

TEST(MetafileGrowth, TheRealPicturesStayFarWithinTheBounds) {
    for (const std::string& name : velmora::testing::RealMetafiles()) {
        const std::string bytes = ReadWhole(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_LE(bytes.size(), MaxPictureBytes / 256) << name;
        const MetafileCheck check = CheckMetafile(bytes);
        ASSERT_TRUE(check.Sound) << name << ": " << check.Fault;
        EXPECT_EQ(check.Cut, "") << name;
        // A tenth of each bound at most: the bounds are far from any picture.
        EXPECT_LE(check.SaveDepth * 10, MaxSaveDepth) << name;
        EXPECT_LE(check.LiveObjects * 10, MaxLiveObjects) << name;
        EXPECT_LE(check.ClipRecords * 10, MaxClipRecords) << name;
        EXPECT_LE(check.DrawingRecords * 10, MaxDrawingRecords) << name;
    }
}

namespace {

struct PictureFiles : ::testing::Test {
    TempDir dir;
    DirectoryFileLookup files;
    QtPictureLoader loader{files};
    long peakBefore = PeakKiB();
};

constexpr std::uintmax_t GiB = 1024ull * 1024 * 1024;

} // namespace

TEST_F(PictureFiles, AFileBeyondThePicturesBoundIsRefusedUnread) {
    const std::string gif = ReadWhole(VELMORA_SOURCE_DIR "/data/banner.gif");
    const std::string wmf = ReadWhole(VELMORA_SOURCE_DIR "/data/00.wmf");
    ASSERT_FALSE(gif.empty());
    ASSERT_FALSE(wmf.empty());
    const struct {
        const char* Name;
        std::string Head;
        std::uintmax_t Size; // the whole file's, the rest NUL bytes
        bool Shown;
    } cases[] = {
        {"banner.gif", gif, GiB, false},
        {"banner.gif", gif, 2 * GiB, false},
        {"00.wmf", wmf, GiB, false},
        {"03\\goku.gif", gif, GiB, false},
        {"velmora.png", "\x89PNG\r\n\x1a\n", GiB, false},
        // At the bound a picture is read (what follows a GIF's trailer or a
        // metafile's end record is never looked at); a byte more, not.
        {"banner.gif", gif, MaxPictureBytes, true},
        {"00.wmf", wmf, MaxPictureBytes, true},
        {"banner.gif", gif, MaxPictureBytes + 1, false},
        {"00.wmf", wmf, MaxPictureBytes + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " of " + std::to_string(c.Size) + " bytes");
        std::string path = c.Name;
        std::replace(path.begin(), path.end(), '\\', '/');
        fs::create_directories((dir.Path() / path).parent_path());
        SparseFile(dir.Path() / path, c.Head, c.Size);
        EXPECT_EQ(loader.Load(c.Name).isNull(), !c.Shown);
        EXPECT_EQ(loader.LoadFitted(c.Name, QSize(150, 110)).isNull(), !c.Shown);
        EXPECT_EQ(loader.LoadVisible(c.Name, QSize(600, 400)).isNull(), !c.Shown);
        loader.Preload({{c.Name}, {c.Name, QSize(100, 100)}});
        EXPECT_EQ(loader.Load(c.Name).isNull(), !c.Shown);
        fs::remove(dir.Path() / path);
    }
    // Reading any of those whole takes a GiB or more; the rest takes some
    // MiB (some more under the address sanitizer, which holds freed memory).
    EXPECT_LT(PeakKiB() - peakBefore, 512 * 1024) << "KiB more at peak";
}

namespace {

// data/banner.gif's bytes: a GIF of one image of a few thousand bytes.
std::string Banner() {
    return ReadWhole(VELMORA_SOURCE_DIR "/data/banner.gif");
}

} // namespace

TEST_F(PictureFiles, AGifCutShortIsUnreadable) {
    const std::string whole = Banner();
    ASSERT_GT(whole.size(), 1000u);
    ASSERT_EQ(whole.back(), ';');
    // The header and the global colour table, which the first image follows.
    const unsigned char packed = static_cast<unsigned char>(whole[10]);
    const std::size_t head = 13 + ((packed & 0x80) != 0 ? 3u << ((packed & 7) + 1) : 0);
    // The logical screen's width and height, the words at 6 and 8.
    const auto screen = [&whole](std::uint16_t width, std::uint16_t height) {
        std::string b = whole;
        std::string size;
        metafile::PutWord(size, width);
        metafile::PutWord(size, height);
        return b.replace(6, 4, size);
    };
    const struct {
        const char* What;
        std::string Bytes;
        bool Whole;
    } cases[] = {
        {"on a screen of 4096 x 4096", screen(4096, 4096), true},
        {"on a screen of 4097 x 4096", screen(4097, 4096), false},
        {"on a screen of 65535 x 65535", screen(65535, 65535), false},
        {"whole", whole, true},
        {"without its trailer, the image whole", whole.substr(0, whole.size() - 1), true},
        {"with bytes after its trailer", whole + std::string(100, 'x'), true},
        {"cut at nine tenths", whole.substr(0, whole.size() * 9 / 10), false},
        {"cut at half", whole.substr(0, whole.size() / 2), false},
        {"cut at half, a trailer after", whole.substr(0, whole.size() / 2) + ";", false},
        {"cut after its colour table", whole.substr(0, head), false},
        {"ending after its colour table", whole.substr(0, head) + ";", false},
        {"the header alone", whole.substr(0, 13), false},
        {"no GIF", "GIF89a not really a picture", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_TRUE(IsGif(c.Bytes));
        EXPECT_EQ(GifIsWhole(c.Bytes), c.Whole);
        dir.Write("aiuto.gif", c.Bytes);
        EXPECT_EQ(loader.Load("aiuto.gif").isNull(), !c.Whole);
        EXPECT_EQ(loader.LoadFitted("aiuto.gif", QSize(50, 50)).isNull(), !c.Whole);
    }
    EXPECT_FALSE(IsGif("GIF90a"));
    EXPECT_FALSE(GifIsWhole(""));
}
