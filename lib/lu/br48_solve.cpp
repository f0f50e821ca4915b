// The BR48 solve with backward errors, iterative refinement and the error
// estimate. The layout of A, IRN and KEEP is described at the top of
// block_kernels.cpp; the solves with the factors are the kernels there.
//
// Work array W, with R the rows of the system solved and C its unknowns
// (R = M and C = N, swapped with the transpose), S = 2*max(M, N):
//   JOB 1      W(1..R) the permuted right-hand side, W(R+1..R+S) the
//              scratch of the block solves.
//   JOB 2..4   W(1..R) the right-hand side of the next solve (the residual),
//              W(R+1..R+C) the correction, W(R+1..2R) then |A|*|X| and
//              W(2R+1..3R) the row sums of |A|, W(3R+1..3R+C) the previous
//              iterate, W(3R+C+1..3R+C+S) the scratch of the block solves,
//              apart from the previous iterate so that it survives them.
//   The error estimate keeps the weights of its two groups of rows in
//   W(1..R) and W(2R+1..3R), its vector in W(3R+1..3R+C), and solves into
//   W(R+1..R+C).
// The solves allocate nothing: the controls handed to the kernels and the
// column permutation of a block (none) are a few integers of the call; only
// the diagnostics on a unit build their lines.
#include "lu/br48_solve.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>
#include <vector>

#include "services/fixed_text.h"
#include "services/formatter.h"
#include "lu/block_kernels.h"
#include "lu/norm_estimate.h"
#include "lu/one_based.h"
#include "lu/unit_lines.h"

namespace solve {

namespace {

using unit_lines::intField;
using unit_lines::realField;
using unit_lines::shownCount;
using unit_lines::writeLine;

// The most calls of the norm estimator for one estimate.
constexpr int kMostEstimateCalls = 40;

// The sections of KEEP for an M-by-N matrix.
struct KeepSections {
    std::int32_t iptrl, iptru, iptrd, iptro, nblock, mblock, kblock;
    explicit KeepSections(std::int32_t m, std::int32_t n)
        : iptrl(m + n), iptru(m + 2 * n), iptrd(m + 3 * n), iptro(m + 4 * n + 1), nblock(m + 5 * n),
          mblock(m + 5 * n + 1), kblock(m + 5 * n + 2) {}
};

// What the solves read of the matrix and its factors.
struct Br48Factors {
    std::int32_t m, n, la, ne, nb;
    OneBased<const float> a;
    OneBased<const std::int32_t> irn;
    OneBased<const std::int32_t> keep;
    KeepSections s;

    std::int32_t order(std::int32_t k) const { return keep(s.nblock + 3 * k); }
    std::int32_t flag(std::int32_t k) const { return keep(s.mblock + 3 * k); }
    // The positions in A of the entries of permuted column J: its
    // diagonal-block part, then its off-diagonal part.
    std::int32_t diagonalFirst(std::int32_t j) const { return keep(s.iptrd + j); }
    std::int32_t diagonalEnd(std::int32_t j) const { return keep(s.iptrd + j + 1); }
    std::int32_t offFirst(std::int32_t j) const { return keep(s.iptro + j); }
    std::int32_t offEnd(std::int32_t j) const { return keep(s.iptro + j + 1); }
};

// Solves the permuted system (its transpose with TRANSPOSED) for the
// right-hand side B (destroyed) into X, with SCRATCH for the kernels: one
// BR50C call when the matrix is one factorised block, else BR48D.
void solvePermuted(const Br48Factors& f, bool transposed, std::span<const std::int32_t> controls,
                   std::span<float> b, std::span<float> x, std::span<float> scratch) {
    const std::int32_t iqb[1] = {0};
    std::int32_t info[1] = {0};
    const auto& s = f.s;
    const std::span<const std::int32_t> iptrl = f.keep.slice(s.iptrl + 1, f.n);
    const std::span<const std::int32_t> iptru = f.keep.slice(s.iptru + 1, f.n);
    if (f.nb == 1 && f.flag(1) >= 0) {
        BR50C(f.m, f.n, controls, iqb, f.flag(1), transposed, f.la - f.ne, f.a.from(f.ne + 1),
              f.irn.from(f.ne + 1), iptrl, iptru, b, x, scratch, info);
    } else {
        BR48D(f.n, f.ne, f.la - f.ne, f.a.from(f.ne + 1), f.a.from(1), f.irn.from(f.ne + 1), f.irn.from(1),
              f.keep.slice(s.iptrd + 1, f.n + 1), f.keep.slice(s.iptro + 1, f.n + 1), f.nb,
              f.keep.slice(s.nblock + 3, 3 * static_cast<std::int64_t>(f.nb)), iptrl, iptru, b, x, transposed,
              controls, scratch);
    }
}

// The residual of X in the permuted numbering, in one pass over the
// entries: W(i) = RHS(i) - (A*X)(i), W(R+i) = (|A|*|X|)(i), W(2R+i) the sum
// of |a| over row i (rows of the transpose with TRANSPOSED).
void residual(const Br48Factors& f, bool transposed, std::int32_t rows, OneBased<const float> rhs,
              OneBased<const float> x, OneBased<float> w) {
    if (!transposed) {
        for (std::int32_t i = 1; i <= rows; ++i) {
            w(i) = rhs(i);
            w(rows + i) = 0.0f;
            w(2 * rows + i) = 0.0f;
        }
    }
    for (std::int32_t j = 1; j <= f.n; ++j) {
        const auto entries = [&](auto&& each) {
            for (std::int32_t q = f.diagonalFirst(j); q < f.diagonalEnd(j); ++q) each(f.irn(q), f.a(q));
            for (std::int32_t q = f.offFirst(j); q < f.offEnd(j); ++q) each(f.irn(q), f.a(q));
        };
        if (!transposed) {
            const float xj = x(j);
            entries([&](std::int32_t i, float a) {
                w(i) -= a * xj;
                w(rows + i) += std::fabs(a * xj);
                w(2 * rows + i) += std::fabs(a);
            });
        } else {
            float r = rhs(j), ax = 0.0f, sum = 0.0f;
            entries([&](std::int32_t i, float a) {
                r -= a * x(i);
                ax += std::fabs(a * x(i));
                sum += std::fabs(a);
            });
            w(j) = r;
            w(rows + j) = ax;
            w(2 * rows + j) = sum;
        }
    }
}

// The error estimate of the square system: for each group of rows that
// has members, the norm estimator's estimate of |inverse(A)| times the
// group's weights, divided by DXMAX when it is above 0 and added to ERROR3
// with the group's backward error. RHS and IW become the estimator's work
// vectors, so both groups' weights are formed first (W(1..N) and
// W(2N+1..3N), from IW, |RHS|, |A|*|X| in W(N+1..2N) and the row sums in
// W(2N+1..3N)); the estimator's vector is W(3N+1..4N) and the solves go
// into W(N+1..2N). False when an estimate took more than its calls.
bool estimateError(const Br48Factors& f, bool trans, std::span<const std::int32_t> controls, float dxmax,
                   const std::array<float, 2>& omega, std::span<float> rhss, std::span<std::int32_t> iws,
                   std::span<float> ws, std::span<float> scratch, float& error3) {
    const std::int32_t n = f.n;
    OneBased rhs(rhss), w(ws);
    OneBased iw(iws);
    std::array<std::int32_t, 2> members{0, 0};
    for (std::int32_t i = 1; i <= n; ++i) {
        const bool first = iw(i) == 1;
        const float w1 = first ? std::fabs(rhs(i)) + w(n + i) : 0.0f;
        const float w2 = first ? 0.0f : w(n + i) + dxmax * w(2 * n + i);
        w(i) = w1;
        w(2 * n + i) = w2;
        ++members[first ? 0 : 1];
    }
    const std::span<float> v = w.slice(3 * n + 1, n);
    const std::span<float> solved = w.slice(n + 1, n);
    OneBased vector(v), result(solved);
    for (int group = 0; group < 2; ++group) {
        if (members[group] == 0) continue;
        const std::int32_t weights = group == 0 ? 0 : 2 * n;
        std::int32_t kase = 0;
        float cond = 0.0f;
        for (int calls = 0;; ++calls) {
            if (calls == kMostEstimateCalls) return false;
            BC41A(n, kase, v, cond, rhss.first(static_cast<std::size_t>(n)), iws.first(static_cast<std::size_t>(n)));
            if (kase == 0) break;
            if (kase == 1) {
                // The weights times the solution of the opposite system.
                solvePermuted(f, !trans, controls, v, solved, scratch);
                for (std::int32_t i = 1; i <= n; ++i) vector(i) = result(i) * w(weights + i);
            } else {
                // The solution of the system for the weights times V.
                for (std::int32_t i = 1; i <= n; ++i) vector(i) *= w(weights + i);
                solvePermuted(f, trans, controls, v, solved, scratch);
                for (std::int32_t i = 1; i <= n; ++i) vector(i) = result(i);
            }
        }
        if (dxmax > 0.0f) cond /= dxmax;
        error3 += omega[group] * cond;
    }
    return true;
}

// Writes the error message of INFO(1) on the unit.
void writeError(int unit, std::int32_t info, std::int32_t m, std::int32_t n, std::int32_t job,
                std::int32_t maxIterations) {
    const std::string head = " Error return from BR48C/CD because ";
    switch (info) {
        case -1: writeLine(unit, head + "M =" + intField(m) + " and N =" + intField(n)); break;
        case -6: writeLine(unit, head + "JOB = " + intField(job)); break;
        case -8:
            writeLine(unit, head + "of nonconvergence of iterative refinement");
            writeLine(unit, " Error INFO(1) = " + intField(info, 2) + "  with ICNTL(9) = " + intField(maxIterations));
            break;
        default:
            writeLine(unit, head + "of error in BC41A/AD");
            writeLine(unit, " ERROR(3) not calculated");
            break;
    }
}

// The first COUNT entries of VALUES from POS on, every STEP-th, for a
// diagnostics list.
std::vector<std::int32_t> everyStep(OneBased<const std::int32_t> values, std::int32_t pos, std::int32_t count,
                                    std::int32_t step) {
    std::vector<std::int32_t> out;
    for (std::int32_t k = 0; k < count; ++k) out.push_back(values(pos + k * step));
    return out;
}

// The diagnostics on entry: the arguments, the permuted matrix and its
// factors by blocks (the first column of up to 10 blocks at print level 3,
// everything at level 4), KEEP and the right-hand side.
void writeSolveEntry(int unit, int level, const Br48Factors& f, bool trans, std::int32_t job,
                OneBased<const float> cntl, OneBased<const std::int32_t> icntl, std::span<const float> rhs) {
    const auto& s = f.s;
    writeLine(unit, " Entering BR48C with M =" + intField(f.m) + " N =" + intField(f.n) + " LA =" + intField(f.la));
    writeLine(unit, " JOB =" + intField(job) + " TRANS =" + unit_lines::logicalField(trans) +
                        " No. of blocks =" + intField(f.nb));
    writeLine(unit, " CNTL(5)    =" + realField(cntl(5)));
    writeLine(unit, " ICNTL(1:3) =" + intField(icntl(1)) + intField(icntl(2)) + intField(icntl(3)));
    writeLine(unit, " ICNTL(5)   =" + intField(icntl(5)));
    writeLine(unit, " ICNTL(9)   =" + intField(icntl(9)));

    const bool all = level >= 4;
    const std::int32_t blocks = all ? f.nb : std::min(f.nb, 10);
    // Calls EACH(k, first, last) for the blocks shown, with the columns
    // shown of each.
    const auto forBlocks = [&](auto&& each) {
        std::int32_t first = 1;
        for (std::int32_t k = 1; k <= blocks; ++k) {
            const std::int32_t last = first + f.order(k) - 1;
            each(k, first, all ? last : first);
            first = last + 1;
        }
    };
    const auto pairs = [&](std::string_view title, OneBased<const std::int32_t> rows, OneBased<const float> values,
                           std::int32_t first, std::int32_t end) {
        const std::int32_t count = std::max(end - first, 0);
        unit_lines::writePairs(unit, title, rows.slice(first, count), values.slice(first, count));
    };
    writeLine(unit, " Permuted matrix by blocks");
    if (!all) writeLine(unit, " Only first column of up to 10 blocks printed");
    writeLine(unit, " Diagonal blocks");
    forBlocks([&](std::int32_t k, std::int32_t first, std::int32_t last) {
        writeLine(unit, " Block" + intField(k));
        for (std::int32_t j = first; j <= last; ++j)
            pairs(" Column" + intField(j), f.irn, f.a, f.diagonalFirst(j), f.diagonalEnd(j));
    });
    writeLine(unit, " Off-diagonal entries");
    forBlocks([&](std::int32_t k, std::int32_t first, std::int32_t last) {
        if (k == 1) return;
        writeLine(unit, " Block" + intField(k));
        for (std::int32_t j = first; j <= last; ++j)
            pairs(" Column" + intField(j), f.irn, f.a, f.offFirst(j), f.offEnd(j));
    });

    // The factors of the factorised blocks, numbered from each block's start.
    const auto blockStart = [&](std::int32_t k) { return f.ne + (k == 1 ? 1 : f.keep(s.kblock + 3 * k)) - 1; };
    const auto factorPairs = [&](std::int32_t k, std::string_view title, std::int32_t first, std::int32_t last) {
        pairs(title, f.irn, f.a, blockStart(k) + first, blockStart(k) + last + 1);
    };
    writeLine(unit, " Factorized matrix by blocks of L");
    forBlocks([&](std::int32_t k, std::int32_t first, std::int32_t last) {
        if (f.flag(k) < 0) return;
        writeLine(unit, " Block" + intField(k));
        for (std::int32_t j = first; j <= last && j - first < f.flag(k); ++j)
            factorPairs(k, " Column" + intField(j), f.keep(s.iptru + j) + 1, f.keep(s.iptrl + j));
    });
    writeLine(unit, " Factorized matrix by blocks of U");
    forBlocks([&](std::int32_t k, std::int32_t first, std::int32_t last) {
        if (f.flag(k) < 0) return;
        writeLine(unit, " Block" + intField(k));
        for (std::int32_t j = first + 1; j <= last; ++j)
            factorPairs(k, " Column" + intField(j), f.keep(s.iptrl + j - 1) + 1, f.keep(s.iptru + j));
    });
    forBlocks([&](std::int32_t k, std::int32_t first, std::int32_t) {
        if (f.flag(k) < 0) return;
        const std::int32_t lastColumn = first + f.order(k) - 1;
        const std::int32_t start = blockStart(k);
        const std::int32_t mf = f.irn(start + 2);
        const std::int32_t nf = f.order(k) - f.flag(k);
        if (mf <= 0 || nf <= 0) return;
        const std::int32_t full = start + f.keep(s.iptrl + lastColumn) + 1;
        writeLine(unit, " Block" + intField(k));
        writeLine(unit, " Full block");
        unit_lines::writeInts(unit, " Row indices", f.irn.slice(full, shownCount(mf, level)));
        unit_lines::writeInts(unit, " Column pivoting information", f.irn.slice(full + mf, shownCount(nf, level)));
        unit_lines::writeReals(unit, " Reals by columns", f.a.slice(full, shownCount(mf * nf, level)));
    });

    writeLine(unit, " Contents of KEEP array");
    unit_lines::writeInts(unit, " Positions of original rows in the permuted matrix",
                          f.keep.slice(1, shownCount(f.m, level)));
    unit_lines::writeInts(unit, " Positions of columns of permuted matrix in original matrix ",
                          f.keep.slice(f.m + 1, shownCount(f.n, level)));
    writeLine(unit, " Pointer information from KEEP");
    unit_lines::writeInts(unit, " IPTRL =", f.keep.slice(s.iptrl + 1, shownCount(f.n, level)));
    unit_lines::writeInts(unit, " IPTRU =", f.keep.slice(s.iptru + 1, shownCount(f.n, level)));
    unit_lines::writeInts(unit, " IPTRD =", f.keep.slice(s.iptrd + 1, shownCount(f.n + 1, level)));
    unit_lines::writeInts(unit, " IPTRO =", f.keep.slice(s.iptro + 1, shownCount(f.n + 1, level)));
    writeLine(unit, " Block structure information from KEEP");
    const std::int32_t shownBlocks = shownCount(f.nb, level);
    unit_lines::writeInts(unit, " NBLOCK (order blocks) =", everyStep(f.keep, s.nblock + 3, shownBlocks, 3));
    unit_lines::writeInts(unit, " MBLOCK (triangular flag and number packed rows) =",
                          everyStep(f.keep, s.mblock + 3, shownBlocks, 3));
    unit_lines::writeInts(unit, " KBLOCK (position of beginning of block) =",
                          everyStep(f.keep, s.kblock + 3, shownBlocks, 3));
    const auto shownRhs = static_cast<std::size_t>(shownCount(static_cast<int>(rhs.size()), level));
    unit_lines::writeReals(unit, " RHS =  ", rhs.first(shownRhs));
}

}  // namespace

std::int64_t br48cWorkLength(std::int32_t m, std::int32_t n, bool trans, std::int32_t job) {
    if (m < 1 || n < 1 || job < 1 || job > 4) return 0;
    const std::int64_t rows = trans ? n : m, columns = trans ? m : n;
    const std::int64_t scratch = 2 * static_cast<std::int64_t>(std::max(m, n));
    return job == 1 ? rows + scratch : 3 * rows + columns + scratch;
}

void BR48C(std::int32_t m, std::int32_t n, bool trans, std::int32_t job, std::int32_t la,
           std::span<const float> as, std::span<const std::int32_t> irns, std::span<const std::int32_t> keeps,
           std::span<const float> cntls, std::span<const std::int32_t> icntls, std::span<float> rhss,
           std::span<float> xs, std::span<float> errors, std::span<float> ws, std::span<std::int32_t> iws,
           std::span<std::int32_t> infos) {
    OneBased cntl(cntls);
    OneBased icntl(icntls), keep(keeps);
    OneBased error(errors), rhs(rhss), x(xs), w(ws);
    OneBased info(infos), iw(iws);
    const int errorUnit = icntl(1), diagnosticsUnit = icntl(2), level = icntl(3);
    const bool errorLines = errorUnit > 0 && level >= 1;

    error(3) = 0.0f;
    std::array<float, 2> omega{0.0f, 0.0f};
    std::int32_t lastIteration = 0;
    // The kernels' controls: only the BLAS switch is passed on, so that they
    // print nothing.
    const std::array<std::int32_t, kBlockControls> controls{0, 0, 0, 0, icntl(5), 0, 0};

    if (m < 1 || n < 1 || job < 1 || job > 4) {
        info(1) = m < 1 || n < 1 ? -1 : -6;
        if (errorLines) writeError(errorUnit, info(1), m, n, job, 0);
        return;
    }
    info(1) = 0;
    // The caller sizes W once for its largest call; a shorter W is its fault.
    assert(static_cast<std::int64_t>(ws.size()) >= br48cWorkLength(m, n, trans, job));
    assert(la >= 0 && as.size() >= static_cast<std::size_t>(la) && irns.size() >= static_cast<std::size_t>(la));
    assert(iws.size() >= static_cast<std::size_t>(job == 4 ? n : trans ? n : m));

    const KeepSections sections(m, n);
    const auto length = static_cast<std::size_t>(la);
    const Br48Factors f{m, n, la, keep(sections.iptro + n + 1) - 1, keep(sections.kblock + 3), OneBased(as.first(length)),
                    OneBased(irns.first(length)), OneBased(keeps), sections};
    const std::int32_t rows = trans ? n : m;
    const std::int32_t columns = trans ? m : n;
    const float ctau = 1000.0f * BD05A(1);
    const bool diagnostics = diagnosticsUnit > 0 && level > 2;
    if (diagnostics)
        writeSolveEntry(diagnosticsUnit, level, f, trans, job, cntl, icntl, rhss.first(static_cast<std::size_t>(rows)));

    // The right-hand side in the permuted numbering: in W, or for a single
    // solve of a square system in X, whose entries the solve into W(1..N)
    // then no longer needs, so that the solution goes back to X in one
    // pass with nothing copied. Not when X is RHS's own storage, which
    // must be read whole first.
    const std::less<const float*> before;
    const bool apart = !before(xs.data(), rhss.data() + rows) || !before(rhss.data(), xs.data() + columns);
    const bool solveIntoW = job == 1 && m == n && apart;
    OneBased<float> permuted = solveIntoW ? x : w;
    if (!trans) {
        for (std::int32_t i = 1; i <= m; ++i) permuted(keep(i)) = rhs(i);
    } else {
        for (std::int32_t j = 1; j <= n; ++j) permuted(j) = rhs(keep(m + j));
    }

    if (solveIntoW) {
        solvePermuted(f, trans, controls, x.slice(1, n), w.slice(1, n), w.from(n + 1));
    } else if (job == 1) {
        solvePermuted(f, trans, controls, w.slice(1, rows), x.slice(1, columns), w.from(rows + 1));
    } else {
        const std::span<float> scratch = w.from(3 * rows + columns + 1);
        const std::span<float> correction = w.slice(rows + 1, columns);
        for (std::int32_t j = 1; j <= columns; ++j) x(j) = 0.0f;
        for (std::int32_t i = 1; i <= rows; ++i) rhs(i) = w(i);
        std::array<float, 2> previousOmega{0.0f, 0.0f};
        float om1 = 0.0f;
        float dxmax = 0.0f;
        bool stopped = false;   // the iterations ended before their limit
        bool estimate = false;  // ... and the error estimate follows
        // With ICNTL(9) below 1 no iteration is made: X stays 0 and INFO(1)
        // is -8; the refinement asks for JOB 1 in that case.
        for (std::int32_t iter = 1; iter <= icntl(9); ++iter) {
            lastIteration = iter;
            solvePermuted(f, trans, controls, w.slice(1, rows), correction, scratch);
            for (std::int32_t j = 1; j <= columns; ++j) x(j) += w(rows + j);
            residual(f, trans, rows, rhs, x, w);

            // The backward errors of the two groups of rows: rows whose
            // |b| + |A|*|x| is large enough to weigh the residual by (IW 1),
            // and the others, weighed with the row sums (IW 2).
            dxmax = 0.0f;
            for (std::int32_t j = 1; j <= columns; ++j) dxmax = std::max(dxmax, std::fabs(x(j)));
            omega = {0.0f, 0.0f};
            for (std::int32_t i = 1; i <= rows; ++i) {
                const float tau = (w(2 * rows + i) * dxmax + std::fabs(rhs(i))) * static_cast<float>(n) * ctau;
                const float d = std::fabs(rhs(i)) + w(rows + i);
                if (d > tau) {
                    omega[0] = std::max(omega[0], std::fabs(w(i)) / d);
                    iw(i) = 1;
                } else {
                    iw(i) = 2;
                    if (tau > 0.0f)
                        omega[1] = std::max(omega[1], std::fabs(w(i)) / (w(rows + i) + dxmax * w(2 * rows + i)));
                }
            }
            if (job == 2) {
                stopped = true;
                break;
            }

            const float om2 = omega[0] + omega[1];
            if (om2 + 1.0f <= 1.0f) {
                stopped = estimate = true;
                break;
            }
            if (iter > 1 && om2 > om1 * cntl(5)) {
                // Too slow: keep the better of the last two iterates.
                if (om2 > om1) {
                    for (std::int32_t j = 1; j <= columns; ++j) x(j) = w(3 * rows + j);
                    omega = previousOmega;
                }
                stopped = estimate = true;
                break;
            }
            for (std::int32_t j = 1; j <= columns; ++j) w(3 * rows + j) = x(j);
            previousOmega = omega;
            om1 = om2;
        }
        if (!stopped) {
            info(1) = -8;
            if (errorLines) writeError(errorUnit, -8, m, n, job, icntl(9));
        }

        if (estimate && job == 4 && m == n) {
            if (!estimateError(f, trans, controls, dxmax, omega, rhss, iws, ws, scratch, error(3))) {
                info(1) = -9;
                if (errorLines) writeError(errorUnit, -9, m, n, job, icntl(9));
            }
        }
    }

    // The solution back in the numbering of A, from W(1..C), which keeps
    // the permuted solution.
    if (!solveIntoW)
        for (std::int32_t j = 1; j <= columns; ++j) w(j) = x(j);
    if (job >= 3) {
        services::FixedString err = services::newErrorText();
        services::qvto1(" [Number of iterations in BR48C was %i.]", " ", lastIteration, err);
    }
    if (!trans) {
        for (std::int32_t j = 1; j <= n; ++j) x(keep(m + j)) = w(j);
    } else {
        for (std::int32_t i = 1; i <= m; ++i) x(i) = w(keep(i));
    }
    if (job > 1) {
        error(1) = omega[0];
        error(2) = omega[1];
    }
    if (diagnostics) {
        writeLine(diagnosticsUnit, " Leaving BR48C with INFO(1) =" + intField(info(1)));
        if (job > 1)
            unit_lines::writeReals(diagnosticsUnit, " ERROR =", errors.first(job == 4 && info(1) != -9 ? 3 : 2));
        unit_lines::writeReals(diagnosticsUnit, " X =    ",
                               xs.first(static_cast<std::size_t>(shownCount(columns, level))));
    }
}

}  // namespace solve
