// One-dimensional record blocks: a vector of strings, 4-byte integers or
// 4-byte reals stored as a chain of records at the current position of an
// unformatted sequential file, without header or amount-of-data record of
// its own. On a Header Array file of write style "4b" every header record
// is followed by such a block; callers write the header record and then
// the block, or find the header and then read the block.
//
// Every record holds: blanks (4 in this program), the records left (N in
// the first record, 1 in the last), the total number of values, the number
// of values in this record, and those values. A record holds at most
// P = limit - 4 integers or reals, or (limit - 4) / E strings of the
// vector's element length E (the block does not record E: writer and
// reader must use the same). A block of 0 values is the one record blanks,
// 1, 0, 0.
//
// The caller's vector holds D values; the block's values are its elements
// S to S + total - 1 (1-based).
#pragma once

#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// ---- Writers: elements S to S + N - 1 of VECTOR, within the record limit
// LIMIT ("mmrlch" for strings, "mmrli" and "mmrlr" for numbers), each
// record beginning with BLANKS.

void wr1c1b(int unit, int d, services::CharArrayView vector, int s, int n, int limit,
            std::string_view blanks, services::CharField errtxt);
void wr1i1b(int unit, int d, std::span<const int> vector, int s, int n, int limit,
            std::string_view blanks, services::CharField errtxt);
void wr1r1b(int unit, int d, std::span<const float> vector, int s, int n, int limit,
            std::string_view blanks, services::CharField errtxt);

// ---- Readers: the block at the current position into VECTOR from element
// S; NREAD := its total. Each record must begin with BLANKS, read into
// BUFFER (a work field of the same length). A total that does not fit
// between S and D is reported as a parameter problem naming DIMNAME
// (rd1i1b: the check "E 3 240"). Nothing is stored beyond element D.

void r1c1bd(int unit, int d, std::string_view dimName, CharArrayRef vector, int s, int& nRead,
            std::string_view blanks, services::CharField buffer, services::CharField errtxt);
void r1i1bd(int unit, int d, std::string_view dimName, std::span<int> vector, int s, int& nRead,
            std::string_view blanks, services::CharField buffer, services::CharField errtxt);
void r1r1bd(int unit, int d, std::string_view dimName, std::span<float> vector, int s,
            int& nRead, std::string_view blanks, services::CharField buffer,
            services::CharField errtxt);
void rd1i1b(int unit, int d, std::span<int> vector, int s, int& nRead, std::string_view blanks,
            services::CharField buffer, services::CharField errtxt);

}  // namespace headerarray
