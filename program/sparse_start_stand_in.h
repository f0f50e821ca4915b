// Stand-in for the start sizes of the sparse-matrix store: the record of
// the sizes and the routine that takes them from the Command file, with the
// members and arguments of the ones to come with the sparse-matrix store.
// Until then no start size is taken; a run without a simulation never
// uses them.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace program {

// zgstmnz: the start sizes MMNZ, MMNZ1 and MMNZ2 from the "start with"
// statements; -1 when not given.
struct SparseStartSizes {
    std::int64_t MMNZ = -1;
    std::int64_t MMNZ1 = -1;
    std::int64_t MMNZ2 = -1;
};
inline SparseStartSizes zgstmnz;

// zgsnz: takes the "start with MMNZ", "start with MMNZ1" and "start with
// MMNZ2" statements of STORE for CALLER into the three start sizes, fitted
// to the solver (BR48 or not). The stand-in leaves everything as it is.
void zgsnz(std::string_view caller, bool br48, std::int64_t& mmnzStart, std::int64_t& mmnz1Start,
           std::int64_t& mmnz2Start, command::StatementStore& store, services::CharField errtxt);

}  // namespace program
