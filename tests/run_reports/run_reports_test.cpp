// The warning counters and the end-of-run reports: the refusals of
// automatic accuracy, the counters set at start and summed up at the end,
// the accuracy "face" numbers with the stops they cause, and the count of
// equations not satisfied very accurately.
#include "run_reports/run_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/option_records.h"
#include "run_records/shared_records.h"
#include "services/debug_options.h"
#include "tests/common/capture.h"

namespace {

using Lines = std::vector<std::string>;
using program::zgrcw1;
using command::zgbas1;

// Global records are reset before a test, a routine from solve is called directly, and its result
// is read from the terminal output captured in cap and the error text in err. Expected lines are
// compared whole, so their spacing matters. Tables that loop over cases clear cap, and err where a
// case can fail, because output or an error left by one case would be taken for the next one's.
class RunReports : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        // The records cleared below are globals, so without this a counter or flag set by one test
        // would still be there in the next. AccuracyFaces also calls this method by hand between
        // its cases.
        CapturedRunTest::SetUp();
        services::zgdebg = {};
        zgrcw1 = {};
        zgbas1 = {};
        program::zglowacc = 0;
    }
    // True when the terminal shows WANTED as consecutive lines.
    bool shows(const Lines& wanted) const {
        return testing_support::containsRun(testing_support::lines(cap.out()), wanted);
    }
    // The end of a routine that failed by itself: its trace and error text.
    bool failedIn(const std::string& routine, const std::string& text) const {
        // The three lines must follow one another directly, so an error text that is set in err
        // but not printed after the trace fails here.
        return shows({"  ", testing_support::traceLine(routine), "   (" + text + ")"});
    }
    std::string error() const { return std::string(err.trimmed()); }
};

// The first setting that cannot go with automatic accuracy is refused, in
// the order Newton's method, low-memory options, no final updates, SUP or
// SSL; every later one is then not looked at.
TEST_F(RunReports, AutomaticAccuracyRefusesInOrder) {
    // finalUpdates runs the other way round from the flags before it: true is the acceptable
    // value, while the others are refused when true. An empty error marks settings that are
    // accepted.
    struct Case {
        bool newton, lmc, ecs, scs, ucs, finalUpdates;
        char sup, ssl;
        Lines message;
        std::string error;
    };
    const Lines newton = {"  %% Automatic accuracy cannot be used with Newton's method."};
    const Lines lowMemory = {"  %% Automatic accuracy cannot be used with", "  low memory options LMC,ECS,SCS,UCS."};
    const Lines noUpdates = {"  %% Automatic accuracy cannot be used when not doing final updates."};
    const Lines supSsl = {"  %% Automatic accuracy cannot be used when SUP or SSL are selected."};
    // Several rows also break later rules, which shows the order. The second has LMC, no final
    // updates and an 'a' for SUP, yet only the low memory message is expected. For SUP and SSL,
    // 'a' and 'l' count as selected in these rows and 'n' as not selected.
    const Case cases[] = {
        {true, true, true, true, true, false, 'a', 'a', newton, "E-Aut acc and Newton incompatible"},
        {false, true, false, false, false, false, 'a', 'n', lowMemory, "E-Aut acc and low memory options incompatible"},
        {false, false, true, false, false, true, 'n', 'n', lowMemory, "E-Aut acc and low memory options incompatible"},
        {false, false, false, true, false, true, 'n', 'n', lowMemory, "E-Aut acc and low memory options incompatible"},
        {false, false, false, false, true, true, 'n', 'n', lowMemory, "E-Aut acc and low memory options incompatible"},
        {false, false, false, false, false, false, 'l', 'a', noUpdates, "E-Aut acc and NUD incompatible"},
        {false, false, false, false, false, true, 'l', 'n', supSsl, "E-Aut acc and SUP,SSL incompatible"},
        {false, false, false, false, false, true, 'n', 'a', supSsl, "E-Aut acc and SUP,SSL incompatible"},
        {false, false, false, false, false, true, 'n', 'n', {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        cap.clear();
        err.clear();
        solve::zgcaa(c.newton, c.lmc, c.ecs, c.scs, c.ucs, c.finalUpdates, c.sup, c.ssl, err);
        EXPECT_EQ(error(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(cap.out(), "");
            continue;
        }
        EXPECT_TRUE(shows(c.message)) << cap.out();
        EXPECT_TRUE(failedIn("ZGCAA", c.error)) << cap.out();
        // A clash of settings comes without the advice that the internal errors of zgface bring in
        // AccuracyFaces.
        EXPECT_FALSE(adviceWritten());
    }
}

// zgirwa clears the counts and shows five of each in full; the automatic
// accuracy word stays. The end-of-run report then says nothing.
TEST_F(RunReports, CountersStartAtZeroWithFiveShown) {
    // The values are positional: the automatic accuracy word, then a limit and a count for
    // initial, updated and extrapolated values in turn. No limit is 5 and no count is 0
    // beforehand, so a field that zgirwa left alone would show.
    zgrcw1 = {1, 9, 4, 8, 3, 7, 2};
    zgbas1.ReportedOneByOne = 2;
    zgbas1.FailureCount = 6;
    zgbas1.Name.assign("keep.har");
    solve::zgirwa(err);
    EXPECT_EQ(zgrcw1.AutomaticAccuracy, 1);
    EXPECT_EQ(zgrcw1.InitialLimit, 5);
    EXPECT_EQ(zgrcw1.UpdatedLimit, 5);
    EXPECT_EQ(zgrcw1.ExtrapolatedLimit, 5);
    // The old counts are 4, 3 and 2, all positive, so one left uncleared cannot be hidden by the
    // sum.
    EXPECT_EQ(zgrcw1.InitialCount + zgrcw1.UpdatedCount + zgrcw1.ExtrapolatedCount, 0);
    EXPECT_EQ(zgbas1.ReportedOneByOne, 5);
    EXPECT_EQ(zgbas1.FailureCount, 0);
    // Resetting the assertion counters must not wipe the file name in the same record, since
    // zgerwa prints that name at the end of the run.
    EXPECT_EQ(zgbas1.Name.trimmed(), "keep.har");
    solve::zgerwa(err);
    EXPECT_EQ(error(), "");
    EXPECT_EQ(cap.out(), "");
}

// The end-of-run summary of range-check warnings (with the types of values
// they concern) and of assertion failures (with the file of their values).
TEST_F(RunReports, WarningTotalsAtTheEnd) {
    struct Case {
        std::int32_t initial, updated, extrapolated, assertions;
        Lines shown;
    };
    const Lines rangeSearch = {"   [Search for '%% Test that ' in your log",
                               "     file to see the first few of each type of these warnings.]",
                               "   These warnings relate to the following types of values:"};
    // Builds the expected block from the total, the fixed search hint and the kinds of values
    // whose count is above 0. For example, 2 initial and 1 updated give a total of 3 and "Initial
    // Updated".
    auto range = [&](int total, const std::string& types) {
        Lines l = {"  %%WARNING. There have been " + std::to_string(total) + " range-check warnings."};
        l.insert(l.end(), rangeSearch.begin(), rangeSearch.end());
        l.push_back("  " + types);
        return l;
    };
    // The number 4 and the file name are part of this text, so rows with assertion failures must
    // use a count of 4, and the name assigned in the loop must match.
    const Lines assertions = {
        "  %%WARNING. There have been 4 warnings that an assertion failed.",
        "   [Search for \"%% Assertion \" or \"%% This assertion\"",
        "  in your log file to see the first few of these warnings.]",
        "  The values of the Coefficients and Variables involved in",
        "   these assertion failures are in Header Array file",
        "   \"run-assert-fail.har\".",
    };
    const Case cases[] = {
        {0, 0, 0, 0, {}},
        {2, 1, 0, 0, range(3, "Initial Updated")},
        {0, 7, 0, 0, range(7, "Updated")},
        {1, 1, 1, 0, range(3, "Initial Updated Extrapolated")},
        {0, 0, 2, 4, range(2, "Extrapolated")},
        {0, 0, 0, 4, assertions},
        // A total past the largest count is shown as the largest, not lost.
        {2147483647, 5, 0, 0, range(2147483647, "Initial Updated")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << " " << c.updated << " " << c.extrapolated << " "
                                        << c.assertions);
        cap.clear();
        // The limits stay at 5, the value zgirwa sets. The reported total must follow the counts,
        // even where a count such as 7 is above its limit.
        zgrcw1 = {0, 5, c.initial, 5, c.updated, 5, c.extrapolated};
        zgbas1.FailureCount = c.assertions;
        zgbas1.Name.assign("run-assert-fail.har");
        solve::zgerwa(err);
        EXPECT_EQ(error(), "");
        if (c.shown.empty() && c.assertions == 0) {
            EXPECT_EQ(cap.out(), "");
            continue;
        }
        EXPECT_TRUE(shows(c.shown)) << cap.out();
        if (c.assertions > 0) {
            EXPECT_TRUE(shows(assertions)) << cap.out();
        }
        // shows can only prove that lines are present, so the absence of the range-check part
        // needs its own test when just assertions failed.
        if (c.initial == 0 && c.updated == 0 && c.extrapolated == 0) {
            EXPECT_EQ(cap.out().find("range-check"), std::string::npos);
        }
    }
}

// Accuracy summaries with every value in entry K (of 21 entries).
std::vector<std::int32_t> allIn(int k, std::int32_t count = 10) {
    std::vector<std::int32_t> figures(21, 0);
    // The index is not checked, so k must lie in 0 to 20. With all values in entry 6 the score is
    // 60 and the face 10; with all in entry 3 they are 30 and 3.
    figures[static_cast<std::size_t>(k)] = count;
    return figures;
}

// The scores of the summaries placed in the table of faces: the limits of
// the faces, halves rounded up, entries past the sixth not counted.
TEST_F(RunReports, FaceNumbersOfTheScores) {
    struct Case {
        std::vector<std::int32_t> firstEntries;  // entries 0, 1, ...
        int face;                                // -1: no face line
    };
    // The scores noted here are ten times the mean entry number over entries 0 to 6. {1, 9} gives
    // 10 * 9 / 10 = 9, and {3, 17} gives 10 * 17 / 20 = 8.5, rounded to 9; both are face 1, while
    // 8 is still face 0. Without values in entries 0 to 6 there is no mean, and no face line is
    // expected.
    const Case cases[] = {
        {{2, 8}, 0},                          // score 8
        {{1, 9}, 1},                          // 9
        {{3, 17}, 1},                         // 8.5 rounds to 9
        {{0, 0, 0, 8, 2}, 3},                 // 32
        {{0, 0, 0, 7, 3}, 4},                 // 33
        {{0, 0, 0, 0, 0, 0, 10}, 10},         // 60
        {{0, 0, 0, 0, 0, 1, 9}, 9},           // 59
        {{0, 0, 0, 0, 0, 5, 5}, 8},           // 55
        {{0, 0, 0, 0, 0, 0, 0, 10, 3}, -1},   // nothing in entries 0 to 6
        {{}, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> figures(21, 0);
        // Entries a row leaves out stay 0, so the summary passed has its full 21 entries. A row
        // may list at most that many.
        std::copy(c.firstEntries.begin(), c.firstEntries.end(), figures.begin());
        SCOPED_TRACE(c.face);
        cap.clear();
        // Automatic accuracy at the end of a subinterval: never too low.
        solve::zgface("endint", "v", 3, true, 1, 1, 20, {}, figures, err);
        EXPECT_EQ(error(), "");
        if (c.face < 0) {
            EXPECT_EQ(cap.out(), "");
        } else {
            EXPECT_TRUE(shows({"  Variable accuracy \"face\" number is " + std::to_string(c.face) + " (out of 10)."}))
                << cap.out();
        }
    }
    // Even the score of 8 must not have been recorded as too low an accuracy by the calls above.
    EXPECT_EQ(program::zglowacc, 0);
}

// zgface: what is printed, when the run stops or goes on to end later, the
// very end of a run with too low an accuracy, and the internal errors.
TEST_F(RunReports, AccuracyFaces) {
    const std::vector<std::int32_t> none(21, 0);
    const std::vector<std::int32_t> six = allIn(6);
    const std::vector<std::int32_t> three = allIn(3);
    const std::string varFace = "  Variable accuracy \"face\" number is ";
    const std::string dataFace = "  Data accuracy \"face\" number is ";
    const Lines goOn = {"  %%WARNING. Accuracy is too low - see the", "     latest \"face\" number(s) and the",
                        "   accuracy summaries just above.",
                        " Since this is the last subinterval, will continue to the end",
                        "   to complete all files, but will then end with a fatal error."};
    const Lines stop = {"  %% Stopping because accuracy is too low.",
                        "   Check the latest \"face\" number(s) and the", "   accuracy summaries just above."};
    auto finalStop = [](const std::string& which, const std::string& where) {
        return Lines{"  %% Stopping with a fatal error since accuracy",
                     "   was too low at the end of " + which + " subinterval.",
                     "  Check the \"face\" numbers and the accuracy summaries",
                     "   at the end of " + where + " subinterval."};
    };
    struct Case {
        const char* name;
        std::string when, letter;
        // The rows with 1 and 2 solutions expect silence although their summaries are poor, and
        // for 1 solution this holds even at the very end.
        int solutions;
        bool automatic;
        int subinterval, subintervals, mmfig;
        std::vector<std::int32_t> data, variables;
        int flag;  // a debug flag set, 0 none
        Lines shown;
        std::string error;
        std::int32_t lowAccuracy;  // zglowacc after
        bool advice = false;
    };
    // A data face of 3 by itself is only printed, but beside a variable face it makes the accuracy
    // too low, even when the variables reach 10. On the last subinterval the run then goes on and
    // zglowacc becomes 1; earlier it stops at once unless flag 171 is set. In the last row the
    // count of -1 makes the total 1 and the weighted sum 12, a score of 120, which counts of 0 or
    // more could not reach.
    const Case cases[] = {
        {"one solution", "veryend", "b", 1, false, 1, 1, 20, three, three, 0, {}, "", 0},
        {"two solutions", "end", "b", 2, false, 1, 1, 20, three, three, 0, {}, "", 0},
        {"all-zero summaries", "end", "b", 3, false, 1, 1, 20, none, none, 0, {}, "", 0},
        {"every value to 6 figures", "end", "v", 3, false, 1, 1, 20, three, six, 0, {varFace + "10 (out of 10)."}, "",
         0},
        {"both faces", "end", "b", 3, false, 1, 1, 20, six, six, 0,
         {varFace + "10 (out of 10).", dataFace + "10 (out of 10)."}, "", 0},
        {"data face alone never too low", "end", "b", 3, false, 1, 1, 20, three, none, 0, {dataFace + "3 (out of 10)."},
         "", 0},
        {"too low on the last subinterval", "end", "v", 3, false, 1, 1, 20, none, three, 0, goOn, "", 1},
        {"data too low beside good variables", "endint", "b", 3, false, 2, 2, 20, three, six, 0, goOn, "", 1},
        {"too low before the last subinterval", "endint", "v", 3, false, 1, 2, 20, none, three, 0, stop,
         "E-Accuracy too low", 0},
        {"flag 171 goes on", "endint", "v", 3, false, 1, 2, 20, none, three, 171, goOn, "", 1},
        {"flag 191 never too low", "end", "v", 3, false, 1, 1, 20, none, three, 191, {varFace + "3 (out of 10)."}, "",
         0},
        {"automatic accuracy at a subinterval's end", "endint", "b", 3, true, 2, 2, 20, three, three, 0,
         {varFace + "3 (out of 10).", dataFace + "3 (out of 10)."}, "", 0},
        {"automatic accuracy at the end", "end", "v", 3, true, 2, 2, 20, none, three, 0, goOn, "", 1},
        {"very end", "veryend", "b", 3, false, 1, 1, 20, six, six, 0, finalStop("the final", "the final"),
         "E-Accuracy too low", 0},
        {"very end with flag 171", "veryend", "x", 3, false, 1, 1, 20, {}, {}, 171, finalStop("one", "each"),
         "E-Accuracy too low", 0},
        {"unknown case", "end", "x", 3, false, 1, 1, 20, six, six, 0, {}, "E-Unexpected CASE:x", 0, true},
        {"unknown call", "middle", "v", 3, false, 1, 1, 20, six, six, 0, {}, "E-Unexpected WhenCalled:middle", 0,
         true},
        {"summaries too long", "end", "v", 3, false, 1, 1, 21, six, six, 0, {}, "E-LMMFIG too small", 0, true},
        {"fewer figures than a real has", "end", "v", 3, false, 1, 1, 5, six, six, 0, {}, "E-MMFIG to small", 0, true},
        {"score above 60", "end", "v", 3, false, 1, 1, 20, none, {-1, 0, 0, 0, 0, 0, 2}, 0, {},
         "E-ScoreDeterminingFaceNo too large", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A flag or zglowacc left by one row would change the next, so the whole setup runs again.
        // The row's own flag has to be set after it, because the setup clears the debug options.
        SetUp();
        if (c.flag != 0) services::debugFlag(c.flag) = 1;
        cap.clear();
        err.clear();
        solve::zgface(c.when, c.letter, c.solutions, c.automatic, c.subinterval, c.subintervals, c.mmfig, c.data,
                      c.variables, err);
        EXPECT_EQ(error(), c.error);
        // The very end rows start from 0 and still expect the fatal stop, so that stop does not
        // wait for an earlier call to have set this word.
        EXPECT_EQ(program::zglowacc, c.lowAccuracy);
        EXPECT_EQ(adviceWritten(), c.advice);
        if (c.shown.empty() && c.error.empty()) {
            EXPECT_EQ(cap.out(), "");
        }
        if (!c.shown.empty()) {
            EXPECT_TRUE(shows(c.shown)) << cap.out();
        }
        if (!c.error.empty()) {
            EXPECT_TRUE(failedIn("ZGFACE", c.error)) << cap.out();
        }
    }
}

// A summary shorter than its stated last entry is refused, not read past
// its end.
TEST_F(RunReports, ShortSummaryIsRefused) {
    // Only entries 0 to 3 exist, while the score needs entries up to 6. The seven entries in the
    // last row of AccuracyFaces are enough to get as far as the score.
    const std::vector<std::int32_t> four = {0, 0, 0, 4};
    const std::vector<std::int32_t> six = allIn(6);
    solve::zgface("end", "v", 3, false, 1, 1, 20, {}, four, err);
    EXPECT_EQ(error(), "E-MMFIG to small");
    EXPECT_TRUE(adviceWritten());
    err.clear();
    // The variables are complete here, so the refusal can only come from the data summary, which
    // "b" brings in.
    solve::zgface("end", "b", 3, false, 1, 1, 20, four, six, err);
    EXPECT_EQ(error(), "E-MMFIG to small");
    // Variables only: the data summary is not read.
    err.clear();
    cap.clear();
    solve::zgface("end", "v", 3, false, 1, 1, 20, {}, six, err);
    EXPECT_EQ(error(), "");
    EXPECT_TRUE(shows({"  Variable accuracy \"face\" number is 10 (out of 10)."})) << cap.out();
}

// The count of equations not satisfied very accurately: a warning up to
// 100, fatal from 101 on.
TEST_F(RunReports, EquationsNotWellSatisfied) {
    const Lines warning = {
        "  %%Warning. There have been 100 warnings about",
        "   equations not being satisfied very accurately.",
        "   The more of these there have been, the more",
        "    likely it is that the solution is not valid,",
        "    indeed that one or more of the matrices is not really invertible.",
        "   [See section 12.6.1 of QVD-3 for details.]",
    };
    const Lines fatal = {
        "  %% Because of the large number of these warnings,",
        "    this program is ending with a fatal error.",
        "   However ALL output files have been generated, so",
        "    otherwise it is as if no error occurred.",
        "  %% We suggest you check your results VERY CAREFULLY",
        "    since it is possible (even likely) they are not meaningful.",
    };
    struct Case {
        std::int32_t count;
        bool warned, fatal;
    };
    // A count of 0 or below must leave the terminal empty. The fatal row expects the ordinary
    // warning as well as the fatal text.
    const Case cases[] = {{0, false, false}, {-3, false, false}, {100, true, false}, {101, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        cap.clear();
        err.clear();
        solve::pkrens(c.count, err);
        if (!c.warned) {
            EXPECT_EQ(cap.out(), "");
        } else {
            // The first line of the shared text holds 100, so a copy gets the row's own count and
            // the rest serves for 101 too.
            Lines counted = warning;
            counted[0] = "  %%Warning. There have been " + std::to_string(c.count) + " warnings about";
            EXPECT_TRUE(shows(counted)) << cap.out();
        }
        // Compared with the flag in both directions, so the fatal text must also be missing when
        // there is just a warning.
        EXPECT_EQ(shows(fatal), c.fatal) << cap.out();
        EXPECT_EQ(error(), c.fatal ? "E-Too many equations not well satisfied" : "");
        if (c.fatal) {
            EXPECT_TRUE(failedIn("PKRENS", "E-Too many equations not well satisfied"));
        }
        EXPECT_FALSE(adviceWritten());
    }
}

}  // namespace
