// The option statements of the Command file (apart from the LOG file): the
// start values, every yes/no statement with its confirmations, the general
// statements with values and checks, the solver, Newton, complementarity,
// memory-sharing and BR48 statements, the order of taking them and the
// caller code.
#include "command/option_statements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/check_on_read.h"
#include "command/option_records.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/duplicate_policy.h"
#include "stores/memory_work_files.h"
#include "tests/command/option_fixture.h"

using namespace command;
using program::zgdspi;
using program::zgdspl;
using program::zgpf1;
using services::qvbas1;
using tables::zgmemwf;
using testing_support::traceLine;
using Lines = std::vector<std::string>;

namespace {

using testing_support::kNotRecovering;

// Joins the characters of zgchel so that one comparison covers the four check-on-read letters. The
// cases below show the order: sets, elements, coefficients, exact. For example "sets = yes" with
// "exact = yes" turns "wfnn" into "ffny", so "yes" is stored as 'f' in the first three places and
// as 'y' in the last.
std::string checks() { return std::string(zgchel.begin(), zgchel.end()); }

// The records and the settings start as a run starts them.
TEST(OptionStartValues, RecordsAndSettingsStartAsARunStartsThem) {
    // The records are globals, so they are first filled with values that differ from the expected
    // start values. Without this a reset that skipped a field could still pass on what the field
    // happened to hold.
    zgincf = {false, 3.0f};
    newtl = {true, true, true, true};
    newtc = 'u';
    newti = {7, 7};
    newtr = 1.0f;
    // The first flag is false and the others true, the reverse of the expected start, where the
    // report at the start is the one that is on.
    newtrptlog = {false, true, true, true, true};
    zg48or = zgmkow = true;
    sh0x.NoneExogenousOk = true;
    zgbas1.Assertions = 'w';
    zgbas1.Name.assign("old.har");
    // This call resets the global records. The settings object further down comes from a separate
    // function that returns it by value.
    setOptionRecordStartValues();
    EXPECT_TRUE(zgincf.Initialise);
    EXPECT_EQ(zgincf.Value, 0.0f);
    EXPECT_FALSE(newtl.CorrectionAdded || newtl.ChosenAtMenu || newtl.ChosenInCommandFile || newtl.MethodIsNewton);
    EXPECT_EQ(newtc, 'c');
    // Both counts were set to 7 above, so 2 and 4 can come only from the reset, and swapping the
    // two fields would show up too.
    EXPECT_EQ(newti.StepsPerEuler, 2);
    EXPECT_EQ(newti.ExtraStepsAtEnd, 4);
    EXPECT_EQ(newtr, 0.0f);
    EXPECT_TRUE(newtrptlog.AtStart);
    EXPECT_FALSE(newtrptlog.AfterEachSubinterval || newtrptlog.AfterSimulation || newtrptlog.AtAllStages ||
                 newtrptlog.MainProgramMark);
    EXPECT_FALSE(zg48or || zgmkow || sh0x.NoneExogenousOk);
    EXPECT_EQ(zgbas1.Assertions, ' ');
    // The name was "old.har" before the reset, so an empty trimmed text shows that the old file
    // name was blanked.
    EXPECT_EQ(zgbas1.Name.trimmed(), "");
    EXPECT_FALSE(zgbas1.Open);
    EXPECT_EQ(zgbas1.Unit, 0);

    // The settings are a fresh object, so nothing has to be spoiled beforehand as was done for the
    // records.
    const OptionSettings s = optionSettingsAtStart();
    EXPECT_EQ(s.SSL, 'n');
    EXPECT_EQ(s.SUP, 'n');
    EXPECT_TRUE(s.LevelsResults && s.Randomize && s.ZemloElementStyle && s.DoApproxRun && s.ReportStateChanges &&
                s.ApplyAutoShocks && s.OfferMemorySharing);
    // A statement must give at least 1 Euler step, so -1 cannot come from an accepted statement
    // and marks that no number has been given.
    EXPECT_EQ(s.ApproxRunEulerSteps, -1);
    // This lies inside the range from zero to 0.9 that the redo_step_min_fraction statement
    // accepts.
    EXPECT_EQ(s.RedoStepMinFraction, 0.005f);
    EXPECT_FALSE(s.LuTranspose || s.NoPostSimulation || s.ClosureInformationFile || s.SviFile);
    // A blank is distinct from 'f', 'l' and 'n', the letters that approx_as_subtot stores, so an
    // absent statement can be told from "no".
    EXPECT_EQ(s.ApproxAsSubtotal, ' ');
    EXPECT_EQ(s.ClosureInformationName.trimmed(), "");
    // The menu's settings are those of a new StartupSettings.
    EXPECT_TRUE(s.UseBR48);
    EXPECT_TRUE(s.TempLogInUse);
    EXPECT_EQ(s.TerminalWriteOrder.trimmed(), "row");

    const services::BasicSettings b;
    // view() includes the padding, so the blanks matter here: "no " takes three characters, like
    // "yes" and "few".
    EXPECT_EQ(b.CompressBR48.view(), "no ");
    // Four blanks pad "fast" to eight characters, the length of "veryfast". Tests that do not care
    // about the padding use trimmed() instead.
    EXPECT_EQ(b.IncreaseMMNZRateBR48.view(), "fast    ");
    const tables::MemoryWorkFiles m;
    EXPECT_FALSE(m.SharingMemory || m.CoefficientsShareMemory);
}

using testing_support::OptionStatementTest;

// One yes/no statement: its leading words, what "yes" makes true, and its
// two confirmations.
struct YesNoCase {
    // The text before the "=". The loop appends " = yes ;" or " = no ;", so the phrase must not
    // contain an equals sign or a semicolon.
    std::string phrase;
    // Returns true when the state is what "yes" should leave behind. Settings of opposite sense
    // are negated in the table, and cases whose result lives in a global record ignore the
    // argument.
    std::function<bool(const OptionSettings&)> yesGiven;
    // Held without the leading blanks, the parentheses and the full stop, which the loop adds
    // around it.
    std::string yes;
    std::string no;
};

// Each statement is run once with "yes" and once with "no". One of the two answers must differ
// from the start value, so a statement that is accepted but has no effect fails whichever way its
// setting starts.
TEST_F(OptionStatementTest, EveryYesNoStatementWithItsConfirmations) {
    using S = const OptionSettings&;
    // Watch the sense of each predicate when adding a row. "simulation = yes" must leave
    // NoSimulation false and "M28 = yes" must leave UseBR48 false, so both are negated, while "NEQ
    // = yes" sets NoEquations directly.
    const YesNoCase cases[] = {
        {"simulation", [](S s) { return !s.NoSimulation; }, "Doing a simulation", "Not doing a simulation"},
        {"CPU", [](S) { return zgpf1.ReportCpu; }, "Reporting CPU times", "Not reporting CPU times"},
        {"DWS", [](S s) { return s.DisplayWriteAllSteps && s.DisplayWriteAllSteps2; },
         "Doing displays and writes to terminal at all steps",
         "Not doing displays and writes to terminal at all steps"},
        {"TWC", [](S s) { return s.TerminalWriteOrder.trimmed() == "col"; },
         "Writes to the terminal will be in column order", "Writes to the terminal will be in row order"},
        {"NEQ", [](S s) { return s.NoEquations; }, "Doing no equations", "Doing equations"},
        {"NDS", [](S s) { return s.NoDisplays; }, "Doing no displays", "Doing displays"},
        {"NWR", [](S s) { return s.NoWrites; }, "Doing no writes", "Doing writes"},
        {"NUD", [](S s) { return s.NoFinalUpdates; }, "Not doing the final updates", "Doing the final updates"},
        {"NAS", [](S s) { return s.NoAssertions; }, "Doing no assertions", "Doing assertions"},
        {"DPN", [](S) { return !zgdspl.NewPagePerCoefficient; },
         "New page will be started on display file only when needed",
         "New page will be started on display file for each coefficient"},
        {"D1C", [](S) { return !zgdspl.OneDimensionAsRow; }, "Will display 1-dimensional arrays as columns",
         "Will display 1-dimensional arrays as rows"},
        {"DOI", [](S) { return zgdspl.SuppressIdenticalRows; },
         "\"Identical\" row messages will be suppressed in displays",
         "\"Identical\" row messages will be shown in displays"},
        {"NEL", [](S s) { return s.NoElementLabels; }, "No element labels will be written on text files",
         "Element labels will be written on text files"},
        {"levels results", [](S s) { return s.LevelsResults; }, "Will put levels results on Solution file",
         "Will not put levels results on Solution file"},
        {"randomize", [](S s) { return s.Randomize; }, "Randomizing at the start", "Not randomizing at the start"},
        {"WHS", [](S) { return qvbas1.WriteSparse; }, "Writing Header arrays Sparsely",
         "Not Writing Header arrays Sparsely"},
        {"ESH", [](S) { return qvbas1.EchoSparse; }, "Echoing Sparse Header Reads and Writes",
         "Not Echoing Sparse Header Reads and Writes"},
        // The solver, Newton and complementarity switches.
        {"NIR", [](S) { return !zgpf1.IterativeRefinement; }, "Not doing iterative refinement of solutions",
         "Doing iterative refinement of solutions"},
        {"NRP", [](S) { return !zgpf1.ReusePivots; }, "Not reusing pivots", "Reusing pivots"},
        {"NWE", [](S) { return !zgpf1.WarnSolveAccuracy; }, "Not warning how well equations are solved",
         "Warning how well equations are solved"},
        {"IZ1", [](S s) { return !s.KeepZerosStep1; }, "Ignoring zero coefficients on step 1",
         "Not ignoring zero coefficients on step 1"},
        {"KZ2", [](S s) { return s.KeepZerosLaterSteps; }, "Keeping zero coefficients on steps 2,3 etc",
         "Not keeping zero coefficients on steps 2,3 etc"},
        {"M28", [](S s) { return !s.UseBR48; }, "Using BR28 routines (rather than BR48)",
         "Using BR48 routines (rather than BR28)"},
        {"NWT", [](S) { return newtl.ChosenInCommandFile; }, "Using Newtons method", "Not using Newtons method"},
        {"SUI", [](S s) { return s.SaveUpdatedInitialData; }, "Saving updated formula(initial) data",
         "Not saving updated formula(initial) data"},
        {"statements to shock variable with none exogenous are ok", [](S) { return sh0x.NoneExogenousOk; },
         "\"Shock <x> = select from ..\" ok even if <x> has none exogenous",
         "\"Shock <x> = select from ..\" not ok if <x> has none exogenous"},
        {"complementarity do_approx_run", [](S s) { return s.DoApproxRun; },
         "Will do approx run for complementarities", "Will not do approx run for complementarities"},
        {"complementarity report_state_changes", [](S s) { return s.ReportStateChanges; },
         "Will report state changes for complementarities", "Not reporting state changes for complementarities"},
        {"complementarity redo_steps", [](S) { return program::cplog5; },
         "Will redo steps if state changes during approx run",
         "Will not redo steps if state changes during approx run"},
        {"complementarity do_acc_run", [](S) { return !program::cplog7; },
         "Will do accurate run for complementarities", "Will not do accurate run for complementarities"},
        {"auto_shocks", [](S s) { return s.ApplyAutoShocks; }, "Will appply any automatic shocks",
         "Will not appply any automatic shocks"},
        {"structurally singular solve modified equations", [](S) { return program::orsng.SolveModified; },
         "Will solve modified equations if structurally singular",
         "Will not solve modified equations if structurally singular"},
        {"Markowitz pivots in BR48", [](S) { return zgmkow; }, "Will select Markowitz pivots in BR48",
         "Will not select Markowitz pivots in BR48"},
        {"br48 use_original", [](S) { return zg48or; }, "Will use original version of BR48 routines",
         "Will not use original version of BR48 routines"},
        {"LU decompose transpose", [](S s) { return s.LuTranspose; }, "Will LU decompose transpose of LHS Matrix",
         "Will LU decompose the usual LHS Matrix (not its transpose)"},
        {"postsim", [](S s) { return !s.NoPostSimulation; }, "Will do postsim processing",
         "Will NOT do postsim processing"},
    };
    for (const YesNoCase& c : cases) {
        // "no" is run from the start values as well and not from the state that "yes" left,
        // because startValues() is called inside this loop.
        for (const bool answer : {true, false}) {
            // Names the statement in failure messages, since all rows share the same expectations
            // below.
            SCOPED_TRACE(c.phrase + (answer ? " = yes" : " = no"));
            // Needed before every run: many of the switches are globals, and one left over from
            // the previous row or answer could hide a statement that does nothing.
            startValues();
            // run() returns the error text, empty on success. A refused statement ends the test
            // here, because the checks after it would have no meaning.
            ASSERT_EQ(run(c.phrase + (answer ? " = yes ;\n" : " = no ;\n")), "") << cap.out();
            // Compares with the answer and does not just expect true. "CPU = no" must leave
            // ReportCpu false, which equals the answer false.
            EXPECT_EQ(c.yesGiven(settings), answer);
            // The confirmation is a blank line followed by the text in parentheses. For "CPU =
            // yes" that is "  " and then "  (Reporting CPU times.)".
            EXPECT_TRUE(shows({"  ", "  (" + (answer ? c.yes : c.no) + ".)"})) << cap.out();
        }
    }
}

// A statement absent leaves its setting as it was, with no line: each
// setting is given the value opposite to its start before the call.
TEST_F(OptionStatementTest, AbsentStatementsKeepTheSettingsTheyFind) {
    // These three fields show that an absent statement is not treated as "no", which would have
    // cleared the first two.
    settings.NoSimulation = settings.NoEquations = settings.KeepZerosStep1 = true;
    settings.UseBR48 = false;
    settings.LevelsResults = settings.Randomize = false;
    settings.TerminalWriteOrder.assign("col");
    // The start value is 'n', so 'a' would be lost if an absent SSL statement put the start value
    // back.
    settings.SSL = 'a';
    // The field that "RQF =" fills, as the case with 3 figures further down shows.
    settings.rvinc1 = 4;
    zgpf1.ReusePivots = false;
    // Differs from the width of 80 found at the start, yet lies inside the accepted range of 70 to
    // 200.
    zgdspi.PageWidth = 120;
    qvbas1.WriteSparse = true;
    // A comment holds no statement, so every statement goes through its absent case in this one
    // run.
    ASSERT_EQ(run("! nothing but a comment\n"), "");
    EXPECT_TRUE(settings.NoSimulation && settings.NoEquations && settings.KeepZerosStep1);
    EXPECT_FALSE(settings.UseBR48 || settings.LevelsResults || settings.Randomize);
    EXPECT_EQ(settings.TerminalWriteOrder.trimmed(), "col");
    EXPECT_EQ(settings.SSL, 'a');
    EXPECT_EQ(settings.rvinc1, 4);
    EXPECT_FALSE(zgpf1.ReusePivots);
    EXPECT_EQ(zgdspi.PageWidth, 120);
    EXPECT_TRUE(qvbas1.WriteSparse);
    // The menu's 'y' for elements becomes 'f'.
    EXPECT_EQ(checks(), "wfnn");
    // With neither a BR48 statement nor memory sharing these are the results. Sharing memory turns
    // them into "yes" and "medium", as the memory-sharing test shows.
    EXPECT_EQ(qvbas1.CompressBR48.view(), "no ");
    EXPECT_EQ(qvbas1.IncreaseMMNZRateBR48.trimmed(), "fast");
    // The exceptions: the assertion setting follows NAS, the subtotals
    // follow the approximate run, and the approx-as-subtotal letter and the
    // file names are blank.
    EXPECT_EQ(zgbas1.Assertions, 'y');
    // True means subtotals on the approximate run. DoApproxRun was left at its start value, which
    // is true, and the absent subtotals statement follows it.
    EXPECT_TRUE(program::cplog8);
    EXPECT_EQ(settings.ApproxAsSubtotal, ' ');
    EXPECT_FALSE(settings.ClosureInformationFile || settings.SviFile);
    EXPECT_EQ(settings.ClosureInformationName.trimmed(), "");
    EXPECT_EQ(settings.SviName.trimmed(), "");
    // Covers the settings that are changed here as well: the assertion letter and the subtotals
    // are filled in without any line on the terminal.
    EXPECT_EQ(cap.out(), "");
}

// A statement with a value or a check: the Command file, the error text
// ("" none), lines the terminal must show in a row, and what must hold
// afterwards.
struct ValueCase {
    // The whole text of the Command file. Several statements are separated by line breaks, which
    // lets a case test how they act on each other.
    std::string cmf;
    // Compared in full with what run() returns, so a case with a refused statement must give the
    // exact text.
    std::string error;
    // An empty list means that the terminal is not checked. It does not mean that the terminal
    // must stay silent.
    Lines lines;
    // May be nullptr when the error and the lines are enough. It also runs after a refused
    // statement, to show what that statement left behind.
    std::function<void(const OptionSettings&)> check;
};

// Adds to the fixture a runner for tables of cases, so that the tests below consist mainly of
// data.
class ValueStatements : public OptionStatementTest {
protected:
    // Every case begins from the start values, so the order of the cases does not matter and one
    // can be added or removed without touching its neighbours.
    void runAll(const std::vector<ValueCase>& cases) {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(c.cmf);
            startValues();
            // Goes on after a mismatch, so the remaining checks and cases still report. It also
            // has to go on after an expected error: "display width = 69" returns one, and the
            // width must then be found at 80.
            EXPECT_EQ(run(c.cmf), c.error);
            if (!c.lines.empty()) {
                EXPECT_TRUE(shows(c.lines)) << cap.out();
            }
            // Calling an empty std::function throws std::bad_function_call, so cases given nullptr
            // are skipped here.
            if (c.check) c.check(settings);
        }
    }
};

using S = const OptionSettings&;

TEST_F(ValueStatements, GeneralStatements) {
    // Shared by the NSC and NSE cases, since both end in the same message whatever their value.
    // The last three entries are a blank line, the trace line of the routine and the error text in
    // parentheses.
    const Lines nsc = {"  %% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\"",
                       "   are no longer available. See section 14.4 of QVD-3.", "  ",
                       traceLine("ZGOPCF"), "   (E-NSC/NSE statements no longer available)"};
    // Builds a check for one expected number. The inner function captures w by value because it
    // runs long after this call has returned.
    const auto width = [](int w) { return [w](S) { EXPECT_EQ(zgdspi.PageWidth, w); }; };
    // The start value is 58, which is what the refused length of 19 must leave in place.
    const auto length = [](int l) { return [l](S) { EXPECT_EQ(zgdspi.PageLength, l); }; };
    // The start value is 6, expected both after 11, which is out of range, and after -1, which
    // fails earlier because it is not read as an integer.
    const auto decimals = [](int d) { return [d](S) { EXPECT_EQ(zgdspi.Decimals, d); }; };
    // The numeric statements are tried on both sides of their limits: 69 and 70, 200 and 201, 19
    // and 20, 10 and 11. When a range changes, its pair of cases and the message text have to
    // change together.
    runAll({
        // Withdrawn statements, whatever their value.
        {"NSC = no ;", "E-NSC/NSE statements no longer available", nsc, nullptr},
        {"NSE = yes ;", "E-NSC/NSE statements no longer available", nsc, nullptr},
        {"EAA = yes ;", "", {"  ", "  (Echoing all activity.)"}, [](S s) { EXPECT_EQ(s.EchoAllActivity, 'y'); }},
        {"EAA = no ;", "", {"  ", "  (Not echoing all activity.)"}, [](S s) { EXPECT_EQ(s.EchoAllActivity, 'n'); }},
        {"RQF = 3 ;", "", {"  ", "  (Requiring 3 figures accuracy.)"}, [](S s) { EXPECT_EQ(s.rvinc1, 3); }},
        // The Display file's numbers and their ranges.
        {"display width = 69 ;", kNotRecovering, {"  ", "  %% Display width must be between 70 and 200."}, width(80)},
        {"display width = 70 ;", "", {"  ", "  (Display file width set to 70.)"}, width(70)},
        {"display width = 200 ;", "", {"  ", "  (Display file width set to 200.)"}, width(200)},
        {"display width = 201 ;", kNotRecovering, {"  %% Display width must be between 70 and 200."}, width(80)},
        {"display length = 20 ;", "", {"  ", "  (Display file length set to 20.)"}, length(20)},
        {"display length = 19 ;", kNotRecovering, {"  ", "  %% Display length must be at least 20."}, length(58)},
        {"display decimals = 0 ;", "", {"  ", "  (0 figures after decimal place in display files.)"}, decimals(0)},
        {"display decimals = 10 ;", "", {"  (10 figures after decimal place in display files.)"}, decimals(10)},
        {"display decimals = 11 ;", kNotRecovering, {"  %% Display decimals must be between 0 and 10."},
         decimals(6)},
        // A negative number is no integer word to the accessor.
        {"display decimals = -1 ;", "E-Expected integer in Command file statement",
         {" Expected integer after \"display decimals =\"."}, decimals(6)},
        // Assertions, alone and with NAS.
        {"NAS = yes ;", "", {},
         [](S s) {
             // NAS alone also decides the assertion letter: 'n' here, against 'y' when NAS is
             // absent.
             EXPECT_TRUE(s.NoAssertions);
             EXPECT_EQ(zgbas1.Assertions, 'n');
         }},
        {"NAS = yes ;\nassertions = warn ;", "", {" (Will only warn about assertion failures.)"},
         [](S s) {
             // The assertions statement overrides NAS: "NAS = yes" had asked for no assertions,
             // and "warn" switches them on again with the letter 'w'.
             EXPECT_FALSE(s.NoAssertions);
             EXPECT_EQ(zgbas1.Assertions, 'w');
         }},
        {"assertions = yes ;", "", {" (Assertion failures will be treated as fatal.)"},
         [](S s) {
             EXPECT_FALSE(s.NoAssertions);
             EXPECT_EQ(zgbas1.Assertions, 'y');
         }},
        {"assertions = no ;", "", {" (Will ignore any assertion failures.)"},
         [](S s) {
             // "assertions = no" sets NoAssertions even though NAS is absent, so the flag and the
             // letter agree: the flag is true exactly when the letter is 'n'.
             EXPECT_TRUE(s.NoAssertions);
             EXPECT_EQ(zgbas1.Assertions, 'n');
         }},
        // Check-on-read.
        {"check-on-read exact = warn ;", "E-Unexpected check-on-read statement",
         {"  ", "  %% The statement \"check-on-read exact = warn ;\" is not allowed."},
         [](S) { EXPECT_EQ(checks(), "wynn"); }},
        {"check-on-read all = warn ;\ncheck-on-read exact = yes ;", "", {}, [](S) { EXPECT_EQ(checks(), "wwwy"); }},
        {"check-on-read all = warn ;\ncheck-on-read sets = no ;", "E:Check-on-read problem",
         {"  ", "  %% Since is a \"check-on-read all\" statement,",
          "   cannot have any \"check-on-read coeff|sets|elem\" ones."},
         nullptr},
        {"check-on-read sets = yes ;\ncheck-on-read exact = yes ;", "", {}, [](S) { EXPECT_EQ(checks(), "ffny"); }},
        {"check-on-read elements = warn ;\ncheck-on-read coefficients = yes ;", "", {},
         [](S) { EXPECT_EQ(checks(), "wwfn"); }},
        {"check-on-read all = yes ;", "", {}, [](S) { EXPECT_EQ(checks(), "fffn"); }},
        // Coefficients initialised.
        {"initialise coefficients = abc ;", kNotRecovering,
         {"  ", "  Problem interpreting \"INITIALISE COEFFICIENTS =\" statement",
          "   since \"abc\" does not represent a real number."},
         [](S) { EXPECT_TRUE(zgincf.Initialise); }},
        {"initialise coefficients = 2.5E3 ;", "", {"  ", "  (Will initialise all coefficients to 2.5E3.)"},
         [](S) {
             // The terminal repeats the number as it was typed, "2.5E3", while the stored value is
             // 2500, which single precision holds exactly.
             EXPECT_TRUE(zgincf.Initialise);
             EXPECT_EQ(zgincf.Value, 2500.0f);
         }},
        {"initialize coefficients = YES ;", "", {"  ", "  (Will initialise all coefficients to zero.)"},
         [](S) {
             // "YES" in capitals and the spelling with z are both accepted. Here "yes" stands for
             // initialising to zero, so the value is checked as well as the flag.
             EXPECT_TRUE(zgincf.Initialise);
             EXPECT_EQ(zgincf.Value, 0.0f);
         }},
        {"initialise coefficients = no ;", "", {"  ", "  (Will not initialise coefficients.)"},
         [](S) { EXPECT_FALSE(zgincf.Initialise); }},
        {"initialise coefficients = no ;\ninitialize coefficients = no ;", kNotRecovering,
         {"  ", "  \"INITIALISE COEFFICIENTS =\" and", "  \"INITIALIZE COEFFICIENTS =\" cannot both occur."},
         [](S) { EXPECT_TRUE(zgincf.Initialise); }},
        // Files named, "<cmf>" replaced.
        {"closure information file = <cmf>.cif ;\nSVI file = <CMF>-x.svi ;", "", {},
         [](S s) {
             // The mark is replaced in small or capital letters by the name of the Command file,
             // "test" in this fixture. What follows it is kept, so "<CMF>-x.svi" becomes
             // "test-x.svi".
             EXPECT_TRUE(s.ClosureInformationFile);
             EXPECT_EQ(s.ClosureInformationName.trimmed(), "test.cif");
             EXPECT_TRUE(s.SviFile);
             EXPECT_EQ(s.SviName.trimmed(), "test-x.svi");
         }},
        // Styles and modes printed directly.
        {"set elements read style = flexible ;", "",
         {" (Will check set elements read using flexible style syntax.)"},
         [](S s) { EXPECT_FALSE(s.ZemloElementStyle); }},
        {"set elements read style = ZEMLO ;", "", {" (Will check set elements read using ZEMLO style syntax.)"},
         [](S s) { EXPECT_TRUE(s.ZemloElementStyle); }},
        {"arithmetic problems = warn ;", "", {"  ", "  (Arithmetic problems will not be fatal.)"},
         [](S) { EXPECT_FALSE(qvbas1.ArithmeticProblemsFatal); }},
        {"arithmetic problems = fatal ;", "", {"  ", "  (Arithmetic problems will be fatal.)"},
         [](S) { EXPECT_TRUE(qvbas1.ArithmeticProblemsFatal); }},
    });
}

// The four duplicate-header policies, set for the run, each with its two
// confirmation lines.
TEST_F(ValueStatements, DuplicateHeaderPolicies) {
    struct Case {
        // The word after the "=", also used to name the case in failure messages.
        std::string value;
        // The letter by which services::qvdphs knows the policy, here the first letter of the
        // word.
        char policy;
        // The complete terminal output expected, not an extract as in ValueCase.
        Lines lines;
    } cases[] = {
        {"delete", 'd',
         {" (Duplicate headers on any file are a fatal error.", "  A new file with them will be DELETED.)"}},
        {"keep", 'k', {" (Duplicate headers on any file are a fatal error.", "  A new file with them will be KEPT.)"}},
        {"warn", 'w',
         {" (Duplicate headers on any file are not a fatal error.", "  A warning only will be issued.)"}},
        {"ignore", 'i',
         {" (Duplicate headers on any file are not a fatal error.",
          "  They will be ignored - not even a warning  will be issued.)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        startValues();
        // Another policy in force before.
        char policy = c.policy == 'd' ? 'k' : 'd';
        // Needed by the calls to qvdphs but not examined, since this test is about the policy
        // letter alone.
        char found = ' ';
        // The code 's' sets the policy. It starts as 'd', or as 'k' in the delete case, so a
        // statement that changed nothing would leave the wrong letter.
        services::qvdphs('s', policy, found, 0, err);
        ASSERT_EQ(run("duplicate headers = " + c.value + " ;"), "");
        // Compares the whole output, so an additional line would fail, unlike shows(), which looks
        // for a run of lines among others.
        EXPECT_EQ(shown(), c.lines);
        // The code '?' asks for the policy in force and puts it into the same variable. That
        // variable still holds the other letter, so an answer that was never written would be
        // noticed.
        services::qvdphs('?', policy, found, 0, err);
        EXPECT_EQ(policy, c.policy);
    }
}

// The ranges of values are checked; a second statement of one kind is
// refused by the accessor.
TEST_F(ValueStatements, RepeatedStatementsAreRefused) {
    // Both widths lie inside 70 to 200, so the repetition is the one reason for the refusal.
    EXPECT_EQ(run("display width = 90 ;\ndisplay width = 100 ;"), "E-Repeated command not allowed here");
    // The message quotes the leading words by which the two statements were found to be the same,
    // not their values.
    EXPECT_TRUE(shows({" %% Found more than one command beginning with", "  'display width ='"}));
}

TEST_F(ValueStatements, SolverNewtonAndComplementarityStatements) {
    // cplog8 is false for the accurate run and true for the approximate one. The same check serves
    // the explicit statement and the case where the subtotals follow "do_approx_run = no".
    const auto subtotalsOnAccurateRun = [](S) { EXPECT_FALSE(program::cplog8); };
    // Shared by three ways of writing the value: "ACCURATE", "ac" and "accurate run" must all give
    // the same confirmation. A single "a" is refused because it could begin either word.
    const Lines accurate = {"  ", "  (Subtotals will be calculated on accurate run.)"};
    runAll({
        {"SSL = all ;\nSUP = last ;", "", {},
         [](S s) {
             // The words are stored as single letters: "all" as 'a', "last" as 'l' and "none" as
             // 'n'.
             EXPECT_EQ(s.SSL, 'a');
             EXPECT_EQ(s.SUP, 'l');
         }},
        {"SSL = none ;", "", {}, [](S s) { EXPECT_EQ(s.SSL, 'n'); }},
        // Newton's method chosen here switches on the correction and the
        // first report.
        {"NWT = yes ;", "", {},
         [](S s) {
             // One statement sets the Newton switch and two flags of the record. ChosenAtMenu
             // stays false, which keeps this choice apart from one made at the menu.
             EXPECT_TRUE(s.Newton && newtl.CorrectionAdded && newtl.ChosenInCommandFile);
             EXPECT_FALSE(newtl.ChosenAtMenu);
         }},
        {"report newton min_error = 0.5 ;", "",
         {" (Will only report equations where Newton residual exceeds 0.50000000.)"},
         [](S) {
             // 0.5 is exact in binary, so it is shown as 0.50000000. The later threshold of 1.0E-3
             // is not exact and appears as 1.00000005E-03.
             EXPECT_EQ(newtr, 0.5f);
             EXPECT_TRUE(newtrptlog.AtStart);
         }},
        {"report newton errors = final ;", "", {" (Report Newton errors after the simulation)"},
         [](S) {
             // The report levels build on each other: "final" adds the report after the simulation
             // to the one at the start, and leaves the two finer levels off.
             EXPECT_TRUE(newtrptlog.AtStart && newtrptlog.AfterSimulation);
             EXPECT_FALSE(newtrptlog.AfterEachSubinterval || newtrptlog.AtAllStages);
         }},
        {"report newton errors = subinterval ;", "", {" (Report Newton errors after each subinterval)"},
         [](S) {
             // "subinterval" includes everything that "final" gives, leaving just the report at
             // all stages off.
             EXPECT_TRUE(newtrptlog.AtStart && newtrptlog.AfterSimulation && newtrptlog.AfterEachSubinterval);
             EXPECT_FALSE(newtrptlog.AtAllStages);
         }},
        {"report newton errors = all ;", "", {" (Report Newton errors at all stages)"},
         [](S) {
             // The highest level switches on all four flags, so none of the lower ones may be
             // lost.
             EXPECT_TRUE(newtrptlog.AtStart && newtrptlog.AfterSimulation && newtrptlog.AfterEachSubinterval &&
                         newtrptlog.AtAllStages);
         }},
        {"report newton errors = initial ;", "", {" (Report Newton errors at the start)"},
         [](S) { EXPECT_TRUE(newtrptlog.AtStart); }},
        // The threshold sets the first report, which "n" clears again.
        {"report newton min_error = 1.0E-3 ;\nreport newton errors = no ;", "",
         {" (Will only report equations where Newton residual exceeds 1.00000005E-03.)",
          " (Do not report Newton errors)"},
         [](S) {
             // The threshold survives although "no" switches the reports off. Comparing with a
             // float constant matters: 1.0E-3 as a double would differ from the rounded
             // single-precision value.
             EXPECT_EQ(newtr, 1.0E-3f);
             EXPECT_FALSE(newtrptlog.AtStart || newtrptlog.AfterEachSubinterval || newtrptlog.AfterSimulation ||
                          newtrptlog.AtAllStages);
         }},
        // Complementarities.
        {"complementarity steps_approx_run = 3 ;", "", {"  ", "  (Approximate run will use 3 Euler steps.)"},
         [](S s) { EXPECT_EQ(s.ApproxRunEulerSteps, 3); }},
        {"complementarity steps_approx_run = 0 ;", "E-Must be at least 1 Euler step in approx run",
         {"  ", traceLine("ZGOPCF"), "   (E-Must be at least 1 Euler step in approx run)"},
         [](S s) { EXPECT_EQ(s.ApproxRunEulerSteps, -1); }},
        {"complementarity redo_step_min_fraction = 0 ;", "",
         {" (Complmentarities: redo_step_min_fraction set at 0.0000000.)"},
         [](S s) { EXPECT_EQ(s.RedoStepMinFraction, 0.0f); }},
        {"complementarity redo_step_min_fraction = 0.9 ;", "",
         {" (Complmentarities: redo_step_min_fraction set at 0.89999998.)"},
         [](S s) { EXPECT_EQ(s.RedoStepMinFraction, 0.9f); }},
        // Just above 0.9 in single precision: refused, and stored already.
        {"complementarity redo_step_min_fraction = 0.9000001 ;", "E-Unexpected redo_step_min_fraction",
         {"  ", "  %% redo_step_min_fraction value must be between zero and 0.9."},
         [](S s) { EXPECT_GT(s.RedoStepMinFraction, 0.9f); }},
        {"complementarity redo_step_min_fraction = -0.1 ;", "E-Unexpected redo_step_min_fraction", {},
         [](S s) { EXPECT_EQ(s.RedoStepMinFraction, -0.1f); }},
        {"complementarity state/bound_error = warn ;", "",
         {" (State/bound errors for complementarities will not be fatal.)"},
         [](S) { EXPECT_FALSE(program::cplog6); }},
        {"complementarity state/bound_error = fatal ;", "",
         {" (State/bound errors for complementarities will be fatal.)"}, [](S) { EXPECT_TRUE(program::cplog6); }},
        // The subtotals: only the first two characters count, and the value
        // may run over several words.
        {"complementarity subtotals = ACCURATE ;", "", accurate, subtotalsOnAccurateRun},
        {"complementarity subtotals = ac ;", "", accurate, subtotalsOnAccurateRun},
        {"complementarity subtotals = accurate run ;", "", accurate, subtotalsOnAccurateRun},
        {"complementarity do_approx_run = no ;\ncomplementarity subtotals = approx ;", "",
         {"  ", "  (Subtotals will be calculated on approximate run.)"}, [](S) { EXPECT_TRUE(program::cplog8); }},
        {"complementarity subtotals = a ;", kNotRecovering,
         {"  ", "  %% Invalid statement \"COMPLEMENTARITY SUBTOTALS = a\"",
          "    [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]"},
         nullptr},
        {"complementarity subtotals = accurate ;\ncomplementarity subtotals = approx ;",
         "E-Repeated command not allowed here",
         {"  complementarity subtotals = approx ;", "  ?",
          "  %% Semantic error in Command file statement number 2 near", "       character number 1.",
          " %% Found more than one command beginning with", "  'complementarity subtotals'",
          "  This should not happen.", "  ", traceLine("ZGOPCF"), "   (E-Repeated command not allowed here)"},
         nullptr},
        // Absent, the subtotals follow the approximate run, silently.
        {"complementarity do_approx_run = no ;", "", {}, subtotalsOnAccurateRun},
        {"complementarity approx_as_subtot = yes ;", "", {"  ", "  (Approximate solution will be first subtotal.)"},
         [](S s) { EXPECT_EQ(s.ApproxAsSubtotal, 'f'); }},
        {"complementarity approx_as_subtot = last ;", "", {"  ", "  (Approximate solution will be last subtotal.)"},
         [](S s) { EXPECT_EQ(s.ApproxAsSubtotal, 'l'); }},
        {"complementarity approx_as_subtot = no ;", "",
         {"  ", "  (Approximate solution will not be a subtotal.)"},
         [](S s) { EXPECT_EQ(s.ApproxAsSubtotal, 'n'); }},
        // The BR48 settings.
        {"br48 compress = fast ;", "", {" (Will do only a FEW compressions in BR48A.)"},
         [](S) { EXPECT_EQ(qvbas1.CompressBR48.view(), "few"); }},
        {"br48 compress = no ;\nbr48 increase_mmnz = veryfast ;", "",
         {" (Will NOT do compressions in BR48A.)", " (Will increase MMNZ very fast in BR48.)"},
         [](S) {
             // The two BR48 statements are independent and can be given together. "no " is padded
             // to three characters, whereas "veryfast" fills its eight without padding.
             EXPECT_EQ(qvbas1.CompressBR48.view(), "no ");
             EXPECT_EQ(qvbas1.IncreaseMMNZRateBR48.view(), "veryfast");
         }},
        {"br48 increase_mmnz = slow ;", "", {" (Will increase MMNZ slowly in BR48.)"},
         [](S) { EXPECT_EQ(qvbas1.IncreaseMMNZRateBR48.view(), "slow    "); }},
        {"br48 increase_mmnz = no ;", "E-Unexpected option no in Command file statement", {},
         [](S) { EXPECT_EQ(qvbas1.IncreaseMMNZRateBR48.trimmed(), "fast"); }},
    });
}

// NWT absent while the menu chose Newton's method: the main program has
// set the Newton switch and the first two Newton switches; they stay.
TEST_F(OptionStatementTest, NewtonChosenAtTheMenuStays) {
    // The test plays the part of the main program here by setting the switches before the
    // statements are taken.
    settings.Newton = true;
    newtl.CorrectionAdded = newtl.ChosenAtMenu = true;
    // An unrelated statement keeps the Command file from being empty while NWT is still absent.
    ASSERT_EQ(run("CPU = yes ;"), "");
    EXPECT_TRUE(settings.Newton && newtl.CorrectionAdded && newtl.ChosenAtMenu);
    // The absent statement must not be recorded as a choice made in the Command file, even though
    // Newton's method is in use.
    EXPECT_FALSE(newtl.ChosenInCommandFile);
}

// Memory sharing: the statements' words, their combinations, and the BR48
// settings that follow it.
TEST_F(ValueStatements, MemorySharing) {
    // Builds the check for memory being shared. The argument says whether the coefficients share
    // it too: false for "no_coeff", true for a plain "yes".
    const auto sharing = [](bool coefficients) {
        return [coefficients](S) {
            EXPECT_TRUE(zgmemwf.SharingMemory);
            EXPECT_EQ(zgmemwf.CoefficientsShareMemory, coefficients);
        };
    };
    // Used for an explicit "no", for the refused mixture of yes and no, and for "= coeff", which
    // is accepted without an error but does not switch sharing on.
    const auto notSharing = [](S) { EXPECT_FALSE(zgmemwf.SharingMemory || zgmemwf.CoefficientsShareMemory); };
    std::string eleven;
    // Ten statements with a word other than "yes" come first, so that the result depends on the
    // one added after them.
    for (int k = 0; k < 10; ++k) eleven += "share_memory = nz ;\n";
    // The eleventh statement is the one that asks for sharing. A reader that stopped after ten
    // would leave sharing off and fail the case.
    eleven += "share_memory = yes ;\n";
    runAll({
        {"share_memory = yes ;\nshare_memory no_coeff ;", "", {"  [Sharing memory, but coefficients do not.]"},
         sharing(false)},
        {"share_memory yes ;", "", {"  [Sharing memory.]"}, sharing(true)},
        // Only the word after the "=" is read.
        {"share_memory = yes no_coeff ;", "", {"  [Sharing memory.]"}, sharing(true)},
        {"share_memory yes ;\nshare_memory = no ;", "E-Problem with share_memory statements",
         {" %% Statements \"share_memory yes ;\" and \"share_memory no ;\" not both allowed."}, notSharing},
        {"share_memory = NO ;", "", {}, notSharing},
        {"share_memory = coeff ;", "", {}, notSharing},
        // Every statement counts, however many.
        {eleven, "", {"  [Sharing memory.]"}, sharing(true)},
        // Without either BR48 statement, sharing memory sets both.
        {"share_memory = yes ;", "",
         {"  [Sharing memory.]", " (Will do compressions in BR48A since are sharing memory.)",
          " (Will increase MMNZ at a medium rate in BR48 since are sharing memory.)"},
         [](S) {
             // Both values replace the usual "no " and "fast" because no BR48 statement was given.
             // In the next case "br48 compress = no" keeps its own value, and just the MMNZ rate
             // follows the sharing.
             EXPECT_EQ(qvbas1.CompressBR48.view(), "yes");
             EXPECT_EQ(qvbas1.IncreaseMMNZRateBR48.trimmed(), "medium");
         }},
        {"share_memory = yes ;\nbr48 compress = no ;", "",
         {" (Will NOT do compressions in BR48A.)",
          " (Will increase MMNZ at a medium rate in BR48 since are sharing memory.)"},
         [](S) { EXPECT_EQ(qvbas1.CompressBR48.view(), "no "); }},
    });

    // Coefficients share memory only when it is offered to them.
    startValues();
    // Has to come after startValues(), since the offer starts as true and would otherwise be put
    // back.
    settings.OfferMemorySharing = false;
    ASSERT_EQ(run("share_memory = yes ;"), "");
    // The line is the one that "no_coeff" produces, although the statement is a plain "yes": the
    // missing offer alone keeps the coefficients out.
    EXPECT_TRUE(shows({"  [Sharing memory, but coefficients do not.]"}));
    // Calls the function that sharing() returns directly, because this run does not go through the
    // table.
    sharing(false)(settings);
}

// The simulator must offer memory sharing to its coefficients.
TEST_F(OptionStatementTest, TheSimulatorWithoutTheOfferIsRefused) {
    // The previous test ran without the offer under the fixture's usual caller code and succeeded.
    // The caller "rv" must be refused in the same state, even though no memory-sharing statement
    // is present.
    settings.OfferMemorySharing = false;
    EXPECT_EQ(run("CPU = yes ;", "rv"), "E-OFFER_CSSHM problem in RUNVEK");
    EXPECT_TRUE(adviceWritten());
    // Puts the offer back to true. The same caller code is then accepted, which shows that the
    // offer and not the code caused the refusal.
    startValues();
    EXPECT_EQ(run("share_memory = yes ;", "rv"), "");
}

TEST_F(OptionStatementTest, AnUnknownCallerIsRefused) {
    EXPECT_EQ(run("CPU = yes ;", "xx"), "E-Unexpected CALLER");
    EXPECT_TRUE(adviceWritten());
    // The statement itself is valid, so a false value shows that the caller code is checked before
    // CPU is taken.
    EXPECT_FALSE(zgpf1.ReportCpu);
}

// The first failure stops the routine: statements later in the order are
// not taken, those before it keep their new values.
TEST_F(OptionStatementTest, TheFirstFailureStopsTheStatements) {
    // The order in the file differs on purpose from the order of taking. ESH stands first and CPU
    // and NEQ stand after the bad width of 10, yet CPU and NEQ take effect and ESH does not, so
    // the routine follows its own order.
    EXPECT_EQ(run("ESH = yes ;\ndisplay width = 10 ;\nCPU = yes ;\nNEQ = yes ;"), kNotRecovering);
    EXPECT_TRUE(zgpf1.ReportCpu);
    EXPECT_TRUE(settings.NoEquations);
    // ESH comes later than the display width in the routine's order, so it is never reached.
    // Moving a statement within the routine can change which of these three expectations hold.
    EXPECT_FALSE(qvbas1.EchoSparse);
    // The failure ends with a blank line, the trace line of the routine and the error text in
    // parentheses, the same ending as for the withdrawn NSC and NSE statements.
    EXPECT_TRUE(shows({"  ", traceLine("ZGOPCF"), "   (" + kNotRecovering + ")"}));
}

}  // namespace
