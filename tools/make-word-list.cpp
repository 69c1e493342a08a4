// Writes the game's word list: reads the UTF-8 source (one line per line, LF
// or CR LF ends) and writes it in Windows-1252 with CR LF line ends. Refuses
// a character that Windows-1252 cannot hold, naming its line.

#include <iostream>
#include <stdexcept>
#include <string>

#include "core/Text.h"
#include "tools/AssetFiles.h"

int main(int argc, char** argv) {
    using namespace velmora;
    if (argc != 3) {
        std::cerr << "usage: make-word-list SOURCE.txt OUTPUT.dat\n";
        return 2;
    }
    try {
        const std::string source = tools::ReadWholeFile(argv[1]);
        std::string out;
        int lineNumber = 0;
        bool ok = true;
        std::size_t start = 0;
        while (start < source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string::npos)
                end = source.size();
            std::string line = source.substr(start, end - start);
            start = end + 1;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string converted = Utf8ToCp1252(line);
            // Text outside the code page comes back as '?': a round trip shows it.
            if (Cp1252ToUtf8(converted) != line) {
                std::cerr << argv[1] << ':' << lineNumber << ": text that Windows-1252 cannot hold\n";
                ok = false;
            }
            out += converted;
            out += "\r\n";
        }
        if (!ok)
            return 1;
        tools::WriteAsset(argv[2], out);
    } catch (const std::exception& e) {
        std::cerr << "make-word-list: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
