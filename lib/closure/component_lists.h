// Component lists on Solution-type files: per variable a count of listed
// components (0 none; the variable's number of components: all of them,
// with no numbers stored; in between: that many numbers stored) and one
// list of component numbers, the variables' numbers one after another,
// each variable's strictly increasing. A list is written under a header H
// (the counts) and, in write type "ha", the header made of the first three
// characters of H and "L" (the numbers); in "4b" the record H is followed
// by the block of counts and the block of numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace closure {

// A component list held in its own storage: per variable its count, the
// LENGTH numbers stored in LIST, and the TOTAL number of components listed
// where the caller keeps it.
struct ComponentList {
    std::vector<std::int32_t> counts;
    std::vector<std::int32_t> list;
    int length = 0;
    int total = 0;

    ComponentList() = default;
    // Room for the counts of NVAR variables and LISTSIZE numbers (at least 1).
    ComponentList(std::int32_t nvar, std::int32_t listSize);
    // The list entries the variables hold: the counts below their
    // variable's component count NCOMP, summed.
    std::int64_t entriesPassedOver(std::span<const std::int32_t> ncomp) const;
};

// Writes the COUNTS of the NVAR variables (tables of NVDIM) and the first
// LENGTH numbers of LIST (which holds LISTDIM) under HEADER, with LONGNAME
// ("ha"; the numbers with "LIST for " and the first 61 characters of it).
void wrptr(int unit, std::string_view header, std::string_view style, std::string_view longName, int nvar, int nvdim,
           std::span<const int> counts, int length, int listdim, std::span<int const> list,
           services::CharField errtxt);

// Reads the list under HEADER for the NVAR variables with NCOMP components
// into COUNTS, LIST (which holds LISTDIM, named LISTDIMNAME in messages)
// and LENGTH, and checks it. The write type is STYLE when STYLEKNOWN, else
// the file's own. Numbers out of increasing order are a counted warning:
// ERRTXT := "W-Components not in increasing order", and the list is
// returned all the same.
void rptrd(int unit, std::string_view header, bool styleKnown, std::string_view style, int nvar,
           std::span<const int> ncomp, std::span<int> counts, int& length, int listdim, std::string_view listdimName,
           std::span<int> list, services::CharField errtxt);

}  // namespace closure
