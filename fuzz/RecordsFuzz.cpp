// The records reader on any bytes: fields within their columns and bounds;
// the file written from the table reads back to the same table and the same
// file; a result entered and sorted leaves the points in order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/FileBounds.h"
#include "core/Records.h"
#include "fuzz/Check.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RecordsTable table;
    ReadRecordsFrom(bytes, table);
    for (int k = 1; k <= RecordSlots; ++k) {
        FUZZ_CHECK(table.RecordNames[k].size() <= 10);
        FUZZ_CHECK(table.RecordGenres[k].size() <= MaxGenreFieldBytes);
        FUZZ_CHECK(table.RecordPoints[k] >= 0 && table.RecordPoints[k] <= 99999999);
    }

    const std::string text = RecordsFileText(table);
    RecordsTable back;
    ReadRecordsFrom(text, back);
    for (int k = 1; k <= RecordsShown; ++k) {
        std::string name = table.RecordNames[k];
        name.resize(10, ' '); // written padded to its columns
        FUZZ_CHECK(back.RecordNames[k] == name);
        FUZZ_CHECK(back.RecordPoints[k] == table.RecordPoints[k]);
        FUZZ_CHECK(back.RecordGenres[k] == table.RecordGenres[k]);
    }
    FUZZ_CHECK(RecordsFileText(back) == text);

    const std::int32_t points = size >= 4
                                    ? static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                                static_cast<std::uint32_t>(data[3]) << 24)
                                    : 0;
    EnterResult(table, "NUOVO", points, "Digimon");
    SortRecords(table);
    for (int k = 1; k < RecordSlots; ++k)
        FUZZ_CHECK(table.RecordPoints[k] >= table.RecordPoints[k + 1]);
    FUZZ_CHECK(std::count(table.RecordNames.begin() + 1, table.RecordNames.end(), "NUOVO") >= 1);
    return 0;
}
