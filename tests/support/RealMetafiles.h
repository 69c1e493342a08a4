#pragma once
// The metafiles the loader is tried on: the game's six genre pictures and,
// when they are there, the real-world samples beside the repository.

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::vector<std::string> RealMetafiles() {
    std::vector<std::string> files;
    for (int g = 0; g < 6; ++g)
        files.push_back(VELMORA_SOURCE_DIR "/data/0" + std::to_string(g) + ".wmf");
    const std::string samples = VELMORA_SOURCE_DIR "/../shared/wmf-samples/";
    for (const char* name : {"ant.wmf", "2doorvan.wmf", "fulltest.wmf", "text.wmf", "fjftest.wmf"})
        if (std::filesystem::exists(samples + name))
            files.push_back(samples + name);
    return files;
}

} // namespace velmora::testing
