// Stand-ins for the simulation-control routines that the main program
// calls: each has the routine's arguments, does nothing and leaves the error
// text untouched. They are replaced when the simulation-control routines
// (and, for zgwmve, the pass planner with the component names it calls)
// are built; in a run without a simulation nothing changes then, since the
// warning totals print nothing while the counts are 0.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "tables/stores/store_array.h"

namespace program {

// Flags are 4-byte integers (nonzero = on); SUP and SSL are one letter, "n"
// when not selected.

// The automatic-accuracy set-up of a simulation.
void zgcaa(std::int32_t newton, std::int32_t lmc, std::int32_t ecs, std::int32_t scs, std::int32_t ucs,
           std::int32_t unused1, std::int32_t unused2, std::int32_t finalUpdates, std::string_view sup,
           std::string_view ssl, services::CharField errtxt);
// Clears the range-test warning and assertion-failure totals.
void zgirwa(services::CharField errtxt);
// Reports the convergence problems of the backsolved variables: NVAR
// variables with NAMES (15 characters) and component counts COUNTS, the
// summaries (DIMMV allocated, NCOMP in use). Sets "W-Convergence problems"
// when it listed a problem.
void zgwmve(int nvar, const tables::TextArray<15>& names, const tables::NumberArray<std::int32_t>& counts,
            int dimmv, int ncomp, const tables::NumberArray<float>& mvmaxp,
            const tables::NumberArray<float>& mvmaxc, const tables::NumberArray<float>& mvmeap,
            const tables::NumberArray<float>& mvmeac, const tables::NumberArray<std::int32_t>& mvsint,
            const tables::TextArray<1>& mvxtpc, services::CharField errtxt);
// Reports the totals of range-test warnings and assertion failures.
void zgerwa(services::CharField errtxt);
// The accuracy report: WHEN "veryend", "endint" or "end", KIND "b"
// (variables and data) or "v" (variables only), with the accuracy
// summaries of MMFIG figures.
void zgface(std::string_view when, std::string_view kind, int solutions, std::int32_t automaticAccuracy,
            int subinterval, int subintervals, int mmfig, std::span<const std::int32_t> dataFigures,
            std::span<const std::int32_t> variableFigures, services::CharField errtxt);
// Reports the COUNT equations not satisfied very accurately.
void pkrens(std::int32_t count, services::CharField errtxt);

}  // namespace program

namespace program {

// Stand-ins for the sparse-matrix store's sizes and its total-memory
// report, replaced when the store and the memory reports are built.

// zgmnz: the sparse-matrix sizes MMNZ, MMNZ1, MMNZ2 and the number of times
// MMNZ and MMNZ1 were reallocated.
struct SparseMatrixSizes {
    std::int32_t MMNZ = 0;
    std::int32_t MMNZ1 = 0;
    std::int32_t MMNZ2 = 0;
    std::int32_t Reallocations = 0;
};
inline SparseMatrixSizes zgmnz;

// The total-memory report with the sparse sizes SIZES (MMNZ, MMNZ1, MMNZ2)
// and the sizes REPORTED in their place.
void zgtmem(std::int32_t automaticAccuracy, int subintervals, bool simulation, bool equationsWithoutSimulation,
            std::span<const std::int32_t, 3> sizes, std::span<const std::int32_t, 3> reported, bool br48,
            services::CharField errtxt);

}  // namespace program
