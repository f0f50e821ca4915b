// Test helpers for the unit pool: a fresh pool for a test, the unit it
// would give next, and units taken for a test that are closed and given
// back when the test ends.
#pragma once

#include <vector>

namespace testing_support {

// Every file unit closed and every unit of the pool free, as at the start
// of a run: a test that takes units starts from here, whatever the tests
// before it left taken or open.
void freshUnitPool();

// The unit the pool would give next (taken and given back at once).
int nextFreeUnit();

// Units taken from the pool for one test; each is closed and given back
// when the holder goes.
class PooledUnits {
public:
    PooledUnits() = default;
    ~PooledUnits();
    PooledUnits(const PooledUnits&) = delete;
    PooledUnits& operator=(const PooledUnits&) = delete;
    // Takes a unit of the pool (a failure fails the test).
    int take();
    // Closes and gives back every unit taken so far.
    void release();

private:
    std::vector<int> units_;
};

}  // namespace testing_support
