/*
 * Gives the local date and time of day, the latter from UTC plus a cached offset.
 */
#include "app/SystemClock.h"

#include <QDateTime>
#include <chrono>
#include <cmath>

namespace velmora {

double SystemClock::TimeOfDay() const {
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const auto whole = static_cast<std::time_t>(std::floor(now));
    if (whole >= offsetUntil_) {
        std::tm local{};
        localtime_r(&whole, &local);
        offset_ = local.tm_gmtoff;
        // Valid until the next whole minute: 125 gives 180.
        offsetUntil_ = whole - whole % 60 + 60;
    }
    double t = std::fmod(now + static_cast<double>(offset_), 86400.0);
    // fmod keeps the sign of its first argument, so a negative local time is lifted into the day.
    if (t < 0)
        t += 86400.0;
    return t;
}

Date SystemClock::Today() const {
    const QDate d = QDate::currentDate();
    return Date{d.day(), d.month(), d.year()};
}

} // namespace velmora
