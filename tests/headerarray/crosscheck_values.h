// The contents of the cross-check file, shared by our writer and reader and
// mirrored by the Fortran programs: a list of 60 strings of 1024 characters
// at STRS, an integer matrix of 3 x 5000 at INTS and a real matrix of
// 10000 x 2 at REAL, after the write style XXWT.
#pragma once

namespace crosscheck {

inline constexpr int kStrings = 60;
inline constexpr int kStringLength = 1024;
inline constexpr int kIntRows = 3;
inline constexpr int kIntColumns = 5000;
inline constexpr int kRealRows = 10000;
inline constexpr int kRealColumns = 2;

// Character P (from 1) of string K (from 1).
inline char stringChar(int k, int p) { return static_cast<char>('a' + (k * 7 + p) % 26); }
// Element (I, J) of the integer matrix.
inline int intValue(int i, int j) { return 1000 * j + i; }
// Element (I, J) of the real matrix (exact in 4-byte reals).
inline float realValue(int i, int j) { return static_cast<float>(i) * 0.5f + static_cast<float>(j) * 0.25f; }

}  // namespace crosscheck
