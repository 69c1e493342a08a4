#pragma once
// Wave sounds played through the sound server with libpulse (PulseAudio,
// or PipeWire's PulseAudio server). Each sound is decoded once into memory;
// each play opens a playback stream of its own with a small latency and
// hands the whole sound to the server at once, so that the server plays it
// to its end without waiting on this program. A call only sends requests
// and returns at once; a new sound closes the stream of the one still
// playing, which stops it there.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Platform.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace velmora {

class PulseSound : public Sound {
public:
    // Sound files are found through files, which must outlive this object.
    // Connects to the sound server (waiting at most ConnectSeconds).
    explicit PulseSound(const FileLookup& files);
    ~PulseSound() override;
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    // Finds name + ".wav" through the file lookup and has the server play
    // it, stopping the sound still playing; returns at once. A missing file
    // beeps instead. Without a sound server a found file plays nothing; a
    // file that is not a wave file plays nothing either.
    void PlayWave(const std::string& name) override;
    // The desktop's default alert.
    void Beep() override;

    // Whether a sound server with an output was found when this object was
    // made.
    bool HasAudioOutput() const { return hasOutput_; }

    // At most this many sound files are kept decoded.
    static constexpr std::size_t CacheLimit = 16;
    std::size_t CachedCount() const;
    // Waits (a few seconds at most) until the sound asked for last has been
    // handed to the server whole.
    void WaitForIdleForTesting();

    static constexpr double ConnectSeconds = 2.0;
    // The latency each sound's stream asks for.
    static constexpr int LatencyMilliseconds = 20;

    // A sound on its way to the server.
    struct Playing;

private:
    void Connect();
    std::shared_ptr<const std::vector<std::int16_t>> ClipFor(const std::string& file);
    void Close(std::unique_ptr<Playing>& playing);
    void DropKeeper();

    static void OnContextState(pa_context* context, void* self);
    static void OnWrite(pa_stream* stream, std::size_t bytes, void* playing);
    static void OnStreamState(pa_stream* stream, void* playing);
    static void OnDrained(pa_stream* stream, int success, void* playing);

    const FileLookup& files_;
    bool hasOutput_ = false;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    // Decoded sounds by file (an undecodable file is kept as nothing, so it
    // is read once), with the tick of their last use.
    struct Entry {
        std::shared_ptr<const std::vector<std::int16_t>> Clip;
        unsigned long LastUse = 0;
    };
    std::map<std::string, Entry> clips_;
    unsigned long tick_ = 0;
    std::unique_ptr<Playing> playing_;
    pa_stream* keeper_ = nullptr;
};

} // namespace velmora
