// The system clock: the local date and the time of day, taken from one
// reading so that the date and the time always belong together (two
// separate readings around midnight could pair one day's date with the next
// day's time). Tests can fix the reading.
#pragma once

#include <initializer_list>

namespace platform {

// One reading of the clock in local time.
struct ClockReading {
    int year = 0;        // four digits
    int month = 0;       // 1 to 12
    int day = 0;         // 1 to 31
    int hour = 0;        // 0 to 23
    int minute = 0;      // 0 to 59
    int second = 0;      // 0 to 60 (a leap second)
    int hundredths = 0;  // 0 to 99
};

// Reads the clock into READING; false when the system gives no reading.
bool readClock(ClockReading& reading);

// From now on readClock answers the readings of FIXED instead of the system
// clock, one per call in their order; the last one then stays.
void setClockOverride(std::initializer_list<ClockReading> fixed);
// readClock answers the system clock again.
void clearClockOverride();

// Fixes the clock for as long as it exists (for tests).
class ClockOverride {
public:
    explicit ClockOverride(const ClockReading& fixed) { setClockOverride({fixed}); }
    explicit ClockOverride(std::initializer_list<ClockReading> fixed) { setClockOverride(fixed); }
    ~ClockOverride() { clearClockOverride(); }
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;
    // Moves the fixed reading to NEXT.
    void set(const ClockReading& next) { setClockOverride({next}); }
};

}  // namespace platform
