// The kernels of the BR48 solve: the walk over the diagonal blocks of the
// block upper triangular form, the solve with the factors of one diagonal
// block, and the dense solve of that block's full part through the BLAS.
// The layouts they read are described at the top of block_kernels.cpp.
//
// Arrays are spans numbered from 1 as the layouts number them; a span
// given "from" a position starts at that position of the caller's array.
// The kernels allocate nothing and write nothing unless a control array
// asks for it.
#pragma once

#include <cstdint>
#include <span>

namespace solve {

// The entries of an integer control array of BR50C.
inline constexpr int kBlockControls = 7;

// BR48D: solves the permuted system (its transpose with TRANS) block by
// block. N the order; NE the number of entries in A(1..NE); LFACT the
// length of the factor arrays; FACT and IRNF the factor arrays (A and IRN
// from NE+1); A and IRN the entries (from 1); IPTRD and IPTRO the
// diagonal-block and off-diagonal pointers (N+1 each); NB the number of
// blocks and BLOCKS their triples; IPTRL and IPTRU the column pointers; RHS
// the right-hand side (N, destroyed); X the solution (N); ICNTL the seven
// controls handed to BR50C; W work of 2 * the largest order of a
// factorised block.
void BR48D(std::int32_t n, std::int32_t ne, std::int32_t lfact, std::span<const float> fact,
           std::span<const float> a, std::span<const std::int32_t> irnf, std::span<const std::int32_t> irn,
           std::span<const std::int32_t> iptrd, std::span<const std::int32_t> iptro, std::int32_t nb,
           std::span<const std::int32_t> blocks, std::span<const std::int32_t> iptrl,
           std::span<const std::int32_t> iptru, std::span<float> rhs, std::span<float> x, bool trans,
           std::span<const std::int32_t> icntl, std::span<float> w);

// BR50C: solves with the factors of one M-by-N block (its transpose with
// TRANS): NP pivots held sparse, the rest in the full part. ICNTL: 1 the
// error unit, 2 the diagnostics unit, 3 the print level, 5 the BLAS switch.
// IQ the column permutation (IQ(1) <= 0: none); LFACT, FACT, IRNF the
// block's factor area; IPTRL, IPTRU its column pointers; B the right-hand
// side (M, N with TRANS; not changed); X the solution (N, M with TRANS); W
// work of M + max(MF, NF) reals (N + ... with TRANS). INFO(1) is 0, or -1
// when M or N is below 1.
void BR50C(std::int32_t m, std::int32_t n, std::span<const std::int32_t> icntl,
           std::span<const std::int32_t> iq, std::int32_t np, bool trans, std::int32_t lfact,
           std::span<const float> fact, std::span<const std::int32_t> irnf,
           std::span<const std::int32_t> iptrl, std::span<const std::int32_t> iptru,
           std::span<const float> b, std::span<float> x, std::span<float> w,
           std::span<std::int32_t> info);

// BR50H: solves with the dense LU factors of an M-by-N matrix (leading
// dimension LDA) and its pivot vector IPIV (its transpose with TRANS). B
// holds the right-hand side on entry and the solution on return, so it
// needs max(M, N) entries. Components beyond the rank are 0. With BLAS
// above 0 the triangles are solved by STRSV, else by SAXPY (SDOT with
// TRANS) column by column.
void BR50H(bool trans, std::int32_t m, std::int32_t n, std::span<const float> a, std::int32_t lda,
           std::span<const std::int32_t> ipiv, std::span<float> b, std::int32_t blas);

}  // namespace solve
