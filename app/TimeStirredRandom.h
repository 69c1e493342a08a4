#pragma once
// The game's pseudo-random generator: a 64-bit Mersenne Twister that the
// time of day can be stirred into.

#include <cstdint>
#include <random>

#include "core/Services.h"

namespace velmora {

class TimeStirredRandom : public RandomSource {
public:
    // Starts from a seed taken from the system's entropy source, so that
    // every run plays differently even before the first stir.
    TimeStirredRandom();

    // Uniform in [0, 1): the top 53 bits of one engine output.
    double Next() override;

    // Re-seeds the engine from 256 bits of its own next output together with
    // the bits of the time: the result depends on the whole history, so an
    // earlier sequence is never restarted and stirring twice with the same
    // time still yields new numbers.
    void Stir(double timeOfDay) override;

    // Starts afresh from a seed made of the bits of the time alone: the same
    // time always gives the same sequence.
    void Reseed(double timeOfDay) override;

private:
    std::mt19937_64 engine_;
};

} // namespace velmora
