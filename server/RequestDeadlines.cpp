#include "server/RequestDeadlines.h"

#include <sys/socket.h>

#include <chrono>
#include <string>

#include "server/ScoreService.h"

namespace velmora {

namespace {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The whole answer for a request that did not come in time, sent on a
// connection that has had no answer yet.
const std::string& LateAnswer() {
    static const std::string raw = [] {
        ServiceResponse r = ScoreService::HttpRefusal(408);
        std::string out = "HTTP/1.1 408 Request Timeout\r\nContent-Type: " + r.ContentType +
                          "\r\nContent-Length: " + std::to_string(r.Body.size()) +
                          "\r\nContent-Security-Policy: " + ContentSecurityPolicy +
                          "\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n"
                          "Referrer-Policy: no-referrer\r\n";
        for (const auto& [name, value] : r.Headers)
            out += name + ": " + value + "\r\n";
        return out + "Connection: close\r\n\r\n" + r.Body;
    }();
    return raw;
}

} // namespace

// When its next request is due whole (0 while one is answered, -1 once the
// watchdog has closed it).
struct RequestDeadlines::Watch {
    int Fd = -1;
    std::atomic<std::int64_t> Deadline{0};
    std::atomic<bool> Begun{false}; // the awaited request's first line has come
};

RequestDeadlines::RequestDeadlines(unsigned seconds)
    : nanoseconds_(std::int64_t{seconds} * 1000000000), watchdog_([this] { Run(); }) {}

RequestDeadlines::~RequestDeadlines() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
}

RequestDeadlines::Watch* RequestDeadlines::Opened(int fd) {
    auto* watch = new Watch;
    watch->Fd = fd;
    watch->Deadline = NowNs() + nanoseconds_;
    std::lock_guard<std::mutex> lock(mutex_);
    watched_.insert(watch);
    return watch;
}

void RequestDeadlines::Closed(Watch* watch) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        watched_.erase(watch);
    }
    delete watch;
}

void RequestDeadlines::Begun(Watch* watch) {
    watch->Begun = true;
}

bool RequestDeadlines::Late(const Watch* watch) {
    return watch->Deadline.load() < 0;
}

bool RequestDeadlines::Whole(Watch* watch) {
    return watch->Deadline.exchange(0) >= 0;
}

void RequestDeadlines::Answered(Watch* watch) const {
    watch->Begun = false;
    std::int64_t running = 0;
    watch->Deadline.compare_exchange_strong(running, NowNs() + nanoseconds_);
}

// Closes each connection whose request is late: the 408 page, then a
// shutdown that the connection's thread sees as the client's end. The
// socket stays open meanwhile, since it is closed only after Closed (which
// waits for this lock).
void RequestDeadlines::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(100));
        const std::int64_t now = NowNs();
        for (Watch* watch : watched_) {
            std::int64_t due = watch->Deadline.load(std::memory_order_relaxed);
            if (due <= 0 || due > now || !watch->Deadline.compare_exchange_strong(due, -1))
                continue;
            // A request begun and not finished is told why; a connection
            // that never began one (an idle keep-alive one) is just closed.
            if (watch->Begun) {
                const std::string& late = LateAnswer();
                [[maybe_unused]] const ssize_t sent =
                    send(watch->Fd, late.data(), late.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            }
            shutdown(watch->Fd, SHUT_RDWR);
        }
    }
}

} // namespace velmora
