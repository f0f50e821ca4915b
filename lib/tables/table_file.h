// The Auxiliary Table file: a Header Array file with one header per table
// of the model, one value per object. zgcaxd compares its creation stamp
// with the Statement file's and checks the library generation it was made
// for; zgrxt1 and zgrxt2 fill the tables of the stores (rvinc1, rvinc5,
// rvcomp) from it, with the counts that the head of the Statement file
// gave (zgraxs) and the sizes the tables were allocated with.
//
// The readers switch the echo of Header Array reads off and give back the
// setting they found when they end without error; after an error it stays
// off.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace tables {

// Reads the Table file's stamp ("DTXT") into AXTSTAMP and compares it with
// the Statement file's AXSSTAMP ("E-AX date problem") and, for caller "zg",
// the program's PGSTAMP with AXSSTAMP ("E-PG date problem"); then, for
// "zg", the generation marker "90CD" must be "y".
void zgcaxd(std::string_view caller, std::string_view axsStamp, services::CharField axtStamp, int unit,
            std::string_view pgStamp, services::CharField errtxt);

// Reads the action list and the coefficient, set, subset, logical-file,
// READ, TRANSFER and WRITE tables (61 headers) from the Table file on
// UNIT into rvinc1 and rvinc5; STAMP := the file's stamp, NUCS := the count
// of header "NUCS" (when the model has coefficients). NUMRIG and NUMFL are
// the head's counts that the main program keeps. Counts, sums and indexes
// read are checked before anything is computed from them or indexed with
// them.
void zgrxt1(int unit, std::string_view caller, services::CharField stamp, int numrig, int numfl, int& nucs,
            services::CharField errtxt);

// Reads the variable, equation and complementarity tables (21 headers)
// into rvinc1 and rvcomp: the variable tables when FLAG2 (the simulation
// part) is set and there are variables, with the condensed and backsolved
// types when FLAG5 is set too; the equation tables when FLAG2 is set and
// there are equations; the complementarities always. NUMCMV is the head's
// number of coefficient-to-variable links.
void zgrxt2(int unit, std::string_view caller, bool flag2, bool flag5, int numcmv, services::CharField errtxt);

}  // namespace tables
