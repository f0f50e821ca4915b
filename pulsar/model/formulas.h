// The model pulsar's formula routines, one per FORMULA statement: each
// computes its coefficient element by element in single precision, with
// the zero-divide defaults in force (the divisions by zero counted and, with
// the echo on, reported) and with the floating-point exception flags
// checked before and after.
#pragma once

#include <cstdint>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace pulsar {

using RealArray = tables::NumberArray<float, 3>;
using SetNumbers = tables::NumberArray<std::int32_t>;

// s00001: TMSK_L = TMSK_NUM / TMSK_DEN, that is C00025 = C00024 / C00023,
// over the sets 12, 1, 1; nothing is computed when the pass plan's letter
// PLAN is "n". The two defaults replace a zero and a nonzero divided by
// zero; they are read at every division by zero. The fixed argument list
// of a formula routine also carries set and element tables that this
// formula does not read.
void s00001(int letterCount, const tables::TextArray<1>& stelst, bool echord, int mmnst, const SetNumbers& ssz,
            const SetNumbers& szub, const SetNumbers& elad, const SetNumbers& stist,
            const tables::TextArray<12>& stnm, int mmel, const tables::TextArray<12>& stel, const SetNumbers& ssmpst,
            char plan, const RealArray& c00023, const RealArray& c00024, const RealArray& c00025,
            const float& zeroByZero, const float& nonzeroByZero, services::CharField errmes);

// s00002: TMSK_HAT = 100 * ((1 - TMSK_L) / TMSK_L), that is C00026 from
// C00025, as s00001.
void s00002(int letterCount, const tables::TextArray<1>& stelst, bool echord, int mmnst, const SetNumbers& ssz,
            const SetNumbers& szub, const SetNumbers& elad, const SetNumbers& stist,
            const tables::TextArray<12>& stnm, int mmel, const tables::TextArray<12>& stel, const SetNumbers& ssmpst,
            char plan, const RealArray& c00025, const RealArray& c00026, const float& zeroByZero,
            const float& nonzeroByZero, services::CharField errmes);

}  // namespace pulsar
