#pragma once
// libwmf's SVG device as the metafile renderer uses it. Its drawing calls
// are wrapped: each maps the picture's frame onto the whole image first,
// and notes what it paints with, for the SVG device writes the nearest of
// SVG's named colours and halves the opacity of fills on a transparent
// background. The SVG it wrote is then read and written again with Qt's XML
// stream reader and writer, with the exact colours and opaque fills.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

namespace velmora {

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

// What one drawing call's elements are given: a colour for their fill and
// their stroke (none: as written), and whether a fill is made opaque.
struct PaintCorrection {
    std::optional<QString> Fill, Stroke;
    bool OpaqueFill = false;
};

// One play of a libwmf session, created with wmf_svg_function, through its
// SVG device. The session must outlive it.
class WmfSvgPlay {
public:
    // The picture drawn at size (in pixels) from the file's frame when it
    // is valid, else from the ink the scan found.
    WmfSvgPlay(wmfAPI* api, const Frame& frame, const wmfD_Rect& ink, unsigned width, unsigned height);
    ~WmfSvgPlay();
    WmfSvgPlay(const WmfSvgPlay&) = delete;
    WmfSvgPlay& operator=(const WmfSvgPlay&) = delete;

    // Plays the file; false when libwmf fails.
    bool Play();
    // The SVG with the corrections made; empty when it cannot be read.
    QByteArray Svg() const;

    // Used by the wrapped drawing calls.
    void FitFrame(const wmfDC* dc);
    void BeginCall(const PaintCorrection& correction);
    void EndCall();
    wmfFunctionReference Original{};

private:
    wmfAPI* api_;
    Frame frame_;
    wmf_svg_t* device_;
    wmfStream stream_{};
    std::string svg_;
    std::vector<PaintCorrection> calls_;
};

// The SVG text svg, written again: the elements between the marks that
// BeginCall and EndCall leave get calls' corrections in their style, and the
// svg element the namespaces Qt's reader needs. Empty when svg is not
// well-formed XML.
QByteArray CorrectedSvg(const std::string& svg, const std::vector<PaintCorrection>& calls);

} // namespace velmora
