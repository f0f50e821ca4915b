// The set-mapping value store: the values of the model's set mappings,
// held in integer coefficients, appended one mapping after another to the
// store of the pass, with the position where each begins.
#pragma once

#include <cstdint>

#include "services/fixed_text.h"
#include "tables/stores/store_array.h"

namespace statements {

// ssrsmv: appends the values of the set mapping held in coefficient CSNO,
// one per element of its domain set DOMAINSET (MMNST sets in SSZ), to the
// set-mapping value store, taking max(1, domain size) entries, and records
// in SMVLST (MMNCS entries) where they begin. Nothing changes on failure.
void ssrsmv(int csno, int domainSet, int mmnst, const tables::NumberArray<std::int32_t>& ssz, int mmncs,
            const tables::NumberArray<std::int32_t>& smvlst, services::CharField errmes);

}  // namespace statements
