// The reports of arithmetic errors and of divisions by zero replaced by a
// default: the message and error text of each code, with the line naming
// the context, the internal errors, and the two zero-divide counts.
#include "statements/arithmetic_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/formatter.h"
#include "tests/common/capture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs zgier and zmedz over tables of cases and compares the captured output and the error field
// with literal expected texts. Both fixtures members read cap and err, which live through a whole
// test, so each pass of a loop resets them before its call. The two reports treat the error field
// differently: zgier has to set it, while zmedz has to leave it as it found it.
class ArithmeticReports : public testing_support::CapturedRunTest {
protected:
    bool shows(const Lines& wanted) const {
        return testing_support::containsRun(testing_support::lines(cap.out()), wanted);
    }
    std::string error() const { return std::string(err.trimmed()); }
};

// Each code's message, the context line (not for the disk write), and its
// error text; an unknown context or code is an internal error.
TEST_F(ArithmeticReports, ArithmeticErrorCodes) {
    struct Case {
        std::string igtype;
        int ier;
        // Empty marks a case expected to end as an internal error.
        Lines message;
        // The words expected after "while doing "; empty when no context line may appear, as for
        // the blank igtype or code 1.
        std::string context;
        std::string error;
    };
    // The pair "xx" and 77 is wrong in both parts and expects the IGTYPE error, so the context is
    // judged before the code.
    const Case cases[] = {
        {"fm", 2, {"  %% Division by zero (when this is not allowed)."}, "a formula", "E-Division by zero"},
        {"  ", 32, {"  %% Attempt to take log of zero or of a negative number."}, "",
         "E-log of zero or of a negative number"},
        {"fm", 1, {"  %% Error writing to disk.  Is the disk full?"}, "", "E=Write error"},
        {"eq", 3, {"  %% Division of zero by zero when this is not allowed."}, "a submatrix",
         "E-Unexpected division of zero by zero"},
        {"bs", 4, {"  %% Division of a nonzero by zero when this is not allowed."}, "a backsolve",
         "E-Unexpected division of nonzero by zero"},
        {"ud", 21, {"  %% Zero raised to the power zero."}, "an update", "E-Zero raised to power zero"},
        {"fm", 12, {"  %% Zero raised to a negative power."}, "a formula", "E-Zero raised to negative power"},
        {"fm", 23, {"  %% Negative number raised to the power zero."}, "a formula",
         "E-Negative number raised to power zero"},
        {"fm", 14, {"  %% Negative number raised to non-integer power."}, "a formula",
         "E-Negative raised to non-integer power"},
        {"fm", 24, {"  %% Integer raised to negative power in an integer expression."}, "a formula",
         "E-integer raised to negative power in int expression"},
        {"fm", 31, {"  %% Attempt to take square root of a negative number."}, "a formula",
         "E-square root of a negative number"},
        {"xx", 2, {}, "", "E-Unexpected IGTYPE"},
        {"xx", 77, {}, "", "E-Unexpected IGTYPE"},
        {"fm", 5, {}, "", "E-Unexpected IER"},
        {"  ", 0, {}, "", "E-Unexpected IER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.igtype + " " + std::to_string(c.ier));
        // Without this, the message of an earlier case could satisfy a later one.
        cap.clear();
        err.clear();
        statements::zgier(c.igtype, c.ier, err);
        EXPECT_EQ(error(), c.error);
        const bool internal = c.message.empty();
        // Tested for equality, so an ordinary code that writes advice or a trace fails just as an
        // internal error without them does.
        EXPECT_EQ(adviceWritten(), internal);
        EXPECT_EQ(printed(testing_support::traceLine("ZGIER")), internal) << cap.out();
        if (internal) continue;
        EXPECT_TRUE(shows(c.message)) << cap.out();
        // Searching for the fixed start of the line also catches a context line where none is
        // wanted.
        const bool contextShown = cap.out().find("(This occurred while doing") != std::string::npos;
        EXPECT_EQ(contextShown, !c.context.empty()) << cap.out();
        if (!c.context.empty()) {
            // Message and context line are looked for together: "fm" with 2 wants the division
            // message, then "    (This occurred while doing a formula.)".
            Lines both = c.message;
            both.push_back("    (This occurred while doing " + c.context + ".)");
            EXPECT_TRUE(shows(both)) << cap.out();
        }
    }
}

// Nothing for counts of 0; for formulas both defaults shown; for the
// other contexts a warning, with the replacement 0.00001 whatever the
// default.
TEST_F(ArithmeticReports, ZeroDivideCounts) {
    struct Case {
        std::int32_t zeros;
        float zeroDefault;
        std::int32_t nonzeros;
        float nonzeroDefault;
        std::string igtype;
        // Empty means that nothing at all may be printed.
        Lines shown;
    };
    // The expected defaults go through the formatter, so the table does not depend on how it lays
    // out a real.
    const std::string zero = services::formatReal(0.0f);
    const std::string half = services::formatReal(0.5f);
    // A count of -4 prints nothing, just as 0 does. Outside formulas the zero-by-zero report still
    // shows its default (0.5 for "bs"), while the nonzero report for "eq" shows 0.00001 although
    // 7.0 is passed.
    const Case cases[] = {
        {0, 1.0f, 0, 2.0f, "fm", {}},
        {0, 1.0f, -4, 2.0f, "eq", {}},
        {3, 0.0f, 0, 2.0f, "fm",
         {"  (Number of ZERO DIVIDED BY ZERO operations was 3.)", "    ( Default value used was " + zero + ". )"}},
        {0, 1.0f, 2, 7.0f, "eq",
         {" %%WARNING. Number of NONZERO DIVIDED BY ZERO operations was 2.", "    < Zero value replaced by 0.00001 >"}},
        {1, 0.5f, 0, 2.0f, "bs",
         {" %%WARNING. Number of ZERO DIVIDED BY ZERO operations was 1.", "    ( Default value used was " + half + ". )"}},
        {0, 1.0f, 6, 0.5f, "fm",
         {"   < Number of NONZERO DIVIDED BY ZERO operations was 6. >", "    < Default value used was " + half + ". >"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.igtype + " " + std::to_string(c.zeros) + " " + std::to_string(c.nonzeros));
        cap.clear();
        // A value set beforehand shows that even the reports worded as warnings do not touch the
        // error field.
        err.assign("W-kept");
        statements::zmedz(c.zeros, c.zeroDefault, c.nonzeros, c.nonzeroDefault, c.igtype, err);
        EXPECT_EQ(error(), "W-kept");
        // An empty list needs an exact comparison with empty output, as there are no lines to look
        // for.
        if (c.shown.empty()) {
            EXPECT_EQ(cap.out(), "");
            continue;
        }
        EXPECT_TRUE(shows(c.shown)) << cap.out();
    }
    // Both counts: the zero-by-zero report first.
    cap.clear();
    statements::zmedz(2, 0.0f, 5, 0.0f, "ud", err);
    const std::string out = cap.out();
    // The counts 2 and 5 differ because "NONZERO DIVIDED BY ZERO" contains the wording of the
    // other report; the number keeps the first search from matching the second line.
    EXPECT_LT(out.find("ZERO DIVIDED BY ZERO operations was 2."), out.find("NONZERO DIVIDED BY ZERO operations was 5."));
}

}  // namespace
