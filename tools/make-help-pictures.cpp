// Draws the help pictures: for every name line of the word list a portrait
// card in the genre's directory ("00" to "05") under the picture name its
// line gives, and "NESSUN_AIUTO.gif" for a character without a picture.
// The word list is read with the game's own reader rules. Stale GIFs in the
// genre directories (names no line gives any more) are removed.

#include <QPainterPath>
#include <QString>
#include <exception>
#include <filesystem>
#include <iostream>
#include <set>

#include "core/GameGlobals.h"
#include "core/Text.h"
#include "core/WordList.h"
#include "tools/AssetFiles.h"
#include "tools/QtCanvas.h"

namespace {

using namespace velmora;
using namespace velmora::tools;

constexpr int CardWidth = 120, CardHeight = 150;

QString ToQt(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

// The largest font size up to maxSize at which the text fits the width.
QFont Fitting(const PictureApp& app, const QString& text, int width, int maxSize, bool bold = true) {
    for (int size = maxSize; size > 7; --size) {
        QFont f = app.Font(size, bold);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return f;
    }
    return app.Font(7, bold);
}

bool IsLight(const QColor& c) {
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() > 170;
}

struct CardStyle {
    QColor Main, Dark, Light, Medallion, Initial;
    int Genre = -1; // -1: no emblem
};

// A pastel of its own for each name, from a fixed hash of the name.
QColor MedallionColour(const std::string& name) {
    const QColor pastels[] = {QColor(255, 255, 224), QColor(255, 228, 225), QColor(230, 230, 250),
                              QColor(240, 255, 240), QColor(240, 248, 255), QColor(255, 239, 213)};
    unsigned hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return pastels[hash % 6];
}

QImage Card(const PictureApp& app, const CardStyle& style, const QString& title, const QString& initial,
            const QString& footer) {
    QImage img(CardWidth, CardHeight, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Card and title band.
    QPainterPath card;
    card.addRoundedRect(QRectF(1.5, 1.5, CardWidth - 3, CardHeight - 3), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(style.Light);
    p.drawPath(card);
    QPainterPath band;
    band.addRect(QRectF(0, 0, CardWidth, 31));
    p.setBrush(style.Main);
    p.drawPath(card.intersected(band));
    p.setPen(QPen(style.Dark, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);
    p.setPen(QPen(style.Dark, 1.5));
    p.drawLine(QPointF(2, 31), QPointF(CardWidth - 2, 31));
    p.setFont(Fitting(app, title, CardWidth - 12, 15));
    p.setPen(IsLight(style.Main) ? QColor(40, 30, 0) : Qt::white);
    p.drawText(QRectF(4, 1, CardWidth - 8, 30), Qt::AlignCenter, title);
    // Medallion with the initial.
    p.setPen(QPen(style.Main, 4));
    p.setBrush(style.Medallion);
    p.drawEllipse(QPointF(60, 82), 38, 38);
    p.setPen(QPen(style.Dark, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(60, 82), 40.5, 40.5);
    p.setFont(app.Font(50));
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRectF(22, 45, 78, 78), Qt::AlignCenter, initial);
    p.setPen(style.Initial);
    p.drawText(QRectF(20, 43, 78, 78), Qt::AlignCenter, initial);
    // Footer and emblem.
    p.setFont(Fitting(app, footer, style.Genre >= 0 ? 78 : CardWidth - 14, 10, false));
    p.setPen(style.Dark);
    p.drawText(QRectF(8, 126, style.Genre >= 0 ? 80 : CardWidth - 16, 18),
               (style.Genre >= 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, footer);
    if (style.Genre >= 0)
        PaintShapes(p, GenreEmblem(style.Genre, Placement{101, 133, 13}));
    p.end();
    return img;
}

CardStyle GenreStyle(int genre) {
    const GenreColours c = ColoursOfGenre(genre);
    CardStyle s;
    s.Main = ToQColor(c.Main);
    s.Dark = s.Main.darker(160);
    s.Light = ToQColor(c.Light);
    s.Initial = IsLight(s.Main) ? s.Main.darker(170) : s.Main.darker(115);
    s.Genre = genre;
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = OutputDirectory(argc, argv, "DATA_DIR");
    if (dir.empty())
        return 2;
    try {
        PictureApp app(argc, argv);
        GameGlobals g;
        FillGenreTables(g);
        const std::string words = ReadWholeFile(dir / WordListFileName);

        std::set<std::filesystem::path> written;
        int genre = -1;
        for (const std::string& line : SplitLines(words)) {
            if (IsSectionHeader(line)) {
                genre = -1;
                for (int k = 0; k < GenreCount; ++k)
                    if (line.substr(2) == g.GenreNames[k])
                        genre = k;
                continue;
            }
            const std::optional<NameLine> fields = SplitNameLine(line);
            if (genre < 0 || !fields || fields->Name.empty() || fields->Picture.empty())
                continue;
            CardStyle style = GenreStyle(genre);
            style.Medallion = MedallionColour(fields->Name);
            const QString name = ToQt(fields->Name);
            const std::filesystem::path path =
                dir / GenreFileName(genre, "") / ToQt(fields->Picture).toStdString();
            WriteGif(path, Card(app, style, name, name.left(1), ToQt(g.GenreNames[genre])), false, 64);
            written.insert(path);
        }

        CardStyle none;
        none.Main = QColor(119, 136, 153);
        none.Dark = none.Main.darker(150);
        none.Light = QColor(240, 242, 246);
        none.Medallion = QColor(255, 255, 255);
        none.Initial = QColor(70, 90, 120);
        WriteGif(dir / "NESSUN_AIUTO.gif", Card(app, none, "NESSUN AIUTO", "?", "nessuna immagine"), false,
                 64);

        for (int k = 0; k < GenreCount; ++k) {
            const std::filesystem::path genreDir = dir / GenreFileName(k, "");
            if (!std::filesystem::is_directory(genreDir))
                continue;
            for (const auto& entry : std::filesystem::directory_iterator(genreDir))
                if (entry.path().extension() == ".gif" && !written.count(entry.path()))
                    std::filesystem::remove(entry.path());
        }
    } catch (const std::exception& e) {
        std::cerr << "make-help-pictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
