/*
 * Runs PulseAudio and its command-line clients as child processes of the test. The constructor
 * prepares the scratch directories and the environment, spawns the server and waits until its
 * socket accepts a connection; a failure is left in error_. Sounds played by any client reach the
 * null sink, whose monitor parecord writes to a file that StopRecording turns into samples. The
 * member process ids tell what is still running, with -1 for none, and Stop ends the players, the
 * recorder and the server in that order.
 */
#include "support/PulseServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::testing {

namespace {

// The server creates the sink under this name, and the recorder listens to the same name with
// ".monitor" added.
constexpr const char* SinkName = "velmora_test";

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

// Sends sig and waits up to a few seconds, then kills.
void StopProcess(pid_t& pid, int sig) {
    // Needed because kill treats 0 and -1 as whole groups of processes, the test's own included.
    if (pid <= 0)
        return;
    ::kill(pid, sig);
    // 300 rounds of 10 ms give the process about 3 seconds to end by itself.
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means the process was already collected, so there is nothing left to wait for.
        // Setting pid to -1 makes a second stop do nothing.
        if (done == pid || (done < 0 && errno == ECHILD)) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

PulseServer::PulseServer() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("velmora-pulse-" + std::to_string(rd()));
    const std::filesystem::path home = dir_ / "home", runtime = dir_ / "run", config = dir_ / "config";
    std::error_code ec;
    for (const auto& d : {home, runtime / "pulse", config / "pulse"})
        std::filesystem::create_directories(d, ec);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
    socket_ = runtime / "native";
    recording_ = dir_ / "monitor.raw";
    // Empty server and client configurations stand in for the system's.
    WriteFile(config / "pulse" / "daemon.conf", "");
    // Keeps clients from starting a server of their own once this one has been stopped.
    WriteFile(config / "pulse" / "client.conf", "autospawn = no\n");
    // Set before Spawn so that the server inherits these too. They apply to the whole process and
    // stay set after the destructor.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (runtime / "pulse").c_str(), 1);
    setenv("PULSE_STATE_PATH", (dir_ / "state").c_str(), 1);
    setenv("PULSE_CONFIG", (config / "pulse" / "daemon.conf").c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (config / "pulse" / "client.conf").c_str(), 1);
    setenv("PULSE_SERVER", Address().c_str(), 1);
    // Either variable could send clients to a device that this server does not have.
    unsetenv("PULSE_SINK");
    unsetenv("PULSE_SOURCE");

    // With -n the default startup script is skipped, so only the two modules named here are
    // loaded. The idle time of -1 keeps the server up between tests, when no client is connected.
    server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--system=no", "--disallow-exit", "--log-target=stderr",
                     std::string("--load=module-null-sink sink_name=") + SinkName,
                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string()},
                    dir_ / "server.log");
    if (server_ <= 0) {
        error_ = "pulseaudio could not be started";
        return;
    }
    if (!WaitForSocket(10.0)) {
        error_ = "pulseaudio did not open its socket; see " + (dir_ / "server.log").string();
        Stop();
    }
}

PulseServer::~PulseServer() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void PulseServer::Stop() {
    // The players need a live server to finish, so this waits until their sounds have ended before
    // anything is stopped.
    WaitForPaplays();
    StopProcess(recorder_, SIGINT);
    StopProcess(server_, SIGTERM);
}

// Returns the child's id, or a negative number if the fork failed. A program that cannot be
// executed still gives a valid id and shows only later, as exit status 127. The death signal is
// tied to the calling thread, which must therefore outlive the child.
pid_t PulseServer::Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with the test, even one that crashes or is killed: a server
        // left behind would run for ever.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no signal would ever come; a
        // changed parent id reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        if (in >= 0)
            ::dup2(in, 0);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    return pid;
}

bool PulseServer::WaitForSocket(double seconds) {
    const double end = MonotonicSeconds() + seconds;
    while (MonotonicSeconds() < end) {
        int status = 0;
        // A server that has exited ends the wait at once. Its id is now collected and could be
        // reused, so it is cleared.
        if (::waitpid(server_, &status, WNOHANG) == server_) {
            server_ = -1;
            return false;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
        // Connecting proves that the server is listening, which the presence of the socket file
        // alone would not.
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool PulseServer::StartRecording() {
    if (!Ok() || recorder_ > 0)
        return false;
    std::error_code ec;
    // Otherwise WaitForRecordedSamples could take an earlier recording's bytes for new ones.
    std::filesystem::remove(recording_, ec);
    recorder_ = Spawn({"parecord", std::string("--device=") + SinkName + ".monitor", "--raw",
                       "--format=s16le", "--rate=" + std::to_string(RecordRate), "--channels=1",
                       "--latency-msec=20", recording_.string()},
                      dir_ / "parecord.log");
    return recorder_ > 0;
}

bool PulseServer::WaitForRecordedSamples(double seconds) {
    const double end = MonotonicSeconds() + seconds;
    while (MonotonicSeconds() < end) {
        std::error_code ec;
        // For a missing file file_size returns the largest value, which is above 0, so the error
        // code must be checked as well.
        if (std::filesystem::file_size(recording_, ec) > 0 && !ec)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<float> PulseServer::StopRecording() {
    // Returns after the recorder has ended, so the file no longer grows while it is read.
    StopProcess(recorder_, SIGINT);
    std::ifstream in(recording_, std::ios::binary);
    std::vector<float> samples;
    char pair[2];
    while (in.read(pair, 2)) {
        // The low byte comes first: bytes 00 C0 give 0xC000, which is -16384 as a signed number
        // and -0.5 after scaling. The unsigned casts stop a low byte above 127 from spreading its
        // sign into the high one.
        const auto value = static_cast<std::int16_t>(static_cast<std::uint8_t>(pair[0]) |
                                                     (static_cast<std::uint8_t>(pair[1]) << 8));
        samples.push_back(static_cast<float>(value) / 32768.0f);
    }
    return samples;
}

void PulseServer::Paplay(const std::filesystem::path& wave) {
    const pid_t pid = Spawn({"paplay", "--latency-msec=20", wave.string()}, dir_ / "paplay.log");
    if (pid > 0)
        players_.push_back(pid);
}

void PulseServer::WaitForPaplays() {
    // Has no time limit, unlike StopProcess.
    for (pid_t pid : players_)
        ::waitpid(pid, nullptr, 0);
    players_.clear();
}

} // namespace velmora::testing
