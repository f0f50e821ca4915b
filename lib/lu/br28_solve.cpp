// The BR28 solve.
//
// How the factors are laid out
// ============================
// The N-by-N matrix is held permuted, in block lower triangular form:
// permuted row i is row |ROWPERM(i)| of A and permuted column j is column
// |COLPERM(j)| of A; the diagonal blocks are square, on consecutive rows
// and columns, and every entry outside them lies in a column of an earlier
// block. ROWPERM(i) is negative on the last row of each block; the last
// row of the matrix always ends the last block, whatever its sign.
// COLPERM(j) is negative when the factorisation found no usable pivot for
// column j; such rows come last in their block.
//
// The values A and the column indices ICN (permuted numbers), from
// position 1:
//   the off-diagonal entries, row after row in permuted order, OFFLEN(i)
//     of row i; when OFFLEN(1) is negative the matrix was not put into
//     block form (it is one block) and nothing of this part is read;
//   from LUSTART to LUEND, the LU factors of the diagonal blocks, row after
//     row in permuted order, ROWLEN(i) entries of row i: LOWLEN(i) entries
//     of L as negated multipliers, -L(i,k) with column k, then the pivot
//     U(i,i), then the entries U(i,j) of U with their columns j.
// Rows are found by walking these lengths, forwards or backwards; no
// pointer arrays are kept.
//
// BR28C takes the lengths and permutations as the five columns of one
// array of N rows: ROWLEN, ROWPERM, COLPERM, LOWLEN, OFFLEN.
#include "lu/br28_solve.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "lu/one_based.h"

namespace solve {

namespace {

// What the solve reads of the factors.
struct Br28Factors {
    std::int32_t n;
    OneBased<const std::int32_t> icn;
    OneBased<const float> a;
    OneBased<const std::int32_t> rowlen, lowlen, offlen, rowperm, colperm;

    bool blockForm() const { return offlen(1) >= 0; }
    bool endsBlock(std::int32_t i) const { return i == n || rowperm(i) < 0; }
    bool hasPivot(std::int32_t i) const { return colperm(i) > 0; }
};

// Sets W(I) to 0, keeping the largest value discarded in br30h.
void discard(OneBased<float> w, std::int32_t i) {
    br30h.LargestDiscarded = std::max(br30h.LargestDiscarded, std::fabs(w(i)));
    w(i) = 0.0f;
}

// Back substitution over the block of rows FIRST..LAST, whose LU entries
// end just before position END: the trailing rows without a pivot give 0,
// the others x(i) = (y(i) - sum of U(i,j)*x(j)) / U(i,i).
void backSubstitute(const Br28Factors& f, OneBased<float> w, std::int32_t first, std::int32_t last, std::int32_t end) {
    std::int32_t r = last;
    for (; r >= first && !f.hasPivot(r); --r) {
        discard(w, r);
        end -= f.rowlen(r);
    }
    for (; r >= first; --r) {
        const std::int32_t start = end - f.rowlen(r);
        const std::int32_t pivot = start + f.lowlen(r);
        float s = w(r);
        for (std::int32_t q = pivot + 1; q < end; ++q) s -= f.a(q) * w(f.icn(q));
        w(r) = s / f.a(pivot);
        end = start;
    }
}

// A*x = b: forward through the rows, each block back-substituted at its
// last row.
void solve(const Br28Factors& f, std::int32_t luStart, OneBased<float> x, OneBased<float> w) {
    for (std::int32_t i = 1; i <= f.n; ++i) w(i) = x(std::abs(f.rowperm(i)));
    std::int32_t off = 1, lu = luStart, first = 1;
    for (std::int32_t i = 1; i <= f.n; ++i) {
        float s = w(i);
        if (f.blockForm()) {
            for (std::int32_t q = off; q < off + f.offlen(i); ++q) s -= f.a(q) * w(f.icn(q));
            off += f.offlen(i);
        }
        // The multipliers are stored negated.
        for (std::int32_t q = lu; q < lu + f.lowlen(i); ++q) s += f.a(q) * w(f.icn(q));
        w(i) = s;
        lu += f.rowlen(i);
        if (f.endsBlock(i)) {
            backSubstitute(f, w, first, i, lu);
            first = i + 1;
        }
    }
    for (std::int32_t i = 1; i <= f.n; ++i) x(std::abs(f.colperm(i))) = w(i);
}

// transpose(A)*x = b: the blocks from the last to the first, each by the
// transposed U forwards, then the transposed L and the off-diagonal
// entries of its rows backwards.
void solveTransposed(const Br28Factors& f, std::int32_t luEnd, OneBased<float> x, OneBased<float> w) {
    for (std::int32_t i = 1; i <= f.n; ++i) w(i) = x(std::abs(f.colperm(i)));
    std::int32_t off = 1;
    if (f.blockForm())
        for (std::int32_t i = 1; i <= f.n; ++i) off += f.offlen(i);
    std::int32_t end = luEnd + 1;  // just after the LU entries of the block
    std::int32_t last = f.n;
    while (last >= 1) {
        std::int32_t first = last;
        while (first > 1 && !f.endsBlock(first - 1)) --first;
        std::int32_t start = end;
        for (std::int32_t r = first; r <= last; ++r) start -= f.rowlen(r);

        std::int32_t pos = start;
        for (std::int32_t r = first; r <= last; ++r) {
            const std::int32_t rowStart = pos;
            pos += f.rowlen(r);
            if (w(r) == 0.0f) continue;
            if (!f.hasPivot(r)) {
                for (std::int32_t z = r; z <= last; ++z) discard(w, z);
                break;
            }
            const std::int32_t pivot = rowStart + f.lowlen(r);
            const float wr = w(r) / f.a(pivot);
            w(r) = wr;
            for (std::int32_t q = pivot + 1; q < pos; ++q) w(f.icn(q)) -= f.a(q) * wr;
        }

        pos = end;
        for (std::int32_t r = last; r >= first; --r) {
            const float wr = w(r);
            const std::int32_t rowStart = pos - f.rowlen(r);
            for (std::int32_t q = rowStart; q < rowStart + f.lowlen(r); ++q) w(f.icn(q)) += f.a(q) * wr;
            if (f.blockForm()) {
                const std::int32_t offStart = off - f.offlen(r);
                for (std::int32_t q = offStart; q < off; ++q) w(f.icn(q)) -= f.a(q) * wr;
                off = offStart;
            }
            pos = rowStart;
        }
        end = start;
        last = first - 1;
    }
    for (std::int32_t i = 1; i <= f.n; ++i) x(std::abs(f.rowperm(i))) = w(i);
}

}  // namespace

void BR30C(std::int32_t n, std::span<const std::int32_t> icn, std::span<const float> a,
           [[maybe_unused]] std::int32_t licn,
           std::span<const std::int32_t> rowlen, std::span<const std::int32_t> lowlen,
           std::span<const std::int32_t> offlen, std::int32_t luStart, std::int32_t luEnd,
           std::span<const std::int32_t> rowperm, std::span<const std::int32_t> colperm, std::span<float> x,
           std::span<float> w, std::int32_t kind) {
    assert(licn >= 0 && a.size() >= static_cast<std::size_t>(licn) && icn.size() >= static_cast<std::size_t>(licn));
    br30h.LargestDiscarded = 0.0f;
    if (n < 1) return;
    const Br28Factors f{n,
                    OneBased(icn),
                    OneBased(a),
                    OneBased(rowlen),
                    OneBased(lowlen),
                    OneBased(offlen),
                    OneBased(rowperm),
                    OneBased(colperm)};
    if (kind == 1)
        solve(f, luStart, OneBased(x), OneBased(w));
    else
        solveTransposed(f, luEnd, OneBased(x), OneBased(w));
}

void BR28C(std::int32_t n, std::span<const float> a, std::int32_t licn, std::span<const std::int32_t> icn,
           std::span<const std::int32_t> ikeep, std::span<float> x, std::span<float> w, std::int32_t kind) {
    if (n < 1) {
        br30h.LargestDiscarded = br28f.LargestDiscarded = 0.0f;
        return;
    }
    const auto column = [&](int c) {
        const auto rows = static_cast<std::size_t>(n);
        return ikeep.subspan(static_cast<std::size_t>(c - 1) * rows, rows);
    };
    BR30C(n, icn, a, licn, column(1), column(4), column(5), br28g.LuStart, br28g.LuEnd, column(2), column(3), x, w,
          kind);
    br28f.LargestDiscarded = br30h.LargestDiscarded;
}

}  // namespace solve
