// The settings reader on any file: the name it gives is bounded, trimmed and
// upper case, and what a save writes reads back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "fuzz/Check.h"
#include "fuzz/Support.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::OneFileLookup files(SettingsFileName);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(ReplaceFileBytes(files.Path(), bytes));

    GameGlobals g;
    LoadSettings(g, files);
    FUZZ_CHECK(g.PlayerName.size() <= MaxPlayerNameBytes);
    FUZZ_CHECK(g.PlayerName.find('\r') == std::string::npos);
    FUZZ_CHECK(TrimSpaces(g.PlayerName) == g.PlayerName);
    FUZZ_CHECK(UpperCase(g.PlayerName) == g.PlayerName);

    FUZZ_CHECK(SaveSettings(g, files));
    GameGlobals again;
    LoadSettings(again, files);
    FUZZ_CHECK(again.PlayerName == g.PlayerName);
    FUZZ_CHECK(again.SoundOn == g.SoundOn);
    return 0;
}
