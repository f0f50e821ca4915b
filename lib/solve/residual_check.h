// The residual check of a solved column of the step's linear system: the
// residual of every equation in double precision, warnings about equations
// not satisfied very accurately, residual statistics, and the same check of
// the unscaled problem.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace solve {

// The left-hand-side matrix A of the step (N equations by N variables) as
// the solve side holds it, with its factors. The unfactorised entries come
// from one of three places:
//  - use48: the BR48 factors' arrays. eqcoef and eqrow from position 1
//    hold the entries by permuted columns, their rows in the permuted
//    numbering; ikeep1 is BR48C's KEEP (ikeep1(i) the permuted position of
//    row i, ikeep1(N+j) the column of A of permuted column j, the entries
//    of permuted column j at ikeep1(4N+j) .. ikeep1(4N+j+1)-1 and
//    ikeep1(5N+1+j) .. ikeep1(5N+2+j)-1). With LUDecomposeTranspose the
//    factors are those of the transpose: the rows of the stored matrix are
//    the variables and its columns the equations.
//  - otherwise, without uwfref: lhnzor entries in coordinate form, entry k
//    with row eqrow(k), column eqcol(lhscst+k-1) and value
//    eqcoef(lhscst+k-1); the factors of the BR28 family are in eqcoef and
//    eqcol from position 1 and ikeep1 is their information array.
//  - otherwise: the matrix work file open on unit swkun, read from its
//    start: with posliw 0, lhnzor records of a real value, a row and a
//    column (4-byte integers); with posliw 1, after the record that begins
//    with liwhdr, one record of a 4-character field and the count of
//    entries (which replaces lhnzor), then a record per entry of a
//    4-character field, the value, the row and the column.
struct LhsMatrix {
    std::int32_t totrow = 0;  // N
    std::int32_t lhscst = 1;
    std::int32_t lhnzor = 0;
    std::span<float> eqcoef;
    std::span<const std::int32_t> eqcol;
    // The row indices from position lhsrst of the store on.
    std::span<const std::int32_t> eqrow;
    bool uwfref = false;
    std::int32_t swkun = 0;
    std::int32_t posliw = 0;
    std::string liwhdr = "    ";
    bool use48 = false;
    std::span<const std::int32_t> ikeep1;
    bool LUDecomposeTranspose = false;
};

// The work arrays of the residual check, N entries each: per equation the
// sum of its terms (double), the sum of their absolute values and the
// largest solution value among its variables with a nonzero coefficient
// (with its sign, from 0).
struct ResidualWork {
    std::span<double> itrfrd;
    std::span<float> itrfar;
    std::span<float> simrw;
};

// pkrsid: R := B - A*X for the N equations (the sums in double precision).
// CHKEQS 1 also warns about each equation whose residual is large against
// the sum of the absolute values of its terms and its right-hand side (the
// first ten in full, under LABEL, with the equation's name from the model;
// pkwens grows by their count); PRTRES 1 then prints the residual
// statistics. ERRTXT: "W-..." after a warning, "E" after a failure with
// the trace. In the header form of the work file, A.lhnzor takes the count
// the file gives.
void pkrsid(LhsMatrix& a, std::int32_t chkeqs, std::string_view label, std::span<const float> b,
            std::span<const float> x, std::span<float> r, const ResidualWork& work, std::int32_t prtres,
            services::CharField errtxt);

// pkrsos: the check of pkrsid on the unscaled problem: the entries of A
// held in memory are divided by the scale factors of their equation
// (RSCAL) and variable (CSCAL), B (a work copy, left unscaled) by those of
// its equations, and, after the check, the entries are multiplied back. X
// is the unscaled solution.
void pkrsos(LhsMatrix& a, std::string_view label, std::span<float> b, std::span<const float> x, std::span<float> r,
            const ResidualWork& work, std::int32_t prtres, std::span<const float> rscal,
            std::span<const float> cscal, services::CharField errtxt);

}  // namespace solve
