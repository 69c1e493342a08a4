#include "tools/WmfWriter.h"

#include <algorithm>
#include <stdexcept>

#include "core/MetafileFormat.h"
#include "tools/AssetFiles.h"

namespace velmora::tools {

namespace {

// Opaque background mode: the loader draws fills half transparent otherwise.
constexpr unsigned BkModeOpaque = 2;
constexpr unsigned FillModeWinding = 2;
constexpr unsigned PenSolid = 0, PenNull = 5;
constexpr unsigned BrushSolid = 0, BrushNull = 1;

// Object slots: 0 and 1 hold a null brush and a null pen that stay selected
// between shapes, so that a shape's own objects are never deleted while
// selected; 2 and 3 hold the current shape's brush and pen.
constexpr unsigned NullBrushSlot = 0, NullPenSlot = 1, BrushSlot = 2, PenSlot = 3, ObjectCount = 4;

class RecordWriter {
public:
    // Appends one record: size in 16-bit words (header included), function,
    // parameter words.
    void Add(unsigned function, const std::string& params) {
        if (params.size() % 2 != 0)
            throw std::logic_error("metafile record of odd length");
        const unsigned long words = metafile::RecordHeadWords + params.size() / 2;
        maxRecord_ = std::max(maxRecord_, words);
        PutU32(bytes_, words);
        PutU16(bytes_, function);
        bytes_ += params;
    }
    const std::string& Bytes() const { return bytes_; }
    unsigned long MaxRecord() const { return maxRecord_; }

private:
    std::string bytes_;
    unsigned long maxRecord_ = 0;
};

std::string Words(std::initializer_list<int> values) {
    std::string p;
    for (int v : values)
        PutS16(p, v);
    return p;
}

std::string ColourRef(const Rgb& c) {
    std::string p;
    p += static_cast<char>(c.R);
    p += static_cast<char>(c.G);
    p += static_cast<char>(c.B);
    p += '\0';
    return p;
}

void CreateBrush(RecordWriter& w, bool solid, const Rgb& colour) {
    std::string p;
    PutU16(p, solid ? BrushSolid : BrushNull);
    p += ColourRef(colour);
    PutU16(p, 0); // hatch
    w.Add(metafile::CreateBrushIndirect, p);
}

void CreatePen(RecordWriter& w, int width, const Rgb& colour) {
    std::string p;
    PutU16(p, width > 0 ? PenSolid : PenNull);
    PutS16(p, std::max(width, 0)); // width as a point: x is the width, y unused
    PutS16(p, 0);
    p += ColourRef(colour);
    w.Add(metafile::CreatePenIndirect, p);
}

void DrawShape(RecordWriter& w, const Shape& s) {
    CreateBrush(w, s.Filled, s.Fill); // takes slot 2, the lowest free one
    CreatePen(w, s.PenWidth, s.Pen);  // takes slot 3
    w.Add(metafile::SelectObject, Words({BrushSlot}));
    w.Add(metafile::SelectObject, Words({PenSlot}));
    switch (s.Kind) {
    case ShapeKind::Rectangle:
        w.Add(metafile::Rectangle, Words({s.Bottom, s.Right, s.Top, s.Left}));
        break;
    case ShapeKind::RoundRect:
        w.Add(metafile::RoundRect, Words({s.CornerHeight, s.CornerWidth, s.Bottom, s.Right, s.Top, s.Left}));
        break;
    case ShapeKind::Ellipse:
        w.Add(metafile::Ellipse, Words({s.Bottom, s.Right, s.Top, s.Left}));
        break;
    case ShapeKind::Polygon: {
        std::string p;
        PutS16(p, static_cast<int>(s.Points.size()));
        for (const Point& pt : s.Points) {
            PutS16(p, pt.X);
            PutS16(p, pt.Y);
        }
        w.Add(metafile::Polygon, p);
        break;
    }
    }
    w.Add(metafile::SelectObject, Words({NullBrushSlot}));
    w.Add(metafile::SelectObject, Words({NullPenSlot}));
    w.Add(metafile::DeleteObject, Words({BrushSlot}));
    w.Add(metafile::DeleteObject, Words({PenSlot}));
}

} // namespace

std::string EncodeMetafile(const Drawing& drawing, int unitsPerInch) {
    RecordWriter records;
    records.Add(metafile::SetMapMode, Words({metafile::MapModeAnisotropic}));
    // Window origin and extent take y before x.
    records.Add(metafile::SetWindowOrg, Words({0, 0}));
    records.Add(metafile::SetWindowExt, Words({drawing.Height, drawing.Width}));
    records.Add(metafile::SetBkMode, Words({BkModeOpaque}));
    records.Add(metafile::SetPolyFillMode, Words({FillModeWinding}));
    CreateBrush(records, false, {});
    CreatePen(records, 0, {});
    records.Add(metafile::SelectObject, Words({NullBrushSlot}));
    records.Add(metafile::SelectObject, Words({NullPenSlot}));
    for (const Shape& s : drawing.Shapes)
        DrawShape(records, s);
    records.Add(metafile::EndOfFile, {});

    std::string out = metafile::PlaceableHeader(0, 0, static_cast<std::int16_t>(drawing.Width),
                                                static_cast<std::int16_t>(drawing.Height),
                                                static_cast<std::uint16_t>(unitsPerInch));
    out += metafile::StandardHeader(static_cast<std::uint32_t>(records.Bytes().size() / 2), ObjectCount,
                                    static_cast<std::uint32_t>(records.MaxRecord()));
    out += records.Bytes();
    return out;
}

} // namespace velmora::tools
