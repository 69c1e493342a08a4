/*
 * Plays wave files by name through a small cache of loaded effects. PlayWave resolves the name,
 * takes an effect from EffectFor, stops the previous one and starts the new one. playing_ points
 * at an effect the cache owns, so eviction has to pass over it.
 */
#include "app/QtSound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QUrl>
#include <cstring>

namespace velmora {

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// A sound that cannot be decoded is not worth a line on the console each
// time it is asked for: Qt's sound-effect messages are switched off.
void QuietSoundEffects(QLoggingCategory* category) {
    // The earlier filter runs first, so its settings stand for other categories and are overridden
    // only for names that begin with the 13 characters compared below.
    if (previousFilter != nullptr)
        previousFilter(category);
    if (std::strncmp(category->categoryName(), "qt.multimedia", 13) == 0) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
    }
}

} // namespace

QtSound::QtSound(const FileLookup& files) : files_(files) {
    // Installed once per process: a second installation would get this same filter back as the
    // previous one, and it would then call itself without end.
    static const bool filterInstalled = [] {
        previousFilter = QLoggingCategory::installFilter(QuietSoundEffects);
        return true;
    }();
    (void)filterInstalled;
    hasOutput_ = !QMediaDevices::audioOutputs().isEmpty();
}

QtSound::~QtSound() = default;

void QtSound::PlayWave(const std::string& name) {
    const std::optional<std::filesystem::path> file = files_.Find(name + ".wav");
    if (!file) {
        Beep();
        return;
    }
    // Tested after the lookup, so a missing file beeps even without an output device.
    if (!hasOutput_)
        return;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(*file, error);
    QSoundEffect& effect = EffectFor(error ? *file : absolute);
    // Also stops the effect when it is the one requested again, so a repeated sound restarts from
    // its beginning.
    if (playing_ != nullptr)
        playing_->stop();
    playing_ = &effect;
    effect.play();
}

void QtSound::Beep() {
    QApplication::beep();
}

QSoundEffect& QtSound::EffectFor(const std::filesystem::path& file) {
    ++tick_;
    auto found = cache_.find(file);
    if (found != cache_.end()) {
        found->second.LastUse = tick_;
        return *found->second.Effect;
    }
    if (cache_.size() >= CacheLimit) {
        auto oldest = cache_.end();
        // Looks for the smallest tick among the effects other than playing_; erasing that one
        // would leave the pointer dangling.
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->second.Effect.get() != playing_ &&
                (oldest == cache_.end() || it->second.LastUse < oldest->second.LastUse))
                oldest = it;
        if (oldest != cache_.end())
            cache_.erase(oldest);
    }
    auto effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    // Taken before the move: the effect stays at its heap address, so the reference holds until
    // the entry is evicted.
    QSoundEffect& ref = *effect;
    cache_[file] = Entry{std::move(effect), tick_};
    return ref;
}

} // namespace velmora
