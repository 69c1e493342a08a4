#pragma once
// Doubles of the core services, and a temporary directory that a test makes
// current for its lifetime.

#include <deque>
#include <filesystem>
#include <string>

#include "core/Services.h"

namespace velmora::testing {

class FakeClock : public Clock {
public:
    mutable double Now = 36000.0; // 10:00
    // A clock that moves: each reading is Step seconds after the last.
    double Step = 0;
    Date Day{19, 12, 2026};
    double TimeOfDay() const override {
        const double t = Now;
        Now += Step;
        return t;
    }
    Date Today() const override { return Day; }
};

// Plays back a script of numbers, then repeats a simple sequence.
class ScriptedRandom : public RandomSource {
public:
    std::deque<double> Script;
    int Stirs = 0;
    int Reseeds = 0;
    double Next() override {
        if (!Script.empty()) {
            double v = Script.front();
            Script.pop_front();
            return v;
        }
        state_ = state_ * 0.618033988749895 + 0.3819660112501051;
        state_ -= static_cast<long long>(state_);
        return state_;
    }
    void Stir(double) override { ++Stirs; }
    void Reseed(double) override { ++Reseeds; }

private:
    double state_ = 0.1;
};

// A fresh directory made current for the test's lifetime.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

} // namespace velmora::testing
