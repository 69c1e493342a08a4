#include "app/WmfCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/MetafileFormat.h"

namespace velmora {

namespace {

using namespace metafile;

// Reads the file's little-endian words.
class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    std::uint16_t Word(std::size_t at) const { return metafile::Word(b_, at); }
    std::int16_t Short(std::size_t at) const { return metafile::Short(b_, at); }
    std::uint32_t DoubleWord(std::size_t at) const { return metafile::DoubleWord(b_, at); }

private:
    std::string_view b_;
};

// Edges crossing one row that a polygon of an ordinary shape may have.
constexpr int PlainCrossings = 8;

// The records that create an object in the player's table.
bool CreatesObject(std::uint16_t function) {
    switch (function) {
    case CreatePalette:
    case DibCreatePatternBrush:
    case CreatePatternBrush:
    case CreatePenIndirect:
    case CreateFontIndirect:
    case CreateBrushIndirect:
    case CreateBitmapIndirect:
    case CreateBitmap:
    case CreateRegion:
        return true;
    default:
        return false;
    }
}

// The records that change the clipping region.
bool Clips(std::uint16_t function) {
    switch (function) {
    case SelectClipRegion:
    case OffsetClipRgn:
    case ExcludeClipRect:
    case IntersectClipRect:
        return true;
    default:
        return false;
    }
}

// The records whose drawing is counted as the whole picture's area: fills
// and bitmaps, whose extent the check does not read.
bool CoversPicture(std::uint16_t function) {
    switch (function) {
    case FloodFill:
    case ExtFloodFill:
    case BitBlt:
    case StretchBlt:
    case DibBitBlt:
    case DibStretchBlt:
    case StretchDib:
    case SetDibToDev:
    case FillRegion:
    case PaintRegion:
        return true;
    default:
        return false;
    }
}

// What a record costs as drawn: every shape, line, pixel, picture and text
// the player draws becomes one element to write, read again and paint; a
// text costs its font's layout too. 0 for a record that draws nothing.
std::size_t DrawingUnits(std::uint16_t function) {
    switch (function) {
    case TextOut:
    case ExtTextOut:
        return TextDrawingUnits;
    case LineTo:
    case Polygon:
    case Polyline:
    case PolyPolygon:
    case Ellipse:
    case Rectangle:
    case RoundRect:
    case Arc:
    case Pie:
    case Chord:
    case SetPixel:
    case PatBlt:
        return 1;
    default:
        return CoversPicture(function) ? 1 : 0;
    }
}

// The counts that grow the player's work faster than the file, taken record
// by record; each errs high. A RestoreDC is taken to go back one state
// whatever it asks, and an object takes the lowest free slot.
class GrowthCounts {
public:
    // Counts the record; why it goes beyond a bound, nullptr when it does not.
    const char* Add(std::uint16_t function, std::uint16_t firstWord, MetafileCheck& check) {
        if (function == SaveDC) {
            if (depth_ == MaxSaveDepth)
                return "saved states nested beyond the bound";
            check.SaveDepth = std::max(check.SaveDepth, ++depth_);
        } else if (function == RestoreDC) {
            depth_ -= depth_ > 0 ? 1 : 0;
        } else if (CreatesObject(function)) {
            if (live_ == MaxLiveObjects)
                return "objects alive beyond the bound";
            const auto free = std::find(slots_.begin(), slots_.end(), false);
            if (free == slots_.end())
                slots_.push_back(true);
            else
                *free = true;
            check.LiveObjects = std::max(check.LiveObjects, ++live_);
        } else if (function == DeleteObject) {
            if (firstWord < slots_.size() && slots_[firstWord]) {
                slots_[firstWord] = false;
                --live_;
            }
        } else if (Clips(function)) {
            if (check.ClipRecords == MaxClipRecords)
                return "clipping records beyond the bound";
            ++check.ClipRecords;
        } else if (const std::size_t units = DrawingUnits(function); units > 0) {
            if (check.DrawingRecords + units > MaxDrawingRecords)
                return "drawing records beyond the bound";
            check.DrawingRecords += units;
        }
        return nullptr;
    }

private:
    std::size_t depth_ = 0, live_ = 0;
    std::vector<bool> slots_;
};

// The parameter words a record of this function needs at least; 0 for the
// functions not checked.
std::size_t FixedWords(std::uint16_t function) {
    switch (function) {
    case SetBkMode:
    case SetMapMode:
    case SetROP2:
    case SetPolyFillMode:
    case SetStretchBltMode:
    case SelectObject:
    case SetTextAlign:
    case RestoreDC:
    case DeleteObject:
        return 1;
    case SetBkColor:
    case SetTextColor:
    case SetWindowOrg:
    case SetWindowExt:
    case SetViewportOrg:
    case SetViewportExt:
    case OffsetWindowOrg:
    case OffsetViewportOrg:
    case LineTo:
    case MoveTo:
        return 2;
    case CreateBrushIndirect:
    case ScaleWindowExt:
    case ScaleViewportExt:
    case ExcludeClipRect:
    case IntersectClipRect:
    case Rectangle:
    case Ellipse:
    case SetPixel:
        return 4;
    case CreatePenIndirect:
        return 5;
    case RoundRect:
    case PatBlt:
        return 6;
    case Arc:
    case Pie:
    case Chord:
        return 8;
    case CreateFontIndirect: // the font's fixed part
        return 9;
    default:
        return 0;
    }
}

// Words before the device-independent bitmap in the records that carry one.
std::size_t BitmapAt(std::uint16_t function, std::size_t words) {
    switch (function) {
    case StretchDib:
        return 11;
    case DibStretchBlt: // with a bitmap when longer than its fixed part
        return words > 10 ? 10 : SIZE_MAX;
    case DibBitBlt: // likewise
        return words > 8 ? 8 : SIZE_MAX;
    case SetDibToDev:
        return 9;
    case DibCreatePatternBrush:
        return 2;
    default:
        return SIZE_MAX;
    }
}

// A bitmap is never decoded to more pixels than this.
constexpr std::uint64_t MaxBitmapPixels = 4096ull * 4096ull;

// Why a record is too short for what it claims to hold; nullptr when it is not.
const char* ShortRecord(const Reader& r, std::uint16_t function, std::size_t p, std::size_t words) {
    if (words < FixedWords(function))
        return "record shorter than its parameters";
    const auto word = [&](std::size_t i) { return static_cast<std::size_t>(r.Word(p + 2 * i)); };
    switch (function) {
    case Polygon:
    case Polyline:
        if (words < 1 || words < 1 + 2 * word(0))
            return "points beyond the record";
        return nullptr;
    case PolyPolygon: {
        if (words < 1 || words < 1 + word(0))
            return "counts beyond the record";
        std::size_t points = 0;
        for (std::size_t i = 0; i < word(0); ++i)
            points += word(1 + i);
        if (words < 1 + word(0) + 2 * points)
            return "points beyond the record";
        return nullptr;
    }
    case TextOut: // count, text, y, x
        if (words < 1 || words < 1 + (word(0) + 1) / 2 + 2)
            return "text beyond the record";
        return nullptr;
    case ExtTextOut: { // y, x, count, options, [rectangle], text
        if (words < 4)
            return "record shorter than its parameters";
        const std::size_t rectangle = (word(3) & 0x0006) != 0 ? 4 : 0;
        if (words < 4 + rectangle + (word(2) + 1) / 2)
            return "text beyond the record";
        return nullptr;
    }
    default:
        break;
    }
    const std::size_t at = BitmapAt(function, words);
    if (at == SIZE_MAX)
        return nullptr;
    // The bitmap's header: its size, width, height, planes, bits per pixel
    // and compression; a core header has 16-bit fields.
    if (words < at + 6)
        return "bitmap header beyond the record";
    const std::size_t b = p + 2 * at;
    const std::uint32_t headerBytes = r.DoubleWord(b);
    std::uint64_t width, height, bits;
    std::uint32_t compression = 0;
    if (headerBytes == 12) {
        width = r.Word(b + 4);
        height = r.Word(b + 6);
        bits = r.Word(b + 10);
    } else {
        if (headerBytes < 40 || words < at + 10)
            return "bitmap header beyond the record";
        width = static_cast<std::uint64_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(r.DoubleWord(b + 4)))));
        height = static_cast<std::uint64_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(r.DoubleWord(b + 8)))));
        bits = r.Word(b + 14);
        compression = r.DoubleWord(b + 16);
    }
    if (width == 0 || height == 0 || width * height > MaxBitmapPixels)
        return "bitmap out of proportion";
    const std::uint64_t bytesLeft = 2 * static_cast<std::uint64_t>(words - at);
    // libwmf allocates the palette from the header's count of colours
    // alone: the palette must lie within the record, after the header.
    if (headerBytes != 12) {
        if (words < at + 20 || bytesLeft < headerBytes)
            return "bitmap header beyond the record";
        if (r.DoubleWord(b + 32) > (bytesLeft - headerBytes) / 4)
            return "palette beyond the record";
    }
    if (compression == 0 || compression == 3) {
        const std::uint64_t row = (width * std::max<std::uint64_t>(bits, 1) + 31) / 32 * 4;
        if (row * height > bytesLeft)
            return "bitmap beyond the record";
    } else if (width * height > 256 * bytesLeft) {
        return "bitmap beyond what its record can hold";
    }
    return nullptr;
}

MetafileCheck Refused(const char* fault) {
    MetafileCheck c;
    c.Fault = fault;
    return c;
}

} // namespace

MetafileCheck CheckMetafile(std::string_view bytes) {
    const Reader r(bytes);
    MetafileCheck check;
    std::size_t header = 0;
    if (HasPlaceableKey(bytes)) {
        if (bytes.size() < PlaceableBytes)
            return Refused("placeable header cut short");
        check.Width = std::abs(static_cast<double>(r.Short(10)) - r.Short(6));
        check.Height = std::abs(static_cast<double>(r.Short(12)) - r.Short(8));
        header = PlaceableBytes;
    }
    if (bytes.size() < header + StandardHeaderBytes)
        return Refused("header cut short");
    if (!IsStandardHeader(bytes, header))
        return Refused("not a metafile header");
    const std::uint64_t largest = 2ull * r.DoubleWord(header + HeaderLargestAt);
    const std::size_t recordsStart = header + StandardHeaderBytes;
    if (largest > bytes.size() - recordsStart)
        return Refused("largest record bigger than the file");

    // The picture's rectangle, for cutting shapes' areas; unbounded when unknown.
    const auto pictureArea = [&check] {
        const double a = check.Width * check.Height;
        return a > 0 ? a : std::numeric_limits<double>::infinity();
    };
    bool windowSet = false;
    double pen = 0; // the widest pen created so far
    const auto widened = [&](double w, double h) {
        return std::min((w + pen + 1) * (h + pen + 1), pictureArea());
    };
    GrowthCounts counts;
    for (std::size_t at = recordsStart;;) {
        check.End = at;
        if (bytes.size() - at < RecordHeadBytes)
            return Refused("no end record");
        const std::uint64_t size = 2ull * r.DoubleWord(at);
        const std::uint16_t function = r.Word(at + 4);
        if (size < RecordHeadBytes)
            return Refused("record shorter than its head");
        if (size > bytes.size() - at)
            return Refused("record runs past the end");
        if (size > largest)
            return Refused("record bigger than the largest the header claims");
        const std::uint16_t firstWord = size >= RecordHeadBytes + 2 ? r.Word(at + RecordHeadBytes) : 0;
        if (const char* beyond = counts.Add(function, firstWord, check)) {
            check.Cut = beyond;
            break;
        }
        ++check.Records;
        // The player ends only at an end record of the head alone; it plays
        // on past a longer one.
        if (function == EndOfFile && size == RecordHeadBytes)
            break;
        const std::size_t p = at + RecordHeadBytes;                                     // the parameters
        const std::size_t words = static_cast<std::size_t>(size - RecordHeadBytes) / 2; // how many
        const auto param = [&](std::size_t i) {
            return i < words ? static_cast<double>(r.Short(p + 2 * i)) : 0.0;
        };
        if (const char* fault = ShortRecord(r, function, p, words))
            return Refused(fault);
        const auto box = [&](std::size_t first) {
            // bottom, right, top, left from word `first` on
            return widened(std::abs(param(first + 1) - param(first + 3)),
                           std::abs(param(first) - param(first + 2)));
        };
        switch (function) {
        case TextOut:
        case ExtTextOut:
            check.Text = true;
            break;
        case CreatePenIndirect:
            // The player reads the width unsigned: -83 is a pen 65453 wide.
            pen = std::max(pen, static_cast<double>(r.Word(p + 2)));
            break;
        case SetWindowExt:
            if (!windowSet) {
                windowSet = true;
                check.Height = std::abs(param(0));
                check.Width = std::abs(param(1));
            }
            break;
        case Rectangle:
        case Ellipse:
            check.AreaWork += box(0);
            break;
        case RoundRect:
            check.AreaWork += box(2);
            break;
        case Arc:
        case Pie:
        case Chord:
            check.AreaWork += box(4);
            break;
        case PatBlt: {
            check.AreaWork += widened(std::abs(param(3)), std::abs(param(2)));
            break;
        }
        case Polygon:
        case Polyline:
        case PolyPolygon: {
            // The point lists: one for a polygon or a polyline, several after
            // their counts for a polypolygon.
            std::size_t lists = 1, first = 1;
            if (function == PolyPolygon) {
                lists = words > 0 ? static_cast<std::size_t>(r.Word(p)) : 0;
                first = 1 + lists;
            }
            std::size_t point = first;
            for (std::size_t l = 0; l < lists && point < words; ++l) {
                const std::size_t n = function == PolyPolygon ? (1 + l < words ? r.Word(p + 2 * (1 + l)) : 0)
                                                              : static_cast<std::size_t>(r.Word(p));
                const std::size_t end = std::min(words, point + 2 * n);
                double left = std::numeric_limits<double>::infinity(), right = -left, top = left,
                       bottom = -left;
                for (std::size_t i = point; i + 1 < end; i += 2) {
                    left = std::min(left, param(i));
                    right = std::max(right, param(i));
                    top = std::min(top, param(i + 1));
                    bottom = std::max(bottom, param(i + 1));
                }
                if (right < left) {
                    point = end;
                    continue;
                }
                check.AreaWork += widened(right - left, bottom - top);
                // The stroke of every edge, a band as wide as the pen along
                // it, not cut to the picture: the stroker builds and the
                // rasterizer walks the outline of each edge and join whole.
                const double width = std::max(pen, 1.0);
                for (std::size_t i = point; i + 1 < end; i += 2) {
                    const std::size_t next = i + 3 < end ? i + 2 : point;
                    if (next == point && function == Polyline)
                        break;
                    const double length = std::hypot(param(next) - param(i), param(next + 1) - param(i + 1));
                    check.StrokeWork += (length + width) * width;
                }
                // How many edges cross each band of rows: a polygon that
                // crosses itself many times over costs far more than its area.
                const std::size_t bands = std::clamp<std::size_t>((end - point) / 2, 1, 256);
                const double bandHeight = (bottom - top + 1) / static_cast<double>(bands);
                std::vector<int> starts(bands + 1, 0);
                for (std::size_t i = point; i + 1 < end; i += 2) {
                    const std::size_t next = i + 3 < end ? i + 2 : point;
                    const auto band = [&](double y) {
                        return std::min(bands - 1, static_cast<std::size_t>((y - top) / bandHeight));
                    };
                    const double y1 = param(i + 1), y2 = param(next + 1);
                    ++starts[band(std::min(y1, y2))];
                    --starts[band(std::max(y1, y2)) + 1];
                }
                int crossing = 0;
                for (std::size_t k = 0; k < bands; ++k) {
                    crossing += starts[k];
                    if (crossing > PlainCrossings)
                        check.EdgeWork +=
                            std::pow(crossing - PlainCrossings, 1.5) * bandHeight * (right - left + 1);
                }
                point = end;
            }
            break;
        }
        default:
            if (CoversPicture(function))
                check.AreaWork += std::isfinite(pictureArea()) ? pictureArea() : 0;
            break;
        }
        at += static_cast<std::size_t>(size);
    }
    check.Sound = true;
    return check;
}

double DrawingWork(const MetafileCheck& check, double sx, double sy) {
    return (check.AreaWork + CrossingWorkWeight * check.EdgeWork + StrokeWorkWeight * check.StrokeWork) * sx *
           sy;
}

double WorkScale(const MetafileCheck& check, double sx, double sy) {
    const double work = DrawingWork(check, sx, sy);
    // The work grows with the square of the scale.
    return work > MaxDrawingWork ? std::sqrt(MaxDrawingWork / work) : 1.0;
}

} // namespace velmora
