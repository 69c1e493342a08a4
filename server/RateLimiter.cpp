/*
 * Keeps a sliding minute per address: a deque of the times counted, oldest first, trimmed at each
 * check before its size is compared with the limit.
 */
#include "server/RateLimiter.h"

namespace velmora {

bool RateLimiter::Check(std::string_view address, Clock::time_point now, bool count) {
    if (perMinute_ <= 0)
        return true;
    const Clock::time_point since = now - std::chrono::minutes(1);
    std::lock_guard<std::mutex> lock(mutex_);
    // Now and then forget the addresses that have been quiet for a minute.
    if (++calls_ % 4096 == 0) {
        for (auto it = recent_.begin(); it != recent_.end();)
            it = it->second.empty() || it->second.back() <= since ? recent_.erase(it) : std::next(it);
    }
    // Makes an entry even when nothing is counted; the sweep above removes such empty ones later.
    std::deque<Clock::time_point>& times = recent_[std::string(address)];
    while (!times.empty() && times.front() <= since)
        times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_)
        return false;
    if (count)
        times.push_back(now);
    return true;
}

} // namespace velmora
