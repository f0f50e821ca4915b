// Dense matrices in double precision.
#include "tests/common/lu_factors/dense.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace testing_support {

// The first row sets the column count, so the other rows need at least as many values. No rows
// give a 0 by 0 matrix.
Dense Dense::fromRows(const std::vector<std::vector<double>>& rows) {
    Dense a(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int i = 1; i <= a.rows(); ++i)
        for (int j = 1; j <= a.cols(); ++j) a(i, j) = rows[i - 1][j - 1];
    return a;
}

Dense transposed(const Dense& a) {
    Dense t(a.cols(), a.rows());
    for (int i = 1; i <= a.rows(); ++i)
        for (int j = 1; j <= a.cols(); ++j) t(j, i) = a(i, j);
    return t;
}

// The lengths of the two orders set the size of the result, which need not be that of A.
Dense permuted(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder) {
    Dense p(static_cast<int>(rowOrder.size()), static_cast<int>(colOrder.size()));
    for (int r = 1; r <= p.rows(); ++r)
        for (int c = 1; c <= p.cols(); ++c) p(r, c) = a(rowOrder[r - 1], colOrder[c - 1]);
    return p;
}

std::vector<double> times(const Dense& a, const std::vector<double>& x) {
    std::vector<double> y(static_cast<std::size_t>(a.rows()), 0.0);
    for (int j = 1; j <= a.cols(); ++j)
        for (int i = 1; i <= a.rows(); ++i) y[i - 1] += a(i, j) * x[j - 1];
    return y;
}

// Applies each row exchange and elimination step to b as well, so no separate forward substitution
// is needed; back substitution then overwrites b with the solution.
std::vector<double> denseSolve(const Dense& a, std::vector<double> b) {
    const int n = a.rows();
    Dense lu = a;
    for (int k = 1; k <= n; ++k) {
        int p = k;
        for (int i = k + 1; i <= n; ++i)
            if (std::fabs(lu(i, k)) > std::fabs(lu(p, k))) p = i;
        if (lu(p, k) == 0.0) return {};
        if (p != k) {
            for (int j = 1; j <= n; ++j) std::swap(lu(k, j), lu(p, j));
            std::swap(b[k - 1], b[p - 1]);
        }
        for (int i = k + 1; i <= n; ++i) {
            const double l = lu(i, k) / lu(k, k);
            // Entries below the diagonal are left uncleared because back substitution reads only
            // the diagonal and what is right of it.
            for (int j = k + 1; j <= n; ++j) lu(i, j) -= l * lu(k, j);
            b[i - 1] -= l * b[k - 1];
        }
    }
    for (int k = n; k >= 1; --k) {
        double s = b[k - 1];
        for (int j = k + 1; j <= n; ++j) s -= lu(k, j) * b[j - 1];
        b[k - 1] = s / lu(k, k);
    }
    return b;
}

// Column j solves A*x = e_j, with a new factorisation for each column.
Dense inverse(const Dense& a) {
    const int n = a.rows();
    Dense inv(n, n);
    for (int j = 1; j <= n; ++j) {
        std::vector<double> e(static_cast<std::size_t>(n), 0.0);
        e[j - 1] = 1.0;
        const std::vector<double> column = denseSolve(a, e);
        for (int i = 1; i <= n; ++i) inv(i, j) = column[i - 1];
    }
    return inv;
}

double oneNorm(const Dense& a) {
    double most = 0.0;
    for (int j = 1; j <= a.cols(); ++j) {
        double sum = 0.0;
        for (int i = 1; i <= a.rows(); ++i) sum += std::fabs(a(i, j));
        most = std::max(most, sum);
    }
    return most;
}

// Each pass either accepts a pivot and advances k or retires a column and lowers lastFree, so the
// loop ends. For rows {0, 2} and {0, 4} the columns are exchanged, then the rows, giving ipiv {2,
// -1} and rank 1.
DenseLu denseLu(Dense a, double tolerance) {
    const int m = a.rows(), n = a.cols();
    DenseLu f;
    f.ipiv.assign(static_cast<std::size_t>(n), 0);
    int lastFree = n;  // the columns after it have been found without a pivot
    int k = 1;
    while (k <= lastFree && k <= m) {
        int p = k;
        for (int i = k + 1; i <= m; ++i)
            if (std::fabs(a(i, k)) > std::fabs(a(p, k))) p = i;
        if (std::fabs(a(p, k)) <= tolerance) {
            // Column k now holds an untried column, so k stays put and the search is repeated.
            for (int i = 1; i <= m; ++i) std::swap(a(i, k), a(i, lastFree));
            f.ipiv[lastFree - 1] = -k;
            --lastFree;
            continue;
        }
        // Swapping across all columns moves the multipliers already stored on the left too, so L
        // matches the final row order.
        for (int j = 1; j <= n; ++j) std::swap(a(k, j), a(p, j));
        f.ipiv[k - 1] = p;
        for (int i = k + 1; i <= m; ++i) {
            a(i, k) /= a(k, k);
            for (int j = k + 1; j <= n; ++j) a(i, j) -= a(i, k) * a(k, j);
        }
        ++k;
    }
    // At this point k is one past the last accepted pivot. A 2 by 3 matrix with two pivots ends
    // with k = 3, rank 2 and ipiv[2] = -3.
    f.rank = k - 1;
    // Columns left when the rows ran out have no pivot either.
    for (int j = k; j <= lastFree; ++j) f.ipiv[j - 1] = -j;
    f.lu = std::move(a);
    return f;
}

}  // namespace testing_support
