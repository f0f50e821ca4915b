// The run settings of the main program: a run of pulsar on the example
// (as a child process and block by block in-process), and the branches
// that pulsar never meets, in-process with the switches set by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "command/statement_store.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "program/run_settings.h"
#include "program/tables_phase.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/common/child_run.h"
#include "tests/program/model_run_fixture.h"

namespace {

using namespace program;
using testing_support::exact;
using testing_support::Expects;
using testing_support::holdsBlock;
using testing_support::Lines;
using testing_support::ModelRunTest;
using testing_support::re;
using testing_support::shown;
using testing_support::wrapped;
namespace fs = std::filesystem;

const std::string kPlusLine = " " + std::string(50, '+');

class RunSettings : public ModelRunTest {
protected:
    // The warnings counted so far.
    static int warnings() {
        int n = 0;
        services::qvwrn("hm", n);
        return n;
    }
    // The example's start and its tables.
    void exampleTables(const std::string& more = "") {
        ASSERT_EQ(startExample(more), "");
        ASSERT_EQ(run(modelTables), Next::NormalEnd) << qvmain1.trimmed();
        cap.clear();
    }
};

// A run of pulsar on the example's start.cmf: the banner and the list of
// what the program can do, the Display file, the data files, and the
// temporary LOG gone with its lines in pulsar.log.
TEST(PulsarRunSettings, TheRunOfTheExample) {
    testing_support::ScratchDir scratch;
    testing_support::copyExample(scratch.path());
    const testing_support::Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "start.cmf");
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    EXPECT_TRUE(holdsBlock(out, {re(" *"), exact(kPlusLine),
                                 exact("  This program was written by the QOLVENT program ZEMLO"),
                                 exact("  as described in the Information file"), exact("  'pulsar.min'"), re(" *"),
                                 exact("  This run of the ZEMLO-generated program"),
                                 exact("      o can produce 1 DISPLAYs"), exact("      o can carry out 1 WRITEs"),
                                 re(" *"), exact(kPlusLine)}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact("  (Data file with logical name 'POUT')"),
                                 wrapped(" (Opened new file '" + (scratch.path() / "pulsar_out.txt").string() + "'.)")}));
    EXPECT_TRUE(fs::exists(scratch.path() / "pulsar_out.txt"));
    const Lines display = testing_support::lines(
        testing_support::ScratchDir::readFile((scratch.path() / "pulsar.dis").string()));
    ASSERT_FALSE(display.empty());
    // The opener's line (continued on comment lines in a deep folder).
    EXPECT_TRUE(display[0].starts_with("! (This Display file is")) << shown(display);
    // The temporary LOG is gone; the chosen LOG holds the lines from the
    // start on, the banner among them.
    EXPECT_FALSE(fs::exists(scratch.path() / "qvxx1.log"));
    const Lines log = testing_support::lines(
        testing_support::ScratchDir::readFile((scratch.path() / "pulsar.log").string()));
    EXPECT_TRUE(holdsBlock(log, {exact("  (Taking inputs from a command file.)")}));
    EXPECT_TRUE(holdsBlock(log, {exact("  This run of the ZEMLO-generated program")}));
    // Nothing else is left besides the example's files and what the run
    // made.
    EXPECT_FALSE(fs::exists(scratch.path() / "start.el2"));
}

// In-process: no closure look (even with a closure statement), no
// subtotals, no post-simulation actions, no Newton variable search; NSOL 1
// and EXTRAP off; the LOG noted.
TEST_F(RunSettings, TheExampleInProcess) {
    exampleTables("exogenous x ;\nsubtotal x = y ;\n");
    ASSERT_EQ(run(runSettings), Next::NormalEnd) << qvmain1.trimmed() << cap.out();
    const RunSwitches& s = zgmain.switches;
    EXPECT_FALSE(s.ClosurePresent || s.ShocksPresent);
    EXPECT_EQ(zgmain.NSUBTO, 0);
    EXPECT_FALSE(psimmod1.HasActions || psimmod1.Switch2 || psimmod1.PostSimulationWork);
    EXPECT_FALSE(delnewtl.Member1);
    EXPECT_EQ(delnewti, -1);
    EXPECT_EQ(s.NSOL, 1);
    EXPECT_FALSE(s.EXTRAP);
    EXPECT_TRUE(s.LOGNOTED);
    EXPECT_EQ(zgdspi.Member4, 1);
    EXPECT_EQ(zgdspi.Member5, 15);
    EXPECT_EQ(qvmain1.trimmed(), "");
    EXPECT_TRUE(exists("pulsar_out.txt"));
}

// Post-simulation actions that cannot be carried out: the warning, counted,
// and its "W-" text; the run goes on.
TEST_F(RunSettings, PostSimulationActionsIgnored) {
    struct Case {
        bool inHead;  // the head asked for a simulation
        std::string reason;
        std::string text;
    };
    for (const Case& c : {Case{false, "     There are no EQUATIONs or UPDATEs so the postsim",
                               "W-Postsim actions will be ignored (no Eq etc)"},
                          Case{true, "     Are not doing a simulation so the postsim",
                               "W-Postsim actions will be ignored (not doing sim)"}}) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        exampleTables();
        tables::rvinc5.igpostsim(3).assign("y");
        zgmain.switches.SimWantInHead = c.inHead;
        const int before = warnings();
        EXPECT_EQ(run(decidePostSimulation), Next::NormalEnd);
        EXPECT_EQ(qvmain1.trimmed(), c.text);
        EXPECT_EQ(warnings(), before + 1);
        EXPECT_TRUE(holdsBlock(shownLines(), {exact("  %%WARNING."), exact(c.reason),
                                              exact("      statements will be ignored.")}))
            << cap.out();
        EXPECT_FALSE(psimmod1.HasActions || psimmod1.Switch2);
        // The "W-" text never stops the run.
        runUntilStop(Next::NormalEnd);
        EXPECT_EQ(qvmain1.trimmed(), c.text);
        EXPECT_EQ(services::finishRun(errorText()), 0);
    }
}

// Post-simulation actions in a simulation without final updates; the "nps"
// program option; the UDC file.
TEST_F(RunSettings, PostSimulationProcessing) {
    exampleTables();
    tables::rvinc5.igpostsim(1).assign("y");
    zgmain.switches.SimWantInHead = true;
    zgmain.switches.SIMWANT = true;
    zgmain.switches.FinalUpdates = false;
    EXPECT_EQ(run(decidePostSimulation), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-Must do updated data for postsim statements");
    EXPECT_TRUE(holdsBlock(shownLines(), {exact("  %% Cannot do postsim statements since you are not writing updated data."),
                                          exact(R"(   [Remove "nud = yes ;" from your Command file if it is there.])")}))
        << cap.out();

    qvmain1.clear();
    zgmain.switches.FinalUpdates = true;
    zgmain.options.NoPostSimulation = true;
    EXPECT_EQ(run(decidePostSimulation), Next::NormalEnd);
    EXPECT_TRUE(shows(" [Postsim processing suppressed (from command line)]"));
    EXPECT_TRUE(zgmain.settings.NoPostSimulation);
    EXPECT_TRUE(psimmod1.HasActions);
    EXPECT_FALSE(psimmod1.Switch2 || psimmod1.PostSimulationWork);

    zgmain.options.NoPostSimulation = false;
    zgmain.settings.NoPostSimulation = false;
    EXPECT_EQ(run(decidePostSimulation), Next::NormalEnd);
    EXPECT_TRUE(psimmod1.Switch2 && psimmod1.PostSimulationWork && psimmod1.Switch4 && psimmod1.Switch5);
}

// Extra actions with existing Equations and BCV files are refused.
TEST_F(RunSettings, ExistingBcvFileAndExtraStatements) {
    exampleTables();
    zgpf1.FromEquationsAndBcv = true;
    EXPECT_EQ(run(keepSolutionSettings), Next::NormalEnd);
    ++tables::rvinc5.NUMIG;
    EXPECT_EQ(run(keepSolutionSettings), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-BCV and extra statements not compatible");
    EXPECT_TRUE(holdsBlock(shownLines(), {exact("  Using existing BCV file is not compatible with"),
                                          exact("   extra ZEMLO-like statements on Command file.")}))
        << cap.out();
    zgpf1.FromEquationsAndBcv = false;
}

// The Newton variable of the simulation test model, which has none: with
// NWT the run stops after the advice lines; without it the Newton reports
// are cleared.
TEST_F(RunSettings, TheNewtonVariable) {
    ASSERT_EQ(startModel(simulationModelWithUpdates(), "! nothing\n"), "");
    ASSERT_EQ(run(modelTables), Next::NormalEnd) << qvmain1.trimmed();
    command::newtrptlog = {true, true, true, true, false};
    EXPECT_EQ(run(settleLevelsAndNewton), Next::NormalEnd);
    EXPECT_FALSE(delnewtl.Member1);
    EXPECT_EQ(delnewti, -1);
    EXPECT_FALSE(command::newtrptlog.AtStart || command::newtrptlog.AfterEachSubinterval ||
                 command::newtrptlog.AfterSimulation || command::newtrptlog.AtAllStages);

    zgmain.settings.Newton = true;
    EXPECT_EQ(run(settleLevelsAndNewton), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-Newton variable not found");
    EXPECT_TRUE(holdsBlock(shownLines(), {exact(R"(  %% The Newton variable "$del_Newton" is not in the model.)"),
                                          exact("    Did you use option NWT when you ran ZEMLO?"),
                                          exact("    [See section 7.5 of QVD-3 for more details.]")}))
        << cap.out();

    // Found: its number is kept.
    qvmain1.clear();
    tables::rvinc1.vcnam(2).assign("$del_Newton");
    EXPECT_EQ(run(settleLevelsAndNewton), Next::NormalEnd);
    EXPECT_TRUE(delnewtl.Member1);
    EXPECT_EQ(delnewti, 2);
}

// The number of solutions, the SSL and SUP options and the subinterval
// lengths of automatic accuracy.
TEST_F(RunSettings, SolutionsAndSubintervals) {
    exampleTables();
    RunSwitches& s = zgmain.switches;
    command::OptionSettings& o = zgmain.settings;

    // A simulation with two step counts, extrapolated.
    s.SIMPOSS = s.SIMWANT = true;
    zgpf1.StepCounts = 2;
    zgmain.run.settings.Extrapolate = true;
    o.SSL = 'a';
    EXPECT_EQ(run(countSolutions), Next::NormalEnd);
    EXPECT_EQ(s.NSOL, 3);
    EXPECT_TRUE(s.EXTRAP);
    EXPECT_EQ(o.SSL, 'a');

    // One step count turns SSL and SUP to "n".
    zgpf1.StepCounts = 1;
    o.SUP = 'l';
    EXPECT_EQ(run(countSolutions), Next::NormalEnd);
    EXPECT_EQ(s.NSOL, 2);
    EXPECT_EQ(o.SSL, 'n');
    EXPECT_EQ(o.SUP, 'n');

    // Without a simulation: one solution, no extrapolation.
    s.SIMWANT = false;
    zgpf1.StepCounts = 2;
    EXPECT_EQ(run(countSolutions), Next::NormalEnd);
    EXPECT_EQ(s.NSOL, 1);
    EXPECT_FALSE(s.EXTRAP);

    // Automatic accuracy with four subintervals.
    s.AutomaticAccuracy = true;
    zgpf1.Subintervals = 4;
    s.CompletedPart = 0.5;
    EXPECT_EQ(run(countSolutions), Next::NormalEnd);
    EXPECT_EQ(s.FirstSubintervalLength, 0.25);
    EXPECT_EQ(s.CompletedPart, 0.0);
    EXPECT_EQ(s.SubintervalLength, 0.25);

    // SUP with more than one subinterval.
    o.SUP = 'a';
    EXPECT_EQ(run(countSolutions), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-SSL/SUP incompatible with more than one subinterval");
    EXPECT_TRUE(holdsBlock(shownLines(),
                           {exact("  %% Options SSL and SUP (see section 7.7.1 of QVD-3) are not"),
                            exact("    allowed when you have more than one subinterval.")}))
        << cap.out();
    zgpf1.Subintervals = 1;
}

// The approximate complementarity solution as the first subtotal: only
// with subtotals and the approximate run on; the option's own letter, or
// "n", decides otherwise.
TEST_F(RunSettings, TheApproximateSolutionAsASubtotal) {
    struct Case {
        char option;
        bool subtotals;
        char cpch2;
        int nsubto;
    };
    for (const Case& c : {Case{' ', true, 'f', 2}, Case{' ', false, ' ', 0}, Case{'l', true, 'l', 2},
                          Case{'n', true, ' ', 1}}) {
        SCOPED_TRACE(std::string(1, c.option) + (c.subtotals ? " subtotals" : ""));
        TearDown();
        SetUp();
        ASSERT_EQ(startModel(simulationModelWithUpdates(), c.subtotals ? "subtotal x = y ;\n" : "! none\n"), "");
        ASSERT_EQ(run(modelTables), Next::NormalEnd) << qvmain1.trimmed();
        cap.clear();
        zgmain.switches.CPAPPROX = true;
        cplog8 = true;
        zgmain.settings.DoApproxRun = true;
        zgmain.settings.ApproxAsSubtotal = c.option;
        EXPECT_EQ(run(lookForClosureAndSubtotals), Next::NormalEnd);
        EXPECT_EQ(cpch2, c.cpch2);
        EXPECT_EQ(zgmain.NSUBTO, c.nsubto);
        EXPECT_EQ(zgsubt1, c.nsubto);
        EXPECT_EQ(tables::rvinc5.SubtotalCount, c.nsubto);
        EXPECT_EQ(shows("  (Approximate solution will be first subtotal.)"), c.cpch2 == 'f');
    }
}

}  // namespace
