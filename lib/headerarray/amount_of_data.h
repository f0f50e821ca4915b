// The amount-of-data record that describes an array on a Header Array file,
// the size of the array at a header, passing over arrays stored as record
// chains, and the comparison of the dimensions found with those expected.
//
// The amount-of-data record follows the header record of an array written
// in style "ha": 4 blanks, the data type ("1C", "2I", "2R", "RE", "RL"), the
// storage method ("FULL" or "SPSE"), a long name of 70 characters, the
// number of dimensions and the dimensions. In style "4b" an array is a
// record chain: every record begins with blanks and its records-left
// counter, the first also with the total number of values.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// Reads and checks the amount-of-data record at the current position.
// DATATYPE, STORAGE and LONGNAME must be 2, 4 and 70 characters long; DIMS
// holds at least CAPACITY values and gets the first NDIM of them.
void rdr2ha(int unit, services::CharField dataType, services::CharField storage, int capacity,
            int& ndim, std::span<int> dims, services::CharField longName,
            services::CharField errtxt);

// SIZE := the amount of data of the array whose header record was just
// read (the number of strings of a character array, else the number of
// values); the file then stands at that header record again.
void hahmd0(int unit, int& size, services::CharField errtxt);

// Finds HEADER (which must be there) and gives its amount of data as hahmd0.
void hahmd1(int unit, std::string_view header, int& size, services::CharField errtxt);

// Finds a "1C", "2I" or "2R" array at HEADER and gives its data type, its
// two dimensions and its long name; stands at its header record. A missing
// header is not an error (FOUND false).
void fndarr(int unit, std::string_view header, services::CharField dataType, int& dim1,
            int& dim2, services::CharField longName, bool& found, services::CharField errtxt);

// The amount of data at HEADER on a file of write style STYLE ("ha" or
// "4b"); -1 when the header is missing, which REPORT makes an error.
void rhmdv2(int unit, std::string_view style, std::string_view header, bool report, bool& found,
            int& size, services::CharField errtxt);

// Reads the first record of a "4b" array at the current position (with its
// leading blanks when BLANKS), gives its total size and passes over the rest.
void rhmd1(int unit, bool blanks, int& size, services::CharField errtxt);

// Learns the write style of the file and gives the amount of data at
// HEADER, which must be there.
void rhmd1h(int unit, std::string_view header, int& size, services::CharField errtxt);

// Passes over N arrays stored as record chains without leading blanks.
void skar(int unit, int n, services::CharField errtxt);

// Passes over N arrays stored as record chains that begin with BLANKS;
// BUFFER is a work field of the same length.
void skarb(int unit, int n, std::string_view blanks, services::CharField buffer,
           services::CharField errtxt);

// Compares the dimensions FOUND on a file (NDIM of them; the rest are set
// to 1 here) with the seven dimensions EXPECTED. EXACT: equal as they
// stand. OK: equal once the dimensions of size 1 are left out of both. A
// mismatch is explained; the error text is left to the caller.
void qvchmd(std::span<const int, 7> expected, int ndim, std::span<int, 7> found, bool& ok,
            bool& exact, services::CharField errtxt);

}  // namespace headerarray
