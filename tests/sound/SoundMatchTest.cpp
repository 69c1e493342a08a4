// The listening itself: recordings made up from the game's sounds, with the
// faults the service must not have, are told from good ones.

#include <cmath>
#include <gtest/gtest.h>

#include "sound/SoundTests.h"

using namespace velmora::testing;

namespace {

const std::filesystem::path DataDir = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
constexpr double Rate = PulseServer::RecordRate;

enum class Fault { None, Lost, NotCut, Late };

struct Made {
    Samples Recording;
    std::vector<Play> Plays;
    long ReferenceOnset = 0;
};

// Plays of the sounds every gap seconds, each heard delay seconds after its
// request and cut off by the next, except that play faulty has the fault.
Made MakeRecording(const std::vector<Samples>& sounds, const std::vector<int>& order, double gap,
                   double delay, std::size_t faulty, Fault fault) {
    Made m;
    m.ReferenceOnset = static_cast<long>(0.5 * Rate);
    m.Recording.assign(static_cast<std::size_t>((0.5 + gap * static_cast<double>(order.size()) + 2.0) * Rate),
                       0.0f);
    std::vector<long> starts;
    for (std::size_t i = 0; i < order.size(); ++i) {
        m.Plays.push_back({order[i], gap * static_cast<double>(i)});
        const double late = fault == Fault::Late && i == faulty ? 0.200 : 0.0;
        starts.push_back(m.ReferenceOnset +
                         std::lround((gap * static_cast<double>(i) + delay + late) * Rate));
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (fault == Fault::Lost && i == faulty)
            continue;
        const Samples& s = sounds[static_cast<std::size_t>(order[i])];
        // The next play that is heard cuts this one off, unless it is the
        // one that does not cut.
        std::size_t next = i + 1;
        if (fault == Fault::Lost && next == faulty)
            ++next;
        long end = static_cast<long>(m.Recording.size());
        if (next < order.size() && !(fault == Fault::NotCut && next == faulty))
            end = starts[next];
        for (long k = 0; k < static_cast<long>(s.size()) && starts[i] + k < end; ++k)
            m.Recording[static_cast<std::size_t>(starts[i] + k)] += s[static_cast<std::size_t>(k)];
    }
    return m;
}

} // namespace

TEST(SoundMatch, TellsLostLateAndUncutPlaysFromGoodOnes) {
    std::vector<Samples> sounds;
    for (const std::string& name : GameSounds) {
        sounds.push_back(ReadWave(DataDir / (name + ".wav")));
        ASSERT_FALSE(sounds.back().empty()) << name;
    }
    struct Case {
        const char* What;
        std::vector<int> Order;
        double Gap;
        Fault Kind;
    };
    // Pairs the service's listening found hard: a sound repeating its first
    // note ("01"), bells after bells, a sound cutting itself.
    const std::vector<Case> cases = {
        {"different sounds, 145 ms apart", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.145, Fault::None},
        {"a lost play among different sounds", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.145, Fault::Lost},
        {"a sound that is not cut off", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.145, Fault::NotCut},
        {"a play 200 ms late", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.3, Fault::Late},
        {"the same bell every 0.3 s", {9, 9, 9, 9, 9, 9}, 0.3, Fault::None},
        {"the same bell, one play lost", {9, 9, 9, 9, 9, 9}, 0.3, Fault::Lost},
        {"the same jingle, one not cut", {1, 1, 1, 1, 1, 1}, 0.3, Fault::NotCut},
        {"bells after bells, one lost", {8, 2, 8, 2, 9, 8}, 0.12, Fault::Lost},
    };
    const std::size_t faulty = 3;
    for (const Case& c : cases) {
        const Made m = MakeRecording(sounds, c.Order, c.Gap, 0.012, faulty, c.Kind);
        const std::vector<Heard> heard = FindPlays(m.Recording, sounds, m.Plays, m.ReferenceOnset, 0.0);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const bool fault = i == faulty && c.Kind != Fault::None;
            if (fault && c.Kind == Fault::Lost) {
                EXPECT_FALSE(heard[i].Found) << c.What;
                continue;
            }
            if (fault && c.Kind == Fault::Late) {
                EXPECT_FALSE(heard[i].Found && heard[i].Delay < 0.1) << c.What << ": found on time";
                continue;
            }
            ASSERT_TRUE(heard[i].Found) << c.What << ": play " << i;
            // Over a sound that goes on, the onset is placed less sharply.
            EXPECT_NEAR(heard[i].Delay, 0.012, fault ? 0.005 : 0.0015) << c.What << ": play " << i;
            if (fault && c.Kind == Fault::NotCut) {
                EXPECT_TRUE(heard[i].CutChecked && !heard[i].CutStopped) << c.What;
                continue;
            }
            if (heard[i].CutChecked) {
                EXPECT_TRUE(heard[i].CutStopped) << c.What << ": play " << i << " left " << heard[i].CutLeft;
            }
        }
    }
}
