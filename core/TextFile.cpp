#include "core/TextFile.h"

#include <cstdio>
#include <memory>

namespace velmora {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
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

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool NextTextLine(std::string_view bytes, std::size_t& pos, std::string_view& line) {
    if (pos >= bytes.size())
        return false;
    const std::size_t cr = bytes.find('\r', pos);
    if (cr == std::string_view::npos) {
        line = bytes.substr(pos); // a last line without its end, never empty here
        pos = bytes.size();
        return true;
    }
    line = bytes.substr(pos, cr - pos);
    pos = cr + 1;
    if (pos < bytes.size() && bytes[pos] == '\n')
        ++pos;
    return true;
}

std::vector<std::string> SplitTextLines(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    std::string_view line;
    while (lines.size() < maxLines && NextTextLine(bytes, pos, line))
        lines.emplace_back(line);
    return lines;
}

} // namespace velmora
