// The help button's picture read by the game's own loader: a GIF cut short,
// or a file far larger than any picture, shows the card that says there is
// no help, as a missing picture does.

#include <QFile>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/QtPictureLoader.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

QImage Pixels(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(HelpPictureFiles, AGifCutShortOrBeyondAnyPicturesSizeShowsTheNoHelpCard) {
    QFile file(VELMORA_SOURCE_DIR "/data/banner.gif");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string gif = file.readAll().toStdString();
    const struct {
        const char* What;
        std::string Bytes;
        std::uintmax_t Size; // 0: the bytes' own; else made this large, sparse
        bool Own;            // its own picture shows, not the card
    } cases[] = {
        {"whole", gif, 0, true},
        {"cut at half", gif.substr(0, gif.size() / 2), 0, false},
        {"cut at nine tenths", gif.substr(0, gif.size() * 9 / 10), 0, false},
        {"of 1 GiB", gif, 1024ull * 1024 * 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        UiHarness h;
        h.CopyData({"NESSUN_AIUTO.gif"});
        h.Dir.Write("velmora.dat", "<>Dragon Ball\r\ngoku.gif\\GOKU\\Un ragazzo con la coda.\r\n"
                                   "<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n");
        h.Dir.Write("00/goku.gif", c.Bytes);
        if (c.Size != 0)
            fs::resize_file(h.Dir.Path() / "00" / "goku.gif", c.Size);
        // The harness's services with the game's picture loader.
        QtPictureLoader pictures(h.Files);
        Services services{h.ClockDouble,   h.RandomDouble, h.Files,  h.PlayerFiles,   h.SoundDouble,
                          h.DesktopDouble, h.Screen,       pictures, h.DialogsDouble, h.ProcessDouble};
        AppContext ctx(h.G, services);
        ctx.form1().Show();
        ctx.form1().ChooseGenre(0);
        Form2& f = ctx.form2();
        ASSERT_EQ(h.G.NameCount, 1);
        QLabel* button = f.Image1[1];
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        const QImage expected = pictures.Load(c.Own ? "00\\goku.gif" : "NESSUN_AIUTO.gif");
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(Pixels(button->pixmap().toImage()), Pixels(expected));
        EXPECT_EQ(f.Text1->toPlainText(), "Un ragazzo con la coda.");
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    }
}
