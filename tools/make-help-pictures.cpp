// Draws the help pictures: for every name line of the word list a portrait
// card (see HelpCards.h) in the genre's directory ("00" to "05") under the
// picture name its line gives, and "NESSUN_AIUTO.gif" for a character
// without a picture; each also at twice the size, "@2x" before the
// extension, for screens of twice the pixel density. The word list is read
// with the game's own reader rules. Stale GIFs in the genre directories
// (names no line gives any more) are removed.

#include <QString>
#include <exception>
#include <filesystem>
#include <iostream>
#include <set>

#include "core/GameGlobals.h"
#include "core/Text.h"
#include "core/WordList.h"
#include "tools/AssetFiles.h"
#include "tools/HelpCards.h"
#include "tools/QtCanvas.h"

namespace {

using namespace velmora;
using namespace velmora::tools;

// "a/b.gif" and "a/b@2x.gif".
std::filesystem::path DoubleSize(const std::filesystem::path& path) {
    std::filesystem::path twice = path;
    twice.replace_filename(path.stem().string() + "@2x" + path.extension().string());
    return twice;
}

void WriteCard(const PictureApp& app, const std::filesystem::path& path, const HelpCard& card,
               std::set<std::filesystem::path>& written) {
    WriteGif(path, PaintHelpCard(card, 1, app.Family()), false, CardColours);
    WriteGif(DoubleSize(path), PaintHelpCard(card, 2, app.Family()), false, CardColours);
    written.insert(path);
    written.insert(DoubleSize(path));
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = OutputDirectory(argc, argv, "DATA_DIR");
    if (dir.empty())
        return 2;
    try {
        PictureApp app(argc, argv);
        GameGlobals g;
        FillGenreTables(g);
        const std::string words = ReadWholeFile(dir / WordListFileName);

        std::set<std::filesystem::path> written;
        int genre = -1;
        for (const std::string& line : SplitLines(words)) {
            if (IsSectionHeader(line)) {
                genre = -1;
                for (int k = 0; k < GenreCount; ++k)
                    if (line.substr(2) == g.GenreNames[k])
                        genre = k;
                continue;
            }
            const std::optional<NameLine> fields = SplitNameLine(line);
            if (genre < 0 || !fields || fields->Name.empty() || fields->Picture.empty())
                continue;
            const std::filesystem::path path =
                dir / GenreFileName(genre, "") /
                QString::fromStdString(Cp1252ToUtf8(fields->Picture)).toStdString();
            WriteCard(app, path, CharacterCard(genre, fields->Name), written);
        }
        WriteCard(app, dir / "NESSUN_AIUTO.gif", NoPictureCard(), written);

        for (int k = 0; k < GenreCount; ++k) {
            const std::filesystem::path genreDir = dir / GenreFileName(k, "");
            if (!std::filesystem::is_directory(genreDir))
                continue;
            for (const auto& entry : std::filesystem::directory_iterator(genreDir))
                if (entry.path().extension() == ".gif" && !written.count(entry.path()))
                    std::filesystem::remove(entry.path());
        }
    } catch (const std::exception& e) {
        std::cerr << "make-help-pictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
