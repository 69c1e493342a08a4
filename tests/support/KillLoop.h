#pragma once
// Kills a child process that repeats one action (a save) at random moments,
// to show what a kill part-way through the action leaves behind.

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::testing {

// Forks `kills` children in turn; each runs action in a loop until it is
// killed (SIGKILL) after a random 0 to maxMicros microseconds; after each
// kill, check runs in this process. Bounded: kills × maxMicros in all.
inline void KillDuringLoop(const std::function<void()>& action, const std::function<void()>& check, int kills,
                           int maxMicros, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, maxMicros);
    for (int i = 0; i < kills; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;)
                action();
        }
        if (child < 0)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        check();
    }
}

} // namespace velmora::testing
