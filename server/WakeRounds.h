#pragma once
// Wakes many waiting callers at once, each waiting for a flag of its own: a
// round counter they all wait on. One futex wake serves everyone whose flag
// was set before it; a caller whose flag is still clear waits again.

#include <atomic>
#include <cstdint>

namespace velmora {

class WakeRounds {
public:
    // Returns once done is true (set, with release, before a Wake).
    void WaitFor(const std::atomic<bool>& done) {
        for (;;) {
            const std::uint32_t round = round_.load(std::memory_order_acquire);
            if (done.load(std::memory_order_acquire))
                return;
            round_.wait(round, std::memory_order_relaxed);
        }
    }

    // Wakes every waiter to look at its flag again.
    void Wake() {
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
    }

private:
    std::atomic<std::uint32_t> round_{0};
};

} // namespace velmora
