// The report of the LU routines' flags: the guards, singular matrices with
// the singularity mark, the two memory reports with the parameters to
// increase and the error text composed from their names, the refinement
// of BR48C that did not converge (a counted warning) and any other flag.
#include "solve/lu_flags.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/common/capture.h"
#include "tests/solve/step_solve_support.h"

namespace {

using step_test::Lines;

// Drives solve::pkiflg with one combination of caller, routine and flag at a time and compares
// what it leaves behind: the text in err, the captured output, the singularity mark zgsin1 and the
// count of run warnings. The mark and the count outlive a call, so the fixture resets them before
// the next one. The first test walks a table of flags and matches the output line by line, after
// cutting off the trace at its end. The second looks at the error text alone, with parameter names
// long enough to fill it.
class LuFlags : public testing_support::CapturedRunTest {
protected:
    // Has to be repeatable: the framework runs it once per test, and the table test calls it again
    // before each row.
    void SetUp() override {
        CapturedRunTest::SetUp();
        solve::zgsin1 = 0;
        step_test::clearRunWarnings();
    }
};

// Opens a report for one parameter that is too small, so the row with two short parameters expects
// it twice. The line naming the flag is left to the rows because its indent differs: five blanks
// for caller "zg", four for "rv" and "pk".
const Lines kNotEnough = {"", "   %% Not enough memory has been allocated to carry out",
                          "     the LU decomposition of the left-hand-side matrix."};
// Expected in the memory rows with caller "zg", once at the end; the "rv" and "pk" rows stop after
// suggesting a larger value.
const Lines kEditAdvice = {"", "   You should edit this ZEMLO-generated program to make this change or",
                           "    rerun ZEMLO and choose Code option CDM to set the desired values.",
                           "   In either case you must then recompile and relink",
                           "    the program before running it again."};

// The left operand is taken by value, so appending to it leaves the shared constants unchanged and
// sums can be chained.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(LuFlags, EachFlagGivesItsReportAndText) {
    // Rows are filled by position: after the name come the arguments of pkiflg in their order,
    // then five expectations. A field added in the middle shifts every row, and one left out at
    // the end silently becomes zero or false.
    struct Case {
        std::string name, caller, whichr;
        // Carries the flag of br28a; the br48 rows leave it 0 and put theirs in info[0].
        std::int32_t iflag;
        // Counted from 0, so INFO(1) is info[0]. The expected reports take the structural rank
        // from info[9] (7), the numerical rank from info[4] (5 or 4), and the size needed from
        // info[2] for br48a (700) or info[3] for br48b (900).
        std::array<std::int32_t, 10> info;
        std::string calctp;
        std::int32_t pval1;
        std::string pname1;
        std::int32_t pval2;
        std::string pname2;
        // Used by the br28a rows. With -4, 100 against 300 and 50 against 80 give two reports;
        // with -3, 300 against 300 and 90 against 80 give none, though the error text still names
        // both parameters. With -5 only the first is reported, even though the second is short as
        // well.
        std::int32_t pneed1, pneed2;
        Lines shown;
        std::string error;
        std::int32_t singular;
        // No trace is expected for the valid call or for the warning. Advice belongs to the three
        // guard rows, whose shown lines stay empty because they are not compared.
        bool trace, advice;
    };
    const std::array<std::int32_t, 10> none{};
    const Case cases[] = {
        {"br48c with blanks is valid, flag 0", " ", "br48c", 0, none, " ", 0, " ", 0, " ", 0, 0, {}, "", 0, false,
         false},
        {"blanks with br28a", " ", "br28a", -1, none, " ", 0, " ", 0, " ", 0, 0, {}, "E-Unexpected CALCTP", 0, true,
         true},
        {"caller", "xx", "br48a", 0, none, "m", 0, " ", 0, " ", 0, 0, {}, "E-Unexpected CALLER", 0, true, true},
        {"routine", "zg", "BR48C", 0, none, "1", 0, " ", 0, " ", 0, 0, {}, "E-Unexpected WHICHR", 0, true, true},
        {"br28a structurally singular", "zg", "br28a", -1, none, "1", 0, " ", 0, " ", 0, 0,
         {"", "   %% Left-hand-side matrix is STRUCTURALLY singular.",
          "    This indicates that either the exogenous/endogenous split is not",
          "     appropriate or else there is an error in the model implementation."},
         "E-LHS structurally singular", 1, true, false},
        {"br48a structurally singular", "rv", "br48a", 0, {-4, 0, 0, 0, 0, 0, 0, 0, 0, 7}, "m", 0, " ", 0, " ", 0, 0,
         {"", "   %% Left-hand-side matrix is STRUCTURALLY singular.",
          "    This indicates that either the exogenous/endogenous split is not",
          "     appropriate or else there is an error in the model implementation.", "    (Structural rank is 7.)"},
         "E-LHS structurally singular", 1, true, false},
        {"br28a numerically singular", "zg", "br28a", -2, none, "1", 0, " ", 0, " ", 0, 0,
         {"", "   %% Left-hand-side matrix is NUMERICALLY singular."}, "E-LHS numerically singular", 1, true, false},
        {"br48a with 2", "zg", "br48a", 0, {2, 0, 0, 0, 5}, "1", 0, " ", 0, " ", 0, 0,
         {"", "   %% Left-hand-side matrix is NUMERICALLY singular.", "   (Numerical rank seems to be 5.)"},
         "E-LHS numerically singular", 1, true, false},
        {"br48b with 2", "pk", "br48b", 0, {2, 0, 0, 0, 4}, "m", 0, " ", 0, " ", 0, 0,
         {"", "   %% Left-hand-side matrix is NUMERICALLY singular.", "   (Numerical rank seems to be 4.)"},
         "E-LHS numerically singular", 1, true, false},
        {"br28a -5, one solution", "zg", "br28a", -5, none, "1", 100, "LICN", 50, "LIRN", 300, 80,
         kNotEnough + Lines{"     (IFLAG returned from BR28A has the value -5.)", "",
                            "   The parameter LICN must be increased", "    from its present value of 100 to 300."} +
             kEditAdvice,
         "E-Must increase LICN", 0, true, false},
        {"br48b -3, multi-step", "zg", "br48b", 0, {-3, 0, 0, 900}, "m", 100, "MMNZ", 50, "MMNZ1", 0, 0,
         kNotEnough + Lines{"     (INFO(1) returned from BR48B has the value -3.)", "",
                            "   The parameters MMNZ1 and MMNZ",
                            "    must be increased from their present value to 900.",
                            "   (Increasing to this value will ensure completion of the LU decomposition",
                            "    for the current step of your multi-stepcalculation, but it may need to",
                            "    be more for subsequent steps.)"} +
             kEditAdvice,
         "E-Must increase MMNZ", 0, true, false},
        {"br48a -3 from RUNVEK", "rv", "br48a", 0, {-3, 0, 700}, "1", 100, "MMNZ", 50, "MMNZ1", 0, 0,
         kNotEnough + Lines{"    (INFO(1) returned from BR48A has the value -3.)", "",
                            "   The parameters MMNZ1 and MMNZ",
                            "    must be increased from their present value to 700.",
                            "   However the value 700 may not be large enough to ensure completion of",
                            "    the LU decomposition, so we suggest using a larger value if possible."},
         "E-Must increase MMNZ and/or MMNZ1", 0, true, false},
        {"br28a -3, both large enough", "zg", "br28a", -3, none, "1", 300, "LICN", 90, "LIRN", 300, 80, kEditAdvice,
         "E-Must increase LICN and/or LIRN", 0, true, false},
        {"br28a -4, both short", "pk", "br28a", -4, none, "1", 100, "LICN", 50, "LIRN", 300, 80,
         kNotEnough + Lines{"    (IFLAG returned from BR28A has the value -4.)", "",
                            "   The parameter LICN must be increased", "    from its present value of 100 to 300.",
                            "   However the value 300 may not be large enough to ensure completion of",
                            "    the LU decomposition, so we suggest using a larger value if possible."} +
             kNotEnough +
             Lines{"    (IFLAG returned from BR28A has the value -4.)", "", "   The parameter LIRN must be increased",
                   "    from its present value of 50 to 80.",
                   "   However the value 80 may not be large enough to ensure completion of",
                   "    the LU decomposition, so we suggest using a larger value if possible."},
         "E-Must increase LICN and/or LIRN", 0, true, false},
        {"br28a other", "zg", "br28a", 7, none, "1", 0, " ", 0, " ", 0, 0, {"", "   After call to BR28A, IFLAG = 7."},
         "E--Problem detected in BR28A", 0, true, false},
        {"br48b other", "zg", "br48b", 0, {-1}, "1", 0, " ", 0, " ", 0, 0, {"", "   After call to br48b, INFO(1) = -1."},
         "E--Problem detected in BR48A/BR48B", 0, true, false},
        {"br48c other", " ", "br48c", 0, {-9}, " ", 0, " ", 0, " ", 0, 0, {"", "   After call to BR48C, INFO(1) = -9."},
         "E--Problem detected in BR48C", 0, true, false},
        {"br48c not converged", " ", "br48c", 0, {-8}, " ", 0, " ", 0, " ", 0, 0,
         {"", "  %%WARNING. Iterative refinement in BR48C has not converged.",
          "    The LHS matrix may be very ill-conditioned."},
         "W-Iterative refinement in BR48C did not converge", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a singular row would leave zgsin1 at 1 for the rows after it, which expect
        // 0.
        SetUp();
        cap.clear();
        err.clear();
        solve::pkiflg(c.caller, c.whichr, c.iflag, c.info, c.calctp, c.pval1, c.pname1, c.pval2, c.pname2, c.pneed1,
                      c.pneed2, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(solve::zgsin1, c.singular);
        EXPECT_EQ(adviceWritten(), c.advice);
        // The count starts from 0 in each row, so a warning must add exactly one and an error
        // nothing.
        EXPECT_EQ(step_test::runWarnings(), c.error.starts_with("W-") ? 1 : 0);
        Lines got = step_test::trimmedLines(cap.out());
        if (c.trace) {
            const Lines tail = {"", testing_support::traceLine("PKIFLG"), "   (" + c.error + ")"};
            // Stops the test before end() - 3 could step in front of the first line.
            ASSERT_GE(got.size(), tail.size()) << cap.out();
            EXPECT_EQ(Lines(got.end() - 3, got.end()), tail) << cap.out();
            // What remains is the report itself, which must equal the shown lines exactly, with
            // nothing extra.
            got.resize(got.size() - 3);
        }
        // The advice text is also in the output of the guard rows, so only their trace and error
        // are checked.
        if (!c.advice) {
            EXPECT_EQ(got, c.shown) << cap.out();
        }
    }
}

// The error text of the memory reports fits the main program's 70
// characters: a first name of 60 characters leaves its first 54 and no
// room for the second; a shorter one leaves part of " and/or " or of the
// second name.
TEST_F(LuFlags, MustIncreaseTextIsCutAtSeventy) {
    struct Case {
        std::string name1, name2, error;
    };
    // "E-Must increase " takes 16 of the 70 characters and leaves 54. Fifty more make 66, with
    // room for " and"; 44 and the 8 of " and/or " make 68, with room for "OT".
    const std::string sixty(60, 'P');
    const std::string fifty(50, 'Q');
    const Case cases[] = {
        {sixty, "OTHER", "E-Must increase " + std::string(54, 'P')},
        {fifty, "OTHER", "E-Must increase " + fifty + " and"},
        {std::string(44, 'R'), "OTHERNAME", "E-Must increase " + std::string(44, 'R') + " and/or OT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name1.size());
        err.clear();
        // Both needs (1) are below the present values (9), yet the text is still composed from the
        // two names.
        solve::pkiflg("rv", "br28a", -6, {}, "1", 9, c.name1, 9, c.name2, 1, 1, err);
        // Compares the whole field, padding included. An expected text longer than 70 would make
        // the unsigned subtraction wrap around.
        EXPECT_EQ(err.view(), c.error + std::string(70 - c.error.size(), ' '));
    }
    err.clear();
    // Flag -5 names the first parameter alone, and the cut at 54 characters applies there too.
    solve::pkiflg("rv", "br28a", -5, {}, "1", 9, sixty, 9, "OTHER", 1, 1, err);
    EXPECT_EQ(err.trimmed(), "E-Must increase " + std::string(54, 'P'));
}

}  // namespace
