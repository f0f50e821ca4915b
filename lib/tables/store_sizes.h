// Memory sizes of the value stores after the preliminary pass (zgapr3): the
// positions of the stored coefficients, the size of the update store and
// of the simulation results, and the start positions in them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "services/debug_options.h"
#include "services/fixed_text.h"

namespace tables {

// The figures zgapr3 works out. DUCMEM: components of the ordinary
// coefficients with a place in the update store; DSMRES: components of the
// condensed and backsolved variables ("c", "b", "B"); MBNCOL: those of "c"
// and "b" only; Largest: the largest updated coefficient.
struct StoreSizes {
    std::int64_t DUCMEM = 0;
    std::int64_t DSMRES = 0;
    std::int64_t MBNCOL = 0;
    std::int64_t Largest = 0;
};

// What the caller tells zgapr3: CALLER "zg" or "rv"; PASS0; the start
// positions given by zgapr1 (zgprei word 3); coefficients kept in the value
// stores (zgtpri word 3); sizes wanted (simulating or shocks present); the
// update store shared (UCSHM).
struct StoreSizeRequest {
    std::string_view Caller = "zg";
    bool Pass0 = true;
    bool StartsGiven = false;
    bool CoefficientStore = false;
    bool SizesWanted = false;
    bool SharedUpdates = false;
};

// Works out SIZES for the model of rvinc1 (all 0 when sizes are not
// wanted), reports them (debug flag 97 of DEBUG; the report file), checks
// the program name against the caller, and lays out ucwkst (caller "rv"),
// vcwkst and dwkpos. Failures fill ERRTXT with the trace line "ZGAPR3".
void zgapr3(const StoreSizeRequest& request, StoreSizes& sizes,
            const std::array<std::int32_t, services::kDebugFlagCount>& debug, services::CharField errtxt);

}  // namespace tables
