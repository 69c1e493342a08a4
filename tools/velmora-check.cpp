// velmora-check [path/to/velmora.dat]: checks a word list with the game's own
// reader and prints, line by line, what a child would never see or could
// never finish. Pictures are looked for beside the word list, as the game
// looks for them beside itself. Given a vocabulary (a ".kvtml" file), it
// prints the words the game leaves out, with the game's own reasons, and
// what else the game says on opening it. Exit status: 0 when nothing is
// found, 1 when something is, 2 when the file cannot be read or the
// arguments are wrong.

#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/Kvtml.h"
#include "core/DirectoryFileLookup.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "core/WordListCheck.h"

namespace {

bool IsVocabulary(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".kvtml";
}

// The vocabulary as the game opens it.
int CheckVocabulary(const std::filesystem::path& file) {
    using namespace velmora;
    const VocabularyRead read = ReadKvtmlFile(file);
    const std::string name = file.string();
    if (!read.List) {
        std::cerr << "velmora-check: " << name << ": " << Cp1252ToUtf8(read.Error) << '\n';
        return 2;
    }
    const PlayList list = MakePlayList(*read.List, std::filesystem::absolute(file).parent_path());
    for (const LeftOutWord& w : list.LeftOut)
        std::cout << name << ": \"" << w.Word << "\" left out: " << Cp1252ToUtf8(w.Reason) << '\n';
    for (const std::string& note : list.Notes)
        std::cout << name << ": " << Cp1252ToUtf8(note) << '\n';
    std::cerr << "velmora-check: " << list.Entries << " entries, " << list.Playable << " playable in "
              << list.Genres.size() << " genres, " << list.LeftOut.size() << " left out\n";
    return list.LeftOut.empty() && list.Notes.empty() && list.Playable > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    if (argc > 2) {
        std::cerr << "usage: velmora-check [path/to/velmora.dat | path/to/list.kvtml]\n";
        return 2;
    }
    const std::filesystem::path file =
        argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path("velmora.dat");
    if (IsVocabulary(file))
        return CheckVocabulary(file);
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes) {
        std::cerr << "velmora-check: cannot read " << file.string() << '\n';
        return 2;
    }
    // The game's file lookup resolves against the current directory: make it
    // the word list's own.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::current_path(file.parent_path(), ec);
    if (ec) {
        std::cerr << "velmora-check: cannot enter " << file.parent_path().string() << '\n';
        return 2;
    }
    const std::vector<WordListFinding> findings = CheckWordList(*bytes, DirectoryFileLookup());
    const std::string name = file.string();
    for (const WordListFinding& f : findings) {
        std::cout << name;
        if (f.Line > 0)
            std::cout << ':' << f.Line;
        std::cout << ": " << Cp1252ToUtf8(f.Message) << '\n';
    }
    if (!findings.empty())
        std::cerr << "velmora-check: " << findings.size()
                  << (findings.size() == 1 ? " finding\n" : " findings\n");
    return findings.empty() ? 0 : 1;
}
