#include "app/MetafileRenderer.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>

#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/svg.h>

#include "app/WmfCheck.h"
#include "app/WmfSvgDevice.h"
#include "core/MetafileFormat.h"

namespace velmora {

namespace {

using namespace metafile;

// libwmf stops reading a file after this much of the drawing thread's own
// time (its CPU time: a busy machine does not cut a real picture short).
constexpr std::chrono::nanoseconds MaxPlayTime = std::chrono::milliseconds(1000);
// A drawing is drawn at no less than this part of its size.
constexpr double MinWorkScale = 1.0 / 8;
// Metafile sizes are given for a screen of this resolution.
constexpr double PixelsPerInch = 96.0;

std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// libwmf asks after every record; the thread's clock is a system call, so
// it is read only every few records (a record's own work is bounded by the
// check's counts).
constexpr unsigned RecordsPerClockReading = 32;

struct PlayDeadline {
    std::chrono::nanoseconds End;
    unsigned Asked = 0;
};

int PastDeadline(void* context, float) {
    auto* deadline = static_cast<PlayDeadline*>(context);
    if (++deadline->Asked % RecordsPerClockReading != 0)
        return 0;
    return ThreadTime() > deadline->End ? 1 : 0;
}

std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

Frame PlaceableFrame(const QByteArray& data) {
    const std::string_view bytes = View(data);
    Frame f;
    if (bytes.size() < PlaceableBytes + StandardHeaderBytes || !HasPlaceableKey(bytes))
        return f;
    f.Left = Short(bytes, PlaceableFrameAt);
    f.Top = Short(bytes, PlaceableFrameAt + 2);
    f.Right = Short(bytes, PlaceableFrameAt + 4);
    f.Bottom = Short(bytes, PlaceableFrameAt + 6);
    f.Inch = Word(bytes, PlaceableInchAt);
    f.Valid = f.Inch > 0 && f.Left != f.Right && f.Top != f.Bottom;

    // Whether the records set the window themselves.
    const std::size_t headerWords = Word(bytes, PlaceableBytes + 2);
    for (std::size_t at = PlaceableBytes + 2 * headerWords; at + RecordHeadBytes <= bytes.size();) {
        const std::uint32_t words = DoubleWord(bytes, at);
        const std::uint16_t function = Word(bytes, at + 4);
        if (function == EndOfFile || words < RecordHeadWords || words > bytes.size())
            break;
        if (function == SetWindowOrg || function == OffsetWindowOrg)
            f.FileSetsOrigin = true;
        if (function == SetWindowExt || function == ScaleWindowExt)
            f.FileSetsExtent = true;
        at += 2 * static_cast<std::size_t>(words);
    }
    return f;
}

// A placeable header that gives no resolution is read as twips (1440 to the
// inch, the usual value), its checksum made to match.
void RepairResolution(QByteArray& bytes) {
    if (bytes.size() < static_cast<qsizetype>(PlaceableBytes) || !HasPlaceableKey(View(bytes)) ||
        Word(View(bytes), PlaceableInchAt) != 0)
        return;
    std::string twips;
    PutWord(twips, 1440);
    bytes.replace(PlaceableInchAt, 2, twips.data(), 2);
    std::string sum;
    PutWord(sum, PlaceableChecksum(View(bytes)));
    bytes.replace(PlaceableChecksumAt, 2, sum.data(), 2);
}

// Brings a size within the bounds, keeping its shape; at least one pixel.
QSize Bounded(double w, double h) {
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return QSize();
    const double scale =
        std::min({1.0, MaxPictureSide / std::max(w, h), std::sqrt(MaxPicturePixels / (w * h))});
    return QSize(std::max(1, static_cast<int>(std::lround(w * scale))),
                 std::max(1, static_cast<int>(std::lround(h * scale))));
}

// The font mapping of a picture without text: its fonts get a name and no
// face. libwmf's own opens a face for every font, even the default one of a
// picture that draws no text, parsing a whole Type 1 font file each time.
void MapWithoutFace(wmfAPI* api, wmfFont* font) {
    if (font == nullptr)
        return;
    if (font->user_data == nullptr)
        font->user_data = wmf_malloc(api, sizeof(wmfIPAFont));
    if (font->user_data == nullptr)
        return;
    static char name[] = "Times-Roman";
    auto* mapped = static_cast<wmfIPAFont*>(font->user_data);
    mapped->ps_name = name;
    mapped->ft_face = nullptr;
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

// Draws svg at pixels, through a drawing of drawn pixels when that is smaller.
QImage Draw(const QByteArray& svg, QSize target, qreal ratio, QSize pixels, QSize drawn) {
    QSvgRenderer renderer(svg);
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

} // namespace

bool IsMetafile(const QByteArray& bytes) {
    return StartsLikeMetafile(View(bytes));
}

QImage RenderMetafile(const QByteArray& bytes, QSize size, bool fit, qreal ratio, QSize cut) {
    if (!IsMetafile(bytes))
        return QImage();
    // Nothing libwmf would read past the end or allocate beyond the file.
    const MetafileCheck check = CheckMetafile(View(bytes));
    if (!check.Sound)
        return QImage();
    // libwmf reads through a non-const pointer, until the session ends. A
    // file beyond the check's bounds is played up to where it goes beyond
    // them, then ends.
    QByteArray data = bytes;
    if (!check.Cut.empty()) {
        data.truncate(static_cast<qsizetype>(check.End));
        data.append(EndRecord.data(), static_cast<qsizetype>(EndRecord.size()));
    }
    RepairResolution(data);
    WmfSession session;
    wmfAPI* api = session.Api();
    if (api == nullptr)
        return QImage();
    if (!check.Text)
        wmf_ipa_font_map_set(api, &MapWithoutFace);
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), static_cast<long>(data.size())) !=
        wmf_E_None)
        return QImage();
    PlayDeadline deadline{ThreadTime() + MaxPlayTime, 0};
    wmf_status_function(api, &deadline, &PastDeadline);
    wmfD_Rect ink{};
    if (wmf_scan(api, 0, &ink) != wmf_E_None)
        return QImage();

    const Frame frame = PlaceableFrame(data);
    const bool inked = ink.BR.x > ink.TL.x && ink.BR.y > ink.TL.y;
    if (!frame.Valid && !inked)
        return QImage();
    const QSize natural = frame.Valid
                              ? Bounded(std::fabs(frame.Right - frame.Left) / frame.Inch * PixelsPerInch,
                                        std::fabs(frame.Bottom - frame.Top) / frame.Inch * PixelsPerInch)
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

    WmfSvgPlay play(api, frame, ink, static_cast<unsigned>(target.width()),
                    static_cast<unsigned>(target.height()));
    if (!play.Play())
        return QImage();
    return Draw(play.Svg(), target, ratio, pixels, drawn);
}

} // namespace velmora
