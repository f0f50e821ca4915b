// The "how much data" line of a text data file: the line (ended by ";")
// that announces the next array, with its sizes, data type, order and
// optional header, long name and coefficient name.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace textdata {

// Reads the next "how much data" line of the text data file on UNIT.
// Out: SIZES (beyond NSIZES 1), NSIZES, ORDER, NOTHINGFOUND (the file ended
// first), ACCEPTED, the header, long name and coefficient name with their
// given-flags, the argument set numbers and names (7 names of 12
// characters one after another). In: TYPESTATED with TYPE the type the
// caller expects (else TYPE is out), ARGUMENTTEST with the caller's set
// names (NSETNAMES of them) and PASSTHROUGH for the argument-list parser.
//
// Stand-in until text data files are read: it gives the values of its
// start and fails with "E-Text data files not yet available".
void txhmdf(int unit, std::span<int, 7> sizes, int& nsizes, bool typeStated, services::CharField type,
            services::CharField order, bool& nothingFound, bool& accepted, bool& headerGiven,
            services::CharField header, bool& longNameGiven, services::CharField longName, bool argumentTest,
            bool& coefficientGiven, services::CharArrayView setNames, int nSetNames, int passThrough,
            services::CharField coefficientName, std::span<int, 7> argumentSets,
            services::CharField argumentSetNames, services::CharField errtxt);

}  // namespace textdata
