#pragma once
// The computer's clock in local time.

#include "core/Services.h"

namespace velmora {

class SystemClock : public Clock {
public:
    // Seconds since local midnight, with the fraction of the current second.
    double TimeOfDay() const override;
    // Today's local date.
    Date Today() const override;
};

} // namespace velmora
