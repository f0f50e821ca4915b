// One display action on the Display file: the checks of the page size,
// the display's title, page heading and foot lines, and the array's part
// handed to the submatrix writer, or a short notice when the part is empty.
#pragma once

#include <array>
#include <string_view>

#include "services/fixed_text.h"
#include "textdata/display_submatrices.h"
#include "textdata/small_writers.h"

namespace statements {

// The part of an array a display shows, per argument: its start position
// in the store, its size, the full size of the argument's set, the set of
// the whole array's argument, the set of the part's argument and the
// element the part is fixed to (0: the whole set or subset).
struct DisplayedPart {
    std::array<int, 7> starts{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> sizes{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> fullSizes{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> wholeSets{};
    std::array<int, 7> partSets{};
    std::array<int, 7> fixed{};
};

// Displays the PART of the array NAME (NDIM arguments, 0 a scalar) held in
// STORES on the Display UNIT for CALLER ("zg" the model, "pv" the header
// array text program), with the extra heading lines EXTRA (NEXTRA of 80
// characters). NEWPAGES starts every display on a new page with its own
// page numbers; otherwise the display continues the running sequence of
// pages at PAGENO with LINESUSED, both returned. SHOWIDENTICAL shows every
// row, ONEDIMASROW shows a one-dimensional part as a row. DECIMALS is
// corrected to 0 to 10 in place.
void zgdsp(std::string_view caller, int unit, const textdata::ArrayStores& stores, std::string_view name,
           int ndim, const DisplayedPart& part, const textdata::SetTables& sets, int nExtra,
           services::CharArrayView extra, bool newPages, bool showIdentical, bool oneDimAsRow, int& pageNo,
           int& linesUsed, int pageWidth, int pageLength, int& decimals, textdata::WorkStores& work,
           services::CharField errtxt);

}  // namespace statements
