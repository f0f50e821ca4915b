// Integer and real matrices on Header Array files: data types "2I" and
// "2R", storage "FULL".
//
// After the header record and the amount-of-data record (dimensions: rows
// NR and columns NC) come one or more data records, each: 4 blanks, the
// records-left counter, NR, NC, the first and last row I1, I2 and the first
// and last column J1, J2 held in it, then those values column by column.
// A record holds at most L = 8000 - 9 values: a column of at most L values
// goes whole into records of L / NR columns; a longer column is split into
// records of L rows. An empty matrix has one data record without values.
//
// In memory a vector holds the matrix column by column from position P of
// its DV values; a matrix of D1 rows and D2 columns (stored column by
// column, D1 x D2 values) holds it from row R0 and column C0. Positions,
// rows and columns are 1-based. The readers check every record before
// storing any of its values and never store one outside the caller's array.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// ---- Integer matrices --------------------------------------------------------

// Writes NR x NC values of VECTOR from position P at HEADER, and echoes the write.
void putiv(int unit, std::string_view header, std::span<const int> vector, int dv, int p, int nr,
           int nc, std::string_view longName, services::CharField errtxt);
// Writes the leading NR x NC part of MATRIX at HEADER.
void putim(int unit, std::string_view header, std::span<const int> matrix, int d1, int d2, int nr,
           int nc, std::string_view longName, services::CharField errtxt);
// Writes the NR x NC part of MATRIX from row R0 and column C0 at HEADER.
void putis(int unit, std::string_view header, std::span<const int> matrix, int d1, int d2, int r0,
           int c0, int nr, int nc, std::string_view longName, services::CharField errtxt);

// Finds HEADER and reads its matrix into VECTOR from position P; NR and NC
// are its size.
void getivn(int unit, std::string_view header, std::span<int> vector, int dv, int p, int& nr,
            int& nc, services::CharField longName, services::CharField errtxt);
// Finds HEADER and reads its matrix, which must be NR x NC, into the leading part of MATRIX.
void getimc(int unit, std::string_view header, std::span<int> matrix, int d1, int d2, int nr,
            int nc, services::CharField longName, services::CharField errtxt);
// As getimc, into MATRIX from row R0 and column C0.
void getisc(int unit, std::string_view header, std::span<int> matrix, int d1, int d2, int r0,
            int c0, int nr, int nc, services::CharField longName, services::CharField errtxt);

// Writes the data records of an NR x NC matrix held in VECTOR from position
// P, within the record limit MMRLI, each beginning with PREFIX.
void xw1i2b(int unit, int dv, std::span<const int> vector, int p, int nr, int nc, int mmrli,
            std::string_view prefix, services::CharField errtxt);
// Writes the data records of the NR x NC part of MATRIX from row R0, column C0.
void xw2i2b(int unit, int d1, int d2, std::span<const int> matrix, int r0, int c0, int nr, int nc,
            int mmrli, std::string_view prefix, services::CharField errtxt);

// Reads the data records at the current position into VECTOR from position
// P; NR and NC := the size they hold. Each record must begin with PREFIX,
// read into WORK (of the same length).
void xr2i1b(int unit, int dv, std::span<int> vector, int p, int& nr, int& nc,
            std::string_view prefix, services::CharField work, services::CharField errtxt);
// As xr2i1b, into MATRIX from row R0 and column C0.
void xr2i2b(int unit, int d1, int d2, std::span<int> matrix, int r0, int c0, int& nr, int& nc,
            std::string_view prefix, services::CharField work, services::CharField errtxt);

// ---- Real matrices (the same records with 4-byte reals) -------------------------

void putrv(int unit, std::string_view header, std::span<const float> vector, int dv, int p, int nr,
           int nc, std::string_view longName, services::CharField errtxt);
void putrm(int unit, std::string_view header, std::span<const float> matrix, int d1, int d2,
           int nr, int nc, std::string_view longName, services::CharField errtxt);
void putrs(int unit, std::string_view header, std::span<const float> matrix, int d1, int d2,
           int r0, int c0, int nr, int nc, std::string_view longName, services::CharField errtxt);

void xw1r2b(int unit, int dv, std::span<const float> vector, int p, int nr, int nc, int mmrlr,
            std::string_view prefix, services::CharField errtxt);
void xw2r2b(int unit, int d1, int d2, std::span<const float> matrix, int r0, int c0, int nr,
            int nc, int mmrlr, std::string_view prefix, services::CharField errtxt);

void xr2r1b(int unit, int dv, std::span<float> vector, int p, int& nr, int& nc,
            std::string_view prefix, services::CharField work, services::CharField errtxt);
void xr2r2b(int unit, int d1, int d2, std::span<float> matrix, int r0, int c0, int& nr, int& nc,
            std::string_view prefix, services::CharField work, services::CharField errtxt);

}  // namespace headerarray
