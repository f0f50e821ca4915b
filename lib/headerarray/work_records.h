// Work-file records: large one-dimensional arrays saved to, and restored
// from, the run's sequential unformatted work files. A work file holds a
// series of saved arrays one after another; the caller rewinds it and
// reads them back in the order in which they were written, each reader
// taking exactly the records of one array. Work files are not Header Array
// files: no header record, no amount-of-data record, no leading blanks.
//
// One saved array is one or more records, each: the records left (the
// number of records of the array in the first, 1 in the last), N (the
// number of elements saved), the number of elements in this record, and
// those elements. Every record but the last holds L elements: the record
// limit less 3 for integers and reals, (record limit - 3) / E for
// character values of the array's element length E (not recorded: the
// reader must use the writer's length). N = 0 is the one record 1, 0, 0.
//
// DIM is the declared size of the caller's array and S the position
// (1-based) of the first element written or read.
#pragma once

#include <span>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Writers: elements S to S + N - 1 of ARRAY, within RECORDLIMIT.
void wr1i1(int unit, int dim, std::span<const int> array, int s, int n, int recordLimit,
           services::CharField errtxt);
void wr1r1(int unit, int dim, std::span<const float> array, int s, int n, int recordLimit,
           services::CharField errtxt);
void wr1c1(int unit, int dim, services::CharArrayView array, int s, int n, int recordLimit,
           services::CharField errtxt);

// Readers: the saved array at the current position into ARRAY from
// position S; N := its number of elements. Nothing is stored beyond DIM.
void rd1i1(int unit, int dim, std::span<int> array, int s, int& n, services::CharField errtxt);
void rd1r1(int unit, int dim, std::span<float> array, int s, int& n, services::CharField errtxt);
void rd1c1(int unit, int dim, CharArrayRef array, int s, int& n, services::CharField errtxt);

}  // namespace headerarray
