// Dense matrices in double precision for checking the LU solves: the
// matrix type, solves with an LU with partial pivoting, the inverse, and the
// LU with column exchanges for matrices that may be rank-deficient.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A ROWS-by-COLS matrix of doubles, entries (i, j) from 1, held by columns.
class Dense {
public:
    Dense() = default;
    Dense(int rows, int cols) : rows_(rows), cols_(cols), v_(static_cast<std::size_t>(rows) * cols, 0.0) {}
    // A matrix from its rows.
    static Dense fromRows(const std::vector<std::vector<double>>& rows);

    double& operator()(int i, int j) { return v_[index(i, j)]; }
    double operator()(int i, int j) const { return v_[index(i, j)]; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }

private:
    std::size_t index(int i, int j) const {
        return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows_);
    }
    int rows_ = 0, cols_ = 0;
    std::vector<double> v_;
};

Dense transposed(const Dense& a);
// The matrix with rows ROW_ORDER and columns COL_ORDER of A: entry (r, c)
// is A(ROW_ORDER[r-1], COL_ORDER[c-1]).
Dense permuted(const Dense& a, const std::vector<int>& rowOrder, const std::vector<int>& colOrder);
// A*X.
std::vector<double> times(const Dense& a, const std::vector<double>& x);

// The solution of A*x = B for a nonsingular square A (an LU with partial
// pivoting); an empty vector when A is singular.
std::vector<double> denseSolve(const Dense& a, std::vector<double> b);
// The inverse of a nonsingular square A.
Dense inverse(const Dense& a);
// The 1-norm of A: the largest column sum of absolute values.
double oneNorm(const Dense& a);

// The dense LU factors of an M-by-N matrix of rank r, as the full part of
// a BR48 block holds them: L unit lower below the diagonal and U on and
// above it, both in LU; for k <= r row k was interchanged with row
// IPIV[k-1] > 0; for k > r, IPIV[k-1] is minus the column that was
// interchanged with column k, the exchanges applied in order of k. A
// column whose candidates are all at most TOLERANCE in absolute value has
// no pivot: it is exchanged with the last column not yet tried.
struct DenseLu {
    Dense lu;
    std::vector<std::int32_t> ipiv;
    int rank = 0;
};
DenseLu denseLu(Dense a, double tolerance = 0.0);

}  // namespace testing_support
