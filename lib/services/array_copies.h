// Copies of arrays of up to seven dimensions after bound checks.
//
// An array is a base array of 4-byte elements with seven declared sizes
// D1..D7 (missing dimensions of size 1), first index fastest: element
// (i1, ..., i7) lies at the 1-based position i1 + D1*((i2 - 1) + D2*((i3 - 1)
// + ...)). A section is a 1-based lower bound LOk and a count Nk per
// dimension. Both base arrays must hold D1*...*D7 elements.
//
// The checks, in this order, each with its check label and stopping at the
// first failure: 1 <= LOk ("E 1 1k0"), 0 <= Nk ("E 1 2k0"), LOk + Nk - 1 <=
// Dk ("E 1 3k0"), then that A and B hold the declared shape ("E 1 410",
// "E 1 420"). Bounds and offsets are computed in 64 bits, so that no sum
// of a bound and a count can wrap. Nothing is copied after a failed check.
#pragma once

#include <cstdint>
#include <span>

#include "services/fixed_text.h"

namespace services {

// B(section) = A(section) for real arrays; the other elements of B are
// left as they were. A count of 0 in any dimension copies nothing.
void qveqar(std::span<const int, 7> d, std::span<const float> a, std::span<float> b,
            std::span<const int, 7> lo, std::span<const int, 7> n, CharField errtxt);
// The same for integer arrays.
void qveqai(std::span<const int, 7> d, std::span<const std::int32_t> a, std::span<std::int32_t> b,
            std::span<const int, 7> lo, std::span<const int, 7> n, CharField errtxt);
// B = A for whole real arrays: qveqar with every LOk = 1 and Nk = Dk.
void qveqr7(std::span<const int, 7> d, std::span<const float> a, std::span<float> b,
            CharField errtxt);
// B = A for whole integer arrays: qveqai with every LOk = 1 and Nk = Dk.
void qveqi7(std::span<const int, 7> d, std::span<const std::int32_t> a, std::span<std::int32_t> b,
            CharField errtxt);

}  // namespace services
