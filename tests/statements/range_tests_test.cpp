// The range tests on actions written by the Auxiliary-file writer: the four
// operators with a value that is not a number, the values shown and
// counted, when a test applies, the fatal and warning levels, the order of
// the components, the verdict never set back, automatic accuracy, the
// errors and the checks of the records.
#include "statements/range_tests.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "services/debug_options.h"
#include "stores/model_tables.h"
#include "tests/tables/set_fixture.h"

namespace {

using auxwrite::RecordList;
using set_testing::decoded;
using Values = std::vector<float>;
using Numbers = std::vector<std::int32_t>;

constexpr float kQuietNaN = std::numeric_limits<float>::quiet_NaN();

// One range-test action.
struct RangeAction {
    char moment = 's';
    std::string op = "GE";
    std::string bound = "0";
    std::int32_t csno = 1;
    Numbers sets{3};
    std::string name = "FOUR";
    bool exclude = false;
};

// Sets D (d1, d2), R (r1, r2, r3), S (s1 .. s4); coefficients FOUR(S),
// CUBE(D, R, S), PAIR(D) and the post-simulation LATE(D).
class RangeTests : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        set(1, "D", {"d1", "d2"});
        set(2, "R", {"r1", "r2", "r3"});
        set(3, "S", {"s1", "s2", "s3", "s4"});
        tables::RunTables& r = tables::rvinc5;
        for (int s = 1; s <= 3; ++s) r.stelst(s).assign("k");
        r.NUMST = 3;
        tables::ModelTables& m = tables::rvinc1;
        tables::allcs(4, err);
        tables::allcss(6, err);
        ASSERT_EQ(err.trimmed(), "");
        m.NUMCS = 4;
        struct Coefficient {
            std::string name;
            Numbers sets;
            char postsim;
        };
        const Coefficient coefficients[] = {
            {"FOUR", {3}, 'n'}, {"CUBE", {1, 2, 3}, 'n'}, {"PAIR", {1}, 'n'}, {"LATE", {1}, 'y'}};
        std::int32_t at = 1;
        for (std::int32_t c = 1; c <= 4; ++c) {
            const Coefficient& k = coefficients[c - 1];
            m.csnam(c).assign(k.name);
            m.csnind(c) = static_cast<std::int32_t>(k.sets.size());
            m.csstnp(c) = at;
            m.cspostsim(c).assign(std::string(1, k.postsim));
            for (std::int32_t s : k.sets) m.csstn(at++) = s;
        }
        counts = {};
        counts.InitialLimit = 10;
        counts.UpdatedLimit = 10;
        counts.ExtrapolatedLimit = 10;
        services::zgdebg.fill(0);
    }
    void TearDown() override {
        services::zgdebg.fill(0);
        SetTest::TearDown();
    }

    static RecordList records(const RangeAction& a, bool tagged = true) {
        using auxwrite::integer, auxwrite::logical, auxwrite::text;
        RecordList out;
        if (tagged) out.push_back(auxwrite::tag("cv"));
        out.push_back(auxwrite::dataRecord({text(std::string(1, a.moment), 1), text(a.op, 2), text(a.bound, 20),
                                            integer(a.csno), integer(static_cast<std::int32_t>(a.sets.size()))}));
        auxwrite::Record arguments;
        for (std::int32_t s : a.sets) arguments.push_back(integer(s));
        arguments.push_back(text(a.name, 12));
        arguments.push_back(logical(a.exclude));
        out.push_back(auxwrite::dataRecord(arguments));
        return out;
    }

    // Runs zgpcuv on UNIT over VALUES, on pass PASS of solution SOLUTION,
    // attempt ATTEMPT.
    void runOn(int unit, const Values& values, const std::string& caller = "zg", int pass = 1, int solution = 1,
               int attempt = 1) {
        const statements::RangeTestSettings settings{.initialValues = initial,
                                                     .updatedValues = updated,
                                                     .counts = counts,
                                                     .subintervalLength = length,
                                                     .minimumLength = 0.5f,
                                                     .accuracyLetter = letter,
                                                     .debug = services::zgdebg,
                                                     .valuesInRange = inRange,
                                                     .subintervalAccepted = accepted};
        const tables::ModelTables& m = tables::rvinc1;
        const tables::RunTables& r = tables::rvinc5;
        statements::zgpcuv(caller, pass, solution, attempt, unit, values, m.NUMCS, m.csnam, m.cspostsim, r.NUMST,
                           r.ssz, postsimpass3, settings, err);
    }
    void run(const RangeAction& a, const Values& values) { runOn(statementFile(records(a)), values); }

    // The number of test lines written.
    int shownTests() const {
        int n = 0;
        for (const std::string& l : testing_support::lines(cap.out())) n += l.find("%% Test that") != std::string::npos;
        return n;
    }
    bool printed(const std::string& line) const { return shows({line}); }
    bool traced(const std::string& routine) const {
        return testing_support::containsRun(testing_support::lines(cap.out()), {testing_support::traceLine(routine)});
    }
    bool adviceWritten() const { return testing_support::adviceWritten(cap.out()); }
    // The terminal writes each line after a blank.
    bool shows(std::vector<std::string> wanted) const {
        for (std::string& line : wanted) line.insert(0, " ");
        return testing_support::containsRun(testing_support::lines(cap.out()), wanted);
    }

    program::RangeTestCounts counts;
    char initial = 'y';
    char updated = 'n';
    double length = 1.0;
    char letter = ' ';
    bool postsimpass3 = false;
    bool inRange = true;
    bool accepted = false;
};

// Values -1, 0, 1 and not a number against 0: the components each operator
// fails; the value that is not a number fails none and raises no flag.
TEST_F(RangeTests, OperatorsAndValuesThatAreNotNumbers) {
    struct Case {
        std::string op;
        std::vector<std::string> failing;
    };
    const Case cases[] = {
        {"GE", {"   FOUR(\"s1\")=-1.0000000"}},
        {"GT", {"   FOUR(\"s1\")=-1.0000000", "   FOUR(\"s2\")=0.0000000"}},
        {"LE", {"   FOUR(\"s3\")=1.0000000"}},
        {"LT", {"   FOUR(\"s2\")=0.0000000", "   FOUR(\"s3\")=1.0000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        fresh();
        counts.InitialCount = 0;
        inRange = true;
        std::feclearexcept(FE_ALL_EXCEPT);
        run({.op = c.op}, {-1.0f, 0.0f, 1.0f, kQuietNaN});
        EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
        EXPECT_EQ(err.trimmed(), "W-Initial value out of range");
        EXPECT_EQ(counts.InitialCount, static_cast<int>(c.failing.size()));
        EXPECT_EQ(shownTests(), static_cast<int>(c.failing.size()));
        EXPECT_TRUE(printed(" (Checking that values of 'FOUR' are in the required range.)")) << cap.out();
        for (const std::string& line : c.failing) {
            EXPECT_TRUE(shows({" %% Test that initial values of FOUR " + c.op + " 0 fails since", line}))
                << cap.out();
        }
        EXPECT_FALSE(inRange);
    }
    // All values pass: the subinterval accepted, nothing else changed.
    fresh();
    inRange = true;
    run({.op = "GE"}, {0.0f, 0.0f, 2.0f, kQuietNaN});
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(inRange);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shownTests(), 0);
}

// Five failing initial values with three to show: all five counted, three
// shown; the counts go on over the run, so a second test shows none.
TEST_F(RangeTests, CountsAndTheNumberToShow) {
    counts.InitialLimit = 3;
    run({.csno = 2, .sets = {1, 2, 3}, .name = "CUBE"}, Values(24, 1.0f));
    EXPECT_EQ(shownTests(), 0);
    Values values(24, 1.0f);
    for (int k : {0, 3, 7, 11, 23}) values[static_cast<std::size_t>(k)] = -2.0f;
    fresh();
    run({.csno = 2, .sets = {1, 2, 3}, .name = "CUBE"}, values);
    EXPECT_EQ(counts.InitialCount, 5);
    EXPECT_EQ(shownTests(), 3);
    fresh();
    run({.op = "GT"}, {0.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(counts.InitialCount, 6);
    EXPECT_EQ(shownTests(), 0);
    EXPECT_EQ(err.trimmed(), "W-Initial value out of range");
    // Debug option 76 shows every one.
    services::debugFlag(76) = 1;
    fresh();
    run({.op = "GT"}, {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(counts.InitialCount, 8);
    EXPECT_EQ(shownTests(), 2);
}

// 24 values of CUBE over sets of sizes 2, 3 and 4, first argument fastest:
// the seventh is ("d1", "r1", "s2"), the last ("d2", "r3", "s4").
TEST_F(RangeTests, ComponentsFirstArgumentFastest) {
    Values values(24, 5.0f);
    values[6] = -1.0f;
    values[23] = -3.0f;
    run({.csno = 2, .sets = {1, 2, 3}, .name = "CUBE"}, values);
    EXPECT_TRUE(printed("   CUBE(\"d1\",\"r1\",\"s2\")=-1.0000000")) << cap.out();
    EXPECT_TRUE(printed("   CUBE(\"d2\",\"r3\",\"s4\")=-3.0000000")) << cap.out();
    EXPECT_EQ(counts.InitialCount, 2);
}

// A test of initial values applies on pass 1 of solution 1, attempt 1, and
// not when the record excludes it or the setting is "n"; when it does not
// apply only the subinterval is accepted, and the action's records are
// read all the same.
TEST_F(RangeTests, WhenTheTestOfInitialValuesApplies) {
    struct Case {
        int pass, solution, attempt;
        bool exclude;
        char setting;
        bool applies;
    };
    const Case cases[] = {
        {1, 1, 1, false, 'y', true},  {2, 1, 1, false, 'y', false}, {1, 2, 1, false, 'y', false},
        {1, 1, 2, false, 'y', false}, {1, 1, 1, true, 'y', false},  {1, 1, 1, false, 'n', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pass) + std::to_string(c.solution) + std::to_string(c.attempt) + c.setting);
        fresh();
        counts.InitialCount = 0;
        accepted = false;
        inRange = true;
        initial = c.setting;
        RecordList both = records({.exclude = c.exclude});
        const RecordList second = records({.op = "LT", .bound = "-5"});
        both.insert(both.end(), second.begin(), second.end());
        const int unit = statementFile(both);
        runOn(unit, {-1.0f, 0.0f, 0.0f, 0.0f}, "zg", c.pass, c.solution, c.attempt);
        EXPECT_EQ(err.trimmed(), c.applies ? "W-Initial value out of range" : "");
        EXPECT_EQ(counts.InitialCount, c.applies ? 1 : 0);
        EXPECT_EQ(accepted, !c.applies);
        EXPECT_EQ(printed(" (Checking that values of 'FOUR' are in the required range.)"), c.applies);
        // The next action follows on the file.
        err.clear();
        initial = 'y';
        runOn(unit, {1.0f, 1.0f, 1.0f, 1.0f});
        EXPECT_EQ(err.trimmed(), "W-Initial value out of range");
    }
    // A post-simulation coefficient: only in post-simulation pass 3.
    for (const bool pass3 : {false, true}) {
        fresh();
        counts.InitialCount = 0;
        postsimpass3 = pass3;
        run({.csno = 4, .sets = {1}, .name = "LATE"}, {-1.0f, -1.0f});
        EXPECT_EQ(counts.InitialCount, pass3 ? 2 : 0);
    }
}

// The levels: "w" warns and leaves the verdict, "y" clears it. A fatal
// failure of initial values is not undone by a later test of updated
// values at the level "warn", whether it passes or fails.
TEST_F(RangeTests, FatalAndWarningLevels) {
    initial = 'w';
    run({}, {-1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(err.trimmed(), "W-Initial value out of range");
    EXPECT_TRUE(inRange);
    fresh();
    initial = 'y';
    run({}, {-1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(inRange);
    updated = 'w';
    for (const float value : {1.0f, -1.0f}) {
        fresh();
        run({.moment = 'u'}, {value, 1.0f, 1.0f, 1.0f});
        EXPECT_FALSE(inRange);
        EXPECT_EQ(err.trimmed(), value < 0 ? "W-Updated value out of range" : "");
    }
    // Only the first failing updated value is counted and shown.
    fresh();
    counts.UpdatedCount = 0;
    updated = 'u';
    inRange = true;
    run({.moment = 'u'}, {-1.0f, -1.0f, -1.0f, 1.0f});
    EXPECT_EQ(counts.UpdatedCount, 1);
    EXPECT_EQ(shownTests(), 1);
    EXPECT_TRUE(printed(" %% Test that updated values of FOUR GE 0 fails since")) << cap.out();
    EXPECT_FALSE(inRange);
    // Updated values not tested.
    fresh();
    updated = 'n';
    run({.moment = 'u'}, {-1.0f, -1.0f, -1.0f, 1.0f});
    EXPECT_EQ(counts.UpdatedCount, 1);
}

// Under automatic accuracy a fatal failure of updated values rejects the
// subinterval, unless it is already of the minimum length with the letter
// "c"; no warning text is set.
TEST_F(RangeTests, AutomaticAccuracy) {
    counts.AutomaticAccuracy = 1;
    updated = 'b';
    struct Case {
        double length;
        char letter;
        bool accepted;
        std::string line;
    };
    const Case cases[] = {
        {1.0, 'c', false, " Redoing this subinterval."},
        {0.25, 'c', true, "(But continuing since subinterval length is minimum.)"},
        {0.25, 'x', false, " Redoing this subinterval."},
    };
    for (const Case& c : cases) {
        fresh();
        accepted = true;
        length = c.length;
        letter = c.letter;
        run({.moment = 'u'}, {-1.0f, 1.0f, 1.0f, 1.0f});
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(inRange);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_TRUE(printed(c.line)) << cap.out();
    }
}

// The caller "rv": no tag; a post-simulation coefficient's values come from
// the post-simulation store, from its position.
TEST_F(RangeTests, ValuesOfThePostSimulationStore) {
    tables::allrcmps("p", 4, err);
    tables::psimmod2.rcmemps(3) = -7.0f;
    tables::rvinc1.cswkst(4) = 2;
    postsimpass3 = true;
    runOn(statementFile(records({.csno = 4, .sets = {1}, .name = "LATE"}, false)), {1.0f, 1.0f}, "rv");
    EXPECT_TRUE(printed("   LATE(\"d2\")=-7.0000000")) << cap.out();
    EXPECT_EQ(counts.InitialCount, 1);
}

// Every error of the Part: internal errors, after the advice, with the
// trace of the routine that found them.
TEST_F(RangeTests, Errors) {
    struct Case {
        std::string caller;
        RecordList records;
        std::string error;
        std::string trace;
    };
    RecordList wrongTag = records({});
    wrongTag[0] = auxwrite::tag("st");
    RecordList postsim = records({.csno = 3, .sets = {1}, .name = "PAIR"});
    const Case cases[] = {
        {"xx", records({}), "E-Unexpected CALLER", "ZGPCUV"},
        {"zg", wrongTag, "E-Unexpected ACTP", "ZGPCUV"},
        {"zg", records({.moment = 'e'}), "E-Unexpected WHEN", "ZGPCUV"},
        {"zg", records({.name = "NOPE"}), "E-Unknown coefficient NOPE", "ZGPCUV"},
        {"zg", records({.bound = "zero"}), "E-Not a real", "ZGCUV"},
        {"zg", records({.op = "EQ"}), "E-Unexpected OP:EQ", "ZGCUV"},
        {"zg", postsim, "E-Unexpected CSPOSTSIM value:q", "ZGPCUV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fresh();
        tables::rvinc1.cspostsim(3).assign("q");
        runOn(statementFile(c.records), {1.0f, 1.0f, 1.0f, 1.0f}, c.caller);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(traced((c.trace))) << cap.out();
    }
    // The end of the file within an action.
    fresh();
    runOn(statementFile({auxwrite::tag("cv")}), {1.0f});
    EXPECT_EQ(err.trimmed().substr(0, 1), "E");
    EXPECT_TRUE(traced(("ZGPCUV"))) << cap.out();
}

// The record names its coefficient twice, by number and by name: the two
// must name one coefficient, and the name must be one a model may have.
TEST_F(RangeTests, TheRecordsNameOneCoefficient) {
    run({.csno = 3, .sets = {1}, .name = "CUBE"}, {1.0f, 1.0f});
    EXPECT_EQ(err.trimmed().substr(0, 2), "E-");
    EXPECT_TRUE(hasLine("  %% Coefficient 3 is \"PAIR\" in the tables,")) << cap.out();
    EXPECT_TRUE(hasLine("   but the records of the range test name \"CUBE\".")) << cap.out();
    EXPECT_TRUE(outContains("/" + lastStatementFile() + "'"));
    // Put down to the files once.
    EXPECT_EQ(cap.out().find("%% The contents of the file"), cap.out().rfind("%% The contents of the file"));
    EXPECT_EQ(shownTests(), 0);

    fresh();
    run({.csno = 3, .sets = {1}, .name = "PA\"R"}, {1.0f, 1.0f});
    EXPECT_EQ(err.trimmed(), "E-Illegal coefficient name");
    EXPECT_TRUE(hasLine("  %% The coefficient name 'PA\"R' is not allowed:"));
    EXPECT_TRUE(hasLine("   are not as expected (the records of a range test)."));
}

// The numbers of the records that index a table, and the number of values
// they describe against the array: a damaged file fails its check, without
// the advice, before anything is compared, and is named.
TEST_F(RangeTests, RecordChecks) {
    struct Case {
        RangeAction action;
        std::string label;
    };
    const Case cases[] = {
        {{.sets = {3, 3, 3, 3, 3, 3, 3, 3}}, "E 3 120"},
        {{.csno = 0}, "E 3 150"},
        {{.csno = 5}, "E 3 160"},
        {{.sets = {0}}, "E 3 130"},
        {{.sets = {4}}, "E 3 140"},
        // Valid sets that are not PAIR's: 4 values described, 2 held.
        {{.csno = 3, .sets = {3}, .name = "PAIR"}, "E 3 170"},
        {{.csno = 2, .sets = {1, 2, 3}, .name = "CUBE"}, "E 3 170"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        run(c.action, {-1.0f, -1.0f});
        EXPECT_TRUE(contentsFailure(decoded(c.label), lastStatementFile()));
        EXPECT_FALSE(adviceWritten());
        EXPECT_TRUE(traced(("ZGPCUV"))) << cap.out();
        EXPECT_EQ(shownTests(), 0);
        EXPECT_EQ(counts.InitialCount, 0);
    }
    // A negative number of arguments.
    fresh();
    RecordList negative = records({.sets = {}});
    negative[1] = auxwrite::dataRecord({auxwrite::text("s", 1), auxwrite::text("GE", 2), auxwrite::text("0", 20),
                                        auxwrite::integer(1), auxwrite::integer(-1)});
    runOn(statementFile(negative), {1.0f});
    EXPECT_TRUE(contentsFailure(decoded("E 3 110"), lastStatementFile()));
}

}  // namespace
