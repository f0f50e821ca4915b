// Writing real arrays of up to seven dimensions on Header Array files:
// data type "RE" (with set and element labelling, see labelling.h) or "RL"
// (without), storage "FULL" or, when few values are not zero and sparse
// writing is on, "SPSE" (see sparse.h).
//
// The array in memory is a base array of 4-byte reals with seven declared
// sizes D (missing dimensions of size 1), first index fastest; the section
// written is given by 1-based start indices S and counts C. On the file the
// array always has the seven dimensions C.
//
// FULL data records. With L the values a record may hold (MMRECL - 4 on a
// sequential file, MMRECL - 20 on a direct-access file), KDIM is the number
// of leading dimensions whose product fits in L, and M = L / (c1 ... cKDIM).
// A block is dimensions 1..KDIM whole, a run of at most M indices of
// dimension KDIM + 1 and single indices of the dimensions above; blocks go
// with dimension 7 outermost. The first record holds NREC (the number of
// data records), 7 and c1..c7; each block follows as a range record (first
// and last index, relative to the section, of each dimension) and a values
// record on a sequential file, or as one record on a direct-access file.
// Every record carries the records left, down to 1 in the last; records of
// a sequential file begin with the blank prefix, those of a direct-access
// file take consecutive record numbers.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// Writes the section (S, C) of ARRAY at HEADER: type "RE" with the given
// labelling when LABELLED, else "RL"; FULL or SPSE by the density of its
// non-zero values when sparse writing is on; FULL records of at most
// MMRECL values. SETNAMES, CODES, SETSIZES and ELAD hold ACDIM entries;
// TABLE holds TABLEENTRIES element names. Echoes the write when ECHO.
void put7re(int unit, std::string_view header, std::span<const float> array,
            std::span<const int, 7> d, std::span<const int, 7> s, std::span<const int, 7> c,
            bool labelled, bool argCountCheck, int acdim, std::string_view coefName,
            bool labelsPresent, services::CharArrayView setNames, services::CharArrayView codes,
            std::span<const int> setSizes, std::span<const int> elad, int tableEntries,
            services::CharArrayView table, std::string_view longName, int mmrecl, bool echo,
            services::CharField errtxt);

// Writes the section (S, C) of ARRAY at HEADER as an "RL" array.
void put7r(int unit, std::string_view header, std::span<const float> array,
           std::span<const int, 7> d, std::span<const int, 7> s, std::span<const int, 7> c,
           std::string_view longName, int mmrecl, bool echo, services::CharField errtxt);

// Writes the FULL data records of the section (S, C) of ARRAY. ACCESS
// "seq": on a sequential file, each record beginning with BLANKS; "dir":
// on a direct-access file from record FIRSTRECORD on.
void wr7rm(int unit, std::string_view access, std::string_view blanks, int firstRecord,
           std::span<const int, 7> d, std::span<const float> array, std::span<const int, 7> s,
           std::span<const int, 7> c, int mmrecl, services::CharField errtxt);

}  // namespace headerarray
