/*
 * Plays wave files through libpulse's threaded mainloop. PlayWave finds the file, gets its decoded
 * samples from a small cache and opens a stream; from there the callbacks hand over the samples,
 * wait for the drain and close the stream. Those callbacks run on the mainloop's thread, so the
 * context, the keeper stream and the current sound are touched only with the mainloop's lock held.
 * The clip cache stays outside the lock because no callback uses it, so PlayWave calls must not
 * overlap one another.
 */
#include "app/PulseSound.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pulse/pulseaudio.h>
#include <string_view>
#include <thread>

#include "app/SoundClip.h"

namespace velmora {

namespace {

// The size is checked before the buffer is allocated, so an oversized file costs no memory. A file
// that cannot be opened, or that yields fewer bytes than its size promised, fails the read and
// gives nothing.
std::optional<SoundClip> ReadClip(const std::string& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > MaxClipFileBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return DecodeWave(bytes);
}

// The mainloop's lock for a scope.
class Locked {
public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// One channel of 16-bit samples, so a frame is two bytes. The streams are all opened with this
// format, and OnWrite's byte arithmetic relies on it.
const pa_sample_spec ClipSpec{PA_SAMPLE_S16LE, ClipRate, 1};

// Only tlength is set: 20 ms, that is 20000 microseconds, converted to bytes of ClipSpec. The
// value -1 in the other fields leaves the choice to the server.
pa_buffer_attr SmallLatency() {
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(
        pa_usec_to_bytes(PulseSound::LatencyMilliseconds * PA_USEC_PER_MSEC, &ClipSpec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    return attr;
}

} // namespace

// The stream's callbacks receive a raw pointer to this object, so it must stay at one address
// until Close has detached them. Clip shares ownership of the samples, so dropping the cache entry
// does not pull them away from a sound still being handed over.
struct PulseSound::Playing {
    PulseSound* Owner = nullptr;
    pa_stream* Stream = nullptr;
    std::shared_ptr<const SoundClip> Clip;
    std::size_t Written = 0; // bytes
    pa_operation* Drain = nullptr;
};

PulseSound::PulseSound(const FileLookup& files) : files_(files) {
    loop_ = pa_threaded_mainloop_new();
    // On failure hasOutput_ stays false, and PlayWave then returns before it touches the loop or
    // its lock.
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0)
        return;
    Locked lock(loop_);
    Connect();
    // Wait for the server to answer, or to be found missing.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(ConnectSeconds);
    // The state is polled, with the lock released around each sleep, because the mainloop's thread
    // needs the lock to process the server's answers. The deadline covers both the connection and
    // the question about the sink.
    while (context_ != nullptr && std::chrono::steady_clock::now() < end) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (!PA_CONTEXT_IS_GOOD(state))
            break;
        if (state == PA_CONTEXT_READY) {
            // An output to play to: the server's default sink.
            bool answered = false;
            // The callback writes through these pointers into locals of this block, so the request
            // must be answered or cancelled before the block ends.
            struct Ask {
                bool* Answered;
                bool* Output;
            } ask{&answered, &hasOutput_};
            pa_operation* asked = pa_context_get_server_info(
                context_,
                [](pa_context*, const pa_server_info* info, void* data) {
                    auto* a = static_cast<Ask*>(data);
                    *a->Output = info != nullptr && info->default_sink_name != nullptr &&
                                 *info->default_sink_name != '\0';
                    *a->Answered = true;
                },
                &ask);
            while (asked != nullptr && !answered && std::chrono::steady_clock::now() < end) {
                // Without this release the mainloop's thread could not deliver the answer being
                // waited for.
                pa_threaded_mainloop_unlock(loop_);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                pa_threaded_mainloop_lock(loop_);
            }
            if (asked != nullptr) {
                if (!answered)
                    pa_operation_cancel(asked); // no answer into ask once it is gone
                pa_operation_unref(asked);
            }
            if (!answered)
                hasOutput_ = false;
            break;
        }
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pa_threaded_mainloop_lock(loop_);
    }
}

PulseSound::~PulseSound() {
    if (loop_ == nullptr)
        return;
    {
        // The streams and the context go while the lock is held. The scope then ends before the
        // mainloop is stopped, since stopping waits for its thread, which may itself need the
        // lock.
        Locked lock(loop_);
        Close(playing_);
        DropKeeper();
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

// Called with the lock held.
void PulseSound::Connect() {
    if (context_ != nullptr) {
        // The callback is removed first, so that disconnecting the old context does not call
        // OnContextState.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    Close(playing_);
    // OnContextState makes a new keeper only when keeper_ is null, so the one belonging to the old
    // context has to go before the new context becomes ready.
    DropKeeper();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Velmora");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Velmora", props);
    pa_proplist_free(props);
    if (context_ == nullptr)
        return;
    pa_context_set_state_callback(context_, OnContextState, this);
    // This only starts the connection; readiness is reported later through OnContextState. With
    // PA_CONTEXT_NOAUTOSPAWN a missing server is not launched.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        pa_context_unref(context_);
        context_ = nullptr;
    }
}

void PulseSound::OnContextState(pa_context* context, void* data) {
    auto& self = *static_cast<PulseSound*>(data);
    if (pa_context_get_state(context) == PA_CONTEXT_READY && self.keeper_ == nullptr) {
        // A stream that asks for the small latency and never plays: while
        // it is there the server keeps its output that close, so that a new
        // sound's stream starts at once and whole, not into a long buffer
        // the server has to rewind (which cuts off its first milliseconds).
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
        self.keeper_ = pa_stream_new_with_proplist(context, "Velmora", &ClipSpec, nullptr, props);
        pa_proplist_free(props);
        if (self.keeper_ != nullptr) {
            const pa_buffer_attr attr = SmallLatency();
            pa_stream_connect_playback(self.keeper_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr);
        }
    }
    pa_threaded_mainloop_signal(self.loop_, 0);
}

void PulseSound::PlayWave(const std::string& name) {
    // The lookup comes before the output check, so a missing file beeps even when there is no
    // sound server.
    const std::optional<std::filesystem::path> file = files_.Find(name + ".wav");
    if (!file) {
        Beep();
        return;
    }
    // The constructor alone sets this flag, so a server that appears later does not enable sound
    // for this object.
    if (!hasOutput_)
        return;
    std::error_code error;
    // The absolute path is the cache key, so the same relative name used after a change of current
    // directory cannot fetch another directory's clip.
    const std::filesystem::path absolute = std::filesystem::absolute(*file, error);
    // Reading and decoding happen before the lock is taken, so file access does not hold up the
    // mainloop's thread.
    std::shared_ptr<const SoundClip> clip = ClipFor((error ? *file : absolute).string());
    Locked lock(loop_);
    Close(playing_); // the sound still playing stops here
    if (context_ == nullptr || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        // The server went away: try again, for the sounds after this one.
        Connect();
        // The new context is not ready yet, so no stream can be made and this sound is dropped.
        return;
    }
    // A context that is still connecting passes the check above but cannot carry a stream, so the
    // sound is dropped rather than queued. An undecodable file also ends here, after the previous
    // sound has been stopped.
    if (!clip || pa_context_get_state(context_) != PA_CONTEXT_READY)
        return;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, name.c_str());
    pa_stream* stream = pa_stream_new_with_proplist(context_, name.c_str(), &ClipSpec, nullptr, props);
    pa_proplist_free(props);
    if (stream == nullptr)
        return;
    // playing_ is filled in before the callbacks are attached, because they use its Clip and
    // compare its address with their own pointer.
    playing_ = std::make_unique<Playing>();
    playing_->Owner = this;
    playing_->Stream = stream;
    playing_->Clip = std::move(clip);
    pa_stream_set_write_callback(stream, OnWrite, playing_.get());
    pa_stream_set_state_callback(stream, OnStreamState, playing_.get());
    const pa_buffer_attr attr = SmallLatency();
    if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        Close(playing_);
}

// Called with the lock held.
void PulseSound::DropKeeper() {
    if (keeper_ == nullptr)
        return;
    // A stream that has failed or ended can no longer be disconnected, but its reference still has
    // to be released.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(keeper_)))
        pa_stream_disconnect(keeper_);
    pa_stream_unref(keeper_);
    keeper_ = nullptr;
}

// Called with the lock held: closes the stream, which stops its sound.
void PulseSound::Close(std::unique_ptr<Playing>& playing) {
    if (!playing)
        return;
    // The callbacks come off before anything else, because a later write request or state change
    // would otherwise reach the Playing object freed below.
    pa_stream_set_write_callback(playing->Stream, nullptr, nullptr);
    pa_stream_set_state_callback(playing->Stream, nullptr, nullptr);
    if (playing->Drain != nullptr) {
        // Its answer must not come to a sound that is gone.
        pa_operation_cancel(playing->Drain);
        pa_operation_unref(playing->Drain);
    }
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(playing->Stream)))
        pa_stream_disconnect(playing->Stream);
    pa_stream_unref(playing->Stream);
    playing.reset();
}

// The server asks for data: it gets the whole sound (or as much as its
// buffer takes) at once, and is told to play it out.
void PulseSound::OnWrite(pa_stream* stream, std::size_t bytes, void* data) {
    auto& p = *static_cast<Playing*>(data);
    const std::size_t total = p.Clip->size() * sizeof(std::int16_t);
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
    // Offers more than was requested, up to half the buffer's maximum, so that a short sound goes
    // over in one write. With a request of 1764 bytes, a maxlength of 4000000 and a clip of 100000
    // bytes, n becomes 2000000 and is then cut to the 100000 remaining.
    std::size_t n = std::max(bytes, attr != nullptr ? static_cast<std::size_t>(attr->maxlength) / 2 : bytes);
    n = std::min(n, total - p.Written);
    // Keeps the write to whole samples, as a stream accepts only complete frames.
    n -= n % sizeof(std::int16_t);
    // No free callback is given, so libpulse copies the bytes. Written advances only on success,
    // so a failed write leaves the same bytes for the next request.
    if (n > 0 && pa_stream_write(stream, reinterpret_cast<const char*>(p.Clip->data()) + p.Written, n,
                                 nullptr, 0, PA_SEEK_RELATIVE) == 0)
        p.Written += n;
    if (p.Written >= total) {
        // Nothing is left to send, so further requests are turned off. The drain operation is kept
        // so that Close can cancel it if another sound cuts in.
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        p.Drain = pa_stream_drain(stream, OnDrained, data);
    }
}

void PulseSound::OnStreamState(pa_stream* stream, void* data) {
    auto& p = *static_cast<Playing*>(data);
    // Reached when the stream fails or ends by itself. The address check makes sure that only the
    // current sound is closed, and p must not be used after Close, which frees it.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && p.Owner->playing_.get() == &p)
        p.Owner->Close(p.Owner->playing_);
}

// Played out: the stream goes, and with it its claim on a small latency.
void PulseSound::OnDrained(pa_stream*, int, void* data) {
    auto& p = *static_cast<Playing*>(data);
    // The success flag is ignored: the stream is closed whether or not the drain succeeded.
    if (p.Owner->playing_.get() == &p)
        p.Owner->Close(p.Owner->playing_);
}

// Keeps the most recently used clips. tick_ rises with each call, so the entry with the smallest
// LastUse is the stalest: with 16 files last used at ticks 1 to 16, a new file at tick 17 evicts
// the one from tick 1.
std::shared_ptr<const SoundClip> PulseSound::ClipFor(const std::string& file) {
    ++tick_;
    auto found = clips_.find(file);
    if (found == clips_.end()) {
        if (clips_.size() >= CacheLimit) {
            auto oldest = clips_.begin();
            for (auto it = clips_.begin(); it != clips_.end(); ++it)
                if (it->second.LastUse < oldest->second.LastUse)
                    oldest = it;
            clips_.erase(oldest);
        }
        Entry entry;
        // A clip without samples is stored as null too, so PlayWave opens no stream for it.
        if (std::optional<SoundClip> clip = ReadClip(file); clip && !clip->empty())
            entry.Clip = std::make_shared<const SoundClip>(std::move(*clip));
        found = clips_.emplace(file, std::move(entry)).first;
    }
    found->second.LastUse = tick_;
    return found->second.Clip;
}

std::size_t PulseSound::CachedCount() const {
    return clips_.size();
}

void PulseSound::WaitForIdleForTesting() {
    if (loop_ == nullptr)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        {
            // The lock is held only for the check and released before the sleep, so that OnWrite
            // can run in between. Returning means the data was handed over, not that it has been
            // heard.
            Locked lock(loop_);
            if (!playing_ || playing_->Written >= playing_->Clip->size() * sizeof(std::int16_t))
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PulseSound::Beep() {
    QApplication::beep();
}

} // namespace velmora
