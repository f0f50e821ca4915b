// The end-of-run list of components with convergence problems: nothing
// without problems, each problem named with its subinterval after the
// warning header, and the failures when an entry lies beyond the list.
#include "solve/convergence_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stores/model_tables.h"
#include "tests/common/capture.h"
#include "tests/common/naming_tables.h"

namespace {

using Lines = std::vector<std::string>;

// The backsolved-variable list p(REG) and q(COM,SEC): 2 and 12 components;
// the summaries hold 20 entries.
class ConvergenceReport : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        testing_support::clearNamingTables();
        testing_support::setThreeSets();
        testing_support::setBacksolved({{"p", {1}}, {"q", {2, 3}}});
        ASSERT_EQ(mvsint.allocate({kEntries}), 0);
    }
    void TearDown() override { testing_support::clearNamingTables(); }
    // zgwmve over the first NCOMP entries of NVAR variables of the list.
    void report(int ncomp, int nvar = 2, int dimmv = kEntries) {
        const tables::ModelTables& m = tables::rvinc1;
        cap.clear();
        solve::zgwmve(nvar, m.bvcnam, m.bvcncp, dimmv, ncomp, unused, unused, unused, unused, mvsint, letters, err);
    }
    bool shows(const Lines& wanted) const {
        return testing_support::containsRun(testing_support::lines(cap.out()), wanted);
    }
    std::string error() const { return std::string(err.trimmed()); }

    static constexpr int kEntries = 20;
    tables::NumberArray<std::int32_t> mvsint;
    tables::NumberArray<float> unused;
    tables::TextArray<1> letters;
};

TEST_F(ConvergenceReport, NothingWithoutProblems) {
    err.assign("W-earlier warning");
    report(14);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(error(), "W-earlier warning");
    // Entries beyond those in use are not read.
    mvsint(15) = 4;
    report(14);
    EXPECT_EQ(cap.out(), "");
    report(0);
    EXPECT_EQ(cap.out(), "");
}

TEST_F(ConvergenceReport, ProblemsNamedWithTheirSubinterval) {
    mvsint(2) = 2;
    mvsint(7) = 3;
    report(14);
    EXPECT_EQ(error(), "W-Convergence problems");
    EXPECT_TRUE(shows({" %%WARNING. One or more convergence problems have been reported;",
                       "  search for '%%Convergence problem' in your log file to see them.",
                       "  %% p(\"south\") in subinterval number 2.",
                       "  %% q(2,\"mining\") in subinterval number 3."}))
        << cap.out();
    // The last component of the list.
    mvsint.fill(0);
    mvsint(14) = 1;
    report(14);
    EXPECT_TRUE(shows({"  %% q(3,\"trade\") in subinterval number 1."})) << cap.out();
}

// A problem entry beyond the components of the list (or with an empty
// list) is an internal error; so are counts beyond the arrays.
TEST_F(ConvergenceReport, EntriesBeyondTheList) {
    struct Case {
        int ncomp, nvar, dimmv;
        std::string error;
    };
    const Case cases[] = {
        {15, 2, kEntries, "E-I,BVC problem"},
        {15, 0, kEntries, "E-I,BVC problem"},
        {15, 1, kEntries, "E-I,BVC problem"},
        {15, 2, 14, decoded("E 1 110")},
        {kEntries + 1, 2, kEntries + 5, decoded("E 1 110")},
        {15, 3, kEntries, decoded("E 1 120")},
    };
    mvsint(15) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        err.clear();
        report(c.ncomp, c.nvar, c.dimmv);
        EXPECT_EQ(error(), c.error);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(testing_support::traceLine("ZGWMVE")));
    }
    // A failure of the naming is passed on.
    tables::rvinc1.bvcstn(1) = 9;
    mvsint(15) = 0;
    mvsint(1) = 1;
    err.clear();
    report(14);
    EXPECT_EQ(error(), decoded("E 1 160"));
    EXPECT_TRUE(shows({testing_support::traceLine("ZGCVAC"), "   (" + error() + ")",
                       testing_support::traceLine("ZGWMVE")}))
        << cap.out();
}

}  // namespace
