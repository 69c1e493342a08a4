/*
 * Turns a vocabulary file into a play list and tells the player the outcome in one message box,
 * either why reading failed or what the list holds.
 */
#include "app/ListOpening.h"

#include "app/Kvtml.h"
#include "core/Text.h"

namespace velmora {

std::optional<PlayList> OpenPlayList(const std::filesystem::path& file, Dialogs& dialogs) {
    // Made absolute first, since a bare file name such as parole.kvtml has an empty parent path.
    const std::filesystem::path absolute = std::filesystem::absolute(file);
    const VocabularyRead read = ReadKvtmlFile(absolute);
    if (!read.List) {
        dialogs.MessageBox("Velmora : non riesco ad aprire l'elenco di parole " +
                               Utf8ToCp1252(absolute.filename().string()) + ": " + read.Error + ".",
                           "Velmora");
        return std::nullopt;
    }
    PlayList list = MakePlayList(*read.List, absolute.parent_path());
    dialogs.MessageBox("Velmora : " + OpeningMessage(list), "Velmora");
    if (list.Playable == 0)
        return std::nullopt;
    return list;
}

} // namespace velmora
