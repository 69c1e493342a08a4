#include "tools/WmfWriter.h"

#include <algorithm>
#include <stdexcept>

#include "tools/AssetFiles.h"

namespace velmora::tools {

namespace {

// Record functions of the metafile format.
enum : unsigned {
    MetaEof = 0x0000,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetPolyFillMode = 0x0106,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaSelectObject = 0x012D,
    MetaDeleteObject = 0x01F0,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaRoundRect = 0x061C,
};

constexpr unsigned MapModeAnisotropic = 8;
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
        const unsigned long words = 3 + params.size() / 2;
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
    w.Add(MetaCreateBrushIndirect, p);
}

void CreatePen(RecordWriter& w, int width, const Rgb& colour) {
    std::string p;
    PutU16(p, width > 0 ? PenSolid : PenNull);
    PutS16(p, std::max(width, 0)); // width as a point: x is the width, y unused
    PutS16(p, 0);
    p += ColourRef(colour);
    w.Add(MetaCreatePenIndirect, p);
}

void DrawShape(RecordWriter& w, const Shape& s) {
    CreateBrush(w, s.Filled, s.Fill); // takes slot 2, the lowest free one
    CreatePen(w, s.PenWidth, s.Pen);  // takes slot 3
    w.Add(MetaSelectObject, Words({BrushSlot}));
    w.Add(MetaSelectObject, Words({PenSlot}));
    switch (s.Kind) {
    case ShapeKind::Rectangle:
        w.Add(MetaRectangle, Words({s.Bottom, s.Right, s.Top, s.Left}));
        break;
    case ShapeKind::RoundRect:
        w.Add(MetaRoundRect, Words({s.CornerHeight, s.CornerWidth, s.Bottom, s.Right, s.Top, s.Left}));
        break;
    case ShapeKind::Ellipse:
        w.Add(MetaEllipse, Words({s.Bottom, s.Right, s.Top, s.Left}));
        break;
    case ShapeKind::Polygon: {
        std::string p;
        PutS16(p, static_cast<int>(s.Points.size()));
        for (const Point& pt : s.Points) {
            PutS16(p, pt.X);
            PutS16(p, pt.Y);
        }
        w.Add(MetaPolygon, p);
        break;
    }
    }
    w.Add(MetaSelectObject, Words({NullBrushSlot}));
    w.Add(MetaSelectObject, Words({NullPenSlot}));
    w.Add(MetaDeleteObject, Words({BrushSlot}));
    w.Add(MetaDeleteObject, Words({PenSlot}));
}

} // namespace

std::string EncodeMetafile(const Drawing& drawing, int unitsPerInch) {
    RecordWriter records;
    records.Add(MetaSetMapMode, Words({MapModeAnisotropic}));
    // Window origin and extent take y before x.
    records.Add(MetaSetWindowOrg, Words({0, 0}));
    records.Add(MetaSetWindowExt, Words({drawing.Height, drawing.Width}));
    records.Add(MetaSetBkMode, Words({BkModeOpaque}));
    records.Add(MetaSetPolyFillMode, Words({FillModeWinding}));
    CreateBrush(records, false, {});
    CreatePen(records, 0, {});
    records.Add(MetaSelectObject, Words({NullBrushSlot}));
    records.Add(MetaSelectObject, Words({NullPenSlot}));
    for (const Shape& s : drawing.Shapes)
        DrawShape(records, s);
    records.Add(MetaEof, {});

    std::string out;
    // Placeable header: key, handle, frame, units per inch, reserved, and
    // the XOR of the ten 16-bit words before the checksum.
    std::string placeable;
    PutU32(placeable, PlaceableKey);
    PutU16(placeable, 0);
    PutS16(placeable, 0);
    PutS16(placeable, 0);
    PutS16(placeable, drawing.Width);
    PutS16(placeable, drawing.Height);
    PutU16(placeable, static_cast<unsigned>(unitsPerInch));
    PutU32(placeable, 0);
    unsigned checksum = 0;
    for (std::size_t i = 0; i < placeable.size(); i += 2)
        checksum ^=
            static_cast<unsigned char>(placeable[i]) | (static_cast<unsigned char>(placeable[i + 1]) << 8);
    PutU16(placeable, checksum);
    out += placeable;

    // The standard header: in-memory metafile, 9 words, version 3.0, total
    // size in words, objects, largest record, no parameters.
    const unsigned long headerWords = 9;
    PutU16(out, 1);
    PutU16(out, headerWords);
    PutU16(out, 0x0300);
    PutU32(out, headerWords + records.Bytes().size() / 2);
    PutU16(out, ObjectCount);
    PutU32(out, records.MaxRecord());
    PutU16(out, 0);
    out += records.Bytes();
    return out;
}

} // namespace velmora::tools
