#pragma once
// velmora-scores as the tests run it: a real process on a free loopback port
// with its database in a scratch directory, stopped at the end; and a plain
// HTTP/1.1 client that sends a target exactly as given.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace velmora::testing {

struct HttpReply {
    int Status = 0;
    std::map<std::string, std::string> Headers; // names in lower case
    std::string Body;
};

// One request on a fresh connection; Status 0 when nothing came back.
HttpReply HttpGet(std::uint16_t port, std::string_view target, std::string_view method = "GET");

// A connection to port from 127.0.0.host (each such address a client of its
// own), connect and receive bounded by the seconds given; -1 when refused
// or not taken in time.
int ConnectFrom(std::uint16_t port, int host = 1, int connectSeconds = 10, int receiveSeconds = 10);

// Sends bytes exactly as given on a fresh connection and reads the answer
// until the server closes it (at most 10 s); Status 0 when nothing came.
HttpReply RawRequest(std::uint16_t port, std::string_view bytes);

// Runs velmora-scores with args to its end; returns its exit status and
// what it wrote to standard output.
int RunScores(const std::vector<std::string>& args, std::string* output = nullptr);

class ScoresProcess {
public:
    // Starts velmora-scores --db db --listen 127.0.0.1:0 plus extra, and
    // waits until it listens (the test fails if it does not within 10 s).
    explicit ScoresProcess(std::filesystem::path db, std::vector<std::string> extra = {});
    ~ScoresProcess();
    ScoresProcess(const ScoresProcess&) = delete;
    ScoresProcess& operator=(const ScoresProcess&) = delete;

    std::uint16_t Port() const { return port_; }
    // http://127.0.0.1:port/velmora.asp
    std::string ScorePage() const;
    // What it has written to standard error so far.
    std::string Log() const;

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace velmora::testing
