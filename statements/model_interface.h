// The model interface: the fixed routine names through which the library
// reaches the model's generated code. Every executable links exactly one
// model that defines them (the program's own model, or a test model); the
// library never names the model's arrays, only coefficient numbers (1-based
// positions in the model's tables).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "tables/stores/store_array.h"

namespace statements {

// Allocates coefficient CSNO's array with the current sizes SSZ (MMNST
// entries) of its argument sets, initialised as zgincf asks; a number
// outside the model's coefficients does nothing.
void ssal1c(int csno, int mmnst, const tables::NumberArray<std::int32_t>& ssz, services::CharField errmes);
// Allocates coefficients 1 to NUMCS whose post-simulation letter is "n".
void ssalac(int numcs, const tables::TextArray<1>& cspostsim, int mmnst, const tables::NumberArray<std::int32_t>& ssz,
            services::CharField errmes);
// Frees every allocated coefficient array.
void ssdaac(services::CharField errmes);
// Copies coefficient CSNO's values, first index fastest, into the work
// array of its type (real: DRCMEM values of RCMEM; integer: DICMEM values
// of ICMEM), from the work array's first element.
void ssctri(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
            std::span<float> rcmem, std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes);
// The reverse of ssctri: the work array's values into the coefficient.
void ssritc(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
            std::span<float> rcmem, std::int64_t dicmem, std::span<std::int32_t> icmem, services::CharField errmes);

// Frees the arrays of the model's updates and variables.
void ssdauc(services::CharField errmes);
// Copies coefficient CSNO's updated values into the update store.
void ssctu(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t ducmem,
           std::span<float> ucmem, services::CharField errmes);
// Evaluates the model's equations for the residual check.
void qveqn1(int first, int second, services::CharField text, services::CharField errmes);
// Moves variable values into the simulation results (CODE "F").
void ssvfts(std::string_view code, int count, services::CharArrayView letters, std::int64_t dsmres,
            std::span<float> simres, services::CharField errmes);

}  // namespace statements
