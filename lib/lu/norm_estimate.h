// The 1-norm estimator of a matrix known only through its products with
// vectors, and the machine constants of single and double precision.
#pragma once

#include <cstdint>
#include <span>

namespace solve {

// BC41A: estimates the 1-norm of an N-by-N matrix B by reverse
// communication. Start with KASE = 0; on return KASE = 1 asks for X to be
// overwritten by B*X, KASE = 2 by transpose(B)*X, and for another call;
// KASE = 0 means EST holds the estimate and V the product B*Y of the
// vector Y that gives it, norm(V) = EST*norm(Y); KASE = -1 means N was
// below 1 (nothing else changes). ISGN is work. The step to resume, the
// iteration count and the last unit vector are kept between the calls of
// one estimate; a call with KASE = 0 always starts a new one.
void BC41A(std::int32_t n, std::int32_t& kase, std::span<float> x, float& est, std::span<float> v,
           std::span<std::int32_t> isgn);

// BD05A: the single-precision constant INUM: 1 the relative precision, 2
// half of it, 3 the smallest positive number, 4 the smallest normalised
// positive number, 5 the largest number. Another INUM writes its line on
// the terminal and ends the run with an error.
float BD05A(std::int32_t inum);

// BD05AD: the same five constants in double precision.
double BD05AD(std::int32_t inum);

}  // namespace solve
