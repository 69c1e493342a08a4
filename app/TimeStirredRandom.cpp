/*
 * Keeps four state words that NextBits advances and Next scales to a fraction; Stir folds a time
 * into them and Reseed replaces them. They must not all be zero, since NextBits would then return
 * zero for ever.
 */
#include "app/TimeStirredRandom.h"

#include <bit>
#include <random>

namespace velmora {

namespace {

constexpr double TwoToMinus53 = 1.0 / 9007199254740992.0;

// Spreads one 64-bit value over the generator's state words.
std::uint64_t SplitMix64(std::uint64_t& x) {
    // Advances the caller's variable too, so successive calls on one seed fill the words with
    // different values.
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

TimeStirredRandom::TimeStirredRandom() {
    std::random_device device;
    std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    for (auto& word : state_)
        word = SplitMix64(seed);
}

std::uint64_t TimeStirredRandom::NextBits() {
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
}

double TimeStirredRandom::Next() {
    // A double holds 53 bits exactly, so the largest result is 1 - 2^-53 and never rounds up to 1.
    return static_cast<double>(NextBits() >> 11) * TwoToMinus53;
}

void TimeStirredRandom::Stir(double timeOfDay) {
    std::uint64_t mix = std::bit_cast<std::uint64_t>(timeOfDay) ^ NextBits();
    for (auto& word : state_)
        word ^= SplitMix64(mix);
    // The XOR could cancel all four words at once, so one is then set.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0)
        state_[0] = 1;
}

void TimeStirredRandom::Reseed(double timeOfDay) {
    std::uint64_t seed = std::bit_cast<std::uint64_t>(timeOfDay);
    for (auto& word : state_)
        word = SplitMix64(seed);
}

} // namespace velmora
