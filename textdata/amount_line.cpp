// The "how much data" line of a text data file.
#include "textdata/amount_line.h"

#include <algorithm>

#include "services/error_return.h"

namespace textdata {

// The stand-in: the reader of text data files comes with them.
void txhmdf(int, std::span<int, 7> sizes, int& nsizes, bool, services::CharField, services::CharField,
            bool& nothingFound, bool& accepted, bool& headerGiven, services::CharField header, bool& longNameGiven,
            services::CharField longName, bool, bool& coefficientGiven, services::CharArrayView, int, int,
            services::CharField, std::span<int, 7> argumentSets, services::CharField argumentSetNames,
            services::CharField errtxt) {
    std::fill(sizes.begin(), sizes.end(), 1);
    nsizes = 0;
    std::fill(argumentSets.begin(), argumentSets.end(), 0);
    argumentSetNames.fill(' ');
    header.fill(' ');
    longName.fill(' ');
    headerGiven = false;
    longNameGiven = false;
    coefficientGiven = false;
    nothingFound = true;
    accepted = true;
    services::failHere(errtxt, "E-Text data files not yet available", "TXHMDF", true);
}

}  // namespace textdata
