// The sparse-matrix store zgmnz: its starting sizes from the Command file
// (zgsnz), its allocation with probing tries that claim some room to spare
// when memory allows (allmnz2, allmnz), and its growth and shrinking during
// a solve (zgsvramnz, zgsvramnzxx, zgsvraeqcol), which keep the contents
// through the work file "qvxxx.w5k".
#pragma once

#include <cstdint>
#include <string_view>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace tables {

// Reads the "start with MMNZ2|MMNZ1|MMNZ = n ;" statements for CALLER
// ("zg", "rv", or "pk", which takes no MMNZ2) into the three start sizes
// (-1 when not given), fitted to the solver (BR48 in use or not), and
// reports them; any other "start with" statement is an error.
void zgsnz(std::string_view caller, bool br48, std::int64_t& mmnzStart, std::int64_t& mmnz1Start,
           std::int64_t& mmnz2Start, command::StatementStore& store, services::CharField errtxt);

// Allocates eqrow(N1), eqcoef(N2), eqcol(N3) with ACTION "p" (allocate),
// "d" (free first) or "e" (free first, then try 1.2, 1.1 and 1.05 times
// the sizes before the sizes themselves, keeping a little less than a try
// that worked).
void allmnz2(std::string_view action, std::int64_t n1, std::int64_t n2, std::int64_t n3, services::CharField errtxt);
// allmnz2 with N3 = N2.
void allmnz(std::string_view action, std::int64_t n1, std::int64_t n2, services::CharField errtxt);

// Grows the store for NEEDED nonzeros, keeping its values: DOWHICH "3" all
// three arrays, "fr" eqrow and eqcoef. With PROBE, tries larger sizes first
// by the growth rate of the basic settings. For the routine "br48ag",
// COMPRESSION becomes true when compression is turned on instead.
void zgsvramnz(std::string_view routine, std::string_view dowhich, bool probe, std::int64_t needed,
               bool& compression, services::CharField errtxt);
// Grows eqcoef, eqrow and eqcol by the given positive increases, keeping
// their values.
void zgsvramnzxx(std::int64_t increaseMmnz1, std::int64_t increaseMmnz, std::int64_t increaseMmnz2,
                 services::CharField errtxt);
// Shrinks eqcol to NEWVALUE entries, keeping the first NEWVALUE.
void zgsvraeqcol(std::int64_t newValue, services::CharField errtxt);

}  // namespace tables
