// The content generators' writers, and the shipped content as the game
// reads it.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/QtPictureLoader.h"
#include "core/GameGlobals.h"
#include "core/WordList.h"
#include "tools/AssetFiles.h"
#include "tools/GenrePictures.h"
#include "tools/GifWriter.h"
#include "tools/HelpCards.h"
#include "tools/QtCanvas.h"
#include "tools/WavWriter.h"
#include "tools/WmfWriter.h"

namespace velmora::tools {
namespace {

const std::filesystem::path Data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";

std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned U16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
unsigned long U32(const std::string& b, std::size_t at) {
    return U16(b, at) | (static_cast<unsigned long>(U16(b, at + 2)) << 16);
}

QImage Decode(const std::string& bytes) {
    QByteArray array(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&array);
    QImageReader reader(&buffer);
    return reader.read();
}

TEST(ContentWriters, MetafileHasAPlaceableHeaderAndAWellFormedRecordChain) {
    Drawing d;
    d.Width = 300;
    d.Height = 200;
    Shape box;
    box.Kind = ShapeKind::Rectangle;
    box.Right = 300, box.Bottom = 200, box.Fill = Rgb{255, 0, 0};
    Shape tri;
    tri.Points = {{10, 10}, {100, 10}, {50, 90}};
    tri.PenWidth = 3;
    d.Shapes = {box, tri};
    const std::string wmf = EncodeMetafile(d, 1440);

    ASSERT_GE(wmf.size(), 40u);
    EXPECT_EQ(U32(wmf, 0), PlaceableKey);
    EXPECT_EQ(U16(wmf, 10), 300u); // right
    EXPECT_EQ(U16(wmf, 12), 200u); // bottom
    EXPECT_EQ(U16(wmf, 14), 1440u);
    unsigned checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= U16(wmf, i);
    EXPECT_EQ(U16(wmf, 20), checksum);

    const std::string meta = wmf.substr(22);
    EXPECT_EQ(U16(meta, 2), 9u);              // header words
    EXPECT_EQ(U32(meta, 6) * 2, meta.size()); // whole size in words
    // Walk the records: each size covers itself, the largest is announced,
    // the chain ends exactly at the end-of-file record.
    unsigned long largest = 0;
    std::size_t at = 18;
    unsigned function = 0xFFFF;
    while (at < meta.size()) {
        const unsigned long words = U32(meta, at);
        ASSERT_GE(words, 3u);
        function = U16(meta, at + 4);
        largest = std::max(largest, words);
        at += words * 2;
    }
    EXPECT_EQ(at, meta.size());
    EXPECT_EQ(function, 0u);
    EXPECT_EQ(U32(meta, 12), largest);
}

TEST(ContentWriters, GifKeepsPaletteColoursAndTransparency) {
    IndexedImage img;
    img.Width = 3, img.Height = 2;
    img.Palette = {{255, 0, 0}, {0, 128, 255}, {0, 0, 0}};
    img.Transparent = 2;
    img.Pixels = {0, 1, 2, 2, 1, 0};
    const QImage back = Decode(EncodeGif(img)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(back.pixel(1, 0), qRgba(0, 128, 255, 255));
    EXPECT_EQ(qAlpha(back.pixel(2, 0)), 0);
    EXPECT_EQ(qAlpha(back.pixel(0, 1)), 0);
    EXPECT_EQ(back.pixel(2, 1), qRgba(255, 0, 0, 255));
}

TEST(ContentWriters, QuantiseKeepsFrequentColoursAndMapsTheRestToTheNearest) {
    // Four red, three blue, one almost-red, one transparent.
    const std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, nearRed = 0xFFF01010, clear = 0x00123456;
    const std::vector<std::uint32_t> px = {red, red, red, red, blue, blue, blue, nearRed, clear};
    const IndexedImage two = Quantise(9, 1, px, 3, true);
    ASSERT_EQ(two.Palette.size(), 3u); // red, blue, transparent
    EXPECT_EQ(two.Palette[0], (Rgb{255, 0, 0}));
    EXPECT_EQ(two.Palette[1], (Rgb{0, 0, 255}));
    EXPECT_EQ(two.Pixels[7], 0); // near-red became red
    EXPECT_EQ(two.Pixels[8], two.Transparent);
    const IndexedImage exact = Quantise(9, 1, px, 16, false);
    EXPECT_EQ(exact.Palette.size(), 4u); // every colour kept, alpha ignored
    EXPECT_EQ(exact.Transparent, -1);
}

TEST(ContentWriters, WaveIsSixteenBitMonoPcm) {
    const std::string wav = EncodeWave({0.0, 1.0, -1.0, 2.0});
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U16(wav, 20), 1u);     // PCM
    EXPECT_EQ(U16(wav, 22), 1u);     // mono
    EXPECT_EQ(U32(wav, 24), 22050u); // rate
    EXPECT_EQ(U16(wav, 34), 16u);    // bits
    EXPECT_EQ(U32(wav, 40), 8u);     // data bytes
    EXPECT_EQ(static_cast<std::int16_t>(U16(wav, 46)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(U16(wav, 48)), -32767);
    EXPECT_EQ(static_cast<std::int16_t>(U16(wav, 50)), 32767); // clipped
}

// The shipped genre pictures, drawn by the game's own metafile loader, look
// like the drawing they were written from; the area under the letter pool
// and the name rows stays light and calm; the far edges end in the windows'
// grey with no step larger than a fade's.
TEST(ShippedContent, GenrePicturesDrawThroughTheGameLoaderAsDesigned) {
    constexpr int W = GenreWidthPixels, H = GenreHeightPixels;
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE("genre " + std::to_string(g));
        const std::string bytes = ReadBytes(Data / GenreFileName(g, ".wmf"));
        const QImage loaded =
            QtPictureLoader::RenderMetafile(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(loaded.size(), QSize(W, H));

        QImage reference(W, H, QImage::Format_RGB32);
        reference.fill(Qt::white);
        QPainter p(&reference);
        p.scale(double(W) / GenreFrameWidth, double(H) / GenreFrameHeight);
        PaintShapes(p, GenrePicture(g).Shapes);
        p.end();

        double difference = 0;
        int darkInCalmArea = 0;
        for (int y = 0; y < H; ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(loaded.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
            for (int x = 0; x < W; ++x) {
                difference += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                              std::abs(qBlue(a[x]) - qBlue(b[x]));
                if (x < GenreCalmWidth && y < GenreCalmHeight && qGray(a[x]) < 200)
                    ++darkInCalmArea;
            }
        }
        EXPECT_LT(difference / (double(W) * H * 3), 3.0);
        EXPECT_EQ(darkInCalmArea, 0);
        const Rgb light = ColoursOfGenre(g).Light;
        EXPECT_EQ(loaded.pixel(5, 5), qRgb(light.R, light.G, light.B));

        // Across the fade, along the middle row and the middle column: every
        // step between neighbours is small, and the last pixel is nearly
        // the grey.
        auto channelStep = [](QRgb a, QRgb b) {
            return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))});
        };
        const QRgb grey = qRgb(WindowGrey.R, WindowGrey.G, WindowGrey.B);
        for (int x = W - GenreFadeRight - 20; x + 1 < W; ++x)
            EXPECT_LE(channelStep(loaded.pixel(x, H / 3), loaded.pixel(x + 1, H / 3)), 12) << x;
        for (int y = H - GenreFadeBottom - 16; y + 1 < H; ++y)
            EXPECT_LE(channelStep(loaded.pixel(W / 3, y), loaded.pixel(W / 3, y + 1)), 12) << y;
        EXPECT_LE(channelStep(loaded.pixel(W - 1, H / 3), grey), 12);
        EXPECT_LE(channelStep(loaded.pixel(W / 3, H - 1), grey), 12);
        EXPECT_LE(channelStep(loaded.pixel(W - 1, H - 1), grey), 12);
    }
}

TEST(ShippedContent, DesignTimePicturesHaveTheirSizes) {
    struct Picture {
        const char* name;
        int width, height;
    };
    const Picture pictures[] = {
        {"mano.gif", 32, 32},     {"logo.gif", 120, 40},   {"banner.gif", 300, 50},
        {"aiuto.gif", 34, 35},    {"tessera.gif", 32, 32}, {"about1.gif", 100, 128},
        {"about2.gif", 60, 47},   {"about3.gif", 120, 29}, {"ok.gif", 32, 32},
        {"chiudi.gif", 128, 128}, {"velmora.png", 64, 64}, {"NESSUN_AIUTO.gif", 120, 150}};
    for (const Picture& pic : pictures) {
        const QImage img = Decode(ReadBytes(Data / pic.name));
        EXPECT_EQ(img.size(), QSize(pic.width, pic.height)) << pic.name;
        // Every GIF has its double-size variant for dense screens.
        const std::filesystem::path name(pic.name);
        if (name.extension() == ".gif") {
            const std::string twice = name.stem().string() + "@2x.gif";
            EXPECT_EQ(Decode(ReadBytes(Data / twice)).size(), QSize(2 * pic.width, 2 * pic.height)) << twice;
        }
    }
    // The hand's hot spot (12, 6) is the top of the finger tip.
    const QImage hand = Decode(ReadBytes(Data / "mano.gif")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(hand.pixel(12, 6)), 255);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(qAlpha(hand.pixel(x, y)), 0) << x << "," << y;
    EXPECT_EQ(qAlpha(hand.pixel(0, 0)), 0);
    // At twice the size the hot spot's pixel is (24, 12).
    const QImage hand2 = Decode(ReadBytes(Data / "mano@2x.gif")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(hand2.pixel(24, 12)), 255);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(qAlpha(hand2.pixel(x, 11)), 0) << x;
}

// Every name line of the word list has its help card in its genre's
// directory, at its size and at twice it. Each shipped card is exactly what
// the generator's model of it draws (at twice the size checked for the
// first card of each genre, painting being slow), and that model holds no
// text: a card that named its character would give the answer away.
// Characters of a genre have faces of their own.
TEST(ShippedContent, EveryNameLineHasItsWordlessHelpCard) {
    GameGlobals g;
    FillGenreTables(g);
    int genre = -1, cards = 0;
    std::set<std::string> faces[GenreCount];
    int lines[GenreCount] = {};
    for (const std::string& line : SplitLines(ReadBytes(Data / WordListFileName))) {
        if (IsSectionHeader(line)) {
            genre = -1;
            for (int k = 0; k < GenreCount; ++k)
                if (line.substr(2) == g.GenreNames[k])
                    genre = k;
            continue;
        }
        const std::optional<NameLine> fields = SplitNameLine(line);
        ASSERT_TRUE(fields && genre >= 0) << line;
        SCOPED_TRACE(fields->Picture);
        const std::filesystem::path file = Data / GenreFileName(genre, "") / fields->Picture;
        const std::string shipped = ReadBytes(file);
        const std::string shipped2 =
            ReadBytes(file.parent_path() / (file.stem().string() + "@2x" + file.extension().string()));
        ASSERT_EQ(Decode(shipped).size(), QSize(CardWidth, CardHeight));
        ASSERT_EQ(Decode(shipped2).size(), QSize(2 * CardWidth, 2 * CardHeight));

        const HelpCard model = CharacterCard(genre, fields->Name);
        EXPECT_TRUE(model.Texts.empty());
        EXPECT_EQ(GifBytes(PaintHelpCard(model, 1, QString()), false, CardColours), shipped);
        if (lines[genre] == 0) {
            EXPECT_EQ(GifBytes(PaintHelpCard(model, 2, QString()), false, CardColours), shipped2);
        }
        faces[genre].insert(shipped);
        ++lines[genre];
        ++cards;
    }
    EXPECT_GE(cards, 180);
    for (int k = 0; k < GenreCount; ++k)
        EXPECT_GE(faces[k].size() * 100, lines[k] * 95u) << "genre " << k << ": too many cards alike";

    const HelpCard none = NoPictureCard();
    EXPECT_TRUE(none.Texts.empty());
    EXPECT_EQ(GifBytes(PaintHelpCard(none, 1, QString()), false, CardColours),
              ReadBytes(Data / "NESSUN_AIUTO.gif"));
}

TEST(ShippedContent, WordListIsWindows1252WithCrLfAndSixFullSections) {
    const std::string bytes = ReadBytes(Data / WordListFileName);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR alone at byte " << i;
        }
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF alone at byte " << i;
        }
    }
    EXPECT_NE(bytes.find("\xE8"), std::string::npos); // "è" as one byte
    EXPECT_EQ(bytes.find("\xC3\xA8"), std::string::npos);

    GameGlobals g;
    FillGenreTables(g);
    for (int k = 0; k < GenreCount; ++k) {
        CandidateTable table;
        g.GenreIndex = static_cast<std::int16_t>(k);
        ReadGenreNamesFrom(bytes, g, table);
        EXPECT_GE(table.CandidateCount, 30) << g.GenreNames[k];
    }
}

TEST(ShippedContent, SoundsAreShortMonoWaves) {
    struct Sound {
        const char* name;
        double shortest, longest; // seconds
    };
    const Sound sounds[] = {{"00.wav", 0.8, 1.3},     {"01.wav", 0.8, 1.3},      {"02.wav", 0.8, 1.3},
                            {"03.wav", 0.8, 1.3},     {"04.wav", 0.8, 1.3},      {"05.wav", 0.8, 1.3},
                            {"LASER.wav", 0.1, 0.3},  {"SOUND2.wav", 0.05, 0.4}, {"Dindin.wav", 0.2, 1.0},
                            {"DINDIN.wav", 0.2, 1.0}, {"Rochan3.wav", 1.2, 1.8}};
    for (const Sound& s : sounds) {
        const std::string wav = ReadBytes(Data / s.name);
        ASSERT_GE(wav.size(), 44u) << s.name;
        EXPECT_EQ(U16(wav, 22), 1u) << s.name;
        EXPECT_EQ(U32(wav, 24), 22050u) << s.name;
        EXPECT_EQ(U16(wav, 34), 16u) << s.name;
        const double seconds = U32(wav, 40) / 2.0 / 22050;
        EXPECT_GE(seconds, s.shortest) << s.name;
        EXPECT_LE(seconds, s.longest) << s.name;
    }
    EXPECT_NE(ReadBytes(Data / "Dindin.wav"), ReadBytes(Data / "DINDIN.wav"));
}

// The game has no time limit, only a bonus for speed: neither document may
// tell a child that time runs out.
TEST(ShippedContent, DocumentsPromiseNoTimeLimit) {
    const char* const phrases[] = {"finisca il tempo",  "finisce il tempo",      "finito il tempo",
                                   "tempo finito",      "tempo \xC3\xA8 finito", "scade il tempo",
                                   "scadere del tempo", "tempo scaduto",         "tempo \xC3\xA8 scaduto",
                                   "limite di tempo",   "tempo limite",          "tempo massimo",
                                   "entro il tempo",    "tempo a disposizione"};
    for (const char* document : {"mwb.htm", "velmora.htm"}) {
        std::string text = ReadBytes(Data / document);
        ASSERT_FALSE(text.empty()) << document;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        for (const char* phrase : phrases)
            EXPECT_EQ(text.find(phrase), std::string::npos) << document << " says \"" << phrase << "\"";
    }
}

} // namespace
} // namespace velmora::tools
