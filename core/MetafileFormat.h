#pragma once
// The Windows metafile format as the game reads and writes it: the optional
// placeable header, the standard header, the records (a head of their size
// in 16-bit words and their function, then their parameter words), all
// little-endian. The metafile check and the renderer read files through it,
// the content tools and the tests' writer write them through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::metafile {

// The placeable header: key, handle, frame (left, top, right, bottom),
// units per inch, a reserved double word, and the XOR of the ten words
// before that checksum; the byte offsets of its fields.
inline constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t PlaceableFrameAt = 6, PlaceableInchAt = 14, PlaceableChecksumAt = 20,
                             PlaceableBytes = 22;

// The standard header: type (1 in memory, 2 on disk), its size in words (9),
// version (1.0 or 3.0), the file's size in words, the objects it creates at
// most at once, its largest record in words, and a word of no use.
inline constexpr std::size_t HeaderObjectsAt = 10, HeaderLargestAt = 12, StandardHeaderBytes = 18;
inline constexpr std::uint16_t StandardHeaderWords = 9, Version3 = 0x0300;

// A record's head: its size in words (the head's three included) and its
// function.
inline constexpr std::size_t RecordHeadBytes = 6, RecordHeadWords = 3;

// The record functions.
enum Function : std::uint16_t {
    EndOfFile = 0x0000,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetROP2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    RestoreDC = 0x0127,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRgn = 0x0220,
    FillRegion = 0x0228,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreateBitmapIndirect = 0x02FD,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ScaleViewportExt = 0x0412,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    FloodFill = 0x0419,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    ExtFloodFill = 0x0548,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateBitmap = 0x06FE,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    BitBlt = 0x0922,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    StretchBlt = 0x0B23,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
};

// The mapping modes whose scale comes from the window and viewport extents.
inline constexpr std::uint16_t MapModeIsotropic = 7;
inline constexpr std::uint16_t MapModeAnisotropic = 8;

// The words at byte at, which the caller keeps within the bytes.
inline std::uint16_t Word(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
inline std::int16_t Short(std::string_view b, std::size_t at) {
    return static_cast<std::int16_t>(Word(b, at));
}
inline std::uint32_t DoubleWord(std::string_view b, std::size_t at) {
    return Word(b, at) | (static_cast<std::uint32_t>(Word(b, at + 2)) << 16);
}

inline void PutWord(std::string& out, std::uint16_t w) {
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>(w >> 8));
}
inline void PutDoubleWord(std::string& out, std::uint32_t w) {
    PutWord(out, static_cast<std::uint16_t>(w & 0xFFFF));
    PutWord(out, static_cast<std::uint16_t>(w >> 16));
}

// Whether the bytes start with the placeable header's key.
inline bool HasPlaceableKey(std::string_view b) {
    return b.size() >= 4 && DoubleWord(b, 0) == PlaceableKey;
}

// Whether a standard header starts at byte at: type 1 or 2, 9 words long,
// version 1.0 or 3.0.
inline bool IsStandardHeader(std::string_view b, std::size_t at) {
    if (b.size() < at + StandardHeaderBytes)
        return false;
    const std::uint16_t type = Word(b, at), words = Word(b, at + 2), version = Word(b, at + 4);
    return (type == 1 || type == 2) && words == StandardHeaderWords &&
           (version == 0x0100 || version == Version3);
}

// Whether the bytes start like a metafile: a placeable key, or a standard header.
inline bool StartsLikeMetafile(std::string_view b) {
    return HasPlaceableKey(b) || IsStandardHeader(b, 0);
}

// The XOR of the placeable header's first ten words.
inline std::uint16_t PlaceableChecksum(std::string_view header) {
    std::uint16_t sum = 0;
    for (std::size_t at = 0; at < PlaceableChecksumAt; at += 2)
        sum ^= Word(header, at);
    return sum;
}

// A placeable header for a frame in logical units, inch of them to the inch.
inline std::string PlaceableHeader(std::int16_t left, std::int16_t top, std::int16_t right,
                                   std::int16_t bottom, std::uint16_t inch) {
    std::string h;
    PutDoubleWord(h, PlaceableKey);
    PutWord(h, 0); // handle
    for (std::int16_t v : {left, top, right, bottom})
        PutWord(h, static_cast<std::uint16_t>(v));
    PutWord(h, inch);
    PutDoubleWord(h, 0); // reserved
    PutWord(h, PlaceableChecksum(h));
    return h;
}

// A standard header (in memory, version 3.0) for records of recordWords
// words, the end record included.
inline std::string StandardHeader(std::uint32_t recordWords, std::uint16_t objects,
                                  std::uint32_t largestRecord) {
    std::string h;
    PutWord(h, 1);
    PutWord(h, StandardHeaderWords);
    PutWord(h, Version3);
    PutDoubleWord(h, StandardHeaderWords + recordWords);
    PutWord(h, objects);
    PutDoubleWord(h, largestRecord);
    PutWord(h, 0);
    return h;
}

// The end record: a head alone.
inline constexpr std::string_view EndRecord{"\x03\0\0\0\0\0", RecordHeadBytes};

} // namespace velmora::metafile
