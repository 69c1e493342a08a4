#pragma once
// The game's pseudo-random generator (xoshiro256**), into which the time of
// day can be stirred. Small and fast: a board stirs it before every draw.

#include <array>
#include <cstdint>

#include "core/Services.h"

namespace velmora {

class TimeStirredRandom : public RandomSource {
public:
    // Starts from a seed taken from the system's entropy source, so that
    // every run plays differently even before the first stir.
    TimeStirredRandom();

    // Uniform in [0, 1): the top 53 bits of one output.
    double Next() override;

    // Mixes the bits of the time, together with the generator's own next
    // output, into the whole state: an earlier sequence is never restarted
    // and stirring twice with the same time still yields new numbers.
    void Stir(double timeOfDay) override;

    // Starts afresh from a seed made of the bits of the time alone: the same
    // time always gives the same sequence.
    void Reseed(double timeOfDay) override;

private:
    std::uint64_t NextBits();
    std::array<std::uint64_t, 4> state_{};
};

} // namespace velmora
