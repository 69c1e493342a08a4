#include "core/TextFile.h"

#include <cstdio>
#include <memory>

namespace velmora {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path &path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return std::nullopt;
    std::string bytes;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(f.get()))
        return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const std::filesystem::path &path, std::string_view bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < bytes.size() && lines.size() < maxLines) {
        char c = bytes[i++];
        if (c == '\r') {
            if (i < bytes.size() && bytes[i] == '\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty() && lines.size() < maxLines)
        lines.push_back(std::move(line));
    return lines;
}

} // namespace velmora
