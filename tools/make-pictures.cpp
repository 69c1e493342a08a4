// Draws the pictures that the windows carry from their design: the pointing
// hand cursor, the maker's logo and banner, the help buttons' picture, the
// floating tile, the about window's pictures, the OK icon, the records
// window's close picture and the application icon. Every GIF is written
// twice: at its size and, as "name@2x.gif", at twice its size.

#include <QBuffer>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/AssetFiles.h"
#include "tools/QtCanvas.h"

namespace {

using namespace velmora::tools;

const QColor WindowGrey(192, 192, 192);

QPainterPath Rounded(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

void CentredText(QPainter& p, const QRectF& box, const QString& text) {
    p.drawText(box, Qt::AlignCenter, text);
}

// Text with a one-pixel darker copy below and to the right.
void ShadowText(QPainter& p, const QRectF& box, const QString& text, const QColor& colour,
                const QColor& shadow, int flags = Qt::AlignCenter) {
    p.setPen(shadow);
    p.drawText(box.translated(1, 1), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

QPainterPath StarPath(double cx, double cy, double outer, double inner, int points = 5) {
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// The pointing hand: index finger up, its tip's top pixel at (12, 6), the
// cursor's hot spot. Drawn without antialiasing so the edge is crisp
// against the transparent ground.
QImage Hand(int k) {
    QImage img = NewPicture(32 * k, 32 * k);
    QPainter p(&img);
    p.scale(k, k);
    // At twice the size the one-pixel outline is two pixels wide: moved by
    // one pixel so its top row is still the hot spot's.
    if (k > 1)
        p.translate(0.5, 0.5);
    const QRectF parts[] = {
        {9.5, 6, 5, 16}, // the index finger, its tip at x 12
        {13.5, 12, 5, 10}, {17.5, 13, 5, 9}, {21.5, 15, 4, 8}, {8.5, 18, 17, 10}, // the palm
    };
    QPainterPath hand;
    for (const QRectF& r : parts) {
        QPainterPath part;
        part.addRoundedRect(r, 2.5, 2.5);
        hand = hand.united(part);
    }
    QPainterPath thumb;
    thumb.moveTo(10, 20);
    thumb.lineTo(6, 16);
    thumb.cubicTo(4, 14, 2, 17, 4, 19);
    thumb.lineTo(10, 26);
    thumb.closeSubpath();
    hand = hand.united(thumb);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    // Creases between the fingers and a cuff.
    p.drawLine(14, 17, 14, 19);
    p.drawLine(18, 18, 18, 20);
    p.drawLine(22, 19, 22, 21);
    p.setBrush(QColor(65, 105, 225));
    p.drawRect(10, 27, 14, 4);
    p.end();
    return img;
}

// The maker's logo, 120 x 40.
QImage Logo(const PictureApp& app, int k) {
    QImage img = NewPicture(120 * k, 40 * k);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, QColor(90, 140, 245));
    g.setColorAt(1, QColor(30, 60, 170));
    p.setPen(QPen(QColor(20, 30, 110), 1.5));
    p.setBrush(g);
    p.drawPath(Rounded(1, 1, 118, 38, 9));
    p.setPen(QPen(QColor(200, 120, 0), 1));
    p.setBrush(QColor(255, 215, 0));
    p.drawPath(StarPath(19, 20, 13, 5.5));
    p.setFont(app.Font(21));
    ShadowText(p, QRectF(34, 1, 84, 27), "Morvel", Qt::white, QColor(10, 20, 80),
               Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(app.Font(9, false));
    p.setPen(QColor(255, 235, 140));
    p.drawText(QRectF(35, 25, 82, 12), Qt::AlignLeft | Qt::AlignVCenter, "Word Box");
    p.end();
    return img;
}

// The maker's banner, 300 x 50: the maker's name on letter tiles.
QImage Banner(const PictureApp& app, int k) {
    QImage img(300 * k, 50 * k, QImage::Format_ARGB32);
    img.fill(WindowGrey);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 50);
    sky.setColorAt(0, QColor(255, 250, 220));
    sky.setColorAt(1, QColor(255, 225, 150));
    p.setPen(QPen(QColor(200, 130, 20), 1.5));
    p.setBrush(sky);
    p.drawPath(Rounded(1, 1, 298, 48, 10));
    const QColor tiles[] = {QColor(220, 20, 60),  QColor(255, 140, 0),  QColor(50, 160, 60),
                            QColor(30, 144, 255), QColor(153, 50, 204), QColor(255, 105, 180)};
    const QString word = "MORVEL";
    p.setFont(app.Font(20));
    for (int i = 0; i < word.size(); ++i) {
        p.save();
        p.translate(24 + i * 29, 25);
        p.rotate(i % 2 == 0 ? -6 : 6);
        p.setPen(QPen(tiles[i].darker(150), 1.2));
        p.setBrush(tiles[i]);
        p.drawPath(Rounded(-13, -15, 26, 30, 5));
        p.setPen(Qt::white);
        CentredText(p, QRectF(-13, -15, 26, 30), word.mid(i, 1));
        p.restore();
    }
    p.setFont(app.Font(17));
    ShadowText(p, QRectF(196, 4, 100, 24), "Word Box", QColor(30, 60, 170), QColor(255, 255, 255));
    p.setFont(app.Font(10, false));
    p.setPen(QColor(120, 60, 0));
    p.drawText(QRectF(196, 27, 100, 16), Qt::AlignCenter, "giochi di parole");
    p.end();
    return img;
}

// The help buttons' picture, 34 x 35: a small round "?" button.
QImage HelpButton(const PictureApp& app, int k) {
    QImage img(34 * k, 35 * k, QImage::Format_ARGB32);
    img.fill(WindowGrey);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(13, 11, 24);
    g.setColorAt(0, QColor(255, 250, 180));
    g.setColorAt(1, QColor(255, 170, 0));
    p.setPen(QPen(QColor(170, 90, 0), 1.5));
    p.setBrush(g);
    p.drawPath(Rounded(1.5, 1.5, 31, 32, 9));
    p.setFont(app.Font(25));
    ShadowText(p, QRectF(0, 0, 34, 35), "?", QColor(20, 60, 200), QColor(255, 255, 255));
    p.end();
    return img;
}

// The floating tile behind a dragged letter, 32 x 32: light and calm, so a
// red letter on it stands out.
QImage Tile(int k) {
    QImage img(32 * k, 32 * k, QImage::Format_ARGB32);
    img.fill(QColor(255, 253, 240));
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 32, 32);
    g.setColorAt(0, QColor(255, 255, 250));
    g.setColorAt(1, QColor(250, 240, 215));
    p.setPen(QPen(QColor(215, 195, 150), 1));
    p.setBrush(g);
    p.drawPath(Rounded(0.5, 0.5, 31, 31, 4));
    p.end();
    return img;
}

// The about window's first picture, 100 x 128: letter tiles flying out of
// a box.
QImage AboutTiles(const PictureApp& app, int k) {
    QImage img(100 * k, 128 * k, QImage::Format_ARGB32);
    img.fill(WindowGrey);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(245, 245, 250));
    p.drawPath(Rounded(0.5, 0.5, 99, 127, 8));
    // The box.
    p.setPen(QPen(QColor(120, 60, 10), 1.5));
    p.setBrush(QColor(210, 140, 70));
    QPolygonF box;
    box << QPointF(18, 92) << QPointF(82, 92) << QPointF(76, 120) << QPointF(24, 120);
    p.drawPolygon(box);
    p.setBrush(QColor(235, 170, 90));
    p.drawRect(QRectF(14, 86, 72, 8));
    struct Flying {
        double x, y, angle;
        QString letter;
        QColor colour;
    };
    const Flying tiles[] = {{30, 66, -12, "V", QColor(220, 20, 60)},
                            {58, 52, 10, "E", QColor(255, 140, 0)},
                            {34, 32, -6, "L", QColor(30, 144, 255)},
                            {66, 20, 14, "M", QColor(46, 139, 87)}};
    p.setFont(app.Font(17));
    for (const Flying& t : tiles) {
        p.save();
        p.translate(t.x, t.y);
        p.rotate(t.angle);
        p.setPen(QPen(t.colour.darker(160), 1.2));
        p.setBrush(QColor(255, 250, 205));
        p.drawPath(Rounded(-12, -13, 24, 26, 4));
        p.setPen(t.colour);
        CentredText(p, QRectF(-12, -13, 24, 26), t.letter);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 0));
    p.drawPath(StarPath(14, 14, 7, 3));
    p.drawPath(StarPath(86, 50, 5, 2));
    p.drawPath(StarPath(12, 50, 4, 1.6));
    p.end();
    return img;
}

// The about window's second picture, 60 x 47: a waving Italian flag, above
// the "Made in Italy" line.
QImage AboutFlag(int k) {
    QImage img(60 * k, 47 * k, QImage::Format_ARGB32);
    img.fill(WindowGrey);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 30), 2));
    p.drawLine(QPointF(6, 4), QPointF(6, 45));
    const QColor bands[] = {QColor(0, 146, 70), QColor(255, 255, 255), QColor(206, 43, 55)};
    for (int b = 0; b < 3; ++b) {
        QPainterPath band;
        const double x0 = 7 + b * 16, x1 = x0 + 16;
        auto wave = [](double x) { return 4 * std::sin((x - 7) / 48 * 2 * M_PI); };
        band.moveTo(x0, 5 + wave(x0));
        for (double x = x0; x <= x1; x += 2)
            band.lineTo(x, 5 + wave(x));
        for (double x = x1; x >= x0; x -= 2)
            band.lineTo(x, 33 + wave(x));
        band.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(bands[b]);
        p.drawPath(band);
    }
    p.end();
    return img;
}

// The about window's link to the maker's site, 120 x 29: a small "www"
// button with a globe.
QImage AboutLink(const PictureApp& app, int k) {
    QImage img(120 * k, 29 * k, QImage::Format_ARGB32);
    img.fill(WindowGrey);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 29);
    g.setColorAt(0, QColor(110, 170, 255));
    g.setColorAt(1, QColor(20, 80, 200));
    p.setPen(QPen(QColor(10, 40, 120), 1.2));
    p.setBrush(g);
    p.drawPath(Rounded(1, 1, 118, 27, 13));
    // The globe.
    p.setPen(QPen(Qt::white, 1.3));
    p.setBrush(QColor(50, 205, 50));
    p.drawEllipse(QPointF(15, 14.5), 9, 9);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(15, 14.5), 4, 9);
    p.drawLine(QPointF(6, 14.5), QPointF(24, 14.5));
    p.setFont(app.Font(15));
    ShadowText(p, QRectF(28, 0, 40, 29), "www", Qt::white, QColor(10, 30, 100));
    p.setFont(app.Font(11, false));
    p.setPen(QColor(255, 240, 150));
    p.drawText(QRectF(68, 0, 48, 29), Qt::AlignLeft | Qt::AlignVCenter, "Morvel");
    p.end();
    return img;
}

// The OK buttons' icon, 32 x 32: a green check on a transparent ground.
QImage Check(int k) {
    QImage img = NewPicture(32 * k, 32 * k);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath check;
    check.moveTo(3, 17);
    check.lineTo(8, 12);
    check.lineTo(13, 18);
    check.lineTo(25, 4);
    check.lineTo(30, 9);
    check.lineTo(13, 28);
    check.closeSubpath();
    p.setPen(QPen(QColor(0, 90, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, QColor(120, 230, 90));
    g.setColorAt(1, QColor(20, 150, 30));
    p.setBrush(g);
    p.drawPath(check);
    p.end();
    return img;
}

// The records window's close button picture, 128 x 128: a golden trophy.
QImage Trophy(int k) {
    QImage img = NewPicture(128 * k, 128 * k);
    QPainter p(&img);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(130, 80, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QLinearGradient gold(20, 0, 108, 0);
    gold.setColorAt(0, QColor(255, 200, 40));
    gold.setColorAt(0.35, QColor(255, 245, 170));
    gold.setColorAt(1, QColor(220, 150, 0));
    // Handles.
    p.setPen(QPen(QColor(130, 80, 0), 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(12, 22, 34, 38), 90 * 16, 180 * 16);
    p.drawArc(QRectF(82, 22, 34, 38), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(255, 210, 60), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(12, 22, 34, 38), 90 * 16, 180 * 16);
    p.drawArc(QRectF(82, 22, 34, 38), -90 * 16, 180 * 16);
    // Cup, stem, base.
    QPainterPath cup;
    cup.moveTo(28, 16);
    cup.lineTo(100, 16);
    cup.cubicTo(100, 58, 86, 74, 64, 76);
    cup.cubicTo(42, 74, 28, 58, 28, 16);
    cup.closeSubpath();
    p.setPen(outline);
    p.setBrush(gold);
    p.drawPath(cup);
    p.drawRect(QRectF(57, 76, 14, 18));
    p.drawPath(Rounded(38, 94, 52, 10, 3));
    p.setBrush(QColor(160, 40, 40));
    p.drawPath(Rounded(30, 104, 68, 16, 4));
    p.setPen(QPen(QColor(200, 120, 0), 1.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(StarPath(64, 42, 16, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 0));
    p.drawRect(QRectF(46, 109, 36, 6));
    p.end();
    return img;
}

// The application icon, 64 x 64.
QImage Icon(const PictureApp& app) {
    QImage img = NewPicture(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(255, 240, 120));
    g.setColorAt(1, QColor(255, 170, 0));
    p.setPen(QPen(QColor(160, 90, 0), 2));
    p.setBrush(g);
    p.drawPath(Rounded(3, 3, 58, 58, 12));
    p.setFont(app.Font(46));
    ShadowText(p, QRectF(3, 3, 58, 58), "V", QColor(210, 20, 40), QColor(255, 255, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 144, 255));
    p.drawPath(StarPath(50, 14, 8, 3.5));
    p.setBrush(QColor(50, 170, 60));
    p.drawPath(StarPath(14, 50, 6, 2.6));
    p.end();
    return img;
}

void WritePng(const std::filesystem::path& path, const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode " + path.string());
    WriteAsset(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = OutputDirectory(argc, argv, "DATA_DIR");
    if (dir.empty())
        return 2;
    try {
        PictureApp app(argc, argv);
        // Each picture also at twice its size, drawn afresh for screens of
        // twice the pixel density.
        for (int k : {1, 2}) {
            const auto name = [k](const char* stem) {
                return std::string(stem) + (k == 2 ? "@2x.gif" : ".gif");
            };
            WriteGif(dir / name("mano"), Hand(k), true, 4);
            WriteGif(dir / name("logo"), Logo(app, k), true);
            WriteGif(dir / name("banner"), Banner(app, k), false);
            WriteGif(dir / name("aiuto"), HelpButton(app, k), false);
            WriteGif(dir / name("tessera"), Tile(k), false, 32);
            WriteGif(dir / name("about1"), AboutTiles(app, k), false);
            WriteGif(dir / name("about2"), AboutFlag(k), false, 32);
            WriteGif(dir / name("about3"), AboutLink(app, k), false);
            WriteGif(dir / name("ok"), Check(k), true);
            WriteGif(dir / name("chiudi"), Trophy(k), true);
        }
        WritePng(dir / "velmora.png", Icon(app));
    } catch (const std::exception& e) {
        std::cerr << "make-pictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
