// The block, sparse and dense solve kernels of the BR48 family.
//
// How the factors are laid out
// ============================
// The M-by-N matrix is held permuted, in block upper triangular form: NB
// square diagonal blocks on consecutive rows and columns, the first block
// at the top left, and every entry outside them (in the off-diagonal
// blocks) in a row of an earlier block. A and IRN (reals and row indices,
// LA of each) hold the entries of the permuted matrix in A(1..NE), then
// the factors of its non-triangular diagonal blocks in A(NE+1..LA).
//
// KEEP, its sections beginning after IPTRL = M+N, IPTRU = M+2N,
// IPTRD = M+3N, IPTRO = M+4N+1 and NBLOCK = M+5N (MBLOCK = NBLOCK+1,
// KBLOCK = NBLOCK+2):
//   KEEP(i), i <= M        row i of A is row KEEP(i) of the permuted matrix;
//   KEEP(M+j), j <= N      column j of the permuted matrix is column
//                          KEEP(M+j) of A;
//   KEEP(IPTRL+j), KEEP(IPTRU+j)
//                          the L and U pointers of permuted column j into
//                          the factor area of its block (below);
//   KEEP(IPTRD+j) .. KEEP(IPTRD+j+1)-1
//                          the positions in A(1..NE) of the entries of
//                          permuted column j inside its diagonal block;
//   KEEP(IPTRO+j) .. KEEP(IPTRO+j+1)-1
//                          the positions of its entries in the off-diagonal
//                          blocks; NE = KEEP(IPTRO+N+1)-1. The row indices
//                          of all these entries are permuted row numbers.
//   the block triples      for block k: KEEP(NBLOCK+3k) its order,
//                          KEEP(MBLOCK+3k) its flag, KEEP(KBLOCK+3k) the
//                          start of its factor area within A(NE+1..) for
//                          k >= 2; block 1's area starts at 1, and its slot
//                          KEEP(KBLOCK+3) holds NB instead.
// A negative flag marks a triangular block: it is upper triangular and is
// solved from its entries in A(1..NE), the diagonal entry first in each
// column's diagonal-block part; it has no factors. A flag NP >= 0 marks a
// factorised block: NP pivots are held sparse, the rest of the block as a
// full (dense) part.
//
// The factor area of a factorised block of order n: FACT and IRNF, numbered
// from the area's start; IPTRL(k) and IPTRU(k) the pointers of the block's
// column k, counted from the same start.
//   FACT(1..2), IRNF(1)   reserved, 0. IRNF(2) = MF, the number of rows of
//                         the full part.
//   U part of column k    positions IPTRL(k-1)+1 .. IPTRU(k) (column 1 has
//                         none: IPTRU(1) = 2); each entry holds
//                         -U(i,k)/U(i,i) with the pivot index i in IRNF, so
//                         that back substitution adds value * x(k) to x(i).
//   pivot column k <= NP  positions IPTRU(k)+1 .. IPTRL(k): the reciprocal
//                         of the pivot with the pivot's block row, then the
//                         other entries of L's column k times the pivot,
//                         L(r,k)*U(k,k), each with its block row r. A column
//                         with IPTRU(k) >= IPTRL(k) has no pivot; the
//                         columns of the full part have IPTRL(k) = IPTRU(k).
//   full part             MF rows by NF = n-NP columns, after position
//                         IPTRL(n): IRNF(IPTRL(n)+1 ..) the block rows of
//                         its MF rows, IRNF(IPTRL(n)+MF+1 ..) its pivot
//                         vector (NF entries), and FACT(IPTRL(n)+1 ..) its
//                         dense LU factors by columns, leading dimension MF
//                         (unit lower L below the diagonal, U on and above
//                         it). The area ends at IPTRL(n) + max(MF*NF, MF+NF).
// So a block B whose first NP pivots were taken with the row permutation P,
// P*B = L*U with L unit lower, keeps 1/U(k,k) at row p(k), L(i,k)*U(k,k) at
// rows p(i), and -U(i,k)/U(i,i) for i < k. For example the block
// [[2, 1], [4, 3]] with NP = 2 has FACT = (0, 0, 0.25, 2, -0.75, -2),
// IRNF = (0, 0, 2, 1, 1, 1), IPTRU = (2, 5), IPTRL = (4, 6), and solves
// b = (3, 7) to x = (1, 1).
//
// The dense factors of an M-by-N matrix of rank r (the full part): for
// k <= r row k was interchanged with row IPIV(k) > 0; for k = r+1 .. N,
// IPIV(k) is minus the column that was interchanged with column k, the
// exchanges taken in order of k. Components beyond the rank are 0.
//
// Scratch: the solve with one block's factors takes at most 2*max(M, N)
// reals of work: the right-hand side copied in (M, or N with the
// transpose), then the rows of the full part gathered for the dense solve
// (max(MF, NF)).
#include "lu/block_kernels.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "services/numbering.h"
#include "lu/blas.h"
#include "lu/one_based.h"
#include "lu/unit_lines.h"

namespace solve {

namespace {

using unit_lines::intField;
using unit_lines::logicalField;

constexpr std::int32_t kOne = 1;

// The dense factors of BR50H, addressed A(i, j) from 1.
struct DenseFactors {
    const float* a;
    std::int32_t lda;
    // The address of A(I, J).
    const float* at(std::int32_t i, std::int32_t j) const {
        return a + services::zeroBased(i) + services::zeroBased(j) * static_cast<std::size_t>(lda);
    }
    float operator()(std::int32_t i, std::int32_t j) const { return *at(i, j); }
};

// Solves the unit lower triangle of order R on B (with the BLAS switch on
// by STRSV, else column by column by SAXPY).
void lowerSolve(const DenseFactors& f, std::int32_t r, OneBased<float> b, bool blas) {
    if (blas) {
        strsv_('L', 'N', 'U', r, f.a, f.lda, &b(1), kOne, 1, 1, 1);
        return;
    }
    for (std::int32_t j = 1; j < r; ++j) saxpy_(r - j, -b(j), f.at(j + 1, j), kOne, &b(j + 1), kOne);
}

// Solves the upper triangle of order R on B.
void upperSolve(const DenseFactors& f, std::int32_t r, OneBased<float> b, bool blas) {
    if (blas) {
        strsv_('U', 'N', 'N', r, f.a, f.lda, &b(1), kOne, 1, 1, 1);
        return;
    }
    for (std::int32_t j = r; j >= 1; --j) {
        b(j) /= f(j, j);
        saxpy_(j - 1, -b(j), f.at(1, j), kOne, &b(1), kOne);
    }
}

// Solves the transposed upper triangle of order R on B (without the BLAS
// switch row by row by SDOT).
void upperTransposedSolve(const DenseFactors& f, std::int32_t r, OneBased<float> b, bool blas) {
    if (blas) {
        strsv_('U', 'T', 'N', r, f.a, f.lda, &b(1), kOne, 1, 1, 1);
        return;
    }
    for (std::int32_t j = 1; j <= r; ++j) b(j) = (b(j) - sdot_(j - 1, f.at(1, j), kOne, &b(1), kOne)) / f(j, j);
}

// Solves the transposed unit lower triangle of order R on B.
void lowerTransposedSolve(const DenseFactors& f, std::int32_t r, OneBased<float> b, bool blas) {
    if (blas) {
        strsv_('L', 'T', 'U', r, f.a, f.lda, &b(1), kOne, 1, 1, 1);
        return;
    }
    for (std::int32_t j = r - 1; j >= 1; --j) b(j) -= sdot_(r - j, f.at(j + 1, j), kOne, &b(j + 1), kOne);
}

// The sparse loops of the block solves. Each walks COUNT entries held as
// values and rows (rows numbered from 1) against a vector V whose first
// entry is row 1, one entry after the other in storage order, so that
// every sum is formed in the same order as a plain loop forms it. V never
// overlaps the factor arrays.
//
// The scatter forms four products at a time with one vector
// multiplication where the processor has one (each lane the same
// single-precision product, with the same rounding and flags, as the
// scalar one), then updates the four rows one after the other.

// V shifted so that row R (from 1) is entry R: the loops then address
// V(row) with the row index as it is stored, no subtraction per entry. The
// address is formed through an integer so that no pointer before V's
// first entry is ever formed by pointer arithmetic.
inline float* byRow(float* v) {
    return reinterpret_cast<float*>(reinterpret_cast<std::uintptr_t>(v) - sizeof(float));
}

// V(row) -= T * value for each entry.
inline void scatterSubtract(float* __restrict v, const float* __restrict values, const std::int32_t* __restrict rows,
                            std::int32_t count, float t) {
    float* const row = byRow(v);
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128 tt = _mm_set1_ps(t);
    for (; i + 4 <= count; i += 4) {
        const __m128 p = _mm_mul_ps(tt, _mm_loadu_ps(values + i));
        row[rows[i]] -= _mm_cvtss_f32(p);
        row[rows[i + 1]] -= _mm_cvtss_f32(_mm_shuffle_ps(p, p, 1));
        row[rows[i + 2]] -= _mm_cvtss_f32(_mm_movehl_ps(p, p));
        row[rows[i + 3]] -= _mm_cvtss_f32(_mm_shuffle_ps(p, p, 3));
    }
#endif
    for (; i < count; ++i) row[rows[i]] -= t * values[i];
}

// S + value * V(row) summed over the entries in order.
inline float gatherAdd(float s, const float* __restrict v, const float* __restrict values,
                       const std::int32_t* __restrict rows, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) s += values[i] * v[services::zeroBased(rows[i])];
    return s;
}

// S - value * V(row) over the entries in order.
inline float gatherSubtract(float s, const float* __restrict v, const float* __restrict values,
                            const std::int32_t* __restrict rows, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) s -= values[i] * v[services::zeroBased(rows[i])];
    return s;
}

// The positions of one block's factors: the factor arrays, the column
// pointers and the shape of the full part.
struct BlockFactors {
    OneBased<const float> fact;
    OneBased<const std::int32_t> irnf;
    OneBased<const std::int32_t> iptrl;
    OneBased<const std::int32_t> iptru;

    // The first and last positions of the U part of column K >= 2.
    std::int32_t uFirst(std::int32_t k) const { return iptrl(k - 1) + 1; }
    std::int32_t uLast(std::int32_t k) const { return iptru(k); }
};

// BR50C's diagnostics on entry: the shape and, at level 4, the factors.
void writeEntry(int unit, int level, std::int32_t m, std::int32_t n, std::int32_t np, bool trans,
                std::int32_t mf, std::int32_t nf, const BlockFactors& f, std::span<const float> b) {
    unit_lines::writeLine(unit, " Entering BR50C with M=" + intField(m) + " N =" + intField(n) +
                                    " NP =" + intField(np) + " TRANS =" + logicalField(trans));
    unit_lines::writeLine(unit, " Size of full submatrix" + intField(mf) + " by" + intField(nf));
    if (level > 3) {
        for (std::int32_t k = 1; k <= n; ++k) {
            if (k > 1) {
                const std::int32_t first = f.uFirst(k), count = std::max(f.uLast(k) - first + 1, 0);
                unit_lines::writePairs(unit, " Column" + intField(k) + " of U", f.irnf.slice(first, count),
                                       f.fact.slice(first, count));
            }
            if (k <= np) {
                const std::int32_t first = f.iptru(k) + 1, count = std::max(f.iptrl(k) - first + 1, 0);
                unit_lines::writePairs(unit, " Column" + intField(k) + " of L", f.irnf.slice(first, count),
                                       f.fact.slice(first, count));
            }
        }
        if (mf > 0 && nf > 0) {
            const std::int32_t start = f.iptrl(n) + 1;
            unit_lines::writeLine(unit, " Full part");
            unit_lines::writeInts(unit, " Row indices", f.irnf.slice(start, mf));
            unit_lines::writeInts(unit, " Column pivoting information", f.irnf.slice(start + mf, nf));
            unit_lines::writeReals(unit, " Reals by columns", f.fact.slice(start, static_cast<std::int64_t>(mf) * nf));
        }
    }
    const auto shown = unit_lines::shownCount(static_cast<int>(b.size()), level);
    unit_lines::writeReals(unit, " B =", b.first(static_cast<std::size_t>(shown)));
}

// The solve proper of BR50C on one M-by-N block of factors F: R holds the
// right-hand side (M entries, N with TRANS) and is destroyed, X receives
// the solution (N entries, M with TRANS), G is the scratch of the full
// part (max(MF, NF) entries), BLAS the switch of its dense solve.
void solveWithBlockFactors(const BlockFactors& f, std::int32_t m, std::int32_t n, std::int32_t np, bool trans,
                           std::int32_t blas, float* r, float* x, std::span<float> g) {
    const float* const fact = f.fact.data();
    const std::int32_t* const irnf = f.irnf.data();
    const std::int32_t* const iptrl = f.iptrl.data();
    const std::int32_t* const iptru = f.iptru.data();
    const auto at = [](std::int32_t pos) { return services::zeroBased(pos); };
    // Column K's pivot entry is at IPTRU(K)+1 and the rest of its L part
    // up to IPTRL(K); it has a pivot when that range is not empty. Its U
    // part (K >= 2) is IPTRL(K-1)+1 .. IPTRU(K).
    const auto hasPivot = [&](std::int32_t k) { return iptru[at(k)] < iptrl[at(k)]; };
    const auto uCount = [&](std::int32_t k) { return iptru[at(k)] - iptrl[at(k - 1)]; };
    const auto uStart = [&](std::int32_t k) { return iptrl[at(k - 1)]; };  // storage index of its first entry
    // The full part: its row list, its factors and its pivot vector.
    const std::int32_t mf = f.irnf(2);
    const std::int32_t nf = n - np;
    const std::int32_t fullStart = f.iptrl(n) + 1;
    const bool full = nf > 0 && mf > 0;
    const auto fullFactors = [&] { return f.fact.from(fullStart); };
    const auto fullPivots = [&] { return f.irnf.from(fullStart + mf); };
    const auto gathered = [&] { return g.first(static_cast<std::size_t>(std::max(mf, nf))); };

    if (!trans) {
        // Forward elimination with the sparse pivot columns.
        for (std::int32_t k = 1; k <= np; ++k) {
            const std::int32_t pivot = iptru[at(k)];  // storage index of the pivot entry
            const std::int32_t end = iptrl[at(k)];
            if (pivot >= end) {
                x[at(k)] = 0.0f;
                continue;
            }
            const float xk = fact[pivot] * r[at(irnf[pivot])];
            x[at(k)] = xk;
            if (xk == 0.0f) continue;
            scatterSubtract(r, fact + pivot + 1, irnf + pivot + 1, end - pivot - 1, xk);
        }
        // The full part.
        if (full) {
            const std::span<float> gs = gathered();
            for (std::int32_t i = 1; i <= mf; ++i) gs[at(i)] = r[at(f.irnf(fullStart + i - 1))];
            BR50H(false, mf, nf, fullFactors(), mf, fullPivots(), gs, blas);
            for (std::int32_t i = 1; i <= nf; ++i) x[at(np + i)] = gs[at(i)];
        } else {
            for (std::int32_t k = np + 1; k <= n; ++k) x[at(k)] = 0.0f;
        }
        // Back substitution: the columns of the full part, then the pivot
        // columns; a pivot column without a pivot gives 0.
        for (std::int32_t k = n; k >= 2; --k) {
            if (k <= np && !hasPivot(k)) {
                x[at(k)] = 0.0f;
                continue;
            }
            const float xk = x[at(k)];
            if (xk == 0.0f) continue;
            // Adds value * x(k) to each row: subtracting value * -x(k) gives
            // the same sums to the bit, the negation being exact.
            scatterSubtract(x, fact + uStart(k), irnf + uStart(k), uCount(k), -xk);
        }
        if (np >= 1 && !hasPivot(1)) x[0] = 0.0f;
    } else {
        // The same steps transposed, in the opposite order.
        for (std::int32_t i = 1; i <= m; ++i) x[at(i)] = 0.0f;
        // The U entries, gathered by rows: the pivot columns, then the
        // columns of the full part.
        if (np >= 1 && !hasPivot(1)) r[0] = 0.0f;
        for (std::int32_t k = 2; k <= n; ++k) {
            if (k <= np && !hasPivot(k)) {
                r[at(k)] = 0.0f;
                continue;
            }
            r[at(k)] = gatherAdd(r[at(k)], r, fact + uStart(k), irnf + uStart(k), uCount(k));
        }
        // The full part, scattered to its rows.
        if (full) {
            const std::span<float> gs = gathered();
            for (std::int32_t i = 1; i <= nf; ++i) gs[at(i)] = r[at(np + i)];
            BR50H(true, mf, nf, fullFactors(), mf, fullPivots(), gs, blas);
            for (std::int32_t i = 1; i <= mf; ++i) x[at(f.irnf(fullStart + i - 1))] = gs[at(i)];
        }
        // The pivot columns in reverse.
        for (std::int32_t k = np; k >= 1; --k) {
            const std::int32_t pivot = iptru[at(k)];
            const std::int32_t end = iptrl[at(k)];
            if (pivot >= end) continue;
            const float s = gatherSubtract(r[at(k)], x, fact + pivot + 1, irnf + pivot + 1, end - pivot - 1);
            x[at(irnf[pivot])] += fact[pivot] * s;
        }
    }
}

}  // namespace

void BR50H(bool trans, std::int32_t m, std::int32_t n, std::span<const float> a, std::int32_t lda,
           std::span<const std::int32_t> ipivs, std::span<float> bs, std::int32_t blas) {
    OneBased ipiv(ipivs);
    OneBased b(bs);
    const DenseFactors f{a.data(), lda};
    const bool useBlas = blas > 0;
    std::int32_t r = 0;
    for (std::int32_t k = std::min(m, n); k >= 1; --k)
        if (ipiv(k) > 0) {
            r = k;
            break;
        }
    if (!trans) {
        for (std::int32_t k = 1; k <= r; ++k) std::swap(b(k), b(ipiv(k)));
        lowerSolve(f, r, b, useBlas);
        upperSolve(f, r, b, useBlas);
        for (std::int32_t k = r + 1; k <= n; ++k) b(k) = 0.0f;
        for (std::int32_t k = r + 1; k <= n; ++k) std::swap(b(k), b(-ipiv(k)));
    } else {
        for (std::int32_t k = n; k >= r + 1; --k) std::swap(b(k), b(-ipiv(k)));
        upperTransposedSolve(f, r, b, useBlas);
        lowerTransposedSolve(f, r, b, useBlas);
        // The equations beyond the rank take no part: their components are 0.
        for (std::int32_t k = r + 1; k <= m; ++k) b(k) = 0.0f;
        for (std::int32_t k = r; k >= 1; --k) std::swap(b(k), b(ipiv(k)));
    }
}

void BR50C(std::int32_t m, std::int32_t n, std::span<const std::int32_t> icntls,
           std::span<const std::int32_t> iqs, std::int32_t np, bool trans, [[maybe_unused]] std::int32_t lfact,
           std::span<const float> facts, std::span<const std::int32_t> irnfs,
           std::span<const std::int32_t> iptrls, std::span<const std::int32_t> iptrus,
           std::span<const float> bs, std::span<float> xs, std::span<float> ws,
           std::span<std::int32_t> infos) {
    OneBased icntl(icntls), iq(iqs);
    OneBased info(infos);
    const int errorUnit = icntl(1), diagnosticsUnit = icntl(2), level = icntl(3);
    if (m < 1 || n < 1) {
        info(1) = -1;
        if (errorUnit > 0 && level > 0) {
            unit_lines::writeLine(errorUnit, " **** Error return from BR50C ****");
            unit_lines::writeLine(errorUnit, " M =" + intField(m) + " N =" + intField(n));
        }
        return;
    }
    info(1) = 0;
    assert(lfact >= 0 && facts.size() >= static_cast<std::size_t>(lfact) && irnfs.size() >= facts.size());
    const BlockFactors f{OneBased(facts), OneBased(irnfs), OneBased(iptrls), OneBased(iptrus)};
    OneBased b(bs);
    OneBased x(xs), w(ws);
    const std::int32_t rows = trans ? n : m;
    const bool diagnostics = diagnosticsUnit > 0 && level > 2;
    if (diagnostics)
        writeEntry(diagnosticsUnit, level, m, n, np, trans, f.irnf(2), n - np, f,
                   bs.first(static_cast<std::size_t>(rows)));
    // The right-hand side is copied into W, where the solve works on it;
    // the rows of the full part are gathered after it.
    if (trans && iq(1) > 0) {
        for (std::int32_t i = 1; i <= n; ++i) w(i) = b(iq(i));
    } else {
        for (std::int32_t i = 1; i <= rows; ++i) w(i) = b(i);
    }
    solveWithBlockFactors(f, m, n, np, trans, icntl(5), ws.data(), xs.data(), w.from(rows + 1));
    // The block's own column permutation.
    if (!trans && iq(1) > 0) {
        for (std::int32_t i = 1; i <= n; ++i) w(i) = x(i);
        for (std::int32_t i = 1; i <= n; ++i) x(iq(i)) = w(i);
    }
    if (diagnostics) {
        const std::int32_t count = trans ? m : n;
        unit_lines::writeReals(diagnosticsUnit, " Leaving BR50C with X =",
                               xs.first(static_cast<std::size_t>(unit_lines::shownCount(count, level))));
    }
}

void BR48D(std::int32_t n, [[maybe_unused]] std::int32_t ne, [[maybe_unused]] std::int32_t lfact,
           std::span<const float> fact, std::span<const float> as, std::span<const std::int32_t> irnf,
           std::span<const std::int32_t> irns,
           std::span<const std::int32_t> iptrds, std::span<const std::int32_t> iptros, std::int32_t nb,
           std::span<const std::int32_t> blockss, std::span<const std::int32_t> iptrl,
           std::span<const std::int32_t> iptru, std::span<float> rhss, std::span<float> xs, bool trans,
           std::span<const std::int32_t> icntl, std::span<float> w) {
    assert(ne >= 0 && as.size() >= static_cast<std::size_t>(ne) && fact.size() >= static_cast<std::size_t>(lfact));
    assert(iptrds.size() >= static_cast<std::size_t>(n) + 1 && iptros.size() >= static_cast<std::size_t>(n) + 1);
    assert(rhss.size() >= static_cast<std::size_t>(n) && xs.size() >= static_cast<std::size_t>(n));
    assert(blockss.size() >= 3 * static_cast<std::size_t>(nb));
    // The walk runs over every column and entry once, so it reads the
    // arrays through plain pointers, positions from 1 converted where
    // they are used. A column's diagonal-block entries are A(IPTRD(j)) ..
    // A(IPTRD(j+1)-1), its off-diagonal entries A(IPTRO(j)) ..
    // A(IPTRO(j+1)-1).
    const float* const a = as.data();
    const std::int32_t* const irn = irns.data();
    const std::int32_t* const iptrd = iptrds.data();
    const std::int32_t* const iptro = iptros.data();
    const std::int32_t* const blocks = blockss.data();
    float* const rhs = rhss.data();
    float* const x = xs.data();
    const auto at = [](std::int32_t pos) { return services::zeroBased(pos); };
    // Solves factorised block K (order NC, columns FIRST..) in place on
    // its rows of RHS, which the walk no longer needs, with the rest of W
    // as the scratch of its full part.
    const std::int32_t blas = OneBased(icntl)(5);
    const auto factorised = [&](std::int32_t k, std::int32_t nc, std::int32_t first) {
        const std::int32_t start = k == 1 ? 1 : blocks[at(3 * k)];
        const auto columns = [&](std::span<const std::int32_t> pointers) {
            return OneBased(pointers.subspan(at(first), static_cast<std::size_t>(nc)));
        };
        const BlockFactors f{OneBased(fact.subspan(at(start))), OneBased(irnf.subspan(at(start))), columns(iptrl),
                             columns(iptru)};
        solveWithBlockFactors(f, nc, nc, blocks[at(3 * k - 1)], trans, blas, rhs + at(first), x + at(first), w);
    };
    // Block K is 1-by-1 and triangular: the most common kind.
    const auto oneByOneTriangular = [&](std::int32_t k) {
        return blocks[at(3 * k - 2)] == 1 && blocks[at(3 * k - 1)] < 0;
    };
    if (!trans) {
        std::int32_t last = n;
        std::int32_t k = nb;
        while (k >= 1) {
            if (oneByOneTriangular(k)) {
                // A run of 1-by-1 triangular blocks, the most common kind,
                // each column taken in one step with its x in a register;
                // a column's diagonal-block part is its pivot alone unless
                // the layout holds more. Column j's parts end where column
                // j+1's begin, so each pointer is read once.
                std::int32_t dEnd = iptrd[at(last + 1)];
                std::int32_t oEnd = iptro[at(last + 1)];
                do {
                    const std::int32_t d = iptrd[at(last)];
                    const std::int32_t o = iptro[at(last)];
                    const float xj = rhs[at(last)] / a[at(d)];
                    x[at(last)] = xj;
                    if (dEnd - d > 1) scatterSubtract(rhs, a + d, irn + d, dEnd - d - 1, xj);
                    if (k != 1) scatterSubtract(rhs, a + at(o), irn + at(o), oEnd - o, xj);
                    dEnd = d;
                    oEnd = o;
                    --last;
                    --k;
                } while (k >= 1 && oneByOneTriangular(k));
                continue;
            }
            const std::int32_t nc = blocks[at(3 * k - 2)];
            const std::int32_t first = last - nc + 1;
            if (blocks[at(3 * k - 1)] < 0) {
                // Triangular: the diagonal entry leads each column.
                for (std::int32_t j = last; j >= first; --j) {
                    const std::int32_t d = iptrd[at(j)];
                    const float xj = rhs[at(j)] / a[at(d)];
                    x[at(j)] = xj;
                    scatterSubtract(rhs, a + d, irn + d, iptrd[at(j + 1)] - d - 1, xj);
                }
            } else {
                factorised(k, nc, first);
            }
            if (k != 1) {
                for (std::int32_t j = first; j <= last; ++j) {
                    const std::int32_t o = iptro[at(j)];
                    scatterSubtract(rhs, a + at(o), irn + at(o), iptro[at(j + 1)] - o, x[at(j)]);
                }
            }
            last = first - 1;
            --k;
        }
    } else {
        std::int32_t first = 1;
        std::int32_t k = 1;
        while (k <= nb) {
            if (oneByOneTriangular(k)) {
                // A run of 1-by-1 triangular blocks, each column taken in
                // one step with its sum in a register, each pointer read
                // once.
                std::int32_t d = iptrd[at(first)];
                std::int32_t o = iptro[at(first)];
                do {
                    const std::int32_t dEnd = iptrd[at(first + 1)];
                    const std::int32_t oEnd = iptro[at(first + 1)];
                    float s = rhs[at(first)];
                    if (k != 1) {
                        s = gatherSubtract(s, x, a + at(o), irn + at(o), oEnd - o);
                        rhs[at(first)] = s;
                    }
                    if (dEnd - d > 1) s = gatherSubtract(s, x, a + d, irn + d, dEnd - d - 1);
                    x[at(first)] = s / a[at(d)];
                    d = dEnd;
                    o = oEnd;
                    ++first;
                    ++k;
                } while (k <= nb && oneByOneTriangular(k));
                continue;
            }
            const std::int32_t nc = blocks[at(3 * k - 2)];
            const std::int32_t last = first + nc - 1;
            if (k != 1) {
                for (std::int32_t j = first; j <= last; ++j) {
                    const std::int32_t o = iptro[at(j)];
                    rhs[at(j)] = gatherSubtract(rhs[at(j)], x, a + at(o), irn + at(o), iptro[at(j + 1)] - o);
                }
            }
            if (blocks[at(3 * k - 1)] < 0) {
                for (std::int32_t j = first; j <= last; ++j) {
                    const std::int32_t d = iptrd[at(j)];
                    const float s = gatherSubtract(rhs[at(j)], x, a + d, irn + d, iptrd[at(j + 1)] - d - 1);
                    x[at(j)] = s / a[at(d)];
                }
            } else {
                factorised(k, nc, first);
            }
            first = last + 1;
            ++k;
        }
    }
}

}  // namespace solve
