// The solve of the BR28 family: a sparse system with LU factors in block
// lower triangular form. The layout of the factors is described at the top
// of br28_solve.cpp.
#pragma once

#include <cstdint>
#include <span>

namespace solve {

// br30h: what the last BR30C solve discarded.
struct BR30Discards {
    // 1: the largest absolute value that the solve set to 0 in singular
    // blocks (0 when none).
    float LargestDiscarded = 0.0f;
};
inline BR30Discards br30h;

// br28f: the BR28 family's results of its last calls; only word 3 is used
// here.
struct BR28Results {
    // 3: the largest absolute value that the last solve discarded, copied
    // from br30h by BR28C.
    float LargestDiscarded = 0.0f;
};
inline BR28Results br28f;

// br28g: where the factorisation left the LU part of the factors; only
// words 1 and 2 are used here.
struct BR28Positions {
    // 1: the position of the first entry of the LU part.
    std::int32_t LuStart = 0;
    // 2: the position of its last entry.
    std::int32_t LuEnd = 0;
};
inline BR28Positions br28g;

// BR30C: solves A*x = b (KIND 1) or transpose(A)*x = b (any other KIND)
// with the factors: the column indices ICN and values A (LICN declared);
// the row lengths ROWLEN, LOWLEN and OFFLEN; the first and last positions
// LUSTART, LUEND of the LU part; the permutations ROWPERM and COLPERM. X
// holds b on entry and the solution on return; W is work of N reals. The
// components that a singular block cannot give are 0; br30h keeps the
// largest value discarded. ROWPERM's last entry ends the last block
// whatever its sign.
void BR30C(std::int32_t n, std::span<const std::int32_t> icn, std::span<const float> a, std::int32_t licn,
           std::span<const std::int32_t> rowlen, std::span<const std::int32_t> lowlen,
           std::span<const std::int32_t> offlen, std::int32_t luStart, std::int32_t luEnd,
           std::span<const std::int32_t> rowperm, std::span<const std::int32_t> colperm, std::span<float> x,
           std::span<float> w, std::int32_t kind);

// BR28C: the same solve with the information array IKEEP (N rows, columns
// ROWLEN, ROWPERM, COLPERM, LOWLEN, OFFLEN) and the LU positions of br28g;
// then copies word 1 of br30h into word 3 of br28f.
void BR28C(std::int32_t n, std::span<const float> a, std::int32_t licn, std::span<const std::int32_t> icn,
           std::span<const std::int32_t> ikeep, std::span<float> x, std::span<float> w, std::int32_t kind);

}  // namespace solve
