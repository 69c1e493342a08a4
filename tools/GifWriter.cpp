/*
 * Reduces true-colour pixels to a palette with one index per pixel, and encodes that form as GIF
 * bytes in memory. Quantise produces the IndexedImage that EncodeGif takes; the transparent index
 * travels in it from one to the other. EncodeGif drives giflib in the order of the format: screen,
 * optional transparency, image descriptor, rows, close. giflib hands its output to a callback that
 * appends to a string, so the result is complete only after the close succeeds.
 */
#include "tools/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

namespace velmora::tools {

namespace {

// giflib calls this for its output; UserData is the string given to EGifOpen. A returned count
// other than length would be taken as a failed write.
int AppendToString(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Frees the map on every path out of EncodeGif.
struct MapOwner {
    // Owned here. It may be null when giflib could not make the map, which GifFreeMapObject
    // accepts.
    ColorMapObject* Map;
    ~MapOwner() { GifFreeMapObject(Map); }
};

void Check(int result, const char* what) {
    if (result == GIF_ERROR)
        throw std::runtime_error(std::string("GIF writing failed: ") + what);
}

} // namespace

std::string EncodeGif(const IndexedImage& image) {
    // Widening Width before the multiplication keeps a large picture from overflowing int.
    if (image.Width <= 0 || image.Height <= 0 || image.Palette.empty() || image.Palette.size() > 256 ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height)
        throw std::runtime_error("GIF writing failed: malformed image");
    // giflib accepts only powers of two as map sizes, so 5 colours get a map of 8 whose last three
    // entries stay black.
    int mapSize = 2;
    while (mapSize < static_cast<int>(image.Palette.size()))
        mapSize *= 2;
    std::vector<GifColorType> colours(mapSize, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < image.Palette.size(); ++i)
        colours[i] = GifColorType{image.Palette[i].R, image.Palette[i].G, image.Palette[i].B};
    MapOwner map{GifMakeMapObject(mapSize, colours.data())};
    if (!map.Map)
        throw std::runtime_error("GIF writing failed: no colour map");

    // Declared outside the try block because closing after an error still appends to it.
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToString, &error);
    if (!gif)
        throw std::runtime_error("GIF writing failed: cannot open");
    try {
        // The version is written with the screen descriptor, so it must be chosen first; the
        // transparency extension belongs to GIF89a.
        EGifSetGifVersion(gif, true);
        Check(EGifPutScreenDesc(gif, image.Width, image.Height, 8, 0, map.Map), "screen");
        // A graphics control block applies to the image after it, so it has to precede the image
        // descriptor.
        if (image.Transparent >= 0) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
            gcb.UserInputFlag = false;
            gcb.DelayTime = 0;
            gcb.TransparentColor = image.Transparent;
            GifByteType extension[4];
            const std::size_t length = EGifGCBToExtension(&gcb, extension);
            Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension),
                  "control");
        }
        // The null map makes the image use the screen's global colours.
        Check(EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr), "image");
        std::vector<GifPixelType> row(image.Width);
        for (int y = 0; y < image.Height; ++y) {
            // EGifPutLine wants a writable buffer, so each row is copied out of the const image.
            std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.Width, image.Width,
                        row.begin());
            Check(EGifPutLine(gif, row.data(), image.Width), "pixels");
        }
    } catch (...) {
        // Closing releases the handle; its result is ignored so that the first error is the one
        // reported.
        EGifCloseFile(gif, &error);
        throw;
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw std::runtime_error("GIF writing failed: close");
    return out;
}

IndexedImage Quantise(int width, int height, const std::vector<std::uint32_t>& argb, int maxColours,
                      bool keepTransparency) {
    // Alpha 127 is transparent, 128 is opaque.
    auto transparent = [&](std::uint32_t p) { return keepTransparency && (p >> 24) < 128; };
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t p : argb)
        if (!transparent(p))
            ++counts[p & 0xFFFFFFu];
    std::vector<std::pair<int, std::uint32_t>> byCount;
    // Negated counts make the ascending sort put frequent colours first: (-5, blue) comes before
    // (-2, red).
    for (auto [colour, n] : counts)
        byCount.emplace_back(-n, colour);
    std::sort(byCount.begin(), byCount.end());
    // One place is held back for the transparent entry: 256 leaves 255 opaque colours. The lower
    // bound keeps at least one.
    const int room = std::clamp(maxColours - (keepTransparency ? 1 : 0), 1, keepTransparency ? 255 : 256);
    if (static_cast<int>(byCount.size()) > room)
        byCount.resize(room);

    IndexedImage image;
    image.Width = width;
    image.Height = height;
    for (auto [n, c] : byCount)
        image.Palette.push_back(Rgb{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    // Happens when no opaque pixel exists; EncodeGif refuses an empty palette.
    if (image.Palette.empty())
        image.Palette.push_back(Rgb{255, 255, 255});
    if (keepTransparency) {
        image.Transparent = static_cast<int>(image.Palette.size());
        image.Palette.push_back(Rgb{255, 0, 255});
    }
    // The search below stops before the transparent entry, so an opaque magenta pixel cannot
    // become transparent.
    const int opaqueCount = static_cast<int>(image.Palette.size()) - (keepTransparency ? 1 : 0);
    // Remembers the answer per colour, so the palette is searched once for each distinct colour.
    std::map<std::uint32_t, std::uint8_t> nearest;
    image.Pixels.reserve(argb.size());
    for (std::uint32_t p : argb) {
        if (transparent(p)) {
            image.Pixels.push_back(static_cast<std::uint8_t>(image.Transparent));
            continue;
        }
        const std::uint32_t c = p & 0xFFFFFFu;
        auto found = nearest.find(c);
        if (found == nearest.end()) {
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            int best = 0;
            long bestDistance = std::numeric_limits<long>::max();
            for (int i = 0; i < opaqueCount; ++i) {
                const Rgb& q = image.Palette[i];
                const long d =
                    long(r - q.R) * (r - q.R) + long(g - q.G) * (g - q.G) + long(b - q.B) * (b - q.B);
                // On equal distance the earlier, more frequent colour wins. A colour kept in the
                // palette finds itself at distance 0.
                if (d < bestDistance)
                    best = i, bestDistance = d;
            }
            found = nearest.emplace(c, static_cast<std::uint8_t>(best)).first;
        }
        image.Pixels.push_back(found->second);
    }
    return image;
}

} // namespace velmora::tools
