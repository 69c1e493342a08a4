// Draws the desktop icon: one vector model written as the scalable SVG and
// rendered from that same SVG at every hicolor size. The output directory
// gets velmora.svg and velmora-16.png ... velmora-256.png; the install step
// puts them in the icon theme under the application id.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/AssetFiles.h"
#include "tools/QtCanvas.h"

namespace {

using namespace velmora::tools;

// The SVG's width, height and viewBox come from this, but the shapes in IconSvg are literal
// coordinates laid out for 256, so changing it alone resizes the canvas and not the drawing.
constexpr int ModelSize = 256;
constexpr int HicolorSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // Two decimals are always printed, so this loop cannot eat into the whole part: 100 is printed
    // with two zeros after the separator and loses only those.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Joins the pairs in the form the points attribute of an SVG polygon takes, "50,46 100,46"; an
// empty list gives an empty string.
std::string Points(const std::vector<std::pair<double, double>>& points) {
    std::string out;
    for (const auto& [x, y] : points)
        out += (out.empty() ? "" : " ") + Number(x) + "," + Number(y);
    return out;
}

// Ten corners, 36 degrees apart, alternate between the outer and inner radius. They start straight
// up, at minus a quarter turn, because y grows downwards: Star(204, 58, 36, 15) begins "204,22
// 212.82,45.86".
std::string Star(double cx, double cy, double outer, double inner) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return Points(points);
}

// The model: a golden tile with a rounded edge, a red V over its white
// shadow, and two stars, on a 256 by 256 canvas.
std::string IconSvg() {
    const std::vector<std::pair<double, double>> v = {{50, 46},  {100, 46},  {128, 150}, {156, 46},
                                                      {206, 46}, {152, 212}, {104, 212}};
    // The same outline moved 7 units right and down. It must come before the V in the SVG, since
    // later shapes paint over earlier ones, so only its right and lower edges show.
    std::vector<std::pair<double, double>> shadow;
    for (const auto& [x, y] : v)
        shadow.emplace_back(x + 7, y + 7);
    const std::string size = std::to_string(ModelSize);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
           "\">\n"
           "  <title>Velmora</title>\n"
           "  <defs>\n"
           "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
           "      <stop offset=\"0\" stop-color=\"#fff078\"/>\n"
           "      <stop offset=\"1\" stop-color=\"#ffaa00\"/>\n"
           "    </linearGradient>\n"
           "  </defs>\n"
           "  <rect x=\"12\" y=\"12\" width=\"232\" height=\"232\" rx=\"44\" ry=\"44\" fill=\"url(#tile)\" "
           "stroke=\"#a05a00\" stroke-width=\"8\"/>\n"
           "  <polygon points=\"" +
           Points(shadow) +
           "\" fill=\"#ffffff\"/>\n"
           "  <polygon points=\"" +
           Points(v) +
           "\" fill=\"#d21428\" stroke=\"#8c0a18\" stroke-width=\"4\" stroke-linejoin=\"round\"/>\n"
           "  <polygon points=\"" +
           Star(204, 58, 36, 15) +
           "\" fill=\"#1e90ff\"/>\n"
           "  <polygon points=\"" +
           Star(56, 202, 27, 11) + "\" fill=\"#32aa3c\"/>\n</svg>\n";
}

// Parses the model anew for each size and throws if parsing or encoding fails, which ends the run
// in main's handler.
std::string Png(const QByteArray& svg, int size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw std::runtime_error("the icon model is not valid SVG");
    QImage image = NewPicture(size, size);
    {
        // The inner block ends the painter before the image is saved, so the drawing is finished
        // by then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The target rectangle scales the whole viewBox to the image: at 16 pixels the factor is
        // 1/16, and the tile's 8-unit stroke becomes half a pixel wide.
        renderer.render(&p, QRectF(0, 0, size, size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode the " + std::to_string(size) + " pixel icon");
    return bytes.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = OutputDirectory(argc, argv, "ICON_DIR");
    if (dir.empty())
        return 2;
    try {
        PictureApp app(argc, argv);
        const std::string svg = IconSvg();
        WriteAsset(dir / "velmora.svg", svg);
        const QByteArray model = QByteArray::fromStdString(svg);
        // An exception at one size skips the larger ones, and nothing here removes the files
        // already written.
        for (int size : HicolorSizes)
            WriteAsset(dir / ("velmora-" + std::to_string(size) + ".png"), Png(model, size));
    } catch (const std::exception& e) {
        std::cerr << "make-icons: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
