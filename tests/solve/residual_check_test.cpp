// The residual check: the same residuals and warnings from every form the
// matrix is held in, the thresholds of the warnings at their bands' edges,
// the equations never checked, the ten warnings shown and the rest
// counted, the statistics, the sums kept in double precision, the failures
// of the work file, and the check of the unscaled problem.
#include "solve/residual_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "run_records/shared_records.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tests/common/test_model.h"
#include "tests/common/units.h"
#include "tests/solve/step_solve_support.h"

namespace {

using step_test::CheckWork;
using step_test::HeldMatrix;
using step_test::Lines;
using step_test::Source;
using step_test::holdMatrix;
using step_test::trimmedLines;
using testing_support::Dense;

const std::vector<int> kRowOrder{3, 1, 4, 2};
const std::vector<int> kColOrder{2, 4, 1, 3};

// A nonsingular matrix with zeros; its products with the solutions below
// are exact in single precision.
Dense checkMatrix() { return Dense::fromRows({{2, 0, 1, 0}, {0, 4, 0, -1}, {1, 0, 3, 0.5}, {0, -2, 0, 1}}); }

const std::string kLabel = "Cumulative solution";

class ResidualCheck : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        program::pkwens = 0;
        step_test::clearRunWarnings();
        testing_support::testEquationNames().clear();
    }
    void TearDown() override { testing_support::testEquationNames().clear(); }
    // Runs pkrsid on H with B and X; R holds the residuals after.
    void check(HeldMatrix& h, const std::vector<float>& b, const std::vector<float>& x, int chkeqs, int prtres) {
        CheckWork work(h.lhs.totrow);
        r.assign(b.size(), -7.0f);
        solve::pkrsid(h.lhs, chkeqs, kLabel, b, x, r, work.arrays(), prtres, err);
    }

    testing_support::ScratchDir scratch;
    testing_support::PooledUnits units;
    std::vector<float> r;
};

// Every form gives the residuals of b - A*x exactly (the values are exact
// binary fractions), the same warnings and the same statistics; the
// header form of the work file gives the count of entries to the caller.
TEST_F(ResidualCheck, EveryFormGivesTheSameResiduals) {
    testing_support::testEquationNames() = {"first", "second", "third", "number 4"};
    const std::vector<float> x{1.5f, -0.25f, 2.0f, 0.5f};
    // A*x = (5, -1.5, 7.75, 1).
    const std::vector<float> b{5.0f, -1.25f, 7.75f, 0.5f};
    const std::vector<float> wanted{0.0f, 0.25f, 0.0f, -0.5f};
    const Lines lines = {
        "",
        "  Cumulative solution",
        "  %%WARNING. Equation second is not satisfied very accurately.",
        "  (Sum of its terms is 0.25000000 while",
        "  sum of their absolute values is 2.7500000.)",
        "  This is serious (see section 12.6.1 of QVD-3) since it",
        "   means that the LHS matrix may not be really invertible.",
        "  %%WARNING. Equation number 4 is not satisfied very accurately.",
        "  (Sum of its terms is -0.50000000 while",
        "  sum of their absolute values is 1.5000000.)",
        "  This is serious (see section 12.6.1 of QVD-3) since it",
        "   means that the LHS matrix may not be really invertible.",
        "  (Look at Map produced by program VESKO to see which",
        "   equation this is.)",
        "",
        "  Max (absolute) residual is 0.50000000.",
        "  Sum of (absolute) residuals is 0.75000000.",
        "  Average (absolute) residual is 0.18750000.",
        "",
        "  Number of residual ratios is 4.",
        "  Max residual ratio is 0.33333334.",
        "  Sum of residual ratios is 0.42424244.",
        "  Average residual ratio is 0.10606061.",
    };
    for (Source s : {Source::Br48, Source::Br48Transpose, Source::Coordinate, Source::WorkFile,
                     Source::WorkFileWithHeader}) {
        SCOPED_TRACE(step_test::sourceName(s));
        SetUp();
        testing_support::testEquationNames() = {"first", "second", "third", "number 4"};
        cap.clear();
        err.clear();
        HeldMatrix h = holdMatrix(checkMatrix(), s, kRowOrder, kColOrder, units.take());
        check(h, b, x, 1, 1);
        EXPECT_EQ(err.trimmed(), "W-One equation is not satisfied very accurately");
        EXPECT_EQ(r, wanted);
        EXPECT_EQ(trimmedLines(cap.out()), lines) << cap.out();
        EXPECT_EQ(program::pkwens, 2);
        EXPECT_EQ(step_test::runWarnings(), 2);
        if (s == Source::WorkFileWithHeader) {
            EXPECT_EQ(h.lhs.lhnzor, 9);
        }
    }
}

// With CHKEQS 0 only the residuals are formed: nothing is printed or
// counted.
TEST_F(ResidualCheck, ResidualsOnlyWhenNotChecking) {
    HeldMatrix h = holdMatrix(checkMatrix(), Source::Br48, kRowOrder, kColOrder);
    check(h, {5.0f, -1.25f, 7.75f, 0.5f}, {1.5f, -0.25f, 2.0f, 0.5f}, 0, 1);
    EXPECT_EQ(r, (std::vector<float>{0.0f, 0.25f, 0.0f, -0.5f}));
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(program::pkwens, 0);
    EXPECT_EQ(step_test::runWarnings(), 0);
}

// The warning thresholds of one equation b - x = r (coefficient 1) on
// either side of each band's lower edge of S = |b| + |x| and of each
// band's share of S.
TEST_F(ResidualCheck, ThresholdsAtTheBandEdges) {
    struct Case {
        const char* name;
        float b, x;
        bool flagged;
        // When not 0: S must be exactly this (AT) or just below it.
        float edge = 0.0f;
        bool at = true;
    };
    const auto below = [](float v) { return std::nextafter(v, 0.0f); };
    const float x1 = 0.485f, x2 = 0.0042f;
    const Case cases[] = {
        {"S 1, 3%", 1.0f - x1, x1, true, 1.0f},
        {"S just below 1, 3%", below(1.0f) - x1, x1, false, 1.0f, false},
        {"S 2, 2.1%", 1.021f, 0.979f, true},
        {"S 2, 1.9%", 1.019f, 0.981f, false},
        {"S 0.5, 10.2%", 0.2755f, 0.2245f, true},
        {"S 0.5, 9.8%", 0.2745f, 0.2255f, false},
        {"S 0.01, 16%", 0.01f - x2, x2, true, 0.01f},
        {"S just below 0.01, 16%", below(0.01f) - x2, x2, false, 0.01f, false},
        {"S 0.001, 20.2%", 0.000601f, 0.000399f, true},
        {"S 0.001, 19.8%", 0.000599f, 0.000401f, false},
        {"S 1.0E-5, 100%", 1.0e-5f, 0.0f, true, 1.0e-5f},
        {"S just below 1.0E-5, 100%", below(1.0e-5f), 0.0f, false, 1.0e-5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float sum = c.b + c.x;
        if (c.edge != 0.0f && c.at) {
            ASSERT_EQ(sum, c.edge);
        }
        if (c.edge != 0.0f && !c.at) {
            ASSERT_LT(sum, c.edge);
        }
        Dense a = Dense::fromRows({{1}});
        HeldMatrix h = holdMatrix(a, Source::Coordinate, {1}, {1});
        program::pkwens = 0;
        err.clear();
        check(h, {c.b}, {c.x}, 1, 0);
        EXPECT_EQ(program::pkwens, c.flagged ? 1 : 0) << r[0];
    }
}

// Equations never checked: b = 0 with every variable of a nonzero
// coefficient at most 1.0E-5, or all of them negative (the largest value
// starts at 0); they are not in the ratios either. One whose S is below
// 1.0E-5 is never flagged but is in the ratios. A name of exactly
// "number " gets no hint.
TEST_F(ResidualCheck, EquationsNeverChecked) {
    testing_support::testEquationNames() = {"one", "two", "three", "number "};
    // Diagonal terms 2*x(i) and x(4) in equation 4.
    const Dense a = Dense::fromRows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}});
    HeldMatrix h = holdMatrix(a, Source::Br48, kRowOrder, kColOrder);
    const std::vector<float> x{-3.0f, 1.0e-5f, 2.0e-6f, 1.0f};
    const std::vector<float> b{0.0f, 0.0f, 1.0e-6f, 0.0f};
    check(h, b, x, 1, 1);
    const std::vector<float> wanted{6.0f, -2.0e-5f, -3.0e-6f, -1.0f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r[i], wanted[i]) << i;
    EXPECT_EQ(program::pkwens, 1);
    const Lines got = trimmedLines(cap.out());
    EXPECT_TRUE(testing_support::containsRun(
        got, {"  %%WARNING. Equation number is not satisfied very accurately.",
              "  (Sum of its terms is -1.0000000 while",
              "  sum of their absolute values is 1.0000000.)",
              "  This is serious (see section 12.6.1 of QVD-3) since it",
              "   means that the LHS matrix may not be really invertible.", ""}))
        << cap.out();
    // Equations 3 and 4 give ratios: 0.6 and 1.
    EXPECT_TRUE(testing_support::containsRun(got, {"  Number of residual ratios is 2.", "  Max residual ratio is 1.0000000."}))
        << cap.out();
}

// Twelve equations flagged: the label once, ten warnings in full (each
// counted as a warning of the run), the line for the other two, and
// pkwens raised by all twelve. A name longer than "number " that begins
// with it, in any case, gets the hint.
TEST_F(ResidualCheck, TenWarningsShownAndTheRestCounted) {
    testing_support::testEquationNames() = {"NUMBER 12", "number 7", "q(\"a\")"};
    const int n = 12;
    Dense a(n, n);
    for (int i = 1; i <= n; ++i) a(i, i) = 1.0;
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = n - i;
    HeldMatrix h = holdMatrix(a, Source::Coordinate, order, order);
    program::pkwens = 5;
    check(h, std::vector<float>(n, 1.0f), std::vector<float>(n, 0.0f), 1, 0);
    EXPECT_EQ(program::pkwens, 17);
    EXPECT_EQ(step_test::runWarnings(), 10);
    const Lines got = trimmedLines(cap.out());
    EXPECT_EQ(std::count(got.begin(), got.end(), "  Cumulative solution"), 1);
    int warned = 0, hints = 0;
    for (const std::string& line : got) {
        warned += line.starts_with("  %%WARNING. Equation ");
        hints += line == "  (Look at Map produced by program VESKO to see which";
    }
    EXPECT_EQ(warned, 10);
    EXPECT_EQ(hints, 2);
    EXPECT_EQ(got.back(), "  (%% Another 2 such warnings for this RHS have been suppressed.)");
    EXPECT_TRUE(testing_support::containsRun(got, {"  %%WARNING. Equation q(\"a\") is not satisfied very accurately."}));
    EXPECT_TRUE(testing_support::containsRun(got, {"  %%WARNING. Equation  is not satisfied very accurately."}));
}

// A long equation whose terms cancel: summed in single precision the term
// of 1 would be lost against 1.0E8; the sums are kept in double precision
// until the residual is formed, in every form.
TEST_F(ResidualCheck, CancellingTermsKeepTheirSmallPart) {
    const Dense a = Dense::fromRows({{1, 1, 1, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const std::vector<float> x{1.0e8f, 1.0f, -1.0e8f, 0.5f};
    const std::vector<float> b{1.5f, 1.0f, -1.0e8f, 0.5f};
    for (Source s : {Source::Br48, Source::Br48Transpose, Source::Coordinate, Source::WorkFile}) {
        SCOPED_TRACE(step_test::sourceName(s));
        err.clear();
        HeldMatrix h = holdMatrix(a, s, kRowOrder, kColOrder, units.take());
        check(h, b, x, 0, 0);
        EXPECT_EQ(r, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    }
}

// The work file's failures end the check with the trace of PKRSID: a
// record shorter than an entry (a read error), too few records (the end of
// the file), no header record, and an entry outside the matrix.
TEST_F(ResidualCheck, WorkFileFailures) {
    struct Case {
        const char* name;
        std::function<void(int)> write;
        int posliw, lhnzor;
        std::string error;
    };
    const auto entry = [](int unit, float v, std::int32_t row, std::int32_t col) {
        platform::writeRecordParts(unit, {platform::itemBytes(v), platform::itemBytes(row), platform::itemBytes(col)});
    };
    const Case cases[] = {
        {"short record",
         [&](int unit) {
             entry(unit, 1.0f, 1, 1);
             std::int32_t row = 2;
             platform::writeRecordParts(unit, {platform::itemBytes(row)});
         },
         0, 2, "E--READ ERROR"},
        {"end of file", [&](int unit) { entry(unit, 1.0f, 1, 1); }, 0, 2, "E--END OF FILE DURING READ"},
        {"no header", [&](int unit) { entry(unit, 1.0f, 1, 1); }, 1, 0, ""},
        {"row outside", [&](int unit) { entry(unit, 1.0f, 3, 1); }, 0, 1, "E-Matrix work file entry out of range"},
        {"column outside", [&](int unit) { entry(unit, 1.0f, 1, 0); }, 0, 1, "E-Matrix work file entry out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cap.clear();
        err.clear();
        const int unit = units.take();
        const std::string name = std::string(c.name) + ".wrk";
        ASSERT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::New), 0);
        c.write(unit);
        ASSERT_EQ(platform::closeUnit(unit), 0);
        ASSERT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
        HeldMatrix h;
        h.lhs.totrow = 2;
        h.lhs.uwfref = true;
        h.lhs.swkun = unit;
        h.lhs.posliw = c.posliw;
        h.lhs.liwhdr = "LIW ";
        h.lhs.lhnzor = c.lhnzor;
        check(h, {1.0f, 1.0f}, {1.0f, 1.0f}, 1, 0);
        EXPECT_TRUE(err.startsWith('E')) << err.trimmed();
        if (!c.error.empty()) {
            EXPECT_EQ(err.trimmed(), c.error);
        }
        if (c.error.ends_with("out of range")) {
            EXPECT_TRUE(adviceWritten());
            EXPECT_TRUE(printed(std::string("  %% Entry 1 of the matrix work file has row ") +
                                (c.name[0] == 'r' ? "3" : "1")))
                << cap.out();
        }
        EXPECT_TRUE(printed(testing_support::traceLine("PKRSID"))) << cap.out();
        EXPECT_EQ(program::pkwens, 0);
    }
}

// The scaled system of the step solve: A and b scaled by equation (rscal)
// and the solution by variable (cscal), so that the scaled matrix is
// R*A*C. The check of the unscaled problem gives the residuals of A*x = b
// itself in every form held in memory, with row and column permutations
// that are not the identity and factors that differ by equation and by
// variable, and multiplies the entries back: exactly with factors that are
// powers of two, closely otherwise.
TEST_F(ResidualCheck, UnscaledCheckUsesEachEntrysOwnFactors) {
    const Dense a = checkMatrix();
    const std::vector<float> x{1.5f, -0.25f, 2.0f, 0.5f};
    const std::vector<float> b{5.0f, -1.25f, 7.75f, 0.5f};
    const std::vector<float> wanted{0.0f, 0.25f, 0.0f, -0.5f};
    struct Factors {
        const char* name;
        std::vector<float> rscal, cscal;
        bool exact;
    };
    const Factors factors[] = {
        {"powers of two", {2.0f, 0.25f, 8.0f, 0.5f}, {4.0f, 0.5f, 0.125f, 16.0f}, true},
        {"others", {3.0f, 0.3f, 7.0f, 1.1f}, {0.7f, 5.0f, 0.11f, 13.0f}, false},
    };
    for (const Factors& f : factors) {
        Dense scaled = a;
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                scaled(i, j) = static_cast<float>(a(i, j) * f.rscal[static_cast<std::size_t>(i - 1)] *
                                                  f.cscal[static_cast<std::size_t>(j - 1)]);
        for (Source s : {Source::Br48, Source::Br48Transpose, Source::Coordinate}) {
            SCOPED_TRACE(std::string(f.name) + ", " + step_test::sourceName(s));
            cap.clear();
            err.clear();
            HeldMatrix h = holdMatrix(scaled, s, kRowOrder, kColOrder);
            const std::vector<float> before = h.eqcoef;
            std::vector<float> bScaled(4);
            for (std::size_t i = 0; i < 4; ++i) bScaled[i] = b[i] * f.rscal[i];
            CheckWork work(4);
            r.assign(4, -7.0f);
            solve::pkrsos(h.lhs, kLabel, bScaled, x, r, work.arrays(), 0, f.rscal, f.cscal, err);
            EXPECT_EQ(err.trimmed(), "W-One equation is not satisfied very accurately");
            const Lines got = trimmedLines(cap.out());
            ASSERT_GE(got.size(), 3u);
            EXPECT_EQ(Lines(got.begin(), got.begin() + 3),
                      (Lines{"", "  [Above relates to scaled problem, below to original.]", ""}));
            EXPECT_EQ(program::pkwens, 2) << cap.out();
            program::pkwens = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(r[i], wanted[i], f.exact ? 0.0 : 1e-5) << i;
                EXPECT_NEAR(bScaled[i], b[i], f.exact ? 0.0 : 1e-5) << i;
            }
            for (std::size_t k = 0; k < before.size(); ++k) {
                if (f.exact)
                    EXPECT_EQ(h.eqcoef[k], before[k]) << k;
                else
                    EXPECT_NEAR(h.eqcoef[k], before[k], 1e-5 * std::fabs(before[k])) << k;
            }
        }
    }
}

// The inverse row permutation of transposed BR48 factors that cannot be
// allocated ends the check (and the unscaled one) with the memory report.
TEST_F(ResidualCheck, InverseRowsNotAllocated) {
    HeldMatrix h = holdMatrix(checkMatrix(), Source::Br48Transpose, kRowOrder, kColOrder);
    const std::vector<float> x{1.5f, -0.25f, 2.0f, 0.5f};
    std::vector<float> b{5.0f, -1.25f, 7.75f, 0.5f};
    {
        platform::AllocationOverride refuse({.byteLimit = 0});
        check(h, b, x, 1, 0);
    }
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(printed(testing_support::traceLine("PKRSID"))) << cap.out();
    err.clear();
    cap.clear();
    {
        platform::AllocationOverride refuse({.byteLimit = 0});
        CheckWork work(4);
        const std::vector<float> ones(4, 1.0f);
        solve::pkrsos(h.lhs, kLabel, b, x, r, work.arrays(), 0, ones, ones, err);
    }
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(printed(testing_support::traceLine("PKRSOS"))) << cap.out();
    EXPECT_EQ(program::pkwens, 0);
}

}  // namespace
