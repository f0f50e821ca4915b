// Range tests: the values of a coefficient compared with a bound ("every
// value at least zero"), for initial, updated or extrapolated values. A
// failing value is reported with its component name and counted; a failure
// at a fatal level clears the verdict that every value is in range, which
// the end of the pass reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "run_records/shared_records.h"
#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace statements {

// The settings of the range tests and the run's state they use and change:
// the tests of initial values ('y' fatal, 'w' warn, 'n' none) and of
// updated or extrapolated values ('u', 'e', 'b' fatal for updated,
// extrapolated or both, 'w' warn, 'n' none); the counts and the numbers to
// show (zgrcw1, whose first member tells that automatic accuracy handles
// the tests); the current and the minimum subinterval length and the
// automatic-accuracy letter; the run's debug flags; the two verdicts.
struct RangeTestSettings {
    char initialValues = 'y';
    char updatedValues = 'n';
    program::RangeTestCounts& counts;
    double subintervalLength = 0.0;
    float minimumLength = 0.0f;
    char accuracyLetter = ' ';
    std::span<const std::int32_t> debug;
    // Every value in range so far; cleared only by a failure at a fatal
    // level.
    bool& valuesInRange;
    // The subinterval is accepted (automatic accuracy).
    bool& subintervalAccepted;
};

// zgpcuv: the range-test action whose records stand next on AXSUN (caller
// "zg": after its tag "cv"; "rv": no tag) for the coefficient whose values
// are VALUES (the caller's array with its element count; for "rv" the
// coefficient-value store from the coefficient's position). The test of
// initial values applies on pass 1 of solution 1, attempt 1 (a
// post-simulation coefficient: in post-simulation pass 3, POSTSIMPASS3).
// NUMCS coefficients of CSNAM and CSPOSTSIM and NUMST sets of SSZ are in
// use; the record's numbers are checked against them and the array.
void zgpcuv(std::string_view caller, int pass, int solution, int attempt, int axsun, std::span<const float> values,
            int numcs, const tables::TextArray<12>& csnam, const tables::TextArray<1>& cspostsim, int numst,
            const tables::NumberArray<std::int32_t>& ssz, bool postsimpass3, const RangeTestSettings& settings,
            services::CharField errmes);

// zgcuv: compares the values of VALUES that the SIZES of the coefficient's
// arguments describe (first argument fastest) with the bound BOUND by the
// operator OP ("GE", "GT", "LE", "LT"); NAME and CSNO name the coefficient
// and its failing components, MOMENT ('s', 'u', 'e') the values tested.
void zgcuv(std::string_view op, std::string_view bound, std::string_view name, int csno, char moment,
           const std::array<std::int64_t, 7>& sizes, std::span<const float> values,
           const RangeTestSettings& settings, services::CharField errmes);

}  // namespace statements
