// The "how much data" line of a text data file: the line (ended by ";")
// that announces the next array, with its sizes, data type, order and
// optional header, long name and coefficient name.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace textdata {

// Reads the next "how much data" line of the text data file on UNIT.
// Out: SIZES (beyond NSIZES 1), NSIZES, ORDER ("row", "col", "sso"),
// NOTHINGFOUND (the file ended before the first word), ACCEPTED, the
// header, long name and coefficient name with their given-flags, the
// argument set numbers and names (7 names of 12 characters one after
// another). In: TYPESTATED with TYPE the type the caller expects (else TYPE
// is out: "r", "i", "c"), ARGUMENTTEST with the caller's set names
// (NSETNAMES of them) and PASSTHROUGH for the argument-list parser. A
// refused line is reported; in recovery mode the routine then returns
// without an error.
void txhmdf(int unit, std::span<int, 7> sizes, int& nsizes, bool typeStated, services::CharField type,
            services::CharField order, bool& nothingFound, bool& accepted, bool& headerGiven,
            services::CharField header, bool& longNameGiven, services::CharField longName, bool argumentTest,
            bool& coefficientGiven, services::CharArrayView setNames, int nSetNames, int passThrough,
            services::CharField coefficientName, std::span<int, 7> argumentSets,
            services::CharField argumentSetNames, services::CharField errtxt);

// The "how much data" line of an array of type DATATYPE ("r", "i", "c")
// with SIZES. ACTION "w" writes it to UNIT (0: the terminal) with its
// comment lines; "r" reads and checks it from UNIT, or from the terminal
// only announces the size. In: SIZEKNOWN, KEEPALL (keep all seven
// dimensions), ORDER ("row", "col", "sso", "sse", "sho"; reading a file it
// gets the order found), SEPARATOR of spreadsheet sizes, SOLUTIONLAYOUT,
// UNITDIMENSION (the array has a dimension of size 1), ELEMENTNAMES,
// HEADERLINE with HEADER and LONGNAME. Out: READING, WRITING, TERMINAL; the
// compressed sizes, their number and their positions among the seven;
// EXACT (the sizes on the file are those of the array as they stand);
// ACCEPTED (false when the array must not be read). Reading a file with
// the size not known, the compressed sizes are those found on the line.
void txphmd(std::string_view action, int unit, std::string_view dataType, bool sizeKnown, bool keepAll,
            services::CharField order, char separator, bool solutionLayout, bool unitDimension,
            std::span<const int, 7> sizes, bool& reading, bool& writing, bool& terminal,
            std::span<int, 7> compressed, int& ncompressed, std::span<int, 7> positions, bool elementNames,
            bool& exact, bool& accepted, bool headerLine, std::string_view header, std::string_view longName,
            services::CharField errtxt);

// SAME is true when the type letters EXPECTED and FOUND ("r", "i", "c")
// agree; otherwise the difference is reported.
void qvcdt(char expected, char found, bool& same, services::CharField errtxt);

}  // namespace textdata
