#include "app/TimeStirredRandom.h"

#include <array>
#include <bit>

namespace velmora {

namespace {

constexpr double TwoToMinus53 = 1.0 / 9007199254740992.0;

std::array<std::uint32_t, 2> TimeWords(double timeOfDay) {
    const auto bits = std::bit_cast<std::uint64_t>(timeOfDay);
    return {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
}

} // namespace

TimeStirredRandom::TimeStirredRandom() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    engine_.seed(seed);
}

double TimeStirredRandom::Next() {
    return static_cast<double>(engine_() >> 11) * TwoToMinus53;
}

void TimeStirredRandom::Stir(double timeOfDay) {
    std::array<std::uint32_t, 10> words{};
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t out = engine_();
        words[2 * i] = static_cast<std::uint32_t>(out);
        words[2 * i + 1] = static_cast<std::uint32_t>(out >> 32);
    }
    const auto time = TimeWords(timeOfDay);
    words[8] = time[0];
    words[9] = time[1];
    std::seed_seq seed(words.begin(), words.end());
    engine_.seed(seed);
}

void TimeStirredRandom::Reseed(double timeOfDay) {
    const auto time = TimeWords(timeOfDay);
    std::seed_seq seed(time.begin(), time.end());
    engine_.seed(seed);
}

} // namespace velmora
