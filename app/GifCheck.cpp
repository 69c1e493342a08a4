/*
 * Decodes a GIF held in memory just far enough to see that its first image has its rows complete.
 * GifIsWhole opens giflib on a Source, which ReadFromMemory drains from front to back, then steps
 * over extensions until an image arrives and decodes it into one reused row. A giflib error on the
 * way means the answer is no.
 */
#include "app/GifCheck.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace velmora {

namespace {

struct Source {
    std::string_view Bytes;
    std::size_t At = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* to, int length) {
    Source& s = *static_cast<Source*>(gif->UserData);
    // At never passes the end, so the subtraction cannot wrap; a negative length becomes 0 before
    // the cast, which would turn -1 into a huge count. A short count tells giflib that the data
    // ran out.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), s.Bytes.size() - s.At);
    std::memcpy(to, s.Bytes.data() + s.At, n);
    s.At += n;
    return static_cast<int>(n);
}

// Closes the decoder whatever way the check ends.
struct Decoder {
    GifFileType* Gif = nullptr;
    ~Decoder() {
        if (Gif != nullptr) {
            int error = 0;
            DGifCloseFile(Gif, &error);
        }
    }
};

// Reads past an extension (comments, animation control): its blocks only.
bool SkipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    // Blocks left unread here would be taken for the next record.
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

} // namespace

bool IsGif(std::string_view bytes) {
    return bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a";
}

bool GifIsWhole(std::string_view bytes) {
    if (!IsGif(bytes))
        return false;
    // Declared before the decoder so that it is destroyed after it: giflib keeps a pointer to it.
    Source source{bytes};
    int error = 0;
    Decoder d{DGifOpen(&source, &ReadFromMemory, &error)};
    if (d.Gif == nullptr)
        return false;
    // Widened first, since 65535 x 65535 is 4294836225, beyond a 32-bit int. The area counts, not
    // the sides: 8192 x 2048 is exactly the limit and passes.
    if (static_cast<long long>(d.Gif->SWidth) * d.Gif->SHeight > MaxGifPixels)
        return false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(d.Gif, &type) == GIF_ERROR)
            return false;
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            if (!SkipExtension(d.Gif))
                return false;
            break;
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(d.Gif) == GIF_ERROR)
                return false;
            const long long width = d.Gif->Image.Width, height = d.Gif->Image.Height;
            if (width <= 0 || height <= 0 || width * height > MaxGifPixels)
                return false;
            // One row at a time: the check holds a row, never the picture.
            std::vector<GifPixelType> row(static_cast<std::size_t>(width));
            for (long long y = 0; y < height; ++y)
                if (DGifGetLine(d.Gif, row.data(), static_cast<int>(width)) == GIF_ERROR)
                    return false;
            return true;
        }
        default: // the trailer before any image, or a record of no known kind
            return false;
        }
    }
}

} // namespace velmora
