// The metafile renderer on large and deep files built from a compact
// description, so that a few bytes of input reach the files of hundreds of
// thousands of records that no input of the picture target's size holds:
// saved states nested deep, objects by the thousand, long runs of clipping.
// The file is drawn within its bounds or refused, and the check's counts
// stay within theirs.
//
// The description, all words little-endian:
//   frame right, frame bottom, units per inch, objects the header counts;
//   then runs, each: a record function, a repeat count (times 16 when its
//   top bit is set), a byte n (at most 15), and n parameter words.
// A file is built only up to the size of the largest picture the game reads.

#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/QtPictureLoader.h"
#include "app/WmfCheck.h"
#include "core/FileBounds.h"
#include "core/MetafileFormat.h"
#include "fuzz/Check.h"
#include "fuzz/GuiSupport.h"

using namespace velmora;

namespace {

class Description {
public:
    Description(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The file the description builds, its records written straight in the
// format's words: a run is one record copied.
std::string Build(const std::uint8_t* data, std::size_t size) {
    using namespace metafile;
    Description d(data, size);
    const std::int16_t right = static_cast<std::int16_t>(d.Word()),
                       bottom = static_cast<std::int16_t>(d.Word());
    const std::uint16_t inch = d.Word(), objects = d.Word();
    // Room for the headers and the end record within the bound.
    const std::size_t room = MaxPictureBytes - PlaceableBytes - StandardHeaderBytes - RecordHeadBytes;
    std::string records;
    std::uint32_t largest = RecordHeadWords;
    while (d.More()) {
        const std::uint16_t function = d.Word();
        const std::uint16_t count = d.Word();
        const std::size_t times = (count & 0x8000) != 0 ? (count & 0x7FFFu) * 16u : count;
        const std::size_t words = d.Byte() & 0x0F;
        std::string record;
        PutDoubleWord(record, static_cast<std::uint32_t>(RecordHeadWords + words));
        PutWord(record, function);
        for (std::size_t i = 0; i < words; ++i)
            PutWord(record, d.Word());
        largest = std::max(largest, static_cast<std::uint32_t>(RecordHeadWords + words));
        const std::size_t fit = std::min(times, (room - records.size()) / record.size());
        records.reserve(records.size() + fit * record.size());
        for (std::size_t i = 0; i < fit; ++i)
            records += record;
        if (fit < times)
            break;
    }
    records += EndRecord;
    return PlaceableHeader(0, 0, right, bottom, inch) +
           StandardHeader(static_cast<std::uint32_t>(records.size() / 2), objects, largest) + records;
}

bool WithinBounds(const QImage& image) {
    return image.width() <= 4096 && image.height() <= 4096 &&
           static_cast<double>(image.width()) * image.height() <= 4096.0 * 4096.0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartGuiApplication("fuzz_deep_picture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = Build(data, size);
    FUZZ_CHECK(file.size() <= MaxPictureBytes);
    const MetafileCheck check = CheckMetafile(file);
    FUZZ_CHECK(check.SaveDepth <= MaxSaveDepth && check.LiveObjects <= MaxLiveObjects &&
               check.ClipRecords <= MaxClipRecords && check.DrawingRecords <= MaxDrawingRecords);
    FUZZ_CHECK(check.End <= file.size());
    const QByteArray bytes = QByteArray::fromStdString(file);
    const QImage natural = QtPictureLoader::RenderMetafile(bytes);
    const QImage fitted = QtPictureLoader::RenderMetafile(bytes, QSize(150, 110), true);
    if (!check.Sound)
        FUZZ_CHECK(natural.isNull() && fitted.isNull());
    FUZZ_CHECK(natural.isNull() || WithinBounds(natural));
    FUZZ_CHECK(fitted.isNull() || (fitted.width() <= 150 && fitted.height() <= 110));
    return 0;
}
