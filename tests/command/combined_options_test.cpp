// The options combined with the model (zgpop), the closure and shock
// statements looked for (zgclos) and the subtotal statements counted
// (zgcsbt).
#include "command/combined_options.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "command/statement_accessors.h"
#include "command/statement_store.h"
#include "services/debug_options.h"
#include "tests/command/command_file_fixture.h"

using namespace command;
using testing_support::containsRun;
using testing_support::lines;
using testing_support::traceLine;
using Lines = std::vector<std::string>;

namespace {

// An empty terminal line as written.
using testing_support::kBlankLine;

// ---- zgpop

// Every argument of zgpop.
struct Pop {
    // Holds both the arguments going in and the results coming out, as zgpop changes many of them
    // in place.
    bool equations = false, doingDisplays = false, doingWrites = false, simulation = false, updates = false,
         doingAssertions = false;
    bool complementarities = false, neq = false, nds = false, nwr = false, noSimulation = false, nud = false;
    char echo = ' ';
    bool finalUpdates = false, echoAll = false, eqnosim = false;
    bool nas = false;
    // Displays, writes and assertions each have three counts. Statements beyond those counted at
    // reading are added to the number to do: with 5 now, 2 at reading and 3 to do, 3+(5-2) gives
    // 6.
    int displaysNow = 0, displaysAtReading = 0, displaysToDo = 0;
    int writesNow = 0, writesAtReading = 0, writesToDo = 0;
    int assertionsNow = 0, assertionsAtReading = 0, assertionsToDo = 0;
    int transfers = 0;
    // Compares every field, so a case also fails when zgpop alters an argument it was expected to
    // leave alone.
    bool operator==(const Pop&) const = default;
};

// GoogleTest finds this function by its name and signature and uses it in failure messages. It
// prints the flags and counts that the cases expect zgpop to change, not the pure inputs such as
// nds or echo.
void PrintTo(const Pop& p, std::ostream* os) {
    *os << "eq=" << p.equations << " dsp=" << p.doingDisplays << " wr=" << p.doingWrites << " sim=" << p.simulation
        << " upd=" << p.updates << " as=" << p.doingAssertions << " fu=" << p.finalUpdates << " echo=" << p.echoAll
        << " eqnosim=" << p.eqnosim << " dsptodo=" << p.displaysToDo << " wrtodo=" << p.writesToDo
        << " astodo=" << p.assertionsToDo;
}

// A model with equations, updates and a simulation part, asked to simulate.
Pop simulating() {
    Pop p;
    p.equations = p.simulation = p.updates = true;
    return p;
}

// One call of zgpop. The expected result is not written out in full: changes is applied to a copy
// of in, so a field it does not touch must come back as it went in.
struct PopCase {
    std::string what;
    Pop in;
    // What zgpop makes of IN.
    std::function<void(Pop&)> changes;
    std::string error;
};

class CombinedOptions : public testing_support::CapturedRunTest {};

TEST_F(CombinedOptions, OptionsCombinedWithTheModel) {
    // Takes the Pop by value, so each case edits its own copy and simulating() or an empty Pop can
    // serve as the base.
    const auto with = [](Pop p, const std::function<void(Pop&)>& f) {
        f(p);
        return p;
    };
    // Several rules meet in each case. A blank echo letter turns echoAll on unless a simulation
    // remains, while y turns it on even then and n leaves it off. Final updates go with equations
    // unless nud is set. With complementarities nud is refused, but not when noSimulation has
    // already dropped the simulation. A switch such as nds clears both the flag and the number to
    // do, even if there are extra statements.
    const PopCase cases[] = {
        {"NDS with extra display statements",
         with({}, [](Pop& p) { p.nds = p.doingDisplays = true, p.displaysNow = 5, p.displaysAtReading = 2, p.displaysToDo = 3; }),
         [](Pop& p) { p.doingDisplays = false, p.displaysToDo = 0, p.echoAll = true; }, ""},
        {"extra display statements added to the model's",
         with({}, [](Pop& p) { p.displaysNow = 5, p.displaysAtReading = 2, p.displaysToDo = 3; }),
         [](Pop& p) { p.doingDisplays = true, p.displaysToDo = 6, p.echoAll = true; }, ""},
        {"no writes but a transfer", with({}, [](Pop& p) { p.transfers = 1; }),
         [](Pop& p) { p.doingWrites = true, p.echoAll = true; }, ""},
        {"NWR with writes and a transfer",
         with({}, [](Pop& p) { p.nwr = p.doingWrites = true, p.writesNow = p.writesToDo = 2, p.transfers = 1; }),
         [](Pop& p) { p.doingWrites = false, p.writesToDo = 0, p.echoAll = true; }, ""},
        {"extra writes", with({}, [](Pop& p) { p.writesNow = 3, p.writesAtReading = 1; }),
         [](Pop& p) { p.doingWrites = true, p.writesToDo = 2, p.echoAll = true; }, ""},
        {"assertions", with({}, [](Pop& p) { p.assertionsNow = 4, p.assertionsAtReading = 3, p.assertionsToDo = 1; }),
         [](Pop& p) { p.doingAssertions = true, p.assertionsToDo = 2, p.echoAll = true; }, ""},
        {"NAS", with({}, [](Pop& p) { p.nas = p.doingAssertions = true, p.assertionsToDo = 1; }),
         [](Pop& p) { p.doingAssertions = false, p.assertionsToDo = 0, p.echoAll = true; }, ""},
        {"a simulation with final updates", simulating(), [](Pop& p) { p.finalUpdates = true; }, ""},
        {"complementarities, NUD, no simulation",
         with(simulating(), [](Pop& p) { p.complementarities = p.nud = p.noSimulation = true; }),
         [](Pop& p) { p.simulation = p.updates = false, p.echoAll = p.eqnosim = true; }, ""},
        {"complementarities, NUD, a simulation",
         with(simulating(), [](Pop& p) { p.complementarities = p.nud = true; }), [](Pop&) {},
         "E-Must do final updates when are complementarities"},
        {"NUD without complementarities", with(simulating(), [](Pop& p) { p.nud = true; }), [](Pop&) {}, ""},
        {"blank echo letter, data only", {}, [](Pop& p) { p.echoAll = true; }, ""},
        {"blank echo letter, a simulation", simulating(), [](Pop& p) { p.finalUpdates = true; }, ""},
        {"echo letter y, a simulation", with(simulating(), [](Pop& p) { p.echo = 'y'; }),
         [](Pop& p) { p.finalUpdates = p.echoAll = true; }, ""},
        {"echo letter n, data only", with({}, [](Pop& p) { p.echo = 'n'; }), [](Pop&) {}, ""},
        {"equations without a simulation", with({}, [](Pop& p) { p.equations = p.updates = true; }),
         [](Pop& p) { p.finalUpdates = p.echoAll = p.eqnosim = true; }, ""},
        {"NEQ", with(simulating(), [](Pop& p) { p.neq = true; }),
         [](Pop& p) { p.equations = p.simulation = p.updates = false, p.echoAll = true; }, ""},
        {"the equations-without-simulation switch is never cleared",
         with(simulating(), [](Pop& p) { p.eqnosim = true; }), [](Pop& p) { p.finalUpdates = true; }, ""},
    };
    for (const PopCase& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        err.clear();
        // A working copy, because zgpop writes its results into the arguments; c.in is still
        // needed to build the expected value.
        Pop got = c.in;
        zgpop(got.equations, got.doingDisplays, got.doingWrites, got.simulation, got.updates, got.doingAssertions,
              got.complementarities, got.neq, got.nds, got.nwr, got.noSimulation, got.nud, got.echo,
              got.finalUpdates, got.echoAll, got.eqnosim, got.nas, got.displaysNow, got.displaysAtReading,
              got.displaysToDo, got.writesNow, got.writesAtReading, got.writesToDo, got.assertionsNow,
              got.assertionsAtReading, got.assertionsToDo, got.transfers, err);
        Pop want = c.in;
        c.changes(want);
        // In the refused case changes does nothing, so this also shows that the options come back
        // untouched.
        EXPECT_EQ(got, want);
        EXPECT_EQ(err.trimmed(), c.error);
        // A successful combination prints nothing at all. The refusal must print its lines as one
        // unbroken run, with the blank lines between them and the traceback at the end.
        if (c.error.empty()) {
            EXPECT_EQ(cap.out(), "");
        } else {
            EXPECT_TRUE(containsRun(lines(cap.out()),
                                    {kBlankLine, "  %% You must do final updates for models containing Complementarity statements.",
                                     kBlankLine, R"(    [Remove "nud = yes ;" from your Command file if it is there.])",
                                     kBlankLine, traceLine("ZGPOP")}))
                << cap.out();
            // This refusal brings its own instructions, so the general advice must not appear as
            // well.
            EXPECT_FALSE(adviceWritten());
        }
    }
}

// ---- zgclos and zgcsbt

class StatementsLookedFor : public testing_support::CommandFileTest {
protected:
    // The debug flags are shared by the whole program and one test below sets flag 81. Clearing
    // them here keeps its extra output line out of later tests.
    void TearDown() override {
        services::zgdebg.fill(0);
        CommandFileTest::TearDown();
    }
    // Loads TEXT as the Command file; the terminal capture is then cleared.
    std::string loaded(const std::string& text) {
        // The error is kept until the capture is empty, so a test sees only what the routine under
        // test prints, not what loading printed.
        const std::string e = load(text);
        cap.clear();
        return e;
    }
    // True when no statement of the store is marked taken.
    static bool noneTaken() {
        // Statements are numbered from 1 but cmst is indexed from 0, hence n - 1. A negative entry
        // marks a statement as taken, and an empty store counts as having none taken.
        for (int n = 1; n <= qvcm.ncm; ++n)
            if (qvcm.cmst[n - 1] < 0) return false;
        return true;
    }
};

struct ClosureCase {
    std::string what;
    std::string cmf;
    bool closure, shocks, levelsOrRate;
};

TEST_F(StatementsLookedFor, ClosureAndShockStatements) {
    // Shocks and levels are reported only along with a closure statement, so shock and final_level
    // alone give three times false. The word rate counts in either case and in any shock
    // statement, not just the first, but it must touch the percent sign: \"rate %\" and
    // \"growth%\" do not count.
    const ClosureCase cases[] = {
        {"no statements", "cpu = yes ;\n", false, false, false},
        {"only shock statements", "shock p = 1 ;\nfinal_level q = 2 ;\n", false, false, false},
        {"a closure statement without shocks", "exogenous p q ;\n", true, false, false},
        {"rest and a shock statement", "rest endogenous ;\nshock p = 1 ;\n", true, true, false},
        {"a closure statement and final_level", "swap p = q ;\nshock p = 1 ;\nfinal_level p = 3 ;\n", true, true, true},
        {"a closure statement and change", "endogenous q ;\nchange p = 3 ;\n", true, true, true},
        {"a closure statement and percent_change", "exogenous p ;\npercent_change p = 3 ;\n", true, true, true},
        {"rate directly before %", "exogenous p ;\nshock p = rate% 5 ;\n", true, true, true},
        {"RATE in capitals", "exogenous p ;\nshock p = RATE% 5 ;\n", true, true, true},
        {"rate in a later shock statement", "exogenous p ;\nshock q = 1 ;\nshock p = rate% 5 ;\n", true, true, true},
        {"something else before %", "exogenous p ;\nshock p = growth% 5 ;\n", true, true, false},
        {"a blank between rate and %", "exogenous p ;\nshock p = rate % 5 ;\n", true, true, false},
        {"only an ashock statement", "exogenous p ;\nashock p = 1 ;\n", true, true, false},
    };
    for (const ClosureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(loaded(c.cmf), "");
        // Each flag starts as the opposite of the expected value, so a result that zgclos failed
        // to set would show up.
        bool closure = !c.closure, shocks = !c.shocks, levels = !c.levelsOrRate;
        zgclos(closure, shocks, levels, qvcm, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(closure, c.closure);
        EXPECT_EQ(shocks, c.shocks);
        EXPECT_EQ(levels, c.levelsOrRate);
        // The search must leave no marks behind, because the same statements still have to be
        // found when they are really processed.
        EXPECT_TRUE(noneTaken());
    }
}

// Statements taken before are left as they were, except "shock" statements,
// which are all untaken.
TEST_F(StatementsLookedFor, ShockStatementsTakenBeforeAreUntaken) {
    ASSERT_EQ(loaded("exogenous p ;\nshock p = 1 ;\ncpu = yes ;\n"), "");
    int nstat = 0;
    // Takes statements 2 and 3 of the text just loaded. cmgnck marks what it finds as taken, and a
    // nonzero nstat shows that it found something.
    for (const char* phrase : {"shock", "cpu"}) {
        cmgnck(phrase, nstat, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm, err);
        ASSERT_NE(nstat, 0);
    }
    bool closure = false, shocks = false, levels = false;
    zgclos(closure, shocks, levels, qvcm, err);
    EXPECT_TRUE(closure && shocks);
    // Index 1 is the shock statement, positive again after zgclos; index 2 is cpu, still negative
    // and so still taken.
    EXPECT_GT(qvcm.cmst[1], 0);
    EXPECT_LT(qvcm.cmst[2], 0);
}

TEST_F(StatementsLookedFor, SubtotalStatementsCounted) {
    // The exogenous statement stands between the two subtotals, so the count has to carry on past
    // a statement of another kind.
    const std::string cmf = "subtotal p = first ;\nexogenous p ;\nsubtotal q = second ;\n";
    struct Case {
        std::string what;
        bool cmfin, simpart;
        int count;
    };
    // The store holds both subtotal statements in all three cases. Either flag being false is
    // enough to give 0.
    for (const Case& c : {Case{"a simulating run", true, true, 2}, Case{"no simulation part", true, false, 0},
                          Case{"no Command file", false, true, 0}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(loaded(cmf), "");
        // Starts at -1, so that a count of 0 must have been set by the call.
        int count = -1;
        zgcsbt(c.cmfin, c.simpart, qvcm, count, services::zgdebg, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(count, c.count);
        EXPECT_TRUE(noneTaken());
        EXPECT_EQ(cap.out(), "");
    }

    // A statement taken already is not counted; debug flag 81 shows the
    // count.
    ASSERT_EQ(loaded(cmf), "");
    int nstat = 0;
    // Takes one of the two subtotal statements, which leaves a single one to be counted.
    cmgnck("subtotal", nstat, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm, err);
    services::debugFlag(81) = 1;
    int count = -1;
    zgcsbt(true, true, qvcm, count, services::zgdebg, err);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lines(cap.out()), Lines{"  NSUBTO=1"});
    // Loading the text again renews the marks, so both statements count once more and the debug
    // line, with flag 81 still set, shows 2.
    ASSERT_EQ(loaded(cmf), "");
    cap.clear();
    zgcsbt(true, true, qvcm, count, services::zgdebg, err);
    EXPECT_EQ(lines(cap.out()), Lines{"  NSUBTO=2"});
}

}  // namespace
