// The help buttons of the name rows and the hidden list of names.

#include <string>

#include "app/QtText.h"
#include "core/GameGlobals.h"
#include "ui/AppContext.h"
#include "ui/game/Form2.h"
#include "ui/game/PlaySpeech.h"

namespace velmora {

namespace {

constexpr int TemplateButton = 24;
// The button's right edge while its picture shows, from its former left edge.
constexpr int ShowingRightOffset = 35;
constexpr const char* NoHelpPicture = "NESSUN_AIUTO.gif";

// Row i of a board table, empty for an index beyond the board's rows.
const std::string& BoardEntry(const std::array<std::string, BoardTableSize>& table, int i) {
    static const std::string none;
    return i >= 0 && i < BoardTableSize ? table[i] : none;
}

} // namespace

// The window's event filter also sees presses while the window is disabled
// (the about window is open): those do nothing.

void Form2::Image1_MouseDown(int index) {
    if (!isEnabled())
        return;
    const GameGlobals& gg = g();
    for (int j = 1; j <= gg.NameCount + 2 && j < TemplateButton; ++j)
        if (j != index)
            Image1[j]->hide();

    // The genre's own directory first, then beside the program, then the
    // picture for a character without one. A file that is there but cannot
    // be decoded counts as missing.
    const std::string& picture = BoardEntry(gg.HelpPictures, index);
    QImage image;
    if (!picture.empty()) {
        for (const std::string& file : {"0" + std::to_string(gg.GenreIndex) + "\\" + picture, picture}) {
            if (s().files.Find(file))
                image = s().pictures.Load(file);
            if (!image.isNull())
                break;
        }
    }
    if (image.isNull())
        image = s().pictures.Load(NoHelpPicture);

    PlaySoundEffect(gg, s().sound, "DINDIN");

    QLabel* button = Image1[index];
    // A picture that cannot be read leaves the one shown; the button still
    // takes its picture's own size and moves.
    if (!image.isNull())
        button->setPixmap(QPixmap::fromImage(image));
    button->setScaledContents(false);
    const int formerLeft = button->x();
    const QPixmap shown = button->pixmap();
    if (!shown.isNull())
        button->resize(shown.deviceIndependentSize().toSize());
    button->move(formerLeft - button->width() + ShowingRightOffset, button->y());
    Image1Showing[index] = true;

    Text1->show();
    Text1->setPlainText(ToQt(BoardEntry(gg.HelpTexts, index)));
    Announce(Surface, SpokenHelp(index, BoardEntry(gg.HelpTexts, index)));
}

void Form2::Image1_MouseUp(int index) {
    if (!isEnabled())
        return;
    for (int j = 1; j <= g().NameCount && j < TemplateButton; ++j)
        Image1[j]->show();
    if (!Image1Showing[index])
        return;
    QLabel* button = Image1[index];
    const QLabel* small = Image1[TemplateButton];
    button->setScaledContents(true);
    button->setPixmap(small->pixmap());
    button->setGeometry(static_cast<int>(NamesAreaLeft()) + 2, button->y(), small->width(), small->height());
    Image1Showing[index] = false;
}

void Form2::Image1_Click(int index) {
    if (!isEnabled())
        return;
    Play.PressHelp(index);
    UpdateScoreLabel();
}

void Form2::Picture1_MouseDown(Qt::KeyboardModifiers shift) {
    if (!isEnabled())
        return;
    // Only the three keys together; other modifier bits are not looked at.
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((shift & all) != all)
        return;
    const GameGlobals& gg = g();
    QString list;
    for (int i = gg.NameCount; i >= 0; --i)
        list += QString("(%1) - ").arg(i) + ToQt(BoardEntry(gg.BoardNames, i)) + "   ";
    Text1->show();
    Text1->setPlainText(list);
}

} // namespace velmora
