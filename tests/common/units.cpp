/*
 * Puts the unit pool in a known state for a test and hands out units that are given back later.
 * Every step goes through qvunit, with "begin" to start the pool, "new" to take a unit and "end"
 * to return it.
 */
#include "tests/common/units.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "services/fixed_text.h"
#include "services/unit_pool.h"

namespace testing_support {

void freshUnitPool() {
    for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit) platform::closeUnit(unit);
    int unused = 0;
    services::FixedString err = services::newErrorText();
    services::qvunit("begin", unused, err);
    EXPECT_EQ(err.trimmed(), "");
}

int nextFreeUnit() {
    int unit = 0;
    services::FixedString err = services::newErrorText();
    services::qvunit("new", unit, err);
    services::qvunit("end", unit, err);
    return unit;
}

PooledUnits::~PooledUnits() { release(); }

int PooledUnits::take() {
    int unit = 0;
    services::FixedString err = services::newErrorText();
    services::qvunit("new", unit, err);
    EXPECT_EQ(err.trimmed(), "");
    units_.push_back(unit);
    return unit;
}

void PooledUnits::release() {
    for (int unit : units_) {
        // The unit is closed first, so that it does not return to the pool with a file still
        // connected.
        platform::closeUnit(unit);
        services::FixedString err = services::newErrorText();
        services::qvunit("end", unit, err);
    }
    // Emptying the list keeps the destructor from returning the same units again after an explicit
    // release.
    units_.clear();
}

}  // namespace testing_support
