// The system clock: one clock_gettime reading turned into local date and
// time with localtime_r.
#include "platform/clock.h"

#include <ctime>
#include <deque>

namespace platform {

namespace {

// The readings still to answer; empty when the system clock answers.
std::deque<ClockReading>& fixedReadings() {
    static std::deque<ClockReading> readings;
    return readings;
}

}  // namespace

bool readClock(ClockReading& reading) {
    auto& fixed = fixedReadings();
    if (!fixed.empty()) {
        reading = fixed.front();
        if (fixed.size() > 1) fixed.pop_front();
        return true;
    }
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) return false;
    reading.year = local.tm_year + 1900;
    reading.month = local.tm_mon + 1;
    reading.day = local.tm_mday;
    reading.hour = local.tm_hour;
    reading.minute = local.tm_min;
    reading.second = local.tm_sec;
    reading.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return true;
}

void setClockOverride(std::initializer_list<ClockReading> fixed) { fixedReadings().assign(fixed); }

void clearClockOverride() { fixedReadings().clear(); }

}  // namespace platform
