// The metafile check on any bytes: a sound file's estimate is finite, and the
// scale it gives brings the drawing within its work at any size.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/WmfCheck.h"
#include "fuzz/Check.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MetafileCheck check = CheckMetafile(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(check.Sound == check.Fault.empty());
    if (!check.Sound)
        return 0;
    FUZZ_CHECK(check.Records >= 1);
    FUZZ_CHECK(std::isfinite(check.AreaWork) && check.AreaWork >= 0);
    FUZZ_CHECK(std::isfinite(check.EdgeWork) && check.EdgeWork >= 0);
    for (double s : {0.01, 0.5, 1.0, 7.0, 300.0}) {
        const double scale = WorkScale(check, s, s / 2);
        FUZZ_CHECK(scale > 0 && scale <= 1);
        FUZZ_CHECK(DrawingWork(check, s * scale, s / 2 * scale) <= MaxDrawingWork * (1 + 1e-9));
    }
    return 0;
}
