/*
 * Puts the score service behind libmicrohttpd. The daemon's threads call the glue at each stage of
 * a request: a context is made at the first line, filled while answering, then logged and deleted
 * at the end. A submission leaves those threads: its connection is suspended, a job thread puts
 * the answer into the context and resumes it. Log lines gather in one string that a writer thread
 * empties. Shutting down follows an order: stop accepting, finish the jobs, stop the daemon, and
 * end the log last.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <strings.h>
#include <thread>
#include <vector>

#include "server/ScoreService.h"

namespace velmora {

namespace {

// What one request carries from its first line to its end.
struct RequestContext {
    std::string Target; // path and query exactly as sent
    // Empty until the request has been read to its end and is about to be answered.
    std::string Method;
    std::string Client;
    // Taken when the context is made, so the logged time includes reading the headers and the wait
    // for a submission thread.
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    // Stays 0 until a response has been made; Completed writes no log line for such a request.
    int Status = 0;
    // The body's size for the log, 0 for a HEAD request.
    std::size_t Bytes = 0;
    bool HeadersSeen = false;
    // Set before the job is posted; it tells the next Answer call to take Ready instead of asking
    // the service again.
    bool Waiting = false;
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

// The path for the log: the query left out, bytes that are not printable
// shown as \xNN so that no request can forge a log line.
std::string LoggedPath(std::string_view target) {
    // Without a question mark, substr up to npos takes the whole target. The query is where a
    // submission's personal values travel, so only "?..." marks that there was one.
    const std::size_t mark = target.find('?');
    std::string out;
    for (char ch : target.substr(0, mark)) {
        const auto c = static_cast<unsigned char>(ch);
        // The space is escaped too, which keeps the log's columns apart, and so is the backslash,
        // so that a \x20 in the log can only mean an escaped byte. "/a b?x=1" is logged as
        // "/a\x20b?...".
        if (c < 0x21 || c > 0x7E || c == '\\') {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    if (mark != std::string_view::npos)
        out += "?...";
    return out;
}

} // namespace

// The callbacks the daemon is started with. They are static because the library takes C function
// pointers; cls brings the HttpServer, and the state pointer brings the request's own context from
// one call to the next.
struct HttpGlue {
    // Answers go out at once: without this, a small answer can wait for the
    // client's delayed acknowledgement (tens of milliseconds).
    static void Connected(void*, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
        // The library also calls this when a connection closes, where there is nothing to set.
        if (code != MHD_CONNECTION_NOTIFY_STARTED)
            return;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info)
            return;
        const int on = 1;
        setsockopt(info->connect_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    // What is returned here becomes *state in the first Answer call. The target has to be kept at
    // this point because the URL that Answer receives is already decoded and lacks the query.
    static void* UriSeen(void*, const char* uri, MHD_Connection*) {
        auto* context = new RequestContext;
        context->Target = uri ? uri : "";
        return context;
    }

    // Runs several times for one request. For a submission without a body, the first call only
    // notes the headers, the second suspends the connection and posts the job, and the third,
    // after the resume, sends what the job left in Ready.
    static MHD_Result Answer(void* cls, MHD_Connection* connection, const char*, const char* method,
                             const char*, const char*, std::size_t* uploadSize, void** state) {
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
            return MHD_YES;
        }
        // Setting the size to 0 tells the library that this piece was consumed; the call that ends
        // the request comes with size 0.
        if (*uploadSize != 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        ServiceResponse answer;
        if (context->Waiting) {
            // Called again after a submission thread resumed the connection.
            answer = std::move(context->Ready);
        } else {
            // Method and Client must be complete before Post, since the job reads them on another
            // thread.
            context->Method = method ? method : "";
            context->Client = ClientAddress(connection);
            if (!server->proxies_.Empty())
                context->Client = server->proxies_.Client(context->Client, ForwardedFor(connection));
            // A submission waits for its commit: it is answered by a thread of
            // its own while this one serves the other connections.
            if (ScoreService::IsSubmission(context->Target)) {
                // Suspending and setting Waiting both come before Post, because the job may finish
                // before Post returns. A resume that came ahead of the suspend would be lost and
                // the connection would hang.
                MHD_suspend_connection(connection);
                context->Waiting = true;
                if (server->Post([server, connection, context] {
                        // Ready is filled before the resume. After the resume the context belongs
                        // to the daemon's thread again, which may delete it, so the job must not
                        // touch it any more.
                        context->Ready = server->service_.Handle(
                            ServiceRequest{context->Method, context->Target, context->Client});
                        MHD_resume_connection(connection);
                    }))
                    return MHD_YES;
                // Post refuses only once StopJobs has begun. The suspension is then undone and the
                // submission is answered right here, like any other page.
                MHD_resume_connection(connection);
                context->Waiting = false;
            }
            // Handle is called from the daemon's threads and the submission threads at the same
            // time, so the service has to allow for that.
            answer =
                server->service_.Handle(ServiceRequest{context->Method, context->Target, context->Client});
        }
        const bool head = context->Method == "HEAD";
        // The body is handed over, not copied: the response owns it.
        auto* body = new std::string(std::move(answer.Body));
        // The library calls the lambda when the last use of the response ends, which can be after
        // this function has returned; that is why the string lives on the heap. When no response
        // is made the lambda does not run, hence the delete below.
        MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
            body->size(), body->data(), [](void* owned) { delete static_cast<std::string*>(owned); }, body);
        if (!response) {
            delete body;
            return MHD_NO;
        }
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.ContentType.c_str());
        MHD_add_response_header(response, "Content-Security-Policy", ContentSecurityPolicy);
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        MHD_add_response_header(response, "X-Frame-Options", "DENY");
        MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
        for (const auto& [name, value] : answer.Headers)
            MHD_add_response_header(response, name.c_str(), value.c_str());
        const MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(answer.Status), response);
        MHD_destroy_response(response);
        context->Status = answer.Status;
        context->Bytes = head ? 0 : body->size();
        return queued;
    }

    // Also reached when a request breaks off or times out, so this is the one place where a
    // context is deleted. The next request on a kept-alive connection gets a new one.
    static void Completed(void* cls, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
        auto* server = static_cast<HttpServer*>(cls);
        auto* context = static_cast<RequestContext*>(*state);
        *state = nullptr;
        if (!context)
            return;
        if (server->log_ && context->Status != 0) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - context->Start)
                    .count();
            // The time stamp is made once a second per thread.
            thread_local std::time_t stamped = 0;
            // Being thread_local, the stamp needs no lock. stamped starts at 0, so a thread's
            // first request fills it.
            thread_local char stamp[32] = "";
            if (const std::time_t now = std::time(nullptr); now != stamped) {
                std::tm utc{};
                gmtime_r(&now, &utc);
                std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
                stamped = now;
            }
            char tail[64];
            std::snprintf(tail, sizeof tail, " %d %zu %.2fms\n", context->Status, context->Bytes, ms);
            // The method goes through LoggedPath as well, since the client chooses its bytes. A
            // line reads: time, client, "GET", "/?...", then status, bytes and milliseconds.
            std::string line = std::string(stamp) + " " + context->Client + " " +
                               LoggedPath(context->Method) + " " + LoggedPath(context->Target) + tail;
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

// The writer and the submission threads start before the daemon, since a request can arrive as
// soon as that runs. The destructor does not run when a constructor throws, and destroying a
// std::thread that is still joinable ends the process, so both failure paths stop the threads
// before throwing.
HttpServer::HttpServer(ScoreService& service, const HttpOptions& options)
    : service_(service), log_(options.Log), proxies_(options.Proxies) {
    if (log_)
        logWriter_ = std::thread([this] { WriteLog(); });
    for (unsigned i = 0; i < SubmissionThreads; ++i)
        jobThreads_.emplace_back([this] { RunJobs(); });
    std::string host = options.Address;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // Both stay in scope until the daemon has started, because address points into one of them.
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    const sockaddr* address;
    // Without MHD_ALLOW_SUSPEND_RESUME the daemon could not suspend a connection, which Answer
    // does for each submission.
    unsigned flags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO | MHD_ALLOW_SUSPEND_RESUME;
    // Only numeric addresses are taken; no name is looked up.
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
        StopJobs();
        StopLog();
        throw std::runtime_error("not a numeric IP address: " + options.Address);
    }
    // 0 asks for one thread per processor. hardware_concurrency may itself return 0, and max turns
    // that into 1.
    const unsigned threads =
        options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    // A variadic call: the library reads each value with the type its option prescribes, so the
    // types matter, as in 1024u and std::size_t{16384}. The socket address decides where to bind,
    // and MHD_OPTION_END must close the list.
    daemon_ = MHD_start_daemon(
        flags, options.Port, nullptr, nullptr, &HttpGlue::Answer, this, MHD_OPTION_SOCK_ADDR, address,
        MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_LIMIT, options.ConnectionLimit,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.PerAddressConnections, MHD_OPTION_CONNECTION_TIMEOUT,
        options.TimeoutSeconds, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        std::size_t{16384}, MHD_OPTION_URI_LOG_CALLBACK, &HttpGlue::UriSeen, this,
        MHD_OPTION_NOTIFY_COMPLETED, &HttpGlue::Completed, this, MHD_OPTION_NOTIFY_CONNECTION,
        &HttpGlue::Connected, this, MHD_OPTION_END);
    if (!daemon_) {
        StopJobs();
        StopLog();
        throw std::runtime_error("cannot listen on " + options.Address + ":" + std::to_string(options.Port));
    }
}

HttpServer::~HttpServer() {
    // Submissions in progress are answered first: a suspended connection
    // must be resumed before the daemon stops. Later ones run inline.
    const MHD_socket listening = MHD_quiesce_daemon(daemon_);
    StopJobs();
    // Once this returns no callback runs any more, so no line can reach the log after StopLog, and
    // those of the last requests are still written.
    MHD_stop_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET)
        close(listening); // handed back to the caller by the quiescing
    StopLog();
}

// Asks the daemon for the port really bound, which differs from the option when that was 0 and the
// system picked one. Returns 0 if the library cannot tell.
std::uint16_t HttpServer::Port() const {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

} // namespace velmora
