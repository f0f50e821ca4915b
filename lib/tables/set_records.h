// The records that describe sets and subsets in the Auxiliary Statement
// file (caller code "zg", each group after a tag record "st" or "ss") and
// in the EXS scratch file of the extra statements (caller "rv", no tags),
// and the subset checks made from them. Every record begins with 4 blank
// characters; integers and logicals take 4 bytes.
//
// The subset map of subset s lists, for each element of the subset, its
// position (from 1) in the superset; it lies in ssmp from ssmpst(s) on.
//
// A subset record is processed when its post-simulation letter is "n" and
// this is the first pass (without the preliminary-pass scheme) or the
// preliminary pass (with it), or when its letter is "y" on post-simulation
// pass 2; otherwise it is read and left.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// Reads ahead the next SET record (after its tag for "zg") for the set
// executor: SETNO and the size, start and end coefficient numbers (or
// set-expression codes) SZCN, ISCN, IECN; then backspaces over the records
// read ("zg" 2, "rv" 1; another caller reads no tag and stays).
void zgrsti(std::string_view caller, int unit, int& setno, int& szcn, int& iscn, int& iecn,
            services::CharField errtxt);

// Reads an N-record (a subset of non-intertemporal sets) on UNIT, expected
// to be subset SSNO, and builds its map in SSMP: by element names (kind
// "e"), by element numbers read from logical file RDFSNO's data file on
// RDUN (kind "n"; LFNORD is the logical file open there), or nothing
// (kind "f").
void zgniss(std::string_view caller, int unit, int ssno, int dssmp, const NumberArray<std::int32_t>& ssmp, int mmnst,
            const TextArray<12>& stnm, const NumberArray<std::int32_t>& ssz, const NumberArray<std::int32_t>& szub,
            const NumberArray<std::int32_t>& elad, int mmel, const TextArray<12>& stel, int mmnfl,
            const TextArray<512, 2>& afn, const TextArray<1, 2>& afs, int& lfnord, int rdfsno, int rdun, bool fstpas,
            int mmnss, const NumberArray<std::int32_t>& ssmpst, services::CharField errtxt);

// Builds the map of SMALL as a subset of BIG by element names (letter case
// ignored): entry i of MAP (CAPACITY entries) := the position in BIG of
// element i of SMALL. An element that BIG lacks is reported and fails with
// "E-Subset declaration not satisfied".
void zgssel(int small, int big, int capacity, std::span<std::int32_t> map, int mmel, const TextArray<12>& stel,
            int mmnst, const TextArray<12>& stnm, const NumberArray<std::int32_t>& ssz,
            const NumberArray<std::int32_t>& elad, services::CharField errtxt);

// Reads the map of a subset of SUBSETSIZE elements of a set of
// SUPERSETSIZE elements as the element numbers at HEADER of logical file
// LFNO (reopened for reading on RDUN unless it is LFNORD): a vector of
// distinct numbers within 1 to SUPERSETSIZE, into MAP (CAPACITY entries).
void zgssen(int lfno, int& lfnord, int rdfsno, int mmnfl, const TextArray<512, 2>& afn, const TextArray<1, 2>& afs,
            int rdun, std::string_view header, int subsetSize, int supersetSize, int capacity,
            std::span<std::int32_t> map, services::CharField errtxt);

// Reads an I-record (a subset of intertemporal sets), expected to be
// subset SSNO, and sets its offset ssios(SSNO) in its superset: from the
// intertemporal start positions (element status "i") or by finding the
// subset's first element among the superset's ("f", "=").
void zgiss(std::string_view caller, int unit, int ssno, int mmnss, const NumberArray<std::int32_t>& ssios,
           int mmnst, const NumberArray<std::int32_t>& ssz, const NumberArray<std::int32_t>& stist,
           const NumberArray<std::int32_t>& elad, int mmel, const TextArray<12>& stel, bool fstpas,
           services::CharField errtxt);

// Reads a C-record (the complement of set B within set A, with the chain
// of subset maps from B up to A) and builds the map of subset SSNO, whose
// own set is SETNO: the positions in A of A's elements that no element of
// B maps to, in order. DSSMPNAME names DSSMP in messages. Two arguments are
// not used.
void zgssc(std::string_view caller, int unit, bool fstpas, int mmnss, int ssno, const NumberArray<std::int32_t>& ssmpst,
           int setno, int, int, int mmnst, const NumberArray<std::int32_t>& ssz, int dssmp, std::string_view dssmpName,
           const NumberArray<std::int32_t>& ssmp, services::CharField errtxt);

// Numbers the N sets (or subsets) whose post-simulation letter in LETTERS
// is "n" 1, 2, ... in order; a "y" gets 0. The first argument is not used.
void zgords(int, int n, services::CharArrayView letters, std::span<std::int32_t> numbers, services::CharField errtxt);

}  // namespace tables
