// Helpers of the tests of the step solve, the refinement and the residual
// check: a left-hand-side matrix in each of the forms the solve side holds
// it (BR48 arrays of the matrix or of its transpose, coordinate form beside
// BR28 factors, the matrix work file), a system with factors and the work
// arrays of its solves, and the captured lines without their trailing
// blanks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/io_status.h"
#include "lu/br28_solve.h"
#include "solve/refinement.h"
#include "solve/residual_check.h"
#include "services/run_control.h"
#include "tests/common/capture.h"
#include "tests/common/lu_factors/br28_factors.h"
#include "tests/common/lu_factors/br48_factors.h"
#include "tests/common/lu_factors/dense.h"

namespace step_test {

using Lines = std::vector<std::string>;

// The terminal lines of OUTPUT without their trailing blanks.
inline Lines trimmedLines(const std::string& output) {
    Lines l = testing_support::lines(output);
    for (std::string& line : l) line.erase(line.find_last_not_of(' ') + 1);
    return l;
}

// The run's warnings count.
inline int runWarnings() {
    int n = 0;
    services::qvwrn("hm", n);
    return n;
}
// Sets the run's warnings count to 0.
inline void clearRunWarnings() {
    int zero = 0;
    services::qvwrn("st", zero);
}

// Where a test's matrix is held.
enum class Source { Br48, Br48Transpose, Coordinate, WorkFile, WorkFileWithHeader };

inline const char* sourceName(Source s) {
    switch (s) {
        case Source::Br48: return "BR48 factors of A";
        case Source::Br48Transpose: return "BR48 factors of the transpose";
        case Source::Coordinate: return "coordinate form";
        case Source::WorkFile: return "work file";
        case Source::WorkFileWithHeader: return "work file with its header";
    }
    return "";
}

// The arrays of one matrix in one form, and the LhsMatrix that views them.
// Permuted row r of the BR48 arrays is row ROW_ORDER[r-1] of the matrix,
// permuted column c column COL_ORDER[c-1]; the matrix is one full block,
// or the BLOCKS given. In coordinate form the unfactorised entries follow
// the BR28 factors (or a few unused positions) from LHSCST on.
struct HeldMatrix {
    std::vector<float> eqcoef;
    std::vector<std::int32_t> eqcol, eqrow, ikeep1;
    std::int32_t la = 0;
    solve::LhsMatrix lhs;

    // Points lhs at the arrays (after they have moved).
    void view() {
        lhs.eqcoef = eqcoef;
        lhs.eqcol = eqcol;
        lhs.eqrow = eqrow;
        lhs.ikeep1 = ikeep1;
    }
};

// The entries of A that are not 0, by columns: (row, column, value).
struct Entry {
    int row, col;
    float value;
};
inline std::vector<Entry> entriesOf(const testing_support::Dense& a) {
    std::vector<Entry> e;
    for (int j = 1; j <= a.cols(); ++j)
        for (int i = 1; i <= a.rows(); ++i)
            if (a(i, j) != 0.0) e.push_back({i, j, static_cast<float>(a(i, j))});
    return e;
}

// Writes the matrix work file NAME on UNIT (closed after) with the entries of A: without HEADER,
// a record of value, row and column per entry; with it, a first record
// that is not the header, the header record "LIW ", a record of 4 blanks
// and the count, and a record per entry beginning with 4 blanks.
inline void writeWorkFile(int unit, const std::string& name, const testing_support::Dense& a, bool header) {
    ASSERT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::New),
              platform::kStatusOk);
    const std::vector<Entry> entries = entriesOf(a);
    const std::string blanks = "    ";
    if (header) {
        const std::string other = "XXXX", liw = "LIW ";
        std::int32_t count = static_cast<std::int32_t>(entries.size());
        ASSERT_EQ(platform::writeRecordParts(unit, {other, platform::itemBytes(count)}), platform::kStatusOk);
        ASSERT_EQ(platform::writeRecord(unit, liw), platform::kStatusOk);
        ASSERT_EQ(platform::writeRecordParts(unit, {blanks, platform::itemBytes(count)}), platform::kStatusOk);
    }
    for (const Entry& e : entries) {
        const std::int32_t row = e.row, col = e.col;
        const int status =
            header ? platform::writeRecordParts(unit, {blanks, platform::itemBytes(e.value), platform::itemBytes(row),
                                                       platform::itemBytes(col)})
                   : platform::writeRecordParts(
                         unit, {platform::itemBytes(e.value), platform::itemBytes(row), platform::itemBytes(col)});
        ASSERT_EQ(status, platform::kStatusOk);
    }
    ASSERT_EQ(platform::closeUnit(unit), platform::kStatusOk);
}

// A (N by N) held in form S. The work-file forms open NAME on UNIT (the
// test's scratch folder is current); the BR48 forms take the orders and
// blocks given (one full block by default).
inline HeldMatrix holdMatrix(const testing_support::Dense& a, Source s, const std::vector<int>& rowOrder,
                             const std::vector<int>& colOrder, int unit = 0,
                             std::vector<testing_support::BlockSpec> blocks = {}) {
    HeldMatrix h;
    const int n = a.rows();
    h.lhs.totrow = n;
    if (blocks.empty()) blocks = {{n, testing_support::BlockKind::Full, 0}};
    if (s == Source::Br48 || s == Source::Br48Transpose) {
        const bool transpose = s == Source::Br48Transpose;
        const testing_support::Br48Factors f =
            testing_support::buildBr48(transpose ? testing_support::transposed(a) : a, rowOrder, colOrder, blocks);
        h.eqcoef = f.a;
        h.eqrow = f.irn;
        h.ikeep1 = f.keep;
        h.la = f.la;
        h.lhs.use48 = true;
        h.lhs.LUDecomposeTranspose = transpose;
    } else if (s == Source::Coordinate) {
        // Three unused positions before the entries.
        h.lhs.lhscst = 4;
        h.eqcoef.assign(3, -99.0f);
        h.eqcol.assign(3, -99);
        for (const Entry& e : entriesOf(a)) {
            h.eqcoef.push_back(e.value);
            h.eqcol.push_back(e.col);
            h.eqrow.push_back(e.row);
        }
        h.lhs.lhnzor = static_cast<std::int32_t>(h.eqrow.size());
    } else {
        const bool header = s == Source::WorkFileWithHeader;
        const std::string name = header ? "matrix-liw.wrk" : "matrix.wrk";
        writeWorkFile(unit, name, a, header);
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old),
                  platform::kStatusOk);
        h.lhs.uwfref = true;
        h.lhs.swkun = unit;
        h.lhs.posliw = header ? 1 : 0;
        h.lhs.liwhdr = "LIW ";
        h.lhs.lhnzor = header ? 0 : static_cast<std::int32_t>(entriesOf(a).size());
    }
    h.view();
    return h;
}

// The work arrays of the residual check for N equations.
struct CheckWork {
    explicit CheckWork(int n)
        : itrfrd(static_cast<std::size_t>(n)), itrfar(static_cast<std::size_t>(n)),
          simrw(static_cast<std::size_t>(6 * n)) {}
    std::vector<double> itrfrd;
    std::vector<float> itrfar, simrw;
    solve::ResidualWork arrays() { return {itrfrd, itrfar, simrw}; }
};

// The factor families and forms a case runs with.
enum class Family { Br28, Br48, Br48Transpose };
inline const char* familyName(Family f) {
    return f == Family::Br28 ? "BR28" : f == Family::Br48 ? "BR48" : "BR48 of the transpose";
}
inline constexpr std::array<Family, 3> kFamilies{Family::Br28, Family::Br48, Family::Br48Transpose};

// A system A*x = b whose factors are those of F (A itself for exact
// factors), held as the step solve holds it: the BR48 arrays (of A, or of
// its transpose, the unfactorised entries A's), or the BR28 factors with
// A's entries in coordinate form after them.
struct RefinementSystem {
    RefinementSystem(const testing_support::Dense& a, const testing_support::Dense& f, Family family, std::vector<int> rowOrder = {},
                     std::vector<int> colOrder = {}) {
        const int n = a.rows();
        if (rowOrder.empty())
            for (int i = n; i >= 1; --i) rowOrder.push_back(i);
        if (colOrder.empty())
            for (int i = 1; i <= n; ++i) colOrder.push_back(i % n + 1);
        lhs.totrow = n;
        if (family == Family::Br28) {
            const testing_support::Br28Factors b28 = testing_support::buildBr28(f, rowOrder, colOrder, {n});
            eqcoef = b28.a;
            eqcol = b28.icn;
            eqcol.resize(eqcoef.size(), 0);
            lhs.lhscst = static_cast<std::int32_t>(eqcoef.size()) + 1;
            for (const step_test::Entry& e : step_test::entriesOf(a)) {
                eqcoef.push_back(e.value);
                eqcol.push_back(e.col);
                eqrow.push_back(e.row);
            }
            lhs.lhnzor = static_cast<std::int32_t>(eqrow.size());
            ikeep1 = b28.ikeep;
            luStart = b28.luStart;
            luEnd = b28.luEnd;
        } else {
            const bool t = family == Family::Br48Transpose;
            const testing_support::Dense ft = t ? testing_support::transposed(f) : f;
            const testing_support::Br48Factors b48 = testing_support::buildBr48(
                t ? testing_support::transposed(a) : a, rowOrder, colOrder, {{n, testing_support::BlockKind::Full, 0}}, &ft);
            eqcoef = b48.a;
            eqrow = b48.irn;
            ikeep1 = b48.keep;
            br48.mmnz48 = b48.la;
            lhs.use48 = true;
            lhs.LUDecomposeTranspose = t;
        }
        lhs.eqcoef = eqcoef;
        lhs.eqcol = eqcol;
        lhs.eqrow = eqrow;
        lhs.ikeep1 = ikeep1;
        lhs.posliw = 1;
        const auto size = static_cast<std::size_t>(n);
        itrefr.assign(size, 0.0f);
        itrefy.assign(size, 0.0f);
        itrfar.assign(size, 0.0f);
        itrfrd.assign(size, 0.0);
        simrw.assign(6 * size, 0.0f);
        iww.assign(size, 0);
        br48.cntl = cntl;
        br48.icntl = icntl;
        br48.error = error;
        br48.info = info;
        br48.iww = iww;
    }

    // Solves for B with at most MAX_STEPS refinement steps.
    std::vector<float> solve(const std::vector<float>& b, int maxSteps, bool itref, bool wrnens,
                             services::CharField err, std::vector<float> x = {}) {
        solve::br28g.LuStart = luStart;
        solve::br28g.LuEnd = luEnd;
        icntl[8] = maxSteps;
        if (!lhs.use48) solve::br28h.MaxSteps = maxSteps;
        if (x.empty()) x.assign(b.size(), -5.0f);
        solve::m4828i(lhs, b, x, {itrefr, simrw, itrefy, itrfrd, itrfar}, "Cumulative solution", wrnens, itref, br48,
                      debg, err);
        return x;
    }

    std::vector<float> eqcoef;
    std::vector<std::int32_t> eqcol, eqrow, ikeep1;
    int luStart = 0, luEnd = 0;
    solve::LhsMatrix lhs;
    std::vector<float> itrefr, itrefy, itrfar, simrw;
    std::vector<double> itrfrd;
    std::vector<std::int32_t> iww;
    std::array<float, 5> cntl{0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    std::array<std::int32_t, 10> icntl{};
    std::array<float, 3> error{};
    std::array<std::int32_t, 10> info{};
    std::array<std::int32_t, 200> debg{};
    solve::Br48Arrays br48;
};

inline testing_support::Dense diagonal(const std::vector<double>& d) {
    testing_support::Dense a(static_cast<int>(d.size()), static_cast<int>(d.size()));
    for (std::size_t i = 0; i < d.size(); ++i) a(static_cast<int>(i) + 1, static_cast<int>(i) + 1) = d[i];
    return a;
}

}  // namespace step_test
