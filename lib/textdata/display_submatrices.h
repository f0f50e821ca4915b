// Display of a part of an array of up to seven dimensions as a series of
// two-dimensional tables, one for each combination of its outer
// dimensions, each headed by the lines that say which part it shows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "textdata/display_records.h"
#include "textdata/small_writers.h"

namespace textdata {

// The stores of an array: the data type "r" or "i", the real and the
// integer store, each with its seven declared dimensions (first index
// fastest; trailing dimensions 1).
struct ArrayStores {
    char dataType = 'r';
    std::span<const float> reals;
    std::array<int, 7> realDims{1, 1, 1, 1, 1, 1, 1};
    std::span<const std::int32_t> ints;
    std::array<int, 7> intDims{1, 1, 1, 1, 1, 1, 1};
};

// The work stores a submatrix is copied into when USE is on: each with its
// current size and the name its size message gives.
struct WorkStores {
    bool use = false;
    int realSize = 0;
    std::string_view realName = "MMR";
    std::span<float> reals;
    int intSize = 0;
    std::string_view intName = "MMI";
    std::span<std::int32_t> ints;
};

// The labels of a displayed part: the labels switch, the array's name (15
// characters), per argument the set that labels it in the part (0: none)
// and its fixed element (0: the whole set), and the set tables.
struct DisplayLabels {
    bool labels = true;
    std::string_view name;
    std::array<int, 7> sets{};
    std::array<int, 7> fixed{};
    SetTables tables;
};

// Writes the part of SIZES from STARTS of the array as tables on the
// display's unit, NDIM arguments described in the submatrix headings (below
// 1: up to the last argument that is not a whole dimension of 1). With
// ONEDIMASROW a part with one dimension of 2 or more is shown as one row.
void wr7dmt(const ArrayStores& stores, std::span<const int, 7> sizes, std::span<const int, 7> starts, int ndim,
            WorkStores& work, Display& display, const DisplayLabels& labels, bool oneDimAsRow,
            services::CharField errtxt);

}  // namespace textdata
