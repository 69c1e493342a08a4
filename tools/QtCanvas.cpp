/*
 * Paints lists of shapes into images with Qt and turns images into GIF bytes. A PictureApp has to
 * exist before text is painted, because Qt loads and resolves fonts through the running
 * application. PaintHelpCard draws a card's shapes through PaintShapes and then its texts;
 * GifBytes flattens or keeps transparency, gathers the pixels and hands them to Quantise and
 * EncodeGif.
 */
#include "tools/QtCanvas.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tools/AssetFiles.h"
#include "tools/GifWriter.h"

namespace velmora::tools {

namespace {

// Sets the offscreen platform before Qt starts unless one was chosen, and a
// private runtime directory when the session has none (Qt warns otherwise).
int& OffscreenFirst(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        std::error_code ec;
        std::string leaf = "velmora-tools-";
        // The user id in the name keeps users of a shared temporary directory apart.
        leaf += std::to_string(getuid());
        const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / leaf;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        // The variable stays unset if the directory could not be restricted to its owner.
        if (!ec)
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.string()));
    }
    return argc;
}

} // namespace

// OffscreenFirst runs while the constructor argument is evaluated, so the environment is ready
// before QGuiApplication reads it. Qt keeps references to argc and argv, so both must outlive this
// object.
PictureApp::PictureApp(int& argc, char** argv)
    : app_(std::make_unique<QGuiApplication>(OffscreenFirst(argc), argv)) {
    const char* files[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
    for (const char* f : files) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(f));
        // A file that fails to load gives a negative id and is passed over. The first usable file
        // names the family, so one missing file raises no error.
        if (id >= 0 && family_.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            family_ = QFontDatabase::applicationFontFamilies(id).front();
    }
    if (family_.isEmpty())
        throw std::runtime_error("the Liberation Sans fonts (fonts-liberation) are missing");
}

// Defined here because the header only declares QGuiApplication, and unique_ptr needs the complete
// type to delete it.
PictureApp::~PictureApp() = default;

QFont PictureApp::Font(int pixelSize, bool bold) const {
    QFont f(family_);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QColor ToQColor(const Rgb& c) {
    return QColor(c.R, c.G, c.B);
}

QImage NewPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill is required.
    image.fill(Qt::transparent);
    return image;
}

// Shapes are painted in list order, later ones on top, under whatever transform the caller has
// set.
void PaintShapes(QPainter& p, const std::vector<Shape>& shapes) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Shape& s : shapes) {
        p.setBrush(s.Filled ? QBrush(ToQColor(s.Fill)) : Qt::NoBrush);
        // Qt draws a pen of width 0 as a one-pixel line, so no outline needs NoPen.
        if (s.PenWidth > 0)
            p.setPen(QPen(ToQColor(s.Pen), s.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            p.setPen(Qt::NoPen);
        const QRectF box(s.Left, s.Top, s.Right - s.Left, s.Bottom - s.Top);
        switch (s.Kind) {
        case ShapeKind::Rectangle:
            p.drawRect(box);
            break;
        case ShapeKind::RoundRect:
            // Qt wants radii, while the shape holds the full corner width: 80 gives a radius of
            // 40.
            p.drawRoundedRect(box, s.CornerWidth / 2.0, s.CornerHeight / 2.0);
            break;
        case ShapeKind::Ellipse:
            p.drawEllipse(box);
            break;
        case ShapeKind::Polygon: {
            QPolygonF poly;
            for (const Point& pt : s.Points)
                poly << QPointF(pt.X, pt.Y);
            p.drawPolygon(poly, Qt::WindingFill);
            break;
        }
        }
    }
    p.restore();
}

QImage PaintHelpCard(const HelpCard& card, int scale, const QString& family) {
    QImage img(CardWidth * scale, CardHeight * scale, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At scale 2 the factor is 0.2, so the card's 1200 units of width fill 240 pixels.
    p.scale(double(scale) / CardUnitsPerPixel, double(scale) / CardUnitsPerPixel);
    PaintShapes(p, card.Picture.Shapes);
    // Text positions are in card pixels, not tenths, so the painter's scale is dropped and applied
    // by hand. Y is the baseline.
    p.resetTransform();
    for (const CardText& t : card.Texts) {
        QFont f(family);
        f.setPixelSize(t.PixelSize * scale);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(t.X * scale, t.Y * scale), QString::fromStdString(t.Text));
    }
    p.end();
    return img;
}

void WriteGif(const std::filesystem::path& path, const QImage& picture, bool transparency, int maxColours) {
    WriteAsset(path, GifBytes(picture, transparency, maxColours));
}

std::string GifBytes(const QImage& picture, bool transparency, int maxColours) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (!transparency) {
        QImage opaque(image.size(), QImage::Format_ARGB32);
        opaque.fill(Qt::white);
        QPainter p(&opaque);
        // Blends by alpha: half-opaque black turns mid grey.
        p.drawImage(0, 0, image);
        p.end();
        image = opaque;
    }
    std::vector<std::uint32_t> argb;
    argb.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        argb.insert(argb.end(), row, row + image.width());
    }
    return EncodeGif(Quantise(image.width(), image.height(), argb, maxColours, transparency));
}

} // namespace velmora::tools
