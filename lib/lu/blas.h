// The four reference BLAS routines that the LU solves call, declared here
// by their Fortran names and the way gfortran passes arguments: every
// argument by reference, a 4-byte integer for INTEGER, a float for REAL
// (so the REAL function sdot_ returns a float), and after the other
// arguments one hidden length for each character argument.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Solves op(T)*x = b in place on X, T the UPLO ("U" or "L") triangle of the
// N-by-N matrix A (leading dimension LDA), op selected by TRANS ("N" or
// "T"), with a unit diagonal when DIAG is "U".
void strsv_(const char& uplo, const char& trans, const char& diag, const std::int32_t& n,
            const float* a, const std::int32_t& lda, float* x, const std::int32_t& incx,
            std::size_t uploLength, std::size_t transLength, std::size_t diagLength);

// Y := ALPHA*X + Y over N entries.
void saxpy_(const std::int32_t& n, const float& alpha, const float* x, const std::int32_t& incx,
            float* y, const std::int32_t& incy);

// The dot product of the N entries of X and Y.
float sdot_(const std::int32_t& n, const float* x, const std::int32_t& incx, const float* y,
            const std::int32_t& incy);

// The first position (from 1) of the largest absolute value among the N
// entries of X.
std::int32_t isamax_(const std::int32_t& n, const float* x, const std::int32_t& incx);

}  // extern "C"
