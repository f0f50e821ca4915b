// The arrays of the BR28 solve from a dense matrix. The layout they follow
// is described at the top of lib/lu/br28_solve.cpp.
#include "tests/common/lu_factors/br28_factors.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace testing_support {

// Factorises each diagonal block in double on a permuted copy, then writes the off-diagonal
// entries of all rows before any LU row, so that the LU rows form one stretch from luStart to
// luEnd.
Br28Factors buildBr28(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder,
                      const std::vector<int>& orders, bool blockForm, bool markLast, double tolerance) {
    Dense p = permuted(a, rowOrder, colOrder);
    std::vector<int> rows = rowOrder;  // follows the row exchanges of the pivoting
    const int n = p.rows();
    Br28Factors f;
    f.n = n;
    f.ikeep.assign(static_cast<std::size_t>(5) * n, 0);
    if (!blockForm && orders.size() != 1) throw std::invalid_argument("without block form there is one block");

    // Factorise each diagonal block in place, by rows: after step k the
    // rows below k hold their multipliers in the columns before k.
    std::vector<bool> pivoted(static_cast<std::size_t>(n) + 1, true);
    int first = 1;
    for (int order : orders) {
        const int last = first + order - 1;
        // Entries right of a block must be zero, which makes the permuted matrix block lower
        // triangular. Row exchanges stay within a block and cannot upset this.
        for (int i = 1; i <= n; ++i)
            for (int j = last + 1; j <= n; ++j)
                if (i >= first && i <= last && p(i, j) != 0.0)
                    throw std::invalid_argument("an entry above the diagonal blocks");
        bool singular = false;
        for (int k = first; k <= last; ++k) {
            int q = k;
            for (int i = k + 1; i <= last; ++i)
                if (std::fabs(p(i, k)) > std::fabs(p(q, k))) q = i;
            // After the first column without a usable pivot the rest of this block gets none
            // either; the next block starts afresh.
            if (singular || std::fabs(p(q, k)) <= tolerance) {
                singular = true;
                pivoted[k] = false;
                continue;
            }
            if (q != k) {
                // Whole rows move, so stored multipliers and the entries left of the block stay
                // with their row.
                for (int j = 1; j <= n; ++j) std::swap(p(k, j), p(q, j));
                std::swap(rows[k - 1], rows[q - 1]);
            }
            for (int i = k + 1; i <= last; ++i) {
                // For rows (2, 1) and (4, 3) the exchange makes 4 the pivot, l is 0.5 and the last
                // entry becomes 1 - 0.5 * 3 = -0.5.
                const double l = p(i, k) / p(k, k);
                p(i, k) = l;
                for (int j = k + 1; j <= last; ++j) p(i, j) -= l * p(k, j);
            }
        }
        first = last + 1;
    }
    if (first != n + 1) throw std::invalid_argument("the block orders do not add up to the order");

    // The off-diagonal entries by rows, then the LU rows.
    std::vector<int> blockFirst(static_cast<std::size_t>(n) + 1), blockLast(static_cast<std::size_t>(n) + 1);
    first = 1;
    for (int order : orders) {
        for (int i = first; i < first + order; ++i) {
            blockFirst[i] = first;
            blockLast[i] = first + order - 1;
        }
        first += order;
    }
    const auto add = [&](double value, int column) {
        f.a.push_back(static_cast<float>(value));
        f.icn.push_back(column);
    };
    for (int i = 1; i <= n; ++i) {
        int count = 0;
        for (int j = 1; j < blockFirst[i]; ++j)
            if (p(i, j) != 0.0) {
                if (blockForm) add(p(i, j), j);
                ++count;
            }
        f.offlen(i) = blockForm ? count : 0;
    }
    // Has to follow the loop, which set this to 0.
    if (!blockForm) f.offlen(1) = -1;
    // Positions count from 1: after three off-diagonal entries luStart is 4.
    f.luStart = static_cast<int>(f.a.size()) + 1;
    for (int i = 1; i <= n; ++i) {
        int low = 0, length = 0;
        // Only pivoted columns hold multipliers below the diagonal; they are stored negated, 0.5
        // as -0.5.
        for (int j = blockFirst[i]; j < i; ++j)
            if (pivoted[j] && p(i, j) != 0.0) {
                add(-p(i, j), j);
                ++low;
                ++length;
            }
        // Stored even when zero, so the diagonal directly follows the row's low entries.
        add(p(i, i), i);
        ++length;
        for (int j = i + 1; j <= blockLast[i]; ++j)
            if (p(i, j) != 0.0) {
                add(p(i, j), j);
                ++length;
            }
        f.rowlen(i) = length;
        f.lowlen(i) = low;
        // A minus sign marks the last row of a block: with orders 2 and 1, row 2 has it, row 3
        // only with markLast.
        f.rowperm(i) = (i == blockLast[i] && (i < n || markLast)) ? -rows[i - 1] : rows[i - 1];
        // Pivoting exchanges rows only, so colOrder still holds; the minus sign marks a column
        // without a pivot.
        f.colperm(i) = pivoted[i] ? colOrder[i - 1] : -colOrder[i - 1];
    }
    f.luEnd = static_cast<int>(f.a.size());
    return f;
}

}  // namespace testing_support
