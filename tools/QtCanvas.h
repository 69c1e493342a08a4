#pragma once
// Qt helpers of the picture generators: an offscreen application with the
// project's fonts, painting of the shared shape model, and GIF output.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/HelpCards.h"
#include "tools/Shapes.h"

class QGuiApplication;

namespace velmora::tools {

// Starts Qt without a display and loads the fonts the pictures use, so that
// every run on the same platform draws the same pixels.
class PictureApp {
public:
    PictureApp(int& argc, char** argv);
    ~PictureApp();
    // Liberation Sans, bold or regular, at a pixel size.
    QFont Font(int pixelSize, bool bold = true) const;
    const QString& Family() const { return family_; }

private:
    std::unique_ptr<QGuiApplication> app_;
    QString family_;
};

QColor ToQColor(const Rgb& c);

// A blank picture with every pixel transparent.
QImage NewPicture(int width, int height);

// Paints the shapes with antialiasing.
void PaintShapes(QPainter& p, const std::vector<Shape>& shapes);

// A help card painted scale times its size: white outside its rounded
// corners, the shapes, then its texts in the font family given.
QImage PaintHelpCard(const HelpCard& card, int scale, const QString& family);

// Writes the picture as a GIF: with transparency, pixels less than half
// opaque become the transparent colour; otherwise it is made opaque over
// white. At most maxColours colours.
void WriteGif(const std::filesystem::path& path, const QImage& picture, bool transparency,
              int maxColours = 128);
// The bytes WriteGif writes.
std::string GifBytes(const QImage& picture, bool transparency, int maxColours = 128);

} // namespace velmora::tools
