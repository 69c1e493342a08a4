// The picture loader on any file, metafile or not: it returns a null picture
// or one within its bounds (sides and pixels; a fitted picture within its
// box), and a metafile the check refuses is never drawn.

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "app/QtPictureLoader.h"
#include "app/WmfCheck.h"
#include "core/TextFile.h"
#include "fuzz/Check.h"
#include "fuzz/GuiSupport.h"
#include "fuzz/Support.h"

using namespace velmora;

namespace {

bool WithinBounds(const QImage& image) {
    const QSize pixels = image.size();
    return pixels.width() <= 4096 && pixels.height() <= 4096 &&
           static_cast<double>(pixels.width()) * pixels.height() <= 4096.0 * 4096.0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartGuiApplication("fuzz_picture");
    fuzz::ScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QSize box(150, 110);
    if (QtPictureLoader::IsMetafile(bytes)) {
        const MetafileCheck check = CheckMetafile(std::string_view(bytes.constData(), bytes.size()));
        const QImage natural = QtPictureLoader::RenderMetafile(bytes);
        const QImage fitted = QtPictureLoader::RenderMetafile(bytes, box, true);
        if (!check.Sound)
            FUZZ_CHECK(natural.isNull() && fitted.isNull());
        FUZZ_CHECK(natural.isNull() || WithinBounds(natural));
        FUZZ_CHECK(fitted.isNull() || (fitted.width() <= box.width() && fitted.height() <= box.height()));
        return 0;
    }
    // Any other picture (GIF among them) through a loader and its lookup.
    static const fuzz::OneFileLookup files("picture.gif");
    FUZZ_CHECK(ReplaceFileBytes(files.Path(), std::string_view(bytes.constData(), bytes.size())));
    QtPictureLoader loader(files);
    const QImage image = loader.Load("picture.gif");
    FUZZ_CHECK(image.isNull() || image.sizeInBytes() <= 256ll * 1024 * 1024);
    const QImage fitted = loader.LoadFitted("picture.gif", box);
    FUZZ_CHECK(fitted.isNull() || (fitted.width() <= box.width() && fitted.height() <= box.height()));
    FUZZ_CHECK(image.isNull() == fitted.isNull());
    return 0;
}
