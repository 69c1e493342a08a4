#pragma once
// The world table over HTTP, through libmicrohttpd: a pool of threads, each
// with its own epoll loop, limits on connections in all and per client
// address, a deadline for each request and a timeout for idle or
// slow clients. Every answer, the ones libmicrohttpd makes itself for a
// request it cannot read included, is an Italian page with the same
// headers. Writes one line per request to the log: time, client, method,
// path (never the query, which holds the player's e-mail address), status,
// bytes and milliseconds; and the cause of each 500 or 503 on a line of its
// own.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ForwardedFor.h"
#include "server/RequestDeadlines.h"

struct MHD_Daemon;

namespace velmora {

class ScoreService;

struct HttpOptions {
    std::string Address = "127.0.0.1"; // IPv4, or IPv6 with or without brackets
    std::uint16_t Port = 8080;         // 0: any free port
    unsigned Threads = 0;              // 0: one per processor
    // A crowd of slow clients from up to 255 addresses holds fewer than all
    // the connections, so a fresh client always finds one. Behind trusted
    // proxies every client comes from a proxy: the per-address limit is
    // then the proxies' to keep.
    unsigned ConnectionLimit = 16384;
    unsigned PerAddressConnections = 64;
    // A request, header and body, must be complete within this many
    // seconds of the connection's opening or of the previous answer on it,
    // whatever it sends meanwhile; then the connection is closed, after a
    // 408 when a request had begun.
    unsigned HeaderSeconds = 5;
    unsigned TimeoutSeconds = 10; // no byte either way for so long: closed
    std::FILE* Log = stderr;      // nullptr: no log
    TrustedProxies Proxies;       // whose X-Forwarded-For names the client
};

class HttpServer {
public:
    // Starts listening at once; throws std::runtime_error when it cannot.
    // The service must outlive the server.
    HttpServer(ScoreService& service, const HttpOptions& options);
    // Stops listening and waits for the requests in progress.
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The port it listens on.
    std::uint16_t Port() const;

private:
    // Lines are gathered and written by one thread, so that no request
    // waits for the log's file.
    void Log(const std::string& line);
    void WriteLog();
    void StopLog();
    void Stop(); // the threads of its own (but the watchdog), after the daemon

    // Submissions wait for their commit on threads of their own (the commit
    // is shared, so many waiting at once make one sync serve them all).
    static constexpr unsigned SubmissionThreads = 128;
    bool Post(std::function<void()> job); // false once stopping
    void RunJobs();
    void StopJobs();
    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<std::function<void()>> jobs_;
    bool jobsStop_ = false;
    std::vector<std::thread> jobThreads_;

    // Whose request is late; stopped after the daemon.
    RequestDeadlines deadlines_;

    MHD_Daemon* daemon_ = nullptr;
    ScoreService& service_;
    std::FILE* log_;
    std::mutex logMutex_;
    std::condition_variable logReady_;
    std::string logPending_;
    bool logStop_ = false;
    std::thread logWriter_;
    TrustedProxies proxies_;

    friend struct HttpGlue;
};

} // namespace velmora
