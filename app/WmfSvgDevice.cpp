/*
 * Plays a metafile through libwmf's SVG device into a string and then rewrites that SVG with exact
 * colours. The constructor points the device's stream at the string, stores the play object in the
 * session's user data and swaps hooks into the function table. During Play, a hook fits the frame,
 * writes a numbered mark, runs the device's own function and writes a closing mark, while its
 * colours go into a list under the same number. Svg then hands string and list to CorrectedSvg,
 * which matches them by number and drops the marks, so it is called after Play.
 */
#include "app/WmfSvgDevice.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <libwmf/macro.h>

#include "core/MetafileFormat.h"
#include "core/Text.h"

namespace velmora {

namespace {

// The processing instruction that marks where a drawing call's elements
// begin (with the call's number) and end (without).
constexpr const char* MarkTarget = "velmora-call";

QString Hex(const wmfRGB& c) {
    // Eight bytes hold exactly the hash sign, six digits and the terminating zero: red 255, green
    // 128, blue 0 gives #ff8000.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return QString::fromLatin1(buf);
}

// What a drawing call paints with.
enum class Paint { Shape, Line, Text, Own, None };

PaintCorrection CorrectionFor(const wmfDC* dc, Paint paint, const wmfRGB* own) {
    PaintCorrection c;
    // An empty correction leaves the style's values as the device wrote them.
    if (dc == nullptr)
        return c;
    switch (paint) {
    case Paint::Shape:
        if (dc->brush != nullptr)
            c.Fill = Hex(*WMF_BRUSH_COLOR(dc->brush));
        // The device halves the opacity of fills for a transparent
        // background mode, which in GDI concerns only text and hatch gaps.
        c.OpaqueFill = true;
        // A shape has an outline as well as a fill, so it takes the pen's colour too.
        [[fallthrough]];
    case Paint::Line:
        if (dc->pen != nullptr)
            c.Stroke = Hex(*WMF_PEN_COLOR(dc->pen));
        break;
    case Paint::Text:
        c.Fill = Hex(dc->textcolor);
        break;
    case Paint::Own:
        // One colour serves both, as the correction replaces only the properties that the
        // element's style already has.
        if (own != nullptr)
            c.Fill = c.Stroke = Hex(*own);
        break;
    case Paint::None:
        break;
    }
    return c;
}

// Windows-1252 text as XML character data in UTF-8, for the device writes
// the text it is given as it is.
std::string XmlText(const char* text) {
    // Works byte by byte, which Windows-1252 allows because each character is one byte: "A<B"
    // becomes "A&lt;B". A null text gives an empty string. Control characters, tabs and line ends
    // included, become spaces, since XML forbids most of them and a single one would make
    // CorrectedSvg return nothing.
    std::string out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c < 0x20)
            out += ' ';
        else
            out += Cp1252ToUtf8(std::string_view(p, 1));
    }
    return out;
}

// Valid only between the constructor, which sets the pointer, and the destructor, which clears it;
// nothing here tests for null.
WmfSvgPlay& PlayOf(wmfAPI* api) {
    return *static_cast<WmfSvgPlay*>(api->user_data);
}

// The fallback for records without a colour of their own. For pixels and floods the plain
// overloads below win over this template.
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
    // Each slot and paint pair makes its own static function, so a plain function pointer can go
    // into libwmf's table. The frame is fitted before the original runs, since the device maps
    // with the box that is set then. The marks are written even when the device has no function
    // for the slot.
    template <typename Arg> static void Call(wmfAPI* api, Arg* arg) {
        WmfSvgPlay& play = PlayOf(api);
        play.FitFrame(arg->dc);
        play.BeginCall(CorrectionFor(arg->dc, P, OwnColour(arg)));
        if (auto original = play.Original.*Slot)
            original(api, arg);
        play.EndCall();
    }
};

// Text goes to the device escaped for XML and in UTF-8.
void DrawText(wmfAPI* api, wmfDrawText_t* arg) {
    WmfSvgPlay& play = PlayOf(api);
    play.FitFrame(arg->dc);
    std::string text = XmlText(arg->str);
    wmfDrawText_t copy = *arg;
    // Only the copy is redirected, so libwmf's own record keeps its text. The string must live
    // until the device's function returns.
    copy.str = text.data();
    play.BeginCall(CorrectionFor(arg->dc, Paint::Text, nullptr));
    if (play.Original.draw_text != nullptr)
        play.Original.draw_text(api, &copy);
    play.EndCall();
}

void InstallHooks(wmfAPI* api, wmfFunctionReference& original) {
    auto* fr = static_cast<wmfFunctionReference*>(api->function_reference);
    // The table is saved before the first slot is replaced; saved later, it would hold the hooks,
    // which would then call themselves. Slots not named below keep the device's function.
    original = *fr;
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

// libwmf's output stream, writing into a string.
int StreamPuts(char* text, void* context) {
    static_cast<std::string*>(context)->append(text);
    return 0;
}

int StreamReset(void* context) {
    static_cast<std::string*>(context)->clear();
    return 0;
}

// A style attribute's declarations with the correction's colours: a fill or
// a stroke of "none" stays.
QString CorrectedStyle(QStringView style, const PaintCorrection& c) {
    QString out;
    // With fill #ff8000 and stroke #000000, "fill:red; stroke:none" becomes "fill:#ff8000;
    // stroke:none". A property the style lacks is not added, and a declaration without a colon is
    // kept.
    for (QStringView declaration : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        const QStringView property = colon < 0 ? declaration.trimmed() : declaration.left(colon).trimmed();
        QStringView value = colon < 0 ? QStringView() : declaration.mid(colon + 1).trimmed();
        if (property == u"fill" && c.Fill && value != u"none")
            value = *c.Fill;
        else if (property == u"stroke" && c.Stroke && value != u"none")
            value = *c.Stroke;
        else if (property == u"fill-opacity" && c.OpaqueFill)
            value = u"1.0";
        if (!out.isEmpty())
            out += u"; ";
        out += property;
        if (colon >= 0)
            out += u':' + value.toString();
    }
    return out;
}

} // namespace

QByteArray CorrectedSvg(const std::string& svg, const std::vector<PaintCorrection>& calls) {
    QXmlStreamReader in(QByteArray::fromStdString(svg));
    // Without namespace processing an undeclared prefix such as xlink is no error, and xmlns
    // declarations show up as plain attributes, which the tests on the svg element below rely on.
    in.setNamespaceProcessing(false);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(svg.size() + svg.size() / 8));
    QXmlStreamWriter writer(&out);
    const PaintCorrection* current = nullptr;
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::ProcessingInstruction &&
            in.processingInstructionTarget() == QLatin1StringView(MarkTarget)) {
            // A closing mark carries no data, so the conversion fails and the correction ends
            // there, as it does for a number outside the list.
            bool number = false;
            const qsizetype call = in.processingInstructionData().toLongLong(&number);
            current = number && call >= 0 && call < static_cast<qsizetype>(calls.size())
                          ? &calls[static_cast<std::size_t>(call)]
                          : nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            if (token != QXmlStreamReader::Invalid)
                writer.writeCurrentToken(in);
            continue;
        }
        // Start elements are written by hand because their attributes may change; the other tokens
        // are copied as read.
        writer.writeStartElement(in.qualifiedName().toString());
        QXmlStreamAttributes attributes = in.attributes();
        // The svg element of libwmf may name no namespace; Qt's reader needs them.
        if (in.qualifiedName() == u"svg") {
            if (!attributes.hasAttribute(QStringLiteral("xmlns")))
                attributes.append(u"xmlns"_qs, u"http://www.w3.org/2000/svg"_qs);
            if (!attributes.hasAttribute(QStringLiteral("xmlns:xlink")))
                attributes.append(u"xmlns:xlink"_qs, u"http://www.w3.org/1999/xlink"_qs);
        }
        for (const QXmlStreamAttribute& a : attributes) {
            if (current != nullptr && a.qualifiedName() == u"style")
                writer.writeAttribute(a.qualifiedName().toString(), CorrectedStyle(a.value(), *current));
            else
                writer.writeAttribute(a);
        }
    }
    // What was written before the error is only part of the picture, so it is dropped.
    if (in.hasError())
        return QByteArray();
    return out;
}

WmfSvgPlay::WmfSvgPlay(wmfAPI* api, const Frame& frame, const wmfD_Rect& ink, unsigned width, unsigned height)
    : api_(api), frame_(frame), device_(WMF_SVG_GetData(api)) {
    stream_.context = &svg_;
    stream_.sputs = &StreamPuts;
    stream_.reset = &StreamReset;
    device_->out = &stream_;
    // The scanned ink until the first drawing call maps the frame instead.
    const bool inked = ink.BR.x > ink.TL.x && ink.BR.y > ink.TL.y;
    // Empty or inverted ink is replaced by a unit square, so the box always has a width and a
    // height.
    device_->bbox = inked ? ink : wmfD_Rect{{0, 0}, {1, 1}};
    device_->width = width;
    device_->height = height;
    device_->flags |= WMF_SVG_INLINE_IMAGES;
    device_->Description = nullptr;
    api_->user_data = this;
    InstallHooks(api_, Original);
}

WmfSvgPlay::~WmfSvgPlay() {
    // The stream and this object are about to go while the session lives on, so its pointers to
    // them are cleared.
    device_->out = nullptr;
    api_->user_data = nullptr;
}

bool WmfSvgPlay::Play() {
    wmfD_Rect played{};
    return wmf_play(api_, 0, &played) == wmf_E_None;
}

QByteArray WmfSvgPlay::Svg() const {
    return CorrectedSvg(svg_, calls_);
}

void WmfSvgPlay::BeginCall(const PaintCorrection& correction) {
    // The number is the list's size before the push, hence the index of the correction added next:
    // the first call writes 0.
    svg_ += "<?" + std::string(MarkTarget) + " " + std::to_string(calls_.size()) + "?>";
    calls_.push_back(correction);
}

void WmfSvgPlay::EndCall() {
    svg_ += "<?" + std::string(MarkTarget) + "?>";
}

// Makes the device map the picture's window onto the whole image, as a
// placeable metafile is played: the window is the one the file's records
// set, or else the header's frame. It is expressed in device units under
// the mapping in force for this call.
void WmfSvgPlay::FitFrame(const wmfDC* dc) {
    if (!frame_.Valid || dc == nullptr)
        return;
    const bool scaled =
        dc->map_mode == metafile::MapModeIsotropic || dc->map_mode == metafile::MapModeAnisotropic;
    // Unless the mode is isotropic or anisotropic, a negative window extent flips the sign of the
    // pixel size, so that the products below come out positive: width -400 at 0.5 gives 0 to 200.
    double pw = dc->pixel_width;
    double ph = dc->pixel_height;
    if (!scaled && dc->Window.width < 0)
        pw = -pw;
    if (!scaled && dc->Window.height < 0)
        ph = -ph;
    // An origin set by the file cancels out below, leaving that edge at 0. A header's origin keeps
    // its distance: left 100 against a window origin of 40 at 0.5 gives 30.
    const double ox = frame_.FileSetsOrigin ? dc->Window.Ox : frame_.Left;
    const double oy = frame_.FileSetsOrigin ? dc->Window.Oy : frame_.Top;
    const double ex = frame_.FileSetsExtent ? dc->Window.width : frame_.Right - frame_.Left;
    const double ey = frame_.FileSetsExtent ? dc->Window.height : frame_.Bottom - frame_.Top;
    const double x1 = (ox - dc->Window.Ox) * pw;
    const double x2 = (ox + ex - dc->Window.Ox) * pw;
    const double y1 = (oy - dc->Window.Oy) * ph;
    const double y2 = (oy + ey - dc->Window.Oy) * ph;
    // A box without finite edges or without extent is not used; the device keeps the one it had.
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2) || x1 == x2 ||
        y1 == y2)
        return;
    // A scaled mode with a negative extent yields its edges in reverse, such as 0 and -200, so
    // they are sorted.
    device_->bbox.TL.x = static_cast<float>(std::min(x1, x2));
    device_->bbox.BR.x = static_cast<float>(std::max(x1, x2));
    device_->bbox.TL.y = static_cast<float>(std::min(y1, y2));
    device_->bbox.BR.y = static_cast<float>(std::max(y1, y2));
}

} // namespace velmora
