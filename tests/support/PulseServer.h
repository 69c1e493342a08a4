#pragma once
// A PulseAudio server of the test's own: started in a scratch directory with
// no system or user configuration, one null sink, a native-protocol socket
// there, and this process's environment pointed at it (HOME, XDG_*, PULSE_*),
// so that every client started afterwards, Qt's included, talks to it. The
// sink's monitor can be recorded with parecord and reference sounds played
// with paplay. Everything it starts is stopped by the destructor. Works as
// root. Make it before the QApplication: Qt connects to the sound server once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::testing {

class PulseServer {
public:
    // The rate and channels the monitor is recorded at.
    static constexpr int RecordRate = 22050;

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Whether the server runs; Error() says why not.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // The address clients are given in PULSE_SERVER.
    std::string Address() const { return "unix:" + socket_.string(); }

    // Starts recording the sink's monitor, mono 16-bit at RecordRate. The
    // first samples may arrive up to a second later than this call.
    bool StartRecording();
    // Waits until the recording holds samples; false after seconds.
    bool WaitForRecordedSamples(double seconds);
    // Stops the recording and returns its samples scaled to [-1, 1].
    std::vector<float> StopRecording();

    // Starts paplay --latency-msec=20 on a wave file and returns at once.
    void Paplay(const std::filesystem::path& wave);
    // Waits for every paplay started so far.
    void WaitForPaplays();

    // Stops the server (the recording too): clients see it vanish.
    void Stop();

private:
    pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log);
    bool WaitForSocket(double seconds);

    std::filesystem::path dir_;
    std::filesystem::path socket_;
    std::filesystem::path recording_;
    std::string error_;
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    std::vector<pid_t> players_;
};

// Seconds on the monotonic clock.
double MonotonicSeconds();

} // namespace velmora::testing
