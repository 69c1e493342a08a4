#pragma once
// The deadline of each connection's next request: it must come whole within
// so many seconds of the connection's opening or of the previous answer on
// it, whatever it sends meanwhile. A watchdog thread closes each connection
// that is late: with a 408 page when a request had begun, without one when
// none had (an idle keep-alive connection); the connection's own thread
// then sees the client's end.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace velmora {

class RequestDeadlines {
public:
    // One connection, from its opening to its closing.
    struct Watch;

    explicit RequestDeadlines(unsigned seconds);
    // Stops the watchdog.
    ~RequestDeadlines();
    RequestDeadlines(const RequestDeadlines&) = delete;
    RequestDeadlines& operator=(const RequestDeadlines&) = delete;

    // A connection opened on socket fd, its first request due from now. The
    // socket must stay open until Closed.
    Watch* Opened(int fd);
    void Closed(Watch* watch);

    // The awaited request's first line has come.
    static void Begun(Watch* watch);
    // Whether the watchdog has closed the connection.
    static bool Late(const Watch* watch);
    // The request came whole in time: its deadline stops while it is
    // answered. False when the watchdog has just closed the connection.
    static bool Whole(Watch* watch);
    // Answered: the next request is due from now.
    void Answered(Watch* watch) const;

private:
    void Run();

    const std::int64_t nanoseconds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_set<Watch*> watched_;
    bool stop_ = false;
    std::thread watchdog_;
};

} // namespace velmora
