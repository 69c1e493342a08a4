#pragma once
// Opening a vocabulary to play: the file read, its genres made, and the
// player told how many words are playable and which were left out.

#include <filesystem>
#include <optional>

#include "app/Platform.h"
#include "core/Vocabulary.h"

namespace velmora {

// Reads the file and says in one message what it holds; nothing when it
// cannot be read or holds no playable word (the message then says why).
std::optional<PlayList> OpenPlayList(const std::filesystem::path& file, Dialogs& dialogs);

} // namespace velmora
