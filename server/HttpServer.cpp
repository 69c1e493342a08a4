#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <strings.h>
#include <thread>
#include <vector>

#include "server/HttpChecks.h"
#include "server/RequestDeadlines.h"
#include "server/ScoreService.h"

namespace velmora {

namespace {

// The memory libmicrohttpd gives each connection, well above the limits of
// a request that the service answers itself, so that the answer still fits.
constexpr std::size_t ConnectionMemory = 65536;
static_assert(ConnectionMemory >= 2 * RequestHeaderLimit);

using QueueFunction = MHD_Result (*)(MHD_Connection*, unsigned int, MHD_Response*);

// libmicrohttpd's own MHD_queue_response, past the one defined below.
QueueFunction LibraryQueue() {
    static const auto queue = reinterpret_cast<QueueFunction>(dlsym(RTLD_NEXT, "MHD_queue_response"));
    return queue;
}

// Queues answer; the body is handed over, not copied: the response owns it.
// Returns the body's size, or nothing when it could not be queued.
bool Queue(MHD_Connection* connection, ServiceResponse& answer, bool close, std::size_t* bytes = nullptr) {
    auto* body = new std::string(std::move(answer.Body));
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), body->data(), [](void* owned) { delete static_cast<std::string*>(owned); }, body);
    if (!response) {
        delete body;
        return false;
    }
    if (bytes)
        *bytes = body->size();
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.ContentType.c_str());
    MHD_add_response_header(response, "Content-Security-Policy", ContentSecurityPolicy);
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "X-Frame-Options", "DENY");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    for (const auto& [name, value] : answer.Headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    if (close)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const QueueFunction queue = LibraryQueue();
    const MHD_Result queued =
        queue ? queue(connection, static_cast<unsigned>(answer.Status), response) : MHD_NO;
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

// What one request carries from its first line to its end.
struct RequestContext {
    std::string Target; // path and query exactly as sent
    std::string Method;
    std::string Client;
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    int Status = 0;
    std::size_t Bytes = 0;
    bool HeadersSeen = false;
    bool Waiting = false;
    std::string Fault;     // the cause of a 500 or 503, for the log
    ServiceResponse Ready; // a submission's answer, made by a submission thread
};

// The "?" stays when the library gives no address or the family is neither IPv4 nor IPv6.
std::string ClientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return "?";
    char text[INET6_ADDRSTRLEN] = "?";
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

// Every X-Forwarded-For header of the request, in order.
std::vector<std::string> ForwardedFor(MHD_Connection* connection) {
    std::vector<std::string> values;
    // The library takes a plain C callback, so the lambda captures nothing and gets the vector
    // through cls. Returning MHD_YES keeps the walk going; otherwise it would end at the first
    // header.
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) {
            if (key && value && strcasecmp(key, "X-Forwarded-For") == 0)
                static_cast<std::vector<std::string>*>(cls)->emplace_back(value);
            return MHD_YES;
        },
        &values);
    return values;
}

} // namespace

struct HttpGlue {
    static RequestDeadlines::Watch* WatchOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<RequestDeadlines::Watch*>(info->socket_context) : nullptr;
    }

    // Answers go out at once: without this, a small answer can wait for the
    // client's delayed acknowledgement (tens of milliseconds).
    // The connection is watched from its opening to its closing (the
    // library closes the socket after telling so).
    static void Connected(void* cls, MHD_Connection* connection, void** socketContext,
                          MHD_ConnectionNotificationCode code) {
        auto* server = static_cast<HttpServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            auto* watch = static_cast<RequestDeadlines::Watch*>(*socketContext);
            *socketContext = nullptr;
            if (watch)
                server->deadlines_.Closed(watch);
            return;
        }
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info)
            return;
        const int on = 1;
        setsockopt(info->connect_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        *socketContext = server->deadlines_.Opened(info->connect_fd);
    }

    // The request came whole by its deadline, which stops now that it is
    // answered; false when the watchdog has just closed the connection.
    static bool InTime(MHD_Connection* connection) {
        RequestDeadlines::Watch* watch = WatchOf(connection);
        return !watch || RequestDeadlines::Whole(watch);
    }

    static void* UriSeen(void*, const char* uri, MHD_Connection* connection) {
        if (RequestDeadlines::Watch* watch = WatchOf(connection))
            RequestDeadlines::Begun(watch);
        auto* context = new RequestContext;
        context->Target = uri ? uri : "";
        return context;
    }

    static MHD_Result Answer(void* cls, MHD_Connection* connection, const char*, const char* method,
                             const char* version, const char*, std::size_t* uploadSize, void** state) {
        auto* server = static_cast<HttpServer*>(cls);
        auto* context = static_cast<RequestContext*>(*state);
        if (!context) {
            context = new RequestContext;
            *state = context;
        }
        // The first call brings the headers only; answering then would make
        // libmicrohttpd close the connection instead of keeping it alive.
        // A body, which no page takes, is read and dropped.
        if (!context->HeadersSeen) {
            context->HeadersSeen = true;
            // The header came in time, unless the watchdog has just closed
            // the connection; a body, if any, is still due by the deadline.
            if (RequestDeadlines::Watch* watch = WatchOf(connection); watch && RequestDeadlines::Late(watch))
                return MHD_NO;
            context->Method = method ? method : "";
            context->Client = ClientAddress(connection);
            if (const unsigned fault =
                    HeaderFault(connection, version ? version : "", context->Target.size())) {
                if (!InTime(connection))
                    return MHD_NO;
                ServiceResponse refusal = ScoreService::HttpRefusal(static_cast<int>(fault));
                context->Status = static_cast<int>(fault);
                return Queue(connection, refusal, true, &context->Bytes) ? MHD_YES : MHD_NO;
            }
            return MHD_YES;
        }
        if (*uploadSize != 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        ServiceResponse answer;
        if (context->Waiting) {
            // Called again after a submission thread resumed the connection.
            answer = std::move(context->Ready);
        } else {
            if (!InTime(connection))
                return MHD_NO;
            if (!server->proxies_.Empty())
                context->Client = server->proxies_.Client(context->Client, ForwardedFor(connection));
            // A submission waits for its commit: it is answered by a thread of
            // its own while this one serves the other connections.
            if (ScoreService::IsSubmission(context->Target)) {
                MHD_suspend_connection(connection);
                context->Waiting = true;
                if (server->Post([server, connection, context] {
                        context->Ready = server->service_.Handle(
                            ServiceRequest{context->Method, context->Target, context->Client});
                        MHD_resume_connection(connection);
                    }))
                    return MHD_YES;
                MHD_resume_connection(connection);
                context->Waiting = false;
            }
            answer =
                server->service_.Handle(ServiceRequest{context->Method, context->Target, context->Client});
        }
        const bool head = context->Method == "HEAD";
        context->Status = answer.Status;
        context->Fault = std::move(answer.Fault);
        std::size_t bytes = 0;
        if (!Queue(connection, answer, false, &bytes))
            return MHD_NO;
        context->Bytes = head ? 0 : bytes;
        return MHD_YES;
    }

    static void Completed(void* cls, MHD_Connection* connection, void** state, MHD_RequestTerminationCode) {
        auto* server = static_cast<HttpServer*>(cls);
        auto* context = static_cast<RequestContext*>(*state);
        *state = nullptr;
        // The next request is due from now.
        if (RequestDeadlines::Watch* watch = WatchOf(connection))
            server->deadlines_.Answered(watch);
        if (!context)
            return;
        if (server->log_ && context->Status != 0) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - context->Start)
                    .count();
            // The time stamp is made once a second per thread.
            thread_local std::time_t stamped = 0;
            thread_local char stamp[32] = "";
            if (const std::time_t now = std::time(nullptr); now != stamped) {
                std::tm utc{};
                gmtime_r(&now, &utc);
                std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
                stamped = now;
            }
            char tail[64];
            std::snprintf(tail, sizeof tail, " %d %zu %.2fms\n", context->Status, context->Bytes, ms);
            std::string line = std::string(stamp) + " " + context->Client + " " +
                               LoggedPath(context->Method) + " " + LoggedPath(context->Target) + tail;
            if (!context->Fault.empty())
                line += std::string(stamp) + " errore " + std::to_string(context->Status) + ": " +
                        LoggedText(context->Fault) + "\n";
            server->Log(line);
        }
        delete context;
    }
};

// False means that the job was not taken and will not run; the caller has to do the work itself.
bool HttpServer::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        if (jobsStop_)
            return false;
        jobs_.push_back(std::move(job));
    }
    jobsReady_.notify_one();
    return true;
}

// The body of each submission thread. The stop flag alone does not end it: jobs still queued are
// run first, because each one has a suspended connection waiting for it.
void HttpServer::RunJobs() {
    std::unique_lock<std::mutex> lock(jobsMutex_);
    for (;;) {
        jobsReady_.wait(lock, [this] { return jobsStop_ || !jobs_.empty(); });
        if (jobs_.empty())
            return; // stopping, and nothing left
        // Moved out before pop_front destroys the element, then run without the lock, so that
        // other threads can post and take jobs meanwhile.
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

// When this returns, each accepted job has run and its connection has been resumed. The flag is
// set under the lock so that a thread about to wait cannot miss it.
void HttpServer::StopJobs() {
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        jobsStop_ = true;
    }
    jobsReady_.notify_all();
    for (std::thread& t : jobThreads_)
        t.join();
    jobThreads_.clear();
}

// Only appends, so a request never waits for the file. The writer wakes by itself every 50 ms; it
// is called earlier only when more than 65536 bytes are pending.
void HttpServer::Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex_);
    logPending_ += line;
    if (logPending_.size() > 1 << 16)
        logReady_.notify_one();
}

void HttpServer::WriteLog() {
    std::unique_lock<std::mutex> lock(logMutex_);
    for (;;) {
        // No condition is needed: a wake-up without lines just makes an empty round.
        logReady_.wait_for(lock, std::chrono::milliseconds(50));
        std::string lines;
        // The swap empties the shared string at once, and the writing happens after the unlock, so
        // Log is not held up by a slow disk.
        lines.swap(logPending_);
        const bool stop = logStop_;
        lock.unlock();
        if (!lines.empty()) {
            std::fwrite(lines.data(), 1, lines.size(), log_);
            std::fflush(log_);
        }
        lock.lock();
        // Lines may have come in during the write. The thread leaves only if the stop was already
        // seen before it and nothing is pending now; otherwise it makes another round.
        if (stop && logPending_.empty())
            return;
    }
}

void HttpServer::StopLog() {
    // With no log file the writer was never started, and joining it would throw.
    if (!logWriter_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        logStop_ = true;
    }
    logReady_.notify_one();
    logWriter_.join();
}

HttpServer::HttpServer(ScoreService& service, const HttpOptions& options)
    : deadlines_(options.HeaderSeconds), service_(service), log_(options.Log), proxies_(options.Proxies) {
    // A descriptor for every connection allowed, and some to spare.
    unsigned connections = options.ConnectionLimit;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < connections + 512u)
            connections = files.rlim_cur > 1024 ? static_cast<unsigned>(files.rlim_cur) - 512 : 512;
    }
    if (log_)
        logWriter_ = std::thread([this] { WriteLog(); });
    for (unsigned i = 0; i < SubmissionThreads; ++i)
        jobThreads_.emplace_back([this] { RunJobs(); });
    std::string host = options.Address;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* address;
    unsigned flags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO | MHD_ALLOW_SUSPEND_RESUME;
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(options.Port);
        address = reinterpret_cast<const sockaddr*>(&v4);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(options.Port);
        address = reinterpret_cast<const sockaddr*>(&v6);
        flags |= MHD_USE_IPv6;
    } else {
        Stop();
        throw std::runtime_error("not a numeric IP address: " + options.Address);
    }
    const unsigned threads =
        options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    daemon_ = MHD_start_daemon(
        flags, options.Port, nullptr, nullptr, &HttpGlue::Answer, this, MHD_OPTION_SOCK_ADDR, address,
        MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, connections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.Proxies.Empty() ? options.PerAddressConnections : 0u,
        MHD_OPTION_CONNECTION_TIMEOUT, options.TimeoutSeconds, MHD_OPTION_LISTEN_BACKLOG_SIZE, 4096u,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory, MHD_OPTION_URI_LOG_CALLBACK, &HttpGlue::UriSeen,
        this, MHD_OPTION_NOTIFY_COMPLETED, &HttpGlue::Completed, this, MHD_OPTION_NOTIFY_CONNECTION,
        &HttpGlue::Connected, this, MHD_OPTION_END);
    if (!daemon_) {
        Stop();
        throw std::runtime_error("cannot listen on " + options.Address + ":" + std::to_string(options.Port));
    }
}

HttpServer::~HttpServer() {
    // Submissions in progress are answered first: a suspended connection
    // must be resumed before the daemon stops. Later ones run inline.
    const MHD_socket listening = MHD_quiesce_daemon(daemon_);
    StopJobs();
    MHD_stop_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET)
        close(listening); // handed back to the caller by the quiescing
    Stop();
}

void HttpServer::Stop() {
    StopJobs();
    StopLog();
}

// Asks the daemon for the port really bound, which differs from the option when that was 0 and the
// system picked one. Returns 0 if the library cannot tell.
std::uint16_t HttpServer::Port() const {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

} // namespace velmora

// libmicrohttpd answers a request it cannot read (too big, malformed, of an
// unknown version) itself, with a bare English page, through its own
// exported MHD_queue_response. Defined here, this one is the one it calls:
// such an answer leaves as the service's Italian page of the same status,
// with the same headers as every other, and closes the connection as the
// library's would.
// (The service's own answers go to the library's function directly; the
// library's page is left to the library, which destroys it.)
extern "C" MHD_Result MHD_queue_response(MHD_Connection* connection, unsigned int status, MHD_Response*) {
    velmora::ServiceResponse page = velmora::ScoreService::HttpRefusal(static_cast<int>(status));
    return velmora::Queue(connection, page, true) ? MHD_YES : MHD_NO;
}
