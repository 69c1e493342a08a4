#pragma once
// The computer's clock in local time.

#include <ctime>

#include "core/Services.h"

namespace velmora {

class SystemClock : public Clock {
public:
    // Seconds since local midnight, with the fraction of the current second.
    double TimeOfDay() const override;
    // Today's local date.
    Date Today() const override;

private:
    // The offset of local time from UTC, looked up again once a minute so
    // that a board's many draws do not each ask the time zone.
    mutable long offset_ = 0;
    mutable std::time_t offsetUntil_ = 0;
};

} // namespace velmora
