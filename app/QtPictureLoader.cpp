#include "app/QtPictureLoader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <libwmf/svg.h>

#include "app/WmfCheck.h"
#include "core/Text.h"

namespace velmora {

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
// Pictures are never made larger than this on either side, nor of more
// pixels than this.
constexpr int MaxSide = 4096;
constexpr double MaxPixels = 4096.0 * 2048.0;
// libwmf stops reading a file after this much of the drawing thread's own
// time (its CPU time: a busy machine does not cut a real picture short).
constexpr std::chrono::nanoseconds MaxPlayTime = std::chrono::milliseconds(1000);
// A drawing is drawn at no less than this part of its size.
constexpr double MinWorkScale = 1.0 / 8;

std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct PlayDeadline {
    std::chrono::nanoseconds End;
};

int PastDeadline(void* context, float) {
    return ThreadTime() > static_cast<PlayDeadline*>(context)->End ? 1 : 0;
}
// Metafile sizes are given for a screen of this resolution.
constexpr double PixelsPerInch = 96.0;
// The two mapping modes whose scale comes from the window and viewport extents.
constexpr std::uint16_t MapModeIsotropic = 7;
constexpr std::uint16_t MapModeAnisotropic = 8;

std::uint16_t Word(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t DoubleWord(const QByteArray& b, qsizetype at) {
    return Word(b, at) | (static_cast<std::uint32_t>(Word(b, at + 2)) << 16);
}

// The frame of a placeable header, in the file's logical units, and whether
// the file's records set the window (the logical rectangle that fills the
// picture) themselves.
struct Frame {
    bool Valid = false;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    double Inch = 0;
    bool FileSetsOrigin = false;
    bool FileSetsExtent = false;
};

Frame PlaceableFrame(const QByteArray& bytes) {
    Frame f;
    if (bytes.size() < 22 + 18 || DoubleWord(bytes, 0) != PlaceableKey)
        return f;
    f.Left = static_cast<std::int16_t>(Word(bytes, 6));
    f.Top = static_cast<std::int16_t>(Word(bytes, 8));
    f.Right = static_cast<std::int16_t>(Word(bytes, 10));
    f.Bottom = static_cast<std::int16_t>(Word(bytes, 12));
    f.Inch = Word(bytes, 14);
    f.Valid = f.Inch > 0 && f.Left != f.Right && f.Top != f.Bottom;

    // Walk the records: size in words (the 3-word record head included), then the function.
    const qsizetype headerWords = Word(bytes, 22 + 2);
    for (qsizetype at = 22 + 2 * headerWords; at + 6 <= bytes.size();) {
        const std::uint32_t words = DoubleWord(bytes, at);
        const std::uint16_t function = Word(bytes, at + 4);
        if (function == 0 || words < 3 || words > static_cast<std::uint32_t>(bytes.size()))
            break;
        if (function == 0x020B || function == 0x020F) // SetWindowOrg, OffsetWindowOrg
            f.FileSetsOrigin = true;
        if (function == 0x020C || function == 0x0410) // SetWindowExt, ScaleWindowExt
            f.FileSetsExtent = true;
        at += 2 * static_cast<qsizetype>(words);
    }
    return f;
}

// A placeable header that gives no resolution is read as twips (1440 to the
// inch, the usual value), its checksum made to match.
void RepairResolution(QByteArray& bytes) {
    if (bytes.size() < 22 || DoubleWord(bytes, 0) != PlaceableKey || Word(bytes, 14) != 0)
        return;
    constexpr std::uint16_t Twips = 1440;
    bytes[14] = static_cast<char>(Twips & 0xFF);
    bytes[15] = static_cast<char>(Twips >> 8);
    std::uint16_t sum = 0;
    for (qsizetype at = 0; at < 20; at += 2)
        sum ^= Word(bytes, at);
    bytes[20] = static_cast<char>(sum & 0xFF);
    bytes[21] = static_cast<char>(sum >> 8);
}

// Brings a size within MaxSide, keeping its shape; at least one pixel.
QSize Bounded(double w, double h) {
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return QSize();
    const double scale = std::min({1.0, MaxSide / std::max(w, h), std::sqrt(MaxPixels / (w * h))});
    return QSize(std::max(1, static_cast<int>(std::lround(w * scale))),
                 std::max(1, static_cast<int>(std::lround(h * scale))));
}

// --- The SVG text that libwmf writes, and the corrections made to it. ---

// What a drawing call paints with, for putting the exact colours back: the
// SVG device writes the nearest of SVG's named colours.
enum class Paint { Shape, Line, Text, Own, None };

std::string Hex(const wmfRGB& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Replaces the colour after each "key" in text from position `from` on;
// "none" stays.
void SetColour(std::string& text, std::size_t from, const char* key, const std::string& colour) {
    const std::size_t keyLength = std::strlen(key);
    for (std::size_t at = text.find(key, from); at != std::string::npos; at = text.find(key, at + 1)) {
        const std::size_t start = at + keyLength;
        std::size_t end = start;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '#'))
            ++end;
        if (text.compare(start, end - start, "none") != 0)
            text.replace(start, end - start, colour);
    }
}

void ReplaceAll(std::string& text, std::size_t from, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what, from); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Windows-1252 text as XML character data in UTF-8.
std::string XmlText(const char* text) {
    std::string out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            if (c < 0x20)
                out += ' ';
            else
                out += Cp1252ToUtf8(std::string_view(p, 1));
        }
    }
    return out;
}

// Everything one rendering needs inside libwmf's callbacks.
struct RenderContext {
    wmfFunctionReference Original{};
    std::string Svg;
    Frame FileFrame;
    wmf_svg_t* Device = nullptr;

    // Makes the device map the picture's window onto the whole image, as a
    // placeable metafile is played: the window is the one the file's records
    // set, or else the header's frame. It is expressed in device units under
    // the mapping in force for this call.
    void FitFrame(const wmfDC* dc) {
        if (!FileFrame.Valid || dc == nullptr)
            return;
        const bool scaled = dc->map_mode == MapModeIsotropic || dc->map_mode == MapModeAnisotropic;
        double pw = dc->pixel_width;
        double ph = dc->pixel_height;
        if (!scaled && dc->Window.width < 0)
            pw = -pw;
        if (!scaled && dc->Window.height < 0)
            ph = -ph;
        const double ox = FileFrame.FileSetsOrigin ? dc->Window.Ox : FileFrame.Left;
        const double oy = FileFrame.FileSetsOrigin ? dc->Window.Oy : FileFrame.Top;
        const double ex = FileFrame.FileSetsExtent ? dc->Window.width : FileFrame.Right - FileFrame.Left;
        const double ey = FileFrame.FileSetsExtent ? dc->Window.height : FileFrame.Bottom - FileFrame.Top;
        const double x1 = (ox - dc->Window.Ox) * pw;
        const double x2 = (ox + ex - dc->Window.Ox) * pw;
        const double y1 = (oy - dc->Window.Oy) * ph;
        const double y2 = (oy + ey - dc->Window.Oy) * ph;
        if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2) ||
            x1 == x2 || y1 == y2)
            return;
        Device->bbox.TL.x = static_cast<float>(std::min(x1, x2));
        Device->bbox.BR.x = static_cast<float>(std::max(x1, x2));
        Device->bbox.TL.y = static_cast<float>(std::min(y1, y2));
        Device->bbox.BR.y = static_cast<float>(std::max(y1, y2));
    }

    // Puts the exact colours into what the last call wrote, and makes solid
    // fills opaque (the device halves their opacity for a transparent
    // background mode, which in GDI concerns only text and hatch gaps).
    void Recolour(std::size_t mark, const wmfDC* dc, Paint paint, const wmfRGB* own) {
        if (dc == nullptr || mark >= Svg.size())
            return;
        switch (paint) {
        case Paint::Shape:
            if (dc->brush != nullptr)
                SetColour(Svg, mark, "fill:", Hex(*WMF_BRUSH_COLOR(dc->brush)));
            ReplaceAll(Svg, mark, "fill-opacity:0.5", "fill-opacity:1.0");
            [[fallthrough]];
        case Paint::Line:
            if (dc->pen != nullptr)
                SetColour(Svg, mark, "stroke:", Hex(*WMF_PEN_COLOR(dc->pen)));
            break;
        case Paint::Text:
            SetColour(Svg, mark, "fill:", Hex(dc->textcolor));
            break;
        case Paint::Own:
            if (own != nullptr) {
                SetColour(Svg, mark, "fill:", Hex(*own));
                SetColour(Svg, mark, "stroke:", Hex(*own));
            }
            break;
        case Paint::None:
            break;
        }
    }
};

RenderContext& ContextOf(wmfAPI* api) {
    return *static_cast<RenderContext*>(api->user_data);
}

template <typename Arg> const wmfRGB* OwnColour(const Arg*) {
    return nullptr;
}
const wmfRGB* OwnColour(const wmfDrawPixel_t* arg) {
    return &arg->color;
}
const wmfRGB* OwnColour(const wmfFlood_t* arg) {
    return &arg->color;
}

// Stands in front of one of the SVG device's drawing functions.
template <auto Slot, Paint P> struct Hook {
    template <typename Arg> static void Call(wmfAPI* api, Arg* arg) {
        RenderContext& ctx = ContextOf(api);
        ctx.FitFrame(arg->dc);
        const std::size_t mark = ctx.Svg.size();
        if (auto original = ctx.Original.*Slot)
            original(api, arg);
        ctx.Recolour(mark, arg->dc, P, OwnColour(arg));
    }
};

// Text goes to the device escaped for XML and in UTF-8.
void DrawText(wmfAPI* api, wmfDrawText_t* arg) {
    RenderContext& ctx = ContextOf(api);
    ctx.FitFrame(arg->dc);
    std::string text = XmlText(arg->str);
    wmfDrawText_t copy = *arg;
    copy.str = text.data();
    const std::size_t mark = ctx.Svg.size();
    if (ctx.Original.draw_text != nullptr)
        ctx.Original.draw_text(api, &copy);
    ctx.Recolour(mark, arg->dc, Paint::Text, nullptr);
}

void InstallHooks(wmfAPI* api) {
    auto* fr = static_cast<wmfFunctionReference*>(api->function_reference);
    ContextOf(api).Original = *fr;
    using F = wmfFunctionReference;
    fr->flood_interior = &Hook<&F::flood_interior, Paint::Own>::Call<wmfFlood_t>;
    fr->flood_exterior = &Hook<&F::flood_exterior, Paint::Own>::Call<wmfFlood_t>;
    fr->draw_pixel = &Hook<&F::draw_pixel, Paint::Own>::Call<wmfDrawPixel_t>;
    fr->draw_pie = &Hook<&F::draw_pie, Paint::Shape>::Call<wmfDrawArc_t>;
    fr->draw_chord = &Hook<&F::draw_chord, Paint::Shape>::Call<wmfDrawArc_t>;
    fr->draw_arc = &Hook<&F::draw_arc, Paint::Line>::Call<wmfDrawArc_t>;
    fr->draw_ellipse = &Hook<&F::draw_ellipse, Paint::Shape>::Call<wmfDrawArc_t>;
    fr->draw_line = &Hook<&F::draw_line, Paint::Line>::Call<wmfDrawLine_t>;
    fr->poly_line = &Hook<&F::poly_line, Paint::Line>::Call<wmfPolyLine_t>;
    fr->draw_polygon = &Hook<&F::draw_polygon, Paint::Shape>::Call<wmfPolyLine_t>;
    fr->draw_polypolygon = &Hook<&F::draw_polypolygon, Paint::Shape>::Call<wmfPolyPoly_t>;
    fr->draw_rectangle = &Hook<&F::draw_rectangle, Paint::Shape>::Call<wmfDrawRectangle_t>;
    fr->rop_draw = &Hook<&F::rop_draw, Paint::None>::Call<wmfROP_Draw_t>;
    fr->bmp_draw = &Hook<&F::bmp_draw, Paint::None>::Call<wmfBMP_Draw_t>;
    fr->draw_text = &DrawText;
    fr->region_frame = &Hook<&F::region_frame, Paint::Shape>::Call<wmfPolyRectangle_t>;
    fr->region_paint = &Hook<&F::region_paint, Paint::Shape>::Call<wmfPolyRectangle_t>;
    fr->region_clip = &Hook<&F::region_clip, Paint::None>::Call<wmfPolyRectangle_t>;
}

// libwmf's output stream, writing into the context's string.
int StreamPuts(char* text, void* context) {
    static_cast<std::string*>(context)->append(text);
    return 0;
}

int StreamReset(void* context) {
    static_cast<std::string*>(context)->clear();
    return 0;
}

// Owns one libwmf session.
class WmfSession {
public:
    WmfSession() {
        wmfAPI_Options options{};
        options.function = wmf_svg_function;
        const unsigned long flags =
            WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            if (api_ != nullptr)
                wmf_api_destroy(api_);
            api_ = nullptr;
        }
    }
    ~WmfSession() {
        if (api_ != nullptr)
            wmf_api_destroy(api_);
    }
    WmfSession(const WmfSession&) = delete;
    WmfSession& operator=(const WmfSession&) = delete;
    wmfAPI* Api() const { return api_; }

private:
    wmfAPI* api_ = nullptr;
};

// The svg element of libwmf names no namespace; Qt's reader needs them.
void AddNamespaces(std::string& svg) {
    const std::size_t at = svg.find("<svg ");
    if (at == std::string::npos)
        return;
    const std::size_t end = svg.find('>', at);
    const std::string head = svg.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::string add;
    if (head.find("xmlns=") == std::string::npos)
        add += " xmlns=\"http://www.w3.org/2000/svg\"";
    if (head.find("xmlns:xlink=") == std::string::npos)
        add += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    svg.insert(at + 4, add);
}

} // namespace

bool QtPictureLoader::IsMetafile(const QByteArray& bytes) {
    if (bytes.size() >= 4 && DoubleWord(bytes, 0) == PlaceableKey)
        return true;
    // A standard header: type 1 (memory) or 2 (disk), 9 words long, version 1.0 or 3.0.
    if (bytes.size() < 18)
        return false;
    const std::uint16_t type = Word(bytes, 0), headerWords = Word(bytes, 2), version = Word(bytes, 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

QImage QtPictureLoader::RenderMetafile(const QByteArray& bytes, QSize size, bool fit, qreal ratio,
                                       QSize cut) {
    if (!IsMetafile(bytes))
        return QImage();
    // Nothing libwmf would read past the end or allocate beyond the file.
    const MetafileCheck check = CheckMetafile(std::string_view(bytes.constData(), bytes.size()));
    if (!check.Sound)
        return QImage();
    // libwmf reads through a non-const pointer, until the session ends.
    QByteArray data = bytes;
    RepairResolution(data);
    WmfSession session;
    wmfAPI* api = session.Api();
    if (api == nullptr)
        return QImage();
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), static_cast<long>(data.size())) !=
        wmf_E_None)
        return QImage();
    PlayDeadline deadline{ThreadTime() + MaxPlayTime};
    wmf_status_function(api, &deadline, &PastDeadline);
    wmfD_Rect ink{};
    if (wmf_scan(api, 0, &ink) != wmf_E_None)
        return QImage();

    RenderContext ctx;
    ctx.FileFrame = PlaceableFrame(data);
    const bool inked = ink.BR.x > ink.TL.x && ink.BR.y > ink.TL.y;
    if (!ctx.FileFrame.Valid && !inked)
        return QImage();
    const QSize natural =
        ctx.FileFrame.Valid
            ? Bounded(
                  std::fabs(ctx.FileFrame.Right - ctx.FileFrame.Left) / ctx.FileFrame.Inch * PixelsPerInch,
                  std::fabs(ctx.FileFrame.Bottom - ctx.FileFrame.Top) / ctx.FileFrame.Inch * PixelsPerInch)
            : Bounded(std::ceil(ink.BR.x - ink.TL.x), std::ceil(ink.BR.y - ink.TL.y));
    QSize target = natural;
    if (size.isValid() && !size.isEmpty())
        target = fit ? natural.scaled(size, Qt::KeepAspectRatio) : Bounded(size.width(), size.height());
    if (target.isEmpty())
        return QImage();
    // Drawn at the device's ratio, and only as far as the cut reaches.
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1;
    const QSize shown = cut.isValid() && !cut.isEmpty() ? target.boundedTo(cut) : target;
    const QSize pixels = Bounded(shown.width() * ratio, shown.height() * ratio);
    if (pixels.isEmpty())
        return QImage();
    ratio = static_cast<qreal>(pixels.width()) / shown.width();
    // A drawing that would cost more than its share is drawn smaller and
    // enlarged; one that would have to shrink beyond recognition is refused.
    const double logicalWidth = check.Width > 0 ? check.Width : ink.BR.x - ink.TL.x;
    const double logicalHeight = check.Height > 0 ? check.Height : ink.BR.y - ink.TL.y;
    const double workScale =
        logicalWidth > 0 && logicalHeight > 0
            ? WorkScale(check, target.width() * ratio / logicalWidth, target.height() * ratio / logicalHeight)
            : 1.0;
    if (workScale < MinWorkScale)
        return QImage();
    const QSize drawn =
        workScale < 1 ? Bounded(pixels.width() * workScale, pixels.height() * workScale) : pixels;

    wmfStream stream{};
    stream.context = &ctx.Svg;
    stream.sputs = &StreamPuts;
    stream.reset = &StreamReset;

    ctx.Device = WMF_SVG_GetData(api);
    ctx.Device->out = &stream;
    // The scanned ink until the first drawing call maps the frame instead.
    ctx.Device->bbox = inked ? ink : wmfD_Rect{{0, 0}, {1, 1}};
    ctx.Device->width = static_cast<unsigned int>(target.width());
    ctx.Device->height = static_cast<unsigned int>(target.height());
    ctx.Device->flags |= WMF_SVG_INLINE_IMAGES;
    ctx.Device->Description = nullptr;
    api->user_data = &ctx;
    InstallHooks(api);

    wmfD_Rect played{};
    const wmf_error_t playResult = wmf_play(api, 0, &played);
    ctx.Device->out = nullptr;
    api->user_data = nullptr;
    if (playResult != wmf_E_None)
        return QImage();

    AddNamespaces(ctx.Svg);
    QSvgRenderer renderer(QByteArray::fromStdString(ctx.Svg));
    if (!renderer.isValid())
        return QImage();
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(static_cast<qreal>(drawn.width()) / pixels.width(),
                  static_cast<qreal>(drawn.height()) / pixels.height());
    renderer.render(&painter, QRectF(0, 0, target.width() * ratio, target.height() * ratio));
    painter.end();
    if (drawn != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    // A picture that covers its whole frame is kept without alpha: it is
    // then copied to the screen rather than blended.
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        opaque = std::all_of(line, line + image.width(), [](QRgb c) { return qAlpha(c) == 255; });
    }
    if (opaque)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

QtPictureLoader::QtPictureLoader(const FileLookup& files)
    : files_(files), ratio_(qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0) {}

void QtPictureLoader::SetDevicePixelRatio(qreal ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio) || ratio == ratio_)
        return;
    for (auto& [key, job] : pending_)
        if (job->Started)
            job->Images.wait();
    for (std::future<void>& w : workers_)
        w.wait();
    workers_.clear();
    pending_.clear();
    cache_.clear();
    uses_.clear();
    ratio_ = ratio;
}

std::string QtPictureLoader::DoubleSizeName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || dot == 0 || (separator != std::string::npos && dot < separator + 2))
        return std::string();
    std::string extension = name.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".wmf")
        return std::string();
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

QtPictureLoader::~QtPictureLoader() {
    // Decoding threads still running are waited for.
    for (std::future<void>& w : workers_)
        w.wait();
}

QImage QtPictureLoader::Load(const std::string& name) {
    return Get(name, QSize(), false);
}

QImage QtPictureLoader::LoadVisible(const std::string& name, QSize visible) {
    if (!visible.isValid() || visible.isEmpty())
        return Load(name);
    return Get(name, QSize(), false, visible);
}

QImage QtPictureLoader::LoadScaled(const std::string& name, QSize size) {
    if (!size.isValid() || size.isEmpty())
        return QImage();
    return Get(name, size, false);
}

QImage QtPictureLoader::LoadFitted(const std::string& name, QSize box) {
    if (!box.isValid() || box.isEmpty())
        return QImage();
    return Get(name, box, true);
}

std::optional<QtPictureLoader::Pending> QtPictureLoader::Prepare(const std::string& name, QSize size,
                                                                 bool fit, QSize cut, QImage& hit) {
    hit = QImage();
    // On a dense screen a raster picture comes from its double-size file
    // when there is one.
    qreal source = 1;
    std::optional<std::filesystem::path> found;
    if (ratio_ > 1) {
        if (const std::string twice = DoubleSizeName(name); !twice.empty()) {
            found = files_.Find(twice);
            if (found)
                source = 2;
        }
    }
    if (!found)
        found = files_.Find(name);
    if (!found)
        return std::nullopt;
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(*found, error);
    if (error)
        file = *found;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    const std::uintmax_t bytesOnDisk = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;

    const Key key{file, size, fit, cut};
    Collect(key);
    if (auto cached = cache_.find(key); cached != cache_.end()) {
        if (cached->second.Modified == modified && cached->second.Bytes == bytesOnDisk) {
            uses_.splice(uses_.begin(), uses_, cached->second.Use);
            hit = cached->second.Image;
            return std::nullopt;
        }
        uses_.erase(cached->second.Use);
        cache_.erase(cached);
    }

    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Pending{key, modified, bytesOnDisk, QByteArray::fromStdString(raw), ratio_, source};
}

QImage QtPictureLoader::Decode(const Pending& pending) {
    const QByteArray& bytes = pending.Data;
    const QSize size = pending.File.Size;
    const bool fit = pending.File.Fit;
    // Told apart by their content, whatever the name says.
    if (IsMetafile(bytes)) {
        QImage image = RenderMetafile(bytes, size, fit, pending.Device, pending.File.Cut);
        // A picture behind a window is the largest one kept: when it covers
        // its frame it is kept at 16 bits a pixel, half the memory, its
        // flat colours moving by a few levels at most.
        if (pending.File.Cut.isValid() && image.format() == QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB16);
        return image;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // A double-size file shows at half its pixel size; scaled pictures keep
    // the pixels it has for the device. On a screen of a ratio between 1 and
    // 2 it is first brought smoothly down to that ratio, so that the screen
    // shows it pixel for pixel.
    qreal ratio = pending.Source > 1 ? pending.Source : 1;
    image.setDevicePixelRatio(ratio);
    if (ratio > 1 && pending.Device > 1 && pending.Device < ratio) {
        const QSize logical = image.deviceIndependentSize().toSize();
        image = image.scaled((logical * pending.Device).expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
        ratio = pending.Device;
        image.setDevicePixelRatio(ratio);
    }
    if (size.isValid()) {
        const QSize logical = image.deviceIndependentSize().toSize();
        // A sliver fitted to its box keeps at least one pixel a side.
        const QSize wanted = fit ? logical.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : size;
        if (wanted != logical && !wanted.isEmpty()) {
            image = image.scaled(wanted * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
        }
    }
    const QSize cut = pending.File.Cut;
    if (cut.isValid() && !cut.isEmpty()) {
        const QSize logical = image.deviceIndependentSize().toSize();
        if (logical.width() > cut.width() || logical.height() > cut.height()) {
            image = image.copy(QRect(QPoint(0, 0), logical.boundedTo(cut) * ratio));
            image.setDevicePixelRatio(ratio);
        }
    }
    return image;
}

void QtPictureLoader::Store(const Pending& pending, const QImage& image) {
    if (image.isNull())
        return;
    if (auto old = cache_.find(pending.File); old != cache_.end()) {
        uses_.erase(old->second.Use);
        cache_.erase(old);
    }
    if (cache_.size() >= CacheLimit) {
        cache_.erase(uses_.back());
        uses_.pop_back();
    }
    uses_.push_front(pending.File);
    cache_.emplace(pending.File, Entry{image, pending.Modified, pending.Bytes, uses_.begin()});
}

void QtPictureLoader::Collect(const Key& key) {
    const auto found = pending_.find(key);
    // A job still being put together (a picture asked twice by one preload)
    // has nothing to take yet.
    if (found == pending_.end() || !found->second->Started)
        return;
    const std::shared_ptr<Job> job = found->second;
    std::vector<QImage> images = job->Images.get();
    for (std::size_t i = 0; i < job->Parts.size(); ++i) {
        pending_.erase(job->Parts[i].File);
        // Small pictures are copied here, so that nothing kept lives in the
        // decoding threads' heaps and those can be given back whole (large
        // ones have pages of their own).
        if (images[i].sizeInBytes() < 128 * 1024)
            images[i] = images[i].copy();
        Store(job->Parts[i], images[i]);
    }
    images.clear(); // the threads' copies go before their heaps are trimmed
    if (pending_.empty()) {
        for (std::future<void>& w : workers_)
            w.wait();
        workers_.clear();
#ifdef __GLIBC__
        // What the threads allocated while decoding goes back to the system.
        malloc_trim(0);
#endif
    }
}

QImage QtPictureLoader::Get(const std::string& name, QSize size, bool fit, QSize cut) {
    QImage hit;
    std::optional<Pending> pending = Prepare(name, size, fit, cut, hit);
    if (!pending)
        return hit;
    QImage image = Decode(*pending);
    Store(*pending, image);
    return image;
}

void QtPictureLoader::Preload(const std::vector<Request>& requests) {
    // One job a file, so that a file wanted at two sizes is read once; jobs
    // are started in the order asked.
    std::vector<std::shared_ptr<Job>> jobs;
    std::map<std::filesystem::path, std::shared_ptr<Job>> byFile;
    for (const Request& r : requests) {
        const QSize size = r.Fit.isValid() && !r.Fit.isEmpty() ? r.Fit : QSize();
        const QSize cut =
            !size.isValid() && r.Visible.isValid() && !r.Visible.isEmpty() ? r.Visible : QSize();
        QImage hit;
        std::optional<Pending> p = Prepare(r.Name, size, size.isValid(), cut, hit);
        if (!p || pending_.count(p->File) != 0)
            continue;
        std::shared_ptr<Job>& job = byFile[p->File.File];
        if (!job)
            job = jobs.emplace_back(std::make_shared<Job>());
        pending_[p->File] = job;
        job->Parts.push_back(std::move(*p));
    }
    if (jobs.empty())
        return;
    // The files are dealt out to a few threads in turn. A job's parts are
    // left alone here until its result is taken.
    const unsigned threads = std::clamp(std::min(std::thread::hardware_concurrency(), MaxDecodingThreads), 1u,
                                        static_cast<unsigned>(jobs.size()));
    std::vector<std::vector<std::shared_ptr<Job>>> shares(threads);
    std::size_t next = 0;
    for (const std::shared_ptr<Job>& job : jobs) {
        job->Started = true;
        shares[next++ % threads].push_back(job);
    }
    for (auto& share : shares)
        workers_.push_back(std::async(std::launch::async, [share = std::move(share)] {
            for (const std::shared_ptr<Job>& job : share) {
                // Whatever happens, the job gets an answer: a picture that
                // could not be decoded is a null one.
                std::vector<QImage> images(job->Parts.size());
                for (std::size_t i = 0; i < job->Parts.size(); ++i) {
                    try {
                        images[i] = Decode(job->Parts[i]);
                    } catch (...) {
                        images[i] = QImage();
                    }
                }
                job->Done.set_value(std::move(images));
            }
        }));
}

} // namespace velmora
