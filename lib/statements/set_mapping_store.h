// The set-mapping value store and the coefficient copies: the values of
// the model's set mappings, held in integer coefficients, appended one
// mapping after another to the store of the pass, with the position where
// each begins; one coefficient's values copied into a caller's work array
// from a given position; and the values of a projection mapping (a product
// set onto one of its two factors) computed into the mapping's integer
// coefficient or its value store.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace statements {

// ssrsmv: appends the values of the set mapping held in coefficient CSNO,
// one per element of its domain set DOMAINSET (MMNST sets in SSZ), to the
// set-mapping value store, taking max(1, domain size) entries, and records
// in SMVLST (MMNCS entries) where they begin. Nothing changes on failure.
void ssrsmv(int csno, int domainSet, int mmnst, const tables::NumberArray<std::int32_t>& ssz, int mmncs,
            const tables::NumberArray<std::int32_t>& smvlst, services::CharField errmes);

// zgctri: copies coefficient CSNO's values (MMNST set sizes in SSZ) into
// the work array of its type, from position RSTART of the real work array
// (DRCMEM values of RCMEM) or ISTART of the integer one (DICMEM values of
// ICMEM). Each start must lie within 1 to its array's size plus 1, and the
// values must fit from there.
void zgctri(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
            std::span<float> rcmem, std::int64_t rstart, std::int64_t dicmem, std::span<std::int32_t> icmem,
            std::int64_t istart, services::CharField errmes);

// zgpmp: the projection-mapping action whose records stand next on UNIT
// (caller "zg": after its code record "pm"; "rv": without it). When due on
// this pass (FSTPAS: the first full pass of the run), the mapping's values
// go into its coefficient through the integer store (caller "zg"), or into
// the integer store or the post-simulation integer store from the
// coefficient's start position, which the preliminary pass or
// post-simulation pass 2 gives it (caller "rv"). The records are consumed
// whether the action is due or not.
void zgpmp(std::string_view caller, int unit, bool fstpas, services::CharField errmes);

}  // namespace statements
