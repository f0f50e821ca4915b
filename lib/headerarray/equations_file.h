// Reading the amounts of data an Equations file holds.
//
// The Equations file is a Header Array file that describes a model's
// linearised equation system. When a run starts from an existing Equations
// file, rdneq learns from it the sizes of what it holds, so that the
// caller can allocate its stores and compare them with the model's tables.
// The file has a write style, "ha" or "4b", given by the caller or read
// from XXWT. The headers it reads, and their form under each style:
//  - VARS: the variable names (strings of 15 characters); in "4b" a record
//    block of names followed by a block of one integer count per variable,
//    in "ha" a character array with the counts at VNCP (an integer matrix
//    of one column);
//  - STNM, STSZ or SSZ, STLB: set names (12 characters), set sizes (a
//    block in "4b", a one-column matrix at SSZ in "ha") and set labels (80
//    characters); ELST: a block of one 1-character code per set in both
//    styles; STEL: any "ha" array, whose amount of data is the number of
//    elements;
//  - NROW: in "4b" one record of 4 blanks and the value, in "ha" a
//    one-by-one integer matrix;
//  - VCAR, VCLB, SSI1 ("4b") or SSLS ("ha"), SSMP, NONZ, CPTR, EQNM, EQAR,
//    EQLB: any arrays, of which the amount of data (or presence) is taken.
// An amount of data is that of rhmdv2 (see amount_of_data.h); it is -1 for
// a missing header that is not an error.
#pragma once

#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Learns the amounts of data of the Equations file on UNIT. STYLE is used
// when STYLEGIVEN, else XXWT is read. SUBSETFOUND tells whether SSI1 (or
// SSLS) was found and then whether SSMP was found; SSMPSIZE is -1 when SSMP
// was not looked for. A missing EQNM (and then EQAR) is an error in "ha"
// only: in "4b" EQNMSIZE is -1, EQARSIZE 0 and EQLB is not looked for.
void rdneq(int unit, bool styleGiven, std::string_view style, int& numVariables, int& vcarSize,
           int& largestCount, int& eqnmSize, int& eqarSize, int& nrow, int& nonzSize,
           int& cptrSize, bool& stnmFound, int& numSets, int& numElements,
           bool& stelOrElstFound, bool& vclbPresent, bool& eqlbPresent, bool& subsetFound,
           int& subsetSize, int& ssmpSize, services::CharField errtxt);

// The variables and sets part of rdneq.
void rdneqsl(int unit, bool styleGiven, std::string_view style, int& numVariables,
             int& vcarSize, int& largestCount, bool& stnmFound, int& numSets, int& numElements,
             bool& stelOrElstFound, bool& vclbPresent, bool& subsetFound, int& subsetSize,
             int& ssmpSize, services::CharField errtxt);

// Reads the variable names (15-character elements of NAMES) and their
// counts into the first elements of NAMES and COUNTS, which hold CAPACITY
// entries (named CAPACITYNAME in messages); LARGESTCOUNT := the largest
// count, 0 when there are no variables.
void rdvars(int unit, bool styleGiven, std::string_view style, int capacity,
            std::string_view capacityName, int& largestCount, int& numVariables,
            CharArrayRef names, std::span<int> counts, services::CharField errtxt);

// Reads the set names (12 characters), sizes and labels (80 characters)
// into tables of CAPACITY entries. In "4b" a missing STNM, STSZ or STLB
// leaves SETSREAD false without an error.
void rdsts(int unit, bool styleGiven, std::string_view style, int capacity,
           std::string_view capacityName, bool& setsRead, int& numSets, CharArrayRef names,
           std::span<int> sizes, CharArrayRef labels, services::CharField errtxt);

// The number of elements: the amount of data at STEL when it is there,
// else the sum of the sizes (SETSIZES, NUMSETS of them; those below 0 not
// counted) of the sets whose code at ELST is "k"; 0 when neither header is
// there (FOUND false). CODES (1-character elements, CAPACITY of them) is
// work storage for the codes.
void qvhmel(int unit, int capacity, int numSets, std::span<const int> setSizes, bool& found,
            CharArrayRef codes, int& numElements, services::CharField errtxt);

}  // namespace headerarray
