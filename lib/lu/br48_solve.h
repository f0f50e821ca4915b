// The solve of the BR48 family: a sparse system with factors in block
// upper triangular form, with backward errors, iterative refinement and an
// error estimate on request. The layout of A, IRN and KEEP is described at
// the top of block_kernels.cpp.
#pragma once

#include <cstdint>
#include <span>

namespace solve {

// The least length of BR48C's work array W for an M-by-N matrix and JOB,
// with R = M (N with the transpose), C = N (M with the transpose) and
// S = 2*max(M, N), the scratch of the block solves: R + S for JOB 1;
// 3R + C + S for JOB 2 to 4 (residual, |A|*|X|, row sums, previous iterate,
// then the scratch). 0 for a call that solves nothing.
std::int64_t br48cWorkLength(std::int32_t m, std::int32_t n, bool trans, std::int32_t job);

// BR48C: solves A*X = RHS (transpose(A)*X = RHS with TRANS) for the M-by-N
// matrix whose entries and factors are in A and IRN (LA of each) and whose
// permutations, pointers and blocks are in KEEP. JOB 1 solves; 2 also
// computes the backward errors ERROR(1) and ERROR(2); 3 also refines
// iteratively, at most ICNTL(9) times, while the backward error falls by
// the factor CNTL(5); 4 also estimates the error in ERROR(3) (M = N). With
// JOB above 1 RHS is overwritten by its permuted form. ICNTL(1) is the unit
// of error messages (written at print level ICNTL(3) >= 1), ICNTL(2) the
// unit of diagnostics (print level above 2), ICNTL(5) the BLAS switch of
// the dense solves. W is work of at least br48cWorkLength entries; IW
// integer work of M entries (N with JOB 4). INFO(1): 0 success; -1 M or N
// below 1, -6 JOB outside 1..4 (nothing solved, X unchanged); -8 the
// refinement did not converge (X the last iterate); -9 the error estimate
// failed (ERROR(3) incomplete). With JOB 3 and 4 the number of refinement
// iterations is reported on the terminal.
void BR48C(std::int32_t m, std::int32_t n, bool trans, std::int32_t job, std::int32_t la,
           std::span<const float> a, std::span<const std::int32_t> irn, std::span<const std::int32_t> keep,
           std::span<const float> cntl, std::span<const std::int32_t> icntl, std::span<float> rhs,
           std::span<float> x, std::span<float> error, std::span<float> w, std::span<std::int32_t> iw,
           std::span<std::int32_t> info);

}  // namespace solve
