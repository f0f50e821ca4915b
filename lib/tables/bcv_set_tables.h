// The set and subset tables of a run that starts from existing Equations
// and BCV files, read from the BCV file instead of being built from the set
// statements. The main program calls zgntb1, enlarges the tables to the
// file's counts, calls zgrtb1 and zgszub, enlarges the element table to the
// known-element total, and calls zgrtb2.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/run_tables.h"
#include "stores/store_array.h"

namespace tables {

// NUMSTF, NUMSSF and NSSMPF := the numbers of sets, subsets and subset-map
// entries on the BCV file on UNIT; a file with fewer sets (NUMST) or fewer
// subsets (NUMSS) than the model is refused.
void zgntb1(int unit, int numst, int numss, int& numstf, int& numssf, int& nssmpf, services::CharField errtxt);

// Checks the release of the file's set tables and reads the NUMSTF sets'
// tables (the upper bounds of their sizes into elad, for zgszub) and the
// NUMSS subsets' tables into T, declared with MMNST and MMNSS, and the
// NSSMP subset-map entries into SSMP, declared with DSSMP. KNOWN := the sum
// of the sizes of the sets whose elements are known. The echo of Header
// Array reads is off meanwhile, then on when ECHO.
void zgrtb1(int unit, int mmnst, int numstf, RunTables& t, int mmnss, int numss, int dssmp, int nssmp,
            const NumberArray<std::int32_t>& ssmp, bool echo, std::int64_t& known, services::CharField errtxt);

// Checks the file's upper bounds (in T's elad) against the sizes and sets
// szub to the sizes: all NUMSTF sets for ACTION "e", those beyond NUMST for
// "o"; then NUMST := NUMSTF.
void zgszub(std::string_view action, int mmnst, int& numst, int numstf, RunTables& t, services::CharField errtxt);

// Reads the element addresses (T's elad) and the names of the sets with
// known elements into STEL, which holds MMEL names.
void zgrtb2(int unit, int mmnst, int numst, RunTables& t, int mmel, const TextArray<12>& stel, bool echo,
            services::CharField errtxt);

}  // namespace tables
