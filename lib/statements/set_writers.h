// Writers of set elements and of arrays in GAMS form, for WRITE actions:
// the elements of one set to a Header Array, text data or GAMS file, the
// elements of every set with known elements to a Header Array file, and a
// real or integer array as a GAMS SCALAR or PARAMETER statement.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "textdata/small_writers.h"

namespace statements {

// Writes the element names of set SETNO (known, "k") to UNIT in the form
// FLFORM: 'h' a Header Array file at HEADER with LONGNAME, 't' a text data
// file (a list of strings of 12), 'g' a GAMS file (the set's list).
void zgwse(char flform, int unit, int setno, const textdata::SetTables& sets, std::string_view header,
           std::string_view longName, services::CharField errmes);

// Writes every set with known elements (of NUMST sets, with their labels
// STLB, element headers STELHD and post-simulation letters STPOSTSIM) to
// the Header Array file on UNIT (FLFORM 'h'): on the first full pass
// (FSTPAS) the sets that are not post-simulation sets, on post-simulation
// pass 3 (PSPASS3) only those. Each set goes at its element header when no
// other set has it, else at its number (grown by NUMST on a clash).
void zgwase(char flform, int unit, bool fstpas, bool pspass3, int numst, const textdata::SetTables& sets,
            services::CharArrayView stlb, services::CharArrayView stelhd, services::CharArrayView stpostsim,
            services::CharField errmes);

// An array to write in GAMS form: DATTP 'r' the real values RVALS with the
// declared dimensions DIMR, 'i' the integers IVALS with DIMI (first index
// fastest); NARG arguments (0 to 7) over the sets ARGSET.
struct GamsArray {
    char dattp = 'r';
    int narg = 0;
    std::array<int, 7> dimr{1, 1, 1, 1, 1, 1, 1};
    std::span<const float> rvals;
    std::array<int, 7> dimi{1, 1, 1, 1, 1, 1, 1};
    std::span<const std::int32_t> ivals;
    std::string_view name;
    std::array<int, 7> argset{};
};

// Writes ARRAY to the GAMS file on UNIT as a SCALAR or PARAMETER statement
// with the description TEXT: first, when WRSETS, the set list of each
// argument set whose letter in SETDN (one per set, MMNST2 of them; 'n' not
// yet written to this file) is 'n', which becomes 'w'; the argument sets
// in the header line when WRARGS. Values of 0 are left out, but a
// statement always has one value line. ECHO reports the write.
void zgwrig(int unit, const GamsArray& array, const textdata::SetTables& sets, int mmnst, bool echo, bool wrsets,
            int mmnst2, services::CharField setdn, bool wrargs, std::string_view text, services::CharField errmes);

// The width of the value field of a GAMS value line.
inline constexpr std::size_t kGamsValueWidth = 20;
// Writes the value field of a GAMS value line, exponent form with 12
// significant digits right-justified, into the kGamsValueWidth characters
// at OUT.
void putGamsValue(char* out, double value);
// The value field of a GAMS value line as a string.
std::string gamsValue(double value);

}  // namespace statements
