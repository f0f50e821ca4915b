// Sparse real arrays (storage "SPSE") on Header Array files, and reading
// FULL real arrays into a one-dimensional array.
//
// A sparse array keeps only the elements that count as non-zero, as pairs
// of a position and a value. After the header, amount-of-data and (for
// "RE") labelling records come:
//  - the sparse head record: 4 blanks, the count of non-zero values,
//    KIND_INT and KIND_REAL (both 4), and a comment of 80 blanks;
//  - one or more index-and-value records: 4 blanks, records left, the
//    total count of pairs, the count in this record, that many positions
//    (4-byte integers) and then that many values (4-byte reals). A record
//    holds at most min(mmrli, mmrlr) / 2 - 4 pairs; a count of 0 gives one
//    record of the four head items only.
// The position of an element is its 1-based linear index within the array
// as written (the counts of the section), first index fastest; pairs are
// written in ascending order of position.
//
// Arrays of seven dimensions are given as a base array with seven declared
// sizes D, a section by start indices S and counts C (see real_sections.h).
// Positions, starts and element numbers are 1-based.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// Writes the sparse data of the section (S, C) of ARRAY (declared sizes D),
// of which the caller counted COUNT non-zero values.
void wr7rsp(int unit, std::span<const int, 7> d, std::span<const float> array,
            std::span<const int, 7> s, std::span<const int, 7> c, int count,
            services::CharField errtxt);

// Writes elements FIRST..FIRST+N-1 of POSITIONS and VALUES (SIZE elements
// each) as index-and-value records.
void wr1irb(int unit, int size, std::span<const int> positions, std::span<const float> values,
            int first, int n, services::CharField errtxt);

// Reads index-and-value records into POSITIONS and VALUES (SIZE elements
// each) from element START. COUNT: on entry the count of the sparse head
// record (0: the one record carries no positions or values); on return
// the total count read from the file.
void rd1irb(int unit, int size, std::span<int> positions, std::span<float> values, int start,
            int& count, services::CharField errtxt);

// Reads sparse data straight into the section (S, C) of ARRAY (declared
// sizes D); C are the dimensions of the array on the file. Every element of
// the section is set: the stored value at a stored position, else zero.
void rd7rsp(int unit, std::span<const int, 7> d, std::span<float> array, std::span<const int, 7> s,
            std::span<const int, 7> c, services::CharField errtxt);

// Reads sparse data of an array of dimensions C into elements START onwards
// of the one-dimensional ARRAY of ROOM elements; OUTDIMS := C.
void rd7rs1(int unit, int room, std::span<float> array, std::span<const int, 7> c, int start,
            std::span<int, 7> outDims, services::CharField errtxt);

// Reads FULL data, whose data records begin with BLANKS, into elements
// START onwards of the one-dimensional ARRAY of ROOM elements; OUTDIMS :=
// the seven dimensions read from the file.
void rd7rb1(int unit, std::string_view blanks, int room, std::span<float> array, int start,
            std::span<int, 7> outDims, services::CharField errtxt);

}  // namespace headerarray
