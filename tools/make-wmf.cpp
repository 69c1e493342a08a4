// Writes the six genre pictures "00.wmf" to "05.wmf" (see GenrePictures.h).

#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/AssetFiles.h"
#include "tools/GenrePictures.h"
#include "tools/WmfWriter.h"

// Encodes the genre pictures in turn and writes each into the output directory. The first
// exception ends the run with status 1, leaving earlier pictures written; an empty directory path
// gives status 2.
int main(int argc, char** argv) {
    using namespace velmora::tools;
    const std::filesystem::path dir = OutputDirectory(argc, argv, "DATA_DIR");
    if (dir.empty())
        return 2;
    try {
        for (int g = 0; g < 6; ++g)
            WriteAsset(dir / GenreFileName(g, ".wmf"), EncodeMetafile(GenrePicture(g), GenreUnitsPerInch));
    } catch (const std::exception& e) {
        std::cerr << "make-wmf: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
