#pragma once
// Counts submissions per client address over the last minute, in memory.
// Each server process keeps its own count: a client that spreads its
// submissions over several servers gets the limit once per server.

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // At most perMinute submissions per address in any 60 seconds; 0 lets
    // every submission through.
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

    // Counts one submission from address at now; false when it is over the
    // limit (a refused submission is not counted).
    bool Allow(std::string_view address, Clock::time_point now = Clock::now()) {
        return Check(address, now, true);
    }
    // Whether a submission from address would be allowed now, counting none.
    bool WouldAllow(std::string_view address, Clock::time_point now = Clock::now()) {
        return Check(address, now, false);
    }

private:
    bool Check(std::string_view address, Clock::time_point now, bool count);
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> recent_;
    unsigned calls_ = 0;
};

} // namespace velmora
