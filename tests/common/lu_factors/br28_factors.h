// The arrays of the BR28 solve (values, column indices, the information
// array and the LU positions), built from a square matrix, the permutations
// that put it into block lower triangular form and the orders of its
// diagonal blocks, with a dense LU of each block by rows.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/lu_factors/dense.h"

namespace testing_support {

struct Br28Factors {
    int n = 0;
    std::vector<float> a;
    std::vector<std::int32_t> icn;
    // N rows by 5 columns: ROWLEN, ROWPERM, COLPERM, LOWLEN, OFFLEN.
    std::vector<std::int32_t> ikeep;
    int luStart = 0, luEnd = 0;

    std::int32_t& rowlen(int i) { return ikeep.at(static_cast<std::size_t>(i - 1)); }
    std::int32_t& rowperm(int i) { return ikeep.at(static_cast<std::size_t>(n + i - 1)); }
    std::int32_t& colperm(int i) { return ikeep.at(static_cast<std::size_t>(2 * n + i - 1)); }
    std::int32_t& lowlen(int i) { return ikeep.at(static_cast<std::size_t>(3 * n + i - 1)); }
    std::int32_t& offlen(int i) { return ikeep.at(static_cast<std::size_t>(4 * n + i - 1)); }
};

// The BR28 arrays of A with rows ROW_ORDER and columns COL_ORDER (permuted
// row r is row ROW_ORDER[r-1] of A) in diagonal blocks of the orders
// ORDERS. Each block is factorised by partial pivoting, which reorders its
// rows; a column whose candidates are all at most TOLERANCE ends the
// pivots of its block, and the rows left are marked without a pivot
// (negative COLPERM). Without BLOCK_FORM the matrix is one block and
// OFFLEN(1) is -1. ROWPERM is negative on the last row of every block, the
// last row of the matrix too when MARK_LAST.
Br28Factors buildBr28(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder,
                      const std::vector<int>& orders, bool blockForm = true, bool markLast = true,
                      double tolerance = 0.0);

}  // namespace testing_support
