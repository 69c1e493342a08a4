#include "app/SystemClock.h"

#include <QDateTime>

namespace velmora {

double SystemClock::TimeOfDay() const {
    const QTime now = QTime::currentTime();
    return now.msecsSinceStartOfDay() / 1000.0;
}

Date SystemClock::Today() const {
    const QDate d = QDate::currentDate();
    return Date{d.day(), d.month(), d.year()};
}

} // namespace velmora
