#pragma once
// Services the core logic needs from the platform. The application supplies
// real ones; tests supply doubles.

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

struct Date {
    int Day = 1;
    int Month = 1;
    int Year = 2000;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, with fractions.
    virtual double TimeOfDay() const = 0;
    virtual Date Today() const = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [0, 1).
    virtual double Next() = 0;
    // Mixes the time of day into the running state; never restarts a sequence.
    virtual void Stir(double timeOfDay) = 0;
    // Starts afresh from a seed taken from the time of day.
    virtual void Reseed(double timeOfDay) = 0;
};

class FileLookup {
public:
    virtual ~FileLookup() = default;
    // Resolves a stored file name: the exact name first, else a
    // case-insensitive match in the same directory. A '\' separates
    // directories. Returns nothing when no ordinary file matches.
    virtual std::optional<std::filesystem::path> Find(const std::string& name) const = 0;
    // The directory that names without one stand for; empty for the current
    // directory.
    virtual std::filesystem::path Directory() const { return {}; }
};

} // namespace velmora
