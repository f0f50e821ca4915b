// The settings of the approximate and accurate complementarity runs, and
// the closure lists of the accurate run from the per-component marks.
#include "solve/complementarity_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "tests/common/capture.h"

namespace {

using Lines = std::vector<std::string>;

// The settings a run hands to zgcppr.
struct RunSettings {
    services::FixedString method{6, "gragg"};
    std::int32_t solutions = 3;
    std::array<std::int32_t, 3> steps{2, 4, 6};
    std::int32_t count1 = 4;
    std::int32_t count2 = 1;
    std::int32_t autoAcc = 1;
    std::int32_t further = 9;
    bool flag1 = true;
    bool flag2 = true;
};

class ComplementarityRuns : public testing_support::CapturedRunTest {
protected:
    void switchTo(std::string_view which, RunSettings& s, std::int32_t approxSteps = 0, bool option = false,
                  int attempt = 1, bool tested1 = false, bool tested2 = false, bool levels = true,
                  bool fromFiles = false) {
        solve::zgcppr(which, approxSteps, option, s.method.field(), 0, s.solutions, 0, s.steps, s.count1, s.count2,
                      s.autoAcc, s.further, tested1, tested2, s.flag1, s.flag2, levels, fromFiles, attempt,
                      err.field());
    }
    bool shows(const Lines& wanted) const {
        return testing_support::containsRun(testing_support::lines(cap.out()), wanted);
    }
};

// Three solutions of 2, 4 and 6 steps and no approximate count: one
// 12-step Euler solution without automatic accuracy; the accurate run gets
// the user's settings back.
TEST_F(ComplementarityRuns, ApproximateThenAccurate) {
    program::cpch1.assign("grag");
    program::cpin1 = {3, {2, 4, 6}};
    program::cplog4 = true;
    RunSettings s;
    switchTo("approx", s);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(s.method.trimmed(), "euler");
    EXPECT_EQ(s.solutions, 1);
    EXPECT_EQ(s.steps[0], 12);
    EXPECT_EQ(s.count1, 1);
    EXPECT_EQ(s.count2, 0);
    EXPECT_EQ(s.autoAcc, 0);
    EXPECT_FALSE(s.flag1 || s.flag2);
    EXPECT_TRUE(shows({"  ===> Beginning approximate complementarity run (12-step Euler)."})) << cap.out();
    // A later approximate run keeps what the first one saved.
    switchTo("approx", s, 0, false, 2);
    EXPECT_EQ(s.steps[0], 12);
    cap.clear();
    switchTo("accurate", s);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(s.method.trimmed(), "gragg");
    EXPECT_EQ(s.solutions, 3);
    EXPECT_EQ(s.steps, (std::array<std::int32_t, 3>{2, 4, 6}));
    EXPECT_EQ(s.count1, 4);
    EXPECT_EQ(s.count2, 1);
    EXPECT_EQ(s.autoAcc, 1);
    EXPECT_EQ(s.further, 0);
    EXPECT_TRUE(s.flag1 && s.flag2);
    EXPECT_TRUE(shows({"  ===> Beginning accurate complementarity calculation."})) << cap.out();
}

// An approximate count of its own; the option flag keeps count 1 and both
// flags; a tested flag keeps the other flag.
TEST_F(ComplementarityRuns, ApproximateCountAndFlags) {
    RunSettings s;
    switchTo("approx", s, 5, true);
    EXPECT_EQ(s.steps[0], 5);
    EXPECT_EQ(s.count1, 4);
    EXPECT_TRUE(s.flag1 && s.flag2);
    EXPECT_TRUE(shows({"  ===> Beginning approximate complementarity run (5-step Euler)."})) << cap.out();
    RunSettings t;
    switchTo("approx", t, 0, false, 1, false, true);
    EXPECT_TRUE(t.flag1);
    EXPECT_FALSE(t.flag2);
    RunSettings u;
    switchTo("approx", u, 0, false, 1, true, false);
    EXPECT_FALSE(u.flag1);
    EXPECT_TRUE(u.flag2);
}

// The first approximate run refuses existing Equations and BCV files and
// runs without levels results; other run words are internal errors.
TEST_F(ComplementarityRuns, Refusals) {
    RunSettings s;
    switchTo("approx", s, 0, false, 1, false, false, true, true);
    EXPECT_EQ(err.trimmed(), "E-Using old Eq/BCV not allowed with complementarities");
    EXPECT_TRUE(
        shows({"  %% Cannot use existing Equations and BCV file", "    when model contains complementarities."}))
        << cap.out();
    EXPECT_EQ(s.method.trimmed(), "gragg");
    err.clear();
    cap.clear();
    switchTo("approx", s, 0, false, 1, false, false, false);
    EXPECT_EQ(err.trimmed(), "E-Ignoring levels results not allowed with complementarities");
    EXPECT_TRUE(shows({"  %% You must calculate levels results", "    when model contains complementarities.",
                       "   Remove \"levels results = no ;\" statement from CMF file."}))
        << cap.out();
    EXPECT_FALSE(adviceWritten());
    err.clear();
    switchTo("exact", s);
    EXPECT_EQ(err.trimmed(), "E-Unexpected WHICH");
    EXPECT_TRUE(adviceWritten());
}

// The closure lists of two condensed variables of 3 and 2 components.
class AccurateClosure : public testing_support::CapturedRunTest {
protected:
    void closureOf(const std::string& exogenous, const std::string& shocked) {
        cpxnap = {};
        cpshap = {};
        ASSERT_EQ(cpxnap.allocate({static_cast<std::int64_t>(exogenous.size())}), 0);
        ASSERT_EQ(cpshap.allocate({static_cast<std::int64_t>(shocked.size())}), 0);
        std::copy(exogenous.begin(), exogenous.end(), cpxnap.chars().begin());
        std::copy(shocked.begin(), shocked.end(), cpshap.chars().begin());
        solve::zgcpep(0, cpxnap, cpshap, 0, 2, ncomp, kListSize, excmp, endcmp, texlst, exlst, tendlst, endlst, shcomp,
                      tshlst, shlst, 0, 0, err.field());
    }
    static std::vector<std::int32_t> head(const std::vector<std::int32_t>& list, int n) {
        return {list.begin(), list.begin() + n};
    }
    static constexpr int kListSize = 8;
    tables::TextArray<1> cpxnap, cpshap;
    const std::vector<std::int32_t> ncomp{3, 2};
    std::vector<std::int32_t> excmp = std::vector<std::int32_t>(2), endcmp = std::vector<std::int32_t>(2),
                              shcomp = std::vector<std::int32_t>(2);
    std::vector<std::int32_t> exlst = std::vector<std::int32_t>(kListSize),
                              endlst = std::vector<std::int32_t>(kListSize),
                              shlst = std::vector<std::int32_t>(kListSize);
    std::int32_t texlst = -1, tendlst = -1, tshlst = -1;
};

// A component marked "x" and "y" is in the exogenous and the shocked
// lists; a variable wholly of one kind has no entries.
TEST_F(AccurateClosure, ListsFromTheMarks) {
    closureOf("xnxnn", "ynnnn");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(excmp, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(endcmp, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(shcomp, (std::vector<std::int32_t>{1, 0}));
    ASSERT_EQ(texlst, 2);
    EXPECT_EQ(head(exlst, 2), (std::vector<std::int32_t>{1, 3}));
    ASSERT_EQ(tendlst, 1);
    EXPECT_EQ(endlst[0], 2);
    ASSERT_EQ(tshlst, 1);
    EXPECT_EQ(shlst[0], 1);
}

TEST_F(AccurateClosure, UnexpectedMarks) {
    closureOf("xn nn", "nnnnn");
    EXPECT_EQ(err.view().substr(0, 32), "E-Unexpected CPXNAP character   ");
    EXPECT_TRUE(adviceWritten());
    err.clear();
    closureOf("xnnnn", "nnnzn");
    EXPECT_EQ(err.trimmed(), "E-Unexpected CPSHAP character z");
}

}  // namespace
