#pragma once
// Wave sounds through Qt Multimedia: asynchronous, one at a time.

#include <QSoundEffect>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "app/Platform.h"

namespace velmora {

class QtSound : public Sound {
public:
    // Sound files are found through files, which must outlive this object.
    explicit QtSound(const FileLookup& files);
    ~QtSound() override;

    // Finds name + ".wav" through the file lookup and starts it, cutting off
    // the sound still playing; returns at once. A missing file beeps
    // instead. Without an audio output device a found file plays nothing.
    void PlayWave(const std::string& name) override;
    // The desktop's default alert.
    void Beep() override;

    // Whether an audio output device was found when this object was made.
    bool HasAudioOutput() const { return hasOutput_; }

    // At most this many sound files are kept loaded.
    static constexpr std::size_t CacheLimit = 16;
    std::size_t CachedCount() const { return cache_.size(); }

private:
    QSoundEffect& EffectFor(const std::filesystem::path& file);

    const FileLookup& files_;
    bool hasOutput_ = false;
    // Loaded sounds by resolved file, with the tick of their last use.
    struct Entry {
        std::unique_ptr<QSoundEffect> Effect;
        unsigned long LastUse = 0;
    };
    std::map<std::filesystem::path, Entry> cache_;
    unsigned long tick_ = 0;
    QSoundEffect* playing_ = nullptr;
};

} // namespace velmora
