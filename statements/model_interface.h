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

// ---- The statement groups

// What the main program hands to the statement groups on every pass, and
// the groups on to the executors: the data-file units and what is open on
// them, the columns of the actual-file-name table read and written on this
// pass, the solution, subinterval and pass numbering, the pass switches and
// the range tests' verdict that every value is in range so far (an
// executor clears it; the main program reads it back after the groups).
struct GroupContext {
    std::int32_t RDUN = 0;
    std::int32_t LFNORD = 0;
    std::int32_t WRUN = 0;
    std::int32_t LFNOWR = 0;
    char LFFOWR = ' ';
    std::int32_t RDFSNO = 0;
    std::int32_t WRFSNO = 0;
    std::int32_t Subinterval = 0;
    std::int32_t Subintervals = 0;
    std::int32_t ATTEMPT = 0;
    std::int32_t Solution = 0;
    std::int32_t SHOWNPASS = 0;
    std::int32_t SHOWNPASSES = 0;
    bool FIRSTOFSOL1 = false;
    bool FSTPAS = false;
    bool LATERPASS = false;
    bool ECHORD = false;
    bool AllValuesInRange = true;
};

// The model's statements in statement order, in three groups: the main
// program calls m00001 and m00002, then carries out the Command file's
// extra actions, then calls m00003, on every pass.
void m00001(GroupContext& context, services::CharField errmes);
void m00002(GroupContext& context, services::CharField errmes);
void m00003(GroupContext& context, services::CharField errmes);

}  // namespace statements
