// The start-up options step: the menu's text for a generated program and
// for the simulator, the start values, every program option selected and
// deselected with its message and marker, numbers read for RQF and SSI,
// the check-on-read options and their explanation, NAX, DEBUG, the DTO
// sub-menu, the withdrawn options, basic options, invalid codes, the
// caller code, the command line's starting states, the Command file named
// on the command line or at the question (with the LOG question), and the
// settings made when the step ends.
#include "command/options_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "command/check_on_read.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/common/units.h"
#include "tests/services/input_fixture.h"
#include "tests/services/run_fixture.h"

using namespace services;
using program::zgdspi;
using program::zgdspl;
using program::zgpf1;
using testing_support::containsRun;
using testing_support::kBlankLine;
using testing_support::Lines;
namespace fs = std::filesystem;

namespace {

using testing_support::kNotRecovering;
const std::string kSelection = " Your selection >";
const std::string kInvalid = "  Invalid option code";

// TEXT after N blanks.
std::string indented(std::size_t n, std::string_view text) {
    std::string line(n, ' ');
    line.append(text);
    return line;
}

// The lines of the menu between its top and bottom, as first shown to a
// generated program (LINE1 the NAX and CMF line).
Lines programLines(const std::string& line1) {
    return {
        line1,
        "       EAA Echo all activity           SVX Select variables on XAC file (later)",
        "       CPU Report CPU times            RQF Required figures agreement (extrap)",
        "       NRP Don't reuse pivots        NIR Don't do solution iterative refinement",
        indented(33, "--> IZ1 Ignore zero coefficients in step 1"),
        indented(37, "KZ2 Keep zero coefficients in steps 2,3 etc"),
        "       NEQ Do no equations           NWE Don't warn how well equations solved",
        "       NDS Do no displays            SSI Several subintervals; extrap after each",
        "       NWR Do no writes              M28 Use BR28 routines (rather than BR48)",
        "       NAS Do no assertions          SUI Save updated formula(initial) data",
        "       NUD Do no final updates              Extra Options Screen",
        "       NSM Don't do simulation              " + std::string(20, '-'),
        "       NWT Use Newton's method      DTO Display, Terminal/Text write Options",
        "       CR Check-on-read options",
    };
}

// The whole menu as first shown, with the prompt that follows it.
Lines wholeMenu(const std::string& title, const std::string& line1) {
    Lines menu = {
        kBlankLine,
        kBlankLine,
        "  " + std::string(60, '+'),
        kBlankLine,
        kBlankLine,
        std::string(20, ' ') + title + " OPTIONS",
        "               ( --> indicates those in effect )",
        kBlankLine,
        "       BAT Run in batch              STI Take inputs from a Stored-input file",
        "       BPR Brief prompts             SIF Store inputs on a file",
        "       LOG Output to log file        ASI Add to incomplete Stored-input file",
    };
    for (const std::string& line : programLines(line1)) menu.push_back(line);
    for (const std::string& line :
         {kBlankLine, std::string("  Select an option   :  <opt>      Deselect an option      : -<opt>"),
          std::string("  Help for an option : ?<opt>      Help on all options     : ??"),
          std::string("  Redisplay options  : /           Finish option selection : Carriage return"),
          kBlankLine, kSelection})
        menu.push_back(line);
    return menu;
}

const std::string kNaxLine = "         NAX Name AXS/T files        CMF Take inputs from a Command file";
const std::string kNoNaxLine = std::string(37, ' ') + "CMF Take inputs from a Command file";

// The check-on-read explanation.
const Lines kExplanation = {
    kBlankLine,
    "  There are several options related to how check-on-read",
    "   discrepancies are treated.",
    kBlankLine,
    "  You can select these options directly from the main",
    "   options menu (even though they are not shown on it).",
    kBlankLine,
    "    Option      Meaning",
    "     CRN       No check-on-read (ie, turned off)",
    "     CRW       Check-on-read discrepancies generate warnings",
    "     CRF       Check-on-read discrepancies are fatal",
};

std::string levels() { return std::string(command::zgchel.begin(), command::zgchel.end()); }

class OptionsStep : public testing_support::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(start({}), "");
    }
    void TearDown() override {
        zgdebg.fill(0);
        InputTest::TearDown();
    }
    // Starts the run as the program does with the command-line WORDS;
    // answers the error text.
    std::string start(const Lines& words) {
        testing_support::closeAllUnits();
        // The temporary LOG of an earlier start goes: this start takes the
        // first name again.
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            if (entry.path().extension() == ".log") fs::remove(entry.path());
        testing_support::resetBasicSettings(words);
        const std::string e = testing_support::startAsTheProgram();
        program::setRecordStartValues();
        zgdebg.fill(0);
        command::zgchel.fill(' ');
        settings = program::StartupSettings{};
        settings.AuxStatementName.assign("pulsar");
        settings.AuxTableName.assign("pulsar");
        cap.clear();
        return e;
    }
    // Runs the options step for CALLER with INPUT as the terminal's lines;
    // answers the error text.
    std::string run(const std::string& input, const std::string& caller = "zg") {
        cap.clear();
        cap.setInput(input);
        FixedString err = newErrorText();
        command::zgcop(caller, settings, testing_support::kIdent, err);
        return std::string(err.trimmed());
    }
    bool shows(const std::string& line) const {
        const Lines got = out();
        return std::find(got.begin(), got.end(), line) != got.end();
    }
    long count(const std::string& line) const {
        const Lines got = out();
        return std::count(got.begin(), got.end(), line);
    }
    // True when LINE is the main menu's title line.
    static bool isTitle(const std::string& line) {
        if (line.find_first_not_of(' ') != 20) return false;
        const std::string_view title = std::string_view(line).substr(20);
        return title == "ZEMLO-GENERATED PROGRAM OPTIONS" || title == "RUNVEK OPTIONS";
    }
    // How many times the menu was shown.
    long menus() const {
        const Lines got = out();
        return std::count_if(got.begin(), got.end(), isTitle);
    }
    // True when the menu last shown marks CODE.
    bool marked(const std::string& code) const {
        const Lines got = out();
        const auto last = std::find_if(got.rbegin(), got.rend(), isTitle);
        return std::any_of(got.rbegin(), last, [&](const std::string& l) {
            return l.find("--> " + code + " ") != std::string::npos ||
                   l.find("-->   " + code + " ") != std::string::npos;
        });
    }
    // The lowest free unit of the pool.
    static int nextUnit() { return testing_support::nextFreeUnit(); }
    static bool recovery() {
        bool on = false;
        FixedString err = newErrorText();
        qvrec(on, err);
        return on;
    }
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }

    program::StartupSettings settings;
};

// ---- The menu --------------------------------------------------------------

TEST_F(OptionsStep, TheMenuOfAGeneratedProgram) {
    EXPECT_EQ(run("\n"), "");
    const Lines want = wholeMenu("ZEMLO-GENERATED PROGRAM", kNaxLine);
    const Lines got = out();
    ASSERT_GE(got.size(), want.size()) << cap.out();
    EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(want.size())), want) << cap.out();
    EXPECT_EQ(menus(), 1);
}

TEST_F(OptionsStep, TheMenuOfTheSimulator) {
    EXPECT_EQ(run("\n", "rv"), "");
    const Lines want = wholeMenu("RUNVEK", kNoNaxLine);
    const Lines got = out();
    ASSERT_GE(got.size(), want.size()) << cap.out();
    EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(want.size())), want) << cap.out();
}

// An empty first answer: every setting at its start value, whatever it
// held before.
TEST_F(OptionsStep, AnEmptyFirstAnswerGivesTheStartValues) {
    settings.EchoAllActivity = 'y';
    settings.KeepZerosStep1 = settings.KeepZerosLaterSteps = true;
    settings.rvinc1 = 5;
    settings.NoEquations = settings.NoDisplays = settings.NoWrites = true;
    settings.NoFinalUpdates = settings.NoSimulation = settings.NoAssertions = true;
    settings.Newton = settings.SaveUpdatedInitialData = true;
    settings.UseBR48 = false;
    settings.DisplayWriteAllSteps = settings.DisplayWriteAllSteps2 = true;
    settings.TerminalWriteOrder.assign("col");
    settings.NoElementLabels = true;
    settings.CommandFileInput = true;
    settings.CommandFileUnit = 77;
    settings.TempLogInUse = false;
    settings.KeepTempLog = true;
    settings.EquationsWithoutSimulation = true;
    settings.TemporaryBcvFile = false;
    zgpf1.ReportCpu = zgpf1.SelectXacVariables = true;
    zgpf1.ReusePivots = zgpf1.IterativeRefinement = zgpf1.WarnSolveAccuracy = false;
    zgpf1.Subintervals = 3;
    zgdspi = {100, 30, 2};
    zgdspl = {true, true, false};
    debugFlag(9) = 1;

    EXPECT_EQ(run("\n"), "");
    EXPECT_EQ(settings.EchoAllActivity, ' ');
    EXPECT_FALSE(settings.KeepZerosStep1 || settings.KeepZerosLaterSteps);
    EXPECT_EQ(settings.rvinc1, 0);
    EXPECT_FALSE(settings.NoEquations || settings.NoDisplays || settings.NoWrites || settings.NoFinalUpdates ||
                 settings.NoSimulation || settings.NoAssertions || settings.Newton ||
                 settings.SaveUpdatedInitialData);
    EXPECT_TRUE(settings.UseBR48);
    EXPECT_FALSE(settings.DisplayWriteAllSteps || settings.DisplayWriteAllSteps2);
    EXPECT_EQ(settings.TerminalWriteOrder.view(), "row");
    EXPECT_FALSE(settings.NoElementLabels);
    EXPECT_FALSE(settings.CommandFileInput);
    EXPECT_EQ(settings.CommandFileUnit, 77);
    EXPECT_TRUE(settings.TempLogInUse);
    EXPECT_FALSE(settings.KeepTempLog);
    EXPECT_FALSE(settings.EquationsWithoutSimulation);
    EXPECT_TRUE(settings.TemporaryBcvFile);
    EXPECT_EQ(settings.AuxStatementName.trimmed(), "pulsar");
    EXPECT_EQ(settings.AuxTableName.trimmed(), "pulsar");
    EXPECT_FALSE(zgpf1.ReportCpu || zgpf1.SelectXacVariables);
    EXPECT_TRUE(zgpf1.ReusePivots && zgpf1.IterativeRefinement && zgpf1.WarnSolveAccuracy);
    EXPECT_EQ(zgpf1.Subintervals, 1);
    EXPECT_EQ(zgdspi.PageWidth, 80);
    EXPECT_EQ(zgdspi.PageLength, 58);
    EXPECT_EQ(zgdspi.Decimals, 6);
    // A new Display-file page only when needed, one-dimensional arrays as
    // rows, identical rows reported.
    EXPECT_FALSE(zgdspl.NewPagePerCoefficient);
    EXPECT_FALSE(zgdspl.SuppressIdenticalRows);
    EXPECT_TRUE(zgdspl.OneDimensionAsRow);
    EXPECT_EQ(levels(), "wynn");
    // The debug flags are the DEBUG option's alone.
    EXPECT_TRUE(debugOn(9));
    // Not in batch mode: recovery mode stays on.
    EXPECT_TRUE(recovery());
    EXPECT_EQ(count(kSelection), 1);
}

// ---- The program's options ---------------------------------------------------

// Each option that only sets a switch, selected and deselected: its
// message, its setting and its marker.
TEST_F(OptionsStep, Switches) {
    struct Case {
        std::string code;
        bool* setting;  // the switch; nullptr for EAA
        bool whenSelected;
        std::string selected;
        std::string deselected;
        bool markedWhenSelected = true;
    };
    program::StartupSettings& s = settings;
    const Case cases[] = {
        {"EAA", nullptr, true, "Echoing all activity", "Not echoing all activity"},
        {"IZ1", &s.KeepZerosStep1, false, "Ignoring zero coefficients in step 1",
         "Not ignoring zero coefficients in step 1"},
        {"KZ2", &s.KeepZerosLaterSteps, true, "Keeping zero coefficients in steps 2,3 etc",
         "Not keeping zero coefficients in steps 2,3 etc"},
        {"CPU", &zgpf1.ReportCpu, true, "Reporting CPU times", "Not reporting CPU times"},
        {"SVX", &zgpf1.SelectXacVariables, true, "Selecting variables on SLX file (later)",
         "Not selecting variables on SLX file"},
        {"NEQ", &s.NoEquations, true, "Not doing equations", "Doing equations"},
        {"NDS", &s.NoDisplays, true, "Not doing displays", "Doing displays"},
        {"NWR", &s.NoWrites, true, "Not doing writes", "Doing writes"},
        {"NUD", &s.NoFinalUpdates, true, "Not doing updates", "Doing updates"},
        {"NSM", &s.NoSimulation, true, "Not doing simulation", "Doing simulation"},
        {"NIR", &zgpf1.IterativeRefinement, false, "Not doing iterative refinement",
         "Doing iterative refinement"},
        {"NRP", &zgpf1.ReusePivots, false, "Not reusing pivots", "Reusing pivots"},
        {"NWE", &zgpf1.WarnSolveAccuracy, false, "Warnings will not be given re how well equations are solved",
         "Warnings will be given re how well equations are solved"},
        {"M28", &s.UseBR48, false, "Will use BR28 routines to solve equations",
         "Will use BR48 routines to solve equations"},
        {"NWT", &s.Newton, true, "Will use Newton's method to solve equations",
         "Will not use Newton's method to solve equations"},
        {"NAS", &s.NoAssertions, true, "Not checking assertions", "Will check assertions"},
        {"SUI", &s.SaveUpdatedInitialData, true, "Saving updated values of data initialised via formula(initial)s",
         "Not saving updated values of data initialised via formula(initial)s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string lower = c.code;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return std::tolower(ch); });
        EXPECT_EQ(run(lower + "\n/\n\n"), "");
        EXPECT_TRUE(containsRun(out(), {" " + c.selected, kSelection})) << cap.out();
        if (c.setting != nullptr) EXPECT_EQ(*c.setting, c.whenSelected);
        else EXPECT_EQ(settings.EchoAllActivity, 'y');
        EXPECT_TRUE(marked(c.code)) << cap.out();
        EXPECT_EQ(menus(), 2);

        EXPECT_EQ(run("-" + lower + "\n/\n\n"), "");
        EXPECT_TRUE(shows(" " + c.deselected)) << cap.out();
        if (c.setting != nullptr) EXPECT_EQ(*c.setting, !c.whenSelected);
        else EXPECT_EQ(settings.EchoAllActivity, 'n');
        EXPECT_FALSE(marked(c.code)) << cap.out();
    }
}

// The first three characters of a line name the code, in any case.
TEST_F(OptionsStep, CodesInAnyCaseAndLength) {
    for (const std::string answer : {"Eaa", "EAA", "eaaxyz", "eaa and more"}) {
        EXPECT_EQ(run(answer + "\n\n"), "");
        EXPECT_EQ(settings.EchoAllActivity, 'y') << answer;
    }
    EXPECT_EQ(run("eaa\n-eaa\n\n"), "");
    EXPECT_EQ(settings.EchoAllActivity, 'n');
}

// RQF: any number, a negative one stored as 0.
TEST_F(OptionsStep, RequiredFigures) {
    EXPECT_EQ(run("rqf\n4\n/\n\n"), "");
    EXPECT_EQ(settings.rvinc1, 4);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Input number of figures required"})) << cap.out();
    EXPECT_TRUE(marked("RQF"));

    EXPECT_EQ(run("rqf\n-3\n/\n\n"), "");
    EXPECT_EQ(settings.rvinc1, 0);
    EXPECT_TRUE(shows(" Default figures of accuracy changed"));
    EXPECT_FALSE(marked("RQF"));

    EXPECT_EQ(run("rqf\n4\n-rqf\n\n"), "");
    EXPECT_EQ(settings.rvinc1, 0);
    EXPECT_TRUE(shows(" Not changing default figures of accuracy"));
}

// SSI: at least two subintervals, asked again in recovery mode.
TEST_F(OptionsStep, Subintervals) {
    EXPECT_EQ(run("ssi\n1\n3\n/\n\n"), "");
    EXPECT_EQ(zgpf1.Subintervals, 3);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  How many subintervals?"})) << cap.out();
    EXPECT_TRUE(shows("  Your response must be greater than or equal to 2.")) << cap.out();
    EXPECT_TRUE(shows(" More than one subinterval"));
    EXPECT_TRUE(marked("SSI"));

    EXPECT_EQ(run("ssi\n4\n-ssi\n/\n\n"), "");
    EXPECT_EQ(zgpf1.Subintervals, 1);
    EXPECT_TRUE(shows(" Only one subinterval"));
    EXPECT_FALSE(marked("SSI"));
}

// From a Stored-input file (recovery mode off) an answer below 2 ends the
// step.
TEST_F(OptionsStep, SubintervalsFromAStoredInputFile) {
    scratch.writeFile("answers.sti", "ssi\n1\n3\n\n");
    ASSERT_EQ(start({"-sti", "answers.sti"}), "");
    EXPECT_EQ(run(""), kNotRecovering);
    EXPECT_EQ(zgpf1.Subintervals, 1);
    EXPECT_TRUE(containsRun(out(), {testing_support::traceLine("QVINIM"), "   (" + kNotRecovering + ")",
                                    testing_support::traceLine("ZGCOP")}))
        << cap.out();
}

// CRN, CRW and CRF set the levels; their "-" forms return to "wynn".
TEST_F(OptionsStep, CheckOnReadLevels) {
    struct Case {
        std::string code;
        std::string levels;
        std::string message;
    };
    const Case cases[] = {
        {"crn", "nnnn", "Check-on-read turned off"},
        {"crw", "wwwn", "Check-on-read discrepancies generate warnings"},
        {"crf", "yyyn", "Check-on-read discrepancies are fatal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(c.code + "\n/\n\n"), "");
        EXPECT_EQ(levels(), c.levels);
        EXPECT_TRUE(shows(" " + c.message));
        EXPECT_TRUE(marked("CR"));
        EXPECT_EQ(run(c.code + "\n-" + c.code + "\n/\n\n"), "");
        EXPECT_EQ(levels(), "wynn");
        EXPECT_TRUE(shows(" Check-on-read reverts to the default checks"));
        EXPECT_FALSE(marked("CR"));
    }
    // Any "-" form returns to the default.
    EXPECT_EQ(run("crw\n-crf\n\n"), "");
    EXPECT_EQ(levels(), "wynn");
}

// "cr", and help asked on any check-on-read option, give the explanation;
// "-cr" is no option.
TEST_F(OptionsStep, TheCheckOnReadExplanation) {
    for (const std::string answer : {"cr", "CR", "cr more", "?cr", "?crn", "?crw", "?crf"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(run(answer + "\n\n"), "");
        EXPECT_TRUE(containsRun(out(), kExplanation)) << cap.out();
        EXPECT_TRUE(containsRun(out(), {kExplanation.back(), kBlankLine, kSelection}));
        EXPECT_FALSE(shows(" Either 'crn' is not an option or help is not available yet."));
        EXPECT_EQ(menus(), 1);
        EXPECT_EQ(levels(), "wynn");
    }
    for (const std::string answer : {"-cr", "crx"}) {
        EXPECT_EQ(run(answer + "\n\n"), "");
        EXPECT_TRUE(containsRun(out(), {kBlankLine, kInvalid, kSelection})) << cap.out();
        EXPECT_FALSE(shows(kExplanation[1]));
    }
}

// NAX replaces both Auxiliary file names when the step ends; -NAX keeps
// them; the simulator has no NAX.
TEST_F(OptionsStep, NamingTheAuxiliaryFiles) {
    EXPECT_EQ(run("nax\nother/Model X\n/\n\n"), "");
    EXPECT_EQ(settings.AuxStatementName.trimmed(), "other/Model X");
    EXPECT_EQ(settings.AuxTableName.trimmed(), "other/Model X");
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Please input the new name (excluding suffix) for the AXS/T files"}))
        << cap.out();
    EXPECT_TRUE(shows(" Names for AXS/T files changed"));
    EXPECT_TRUE(marked("NAX"));

    start({});
    EXPECT_EQ(run("nax\nnew\n-nax\n/\n\n"), "");
    EXPECT_EQ(settings.AuxStatementName.trimmed(), "pulsar");
    EXPECT_EQ(settings.AuxTableName.trimmed(), "pulsar");
    EXPECT_TRUE(shows(" Reverting to original names for AXS/T files"));
    EXPECT_FALSE(marked("NAX"));

    EXPECT_EQ(run("nax\n\n", "rv"), "");
    EXPECT_TRUE(containsRun(out(), {kBlankLine, kInvalid, kSelection})) << cap.out();
    EXPECT_EQ(settings.AuxStatementName.trimmed(), "pulsar");
}

// DEB: the DEBUG dialogue sets the listed flags.
TEST_F(OptionsStep, DebugOptions) {
    debugFlag(9) = 1;
    EXPECT_EQ(run("deb\n3\n5 300 200\n\n"), "");
    std::array<std::int32_t, kDebugFlagCount> expected{};
    expected[4] = 1;
    expected[199] = 1;
    EXPECT_EQ(zgdebg, expected);
    const Lines got = out();
    EXPECT_TRUE(containsRun(got, {kBlankLine, "  Setting DEBUG options", kBlankLine,
                                  "  Enter the total number of DEBUG options:"}))
        << cap.out();
    EXPECT_TRUE(shows("  DEBUG option number 300 is invalid and has been ignored."));
    EXPECT_TRUE(containsRun(got, {" Debug options selected", kSelection}));

    EXPECT_EQ(run("-deb\n\n"), "");
    EXPECT_TRUE(shows(kInvalid));
    EXPECT_EQ(zgdebg, expected);
}

// From a Stored-input file (recovery mode off) a number beyond the flags
// ends the step.
TEST_F(OptionsStep, DebugOptionsFromAStoredInputFile) {
    scratch.writeFile("answers.sti", "deb\n1\n300\n\n");
    ASSERT_EQ(start({"-sti", "answers.sti"}), "");
    EXPECT_EQ(run(""), kNotRecovering);
    EXPECT_TRUE(containsRun(out(), {testing_support::traceLine("QVDBSL"), "   (" + kNotRecovering + ")",
                                    testing_support::traceLine("ZGCOP")}))
        << cap.out();
}

// DTO and -DTO both open the sub-menu; the menu is shown again after it.
TEST_F(OptionsStep, TheDtoSubMenu) {
    EXPECT_EQ(run("dto\ndpw\n120\n\n-dto\n\n\n"), "");
    EXPECT_EQ(count("               DISPLAY/TERMINAL/TEXT FILE OPTIONS"), 2);
    EXPECT_EQ(menus(), 3);
    EXPECT_EQ(zgdspi.PageWidth, 120);
}

// NSC and NSE, selected or deselected, end the step even in recovery mode;
// so does help on them.
TEST_F(OptionsStep, WithdrawnOptions) {
    for (const std::string answer : {"nsc", "-nse", "NSE"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(run(answer + "\n\n"), "E-Options NSC/NSE no longer available");
        EXPECT_TRUE(containsRun(out(), {kBlankLine, "  %% The options NSC and NSE are no longer available.",
                                        "  See section 14.4 of QVD-3.", kBlankLine,
                                        testing_support::traceLine("ZGCOP"),
                                        "   (E-Options NSC/NSE no longer available)"}))
            << cap.out();
        EXPECT_TRUE(recovery());
    }
    EXPECT_EQ(run("?nse\n\n"), "E-Options NSC/NSE no longer available");
    EXPECT_TRUE(containsRun(out(), {testing_support::traceLine("ZGHOP"), "   (E-Options NSC/NSE no longer available)",
                                    testing_support::traceLine("ZGCOP")}))
        << cap.out();
}

// Help on one option: its entry, then the next selection without the menu.
TEST_F(OptionsStep, Help) {
    EXPECT_EQ(run("?m28\n\n"), "");
    EXPECT_TRUE(shows("  ============== M28  Use BR28 routines (rather than BR48) " + std::string(20, '=')))
        << cap.out();
    EXPECT_EQ(menus(), 1);
    EXPECT_EQ(count(kSelection), 2);
}

// A basic option goes to the basic options' routine: its confirmation,
// its marker, and its effect when the step ends.
TEST_F(OptionsStep, BasicOptions) {
    EXPECT_EQ(run("bpr\n/\nwhs\n\n"), "");
    EXPECT_TRUE(containsRun(out(), {" Brief prompts", kSelection})) << cap.out();
    EXPECT_TRUE(shows(" Writing Header Arrays in sparse format"));
    EXPECT_TRUE(marked("BPR"));
    EXPECT_TRUE(qvbas1.WriteSparse);
    // Brief prompts applied at the end.
    EXPECT_EQ(runLetter(5), 'b');

    // Batch mode is applied at the end.
    EXPECT_EQ(run("bat\n\n"), "");
    EXPECT_TRUE(shows(" Running in batch"));
    EXPECT_FALSE(recovery());
}

// KLG and the report file: the switches come back, and the end of the
// step writes the release line into the open report file.
TEST_F(OptionsStep, TheReportFileGetsTheReleaseLine) {
    EXPECT_EQ(run("klg\nrpt\nrun.rpt\n\n"), "");
    EXPECT_TRUE(settings.KeepTempLog);
    EXPECT_TRUE(shows(" Writing a report file")) << cap.out();
    bool open = false;
    int unit = 0;
    FixedString err = newErrorText();
    qvrpt(open, unit, err);
    ASSERT_TRUE(open);
    const Lines report = testing_support::fileLines("run.rpt", unit);
    EXPECT_EQ(report.back(), "Release = 9.0-003  August 2006>");
}

// An invalid code: reported and the next selection read interactively; an
// error in batch mode or with a Stored-input file.
TEST_F(OptionsStep, InvalidCodes) {
    EXPECT_EQ(run("xyz\n-xyz\nea\n\n"), "");
    EXPECT_EQ(count(kInvalid), 3);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, kInvalid, kSelection})) << cap.out();
    EXPECT_EQ(menus(), 1);

    EXPECT_EQ(run("bat\nxyz\n\n"), kNotRecovering);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, kInvalid, kBlankLine, testing_support::traceLine("ZGCOP"),
                                    "   (" + kNotRecovering + ")"}))
        << cap.out();

    scratch.writeFile("answers.sti", "eaa\nxyz\n\n");
    ASSERT_EQ(start({"-sti", "answers.sti"}), "");
    EXPECT_EQ(run(""), kNotRecovering);
    EXPECT_EQ(settings.EchoAllActivity, 'y');
    EXPECT_TRUE(containsRun(out(), {kBlankLine, kInvalid, kBlankLine, testing_support::traceLine("ZGCOP"),
                                    "   (" + kNotRecovering + ")"}))
        << cap.out();
}

// A caller code other than "zg" and "rv" is an internal error.
TEST_F(OptionsStep, UnexpectedCaller) {
    EXPECT_EQ(run("\n", "pk"), "E-Unexpected CALLER");
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(out().end()[-2], testing_support::traceLine("ZGCOP"));
    EXPECT_EQ(menus(), 0);

    cap.clear();
    FixedString err = newErrorText();
    command::zgdop("xx", settings, command::MenuChoices{}, command::BasicOptionState{}, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CALLER");
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(out().end()[-2], testing_support::traceLine("ZGDOP"));
    EXPECT_EQ(menus(), 0);
}

// ---- The command line's starting states ----------------------------------

// -sti: inputs from a Stored-input file (STI marked, and an invalid code
// is an error); -log and -lon: the LOG file is on and the temporary LOG
// no longer in use.
TEST_F(OptionsStep, StartingStatesFromTheCommandLine) {
    scratch.writeFile("answers.sti", "\n");
    ASSERT_EQ(start({"-sti", "answers.sti"}), "");
    EXPECT_EQ(run(""), "");
    EXPECT_TRUE(marked("STI")) << cap.out();
    EXPECT_TRUE(settings.TempLogInUse);

    for (const std::string key : {"-log", "-lon"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(start({key, "run.log"}), "");
        EXPECT_EQ(run("/\n\n"), "");
        EXPECT_FALSE(settings.TempLogInUse);
        // LOG is marked (with -lon the menu goes to the LOG file only).
        const Lines log = testing_support::fileLines("run.log", runInt(3));
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("--> LOG Output to log file") != std::string::npos;
        })) << testing_support::ScratchDir::readFile("run.log");
    }
}

// A LOG of -log or -lon that could not be opened leaves the run on the
// temporary LOG, kept to the end: LOG is not marked, and CMF asks no LOG
// question and leaves the LOG where it is. LOG selected at the menu, once
// the name can be opened, takes the temporary LOG over.
TEST_F(OptionsStep, ALogOfTheCommandLineThatWasRefused) {
    scratch.writeFile("run.cmf", "");
    for (const std::string key : {"-log", "-lon"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(start({key, "missing/run.log"}), "");
        const int temporary = runInt(3);
        EXPECT_EQ(run("cmf\nrun.cmf\n"), "");
        EXPECT_FALSE(marked("LOG")) << cap.out();
        EXPECT_FALSE(shows("  Do you want output to go both to the terminal and the log file   [B]"));
        EXPECT_TRUE(settings.CommandFileInput);
        EXPECT_TRUE(settings.TempLogInUse);
        EXPECT_TRUE(settings.KeepTempLog);
        EXPECT_EQ(runLetter(19), 'b');
        EXPECT_EQ(runInt(3), temporary);
        EXPECT_EQ(platform::unitFileName(temporary), full("qvxx1.log"));

        ASSERT_EQ(start({key, "missing/run.log"}), "");
        fs::create_directory("missing");
        EXPECT_EQ(run("log\n\n"), "");
        EXPECT_FALSE(settings.TempLogInUse);
        EXPECT_EQ(runLetter(19), key == "-lon" ? 'l' : 'b');
        EXPECT_EQ(platform::unitFileName(runInt(3)), full("missing/run.log"));
        EXPECT_FALSE(fs::exists("qvxx1.log"));
        // The LOG file holds the temporary LOG's lines, the refusal among
        // them.
        const Lines log = testing_support::fileLines("missing/run.log", runInt(3));
        EXPECT_EQ(std::count(log.begin(), log.end(), "  **UNABLE TO OPEN NEW FILE 'missing/run.log'."), 1)
            << testing_support::ScratchDir::readFile("missing/run.log");
        testing_support::closeAllUnits();
        fs::remove_all("missing");
    }
}

// ---- The Command file ---------------------------------------------------------

// -cmf: the menu once, nothing read, the file opened, batch mode on.
TEST_F(OptionsStep, TheCommandFileFromTheCommandLine) {
    scratch.writeFile("run.cmf", "method = euler ;\n");
    ASSERT_EQ(start({"-cmf", "run.cmf"}), "");
    EXPECT_EQ(run("not read\n"), "");
    EXPECT_EQ(menus(), 1);
    EXPECT_EQ(count(kSelection), 0);
    EXPECT_FALSE(shows("  Command file to use"));
    EXPECT_TRUE(shows("  (Taking inputs from a command file.)")) << cap.out();
    EXPECT_TRUE(settings.CommandFileInput);
    const int unit = settings.CommandFileUnit;
    EXPECT_TRUE(platform::unitConnected(unit));
    EXPECT_EQ(platform::unitFileName(unit), full("run.cmf"));
    EXPECT_EQ(qvbas1.CmfName.trimmed(), full("run.cmf"));
    FixedString description(6);
    int described = unit;
    FixedString err = newErrorText();
    qvuni2("desc", described, description, err);
    EXPECT_EQ(description.view(), "CMDFUN");
    EXPECT_EQ(runLetter(7), 'y');  // Command-file input
    EXPECT_FALSE(recovery());
    EXPECT_EQ(runLetter(17), 'y');  // the Creation-Information check on again
    // The file is open for reading at its start.
    std::string first;
    ASSERT_EQ(platform::readWholeLine(unit, first), 0);
    EXPECT_EQ(first, "method = euler ;");
}

TEST_F(OptionsStep, AMissingCommandFileFromTheCommandLine) {
    ASSERT_EQ(start({"-cmf", "missing.cmf"}), "");
    EXPECT_EQ(run("\n"), "E-Unable to open Command file");
    const Lines got = out();
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& l) {
        return l.find("**UNABLE TO OPEN") != std::string::npos;
    })) << cap.out();
    EXPECT_TRUE(containsRun(out(), {kBlankLine, testing_support::traceLine("ZGCOP"),
                                    "   (E-Unable to open Command file)"}));
    EXPECT_FALSE(settings.CommandFileInput);
    EXPECT_EQ(count(kSelection), 0);
}

// CMF at the question: a name that does not open is reported and the next
// selection read; one that opens ends the step.
TEST_F(OptionsStep, TheCommandFileNamedAtTheQuestion) {
    fs::create_directory("folder");
    const int free = nextUnit();
    EXPECT_EQ(run("cmf\nno-such-folder/run.cmf\nn\ncmf\nfolder\nn\n\n"), "");
    const Lines got = out();
    EXPECT_TRUE(containsRun(got, {kBlankLine, "  Command file to use", kBlankLine,
                                  "  Input the full name (INCLUDING suffix) of this file."}))
        << cap.out();
    EXPECT_EQ(count(" Unable to open command file"), 2);
    EXPECT_TRUE(containsRun(got, {" Unable to open command file", kSelection}));
    EXPECT_FALSE(settings.CommandFileInput);
    EXPECT_TRUE(recovery());
    // The units taken for the files went back to the pool.
    EXPECT_EQ(nextUnit(), free);

    scratch.writeFile("run.cmf", "");
    EXPECT_EQ(run("eaa\ncmf\nrun.cmf\nnot read\n"), "");
    EXPECT_TRUE(settings.CommandFileInput);
    EXPECT_EQ(settings.EchoAllActivity, 'y');
    EXPECT_EQ(qvbas1.CmfName.trimmed(), full("run.cmf"));
    EXPECT_EQ(platform::unitFileName(settings.CommandFileUnit), full("run.cmf"));
    EXPECT_FALSE(recovery());
    EXPECT_EQ(runLetter(7), 'y');
    EXPECT_EQ(count(kSelection), 2);
}

// A LOG file chosen in the menu, then CMF in an interactive run without a
// SIF file: where output goes is asked.
TEST_F(OptionsStep, TheLogQuestionBeforeTheCommandFile) {
    scratch.writeFile("run.cmf", "");
    const std::string question = "  Do you want output to go both to the terminal and the log file   [B]";
    EXPECT_EQ(run("log\nmy.log\ncmf\n\nrun.cmf\n"), "");
    EXPECT_TRUE(shows(question)) << cap.out();
    EXPECT_TRUE(shows("   or just to the log file  [L]?  ([B] is the default)"));
    EXPECT_EQ(runLetter(19), 'b');
    EXPECT_EQ(platform::unitFileName(runInt(3)), full("my.log"));
    EXPECT_TRUE(settings.CommandFileInput);

    ASSERT_EQ(start({}), "");
    EXPECT_EQ(run("log\nmy.log\ncmf\nl\nrun.cmf\n"), "");
    EXPECT_EQ(runLetter(19), 'l');
    EXPECT_TRUE(settings.CommandFileInput);

    // Not asked without a LOG file, nor with -cmf on the command line.
    ASSERT_EQ(start({}), "");
    EXPECT_EQ(run("cmf\nrun.cmf\n"), "");
    EXPECT_FALSE(shows(question));
    ASSERT_EQ(start({"-log", "cl.log", "-cmf", "run.cmf"}), "");
    EXPECT_EQ(run(""), "");
    EXPECT_TRUE(settings.CommandFileInput);
    EXPECT_EQ(runLetter(19), 'b');
    const Lines log = testing_support::fileLines("cl.log", runInt(3));
    EXPECT_NE(std::find(log.begin(), log.end(), "  (Taking inputs from a command file.)"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), question), log.end());
}

// ---- The end of the step ------------------------------------------------------

// The DTO state and the NWE, NAX and M28 choices become the main
// program's settings when the step ends.
TEST_F(OptionsStep, SettingsMadeAtTheEnd) {
    settings.TemporaryBcvFile = false;
    settings.EquationsWithoutSimulation = true;
    EXPECT_EQ(run("dto\ndws\ntwc\ndoi\nd1c\nnel\n-dpn\n\nnwe\nnax\naux\nm28\n\n"), "");
    EXPECT_TRUE(settings.DisplayWriteAllSteps);
    EXPECT_TRUE(settings.DisplayWriteAllSteps2);
    EXPECT_EQ(settings.TerminalWriteOrder.view(), "col");
    EXPECT_FALSE(zgpf1.WarnSolveAccuracy);
    EXPECT_EQ(settings.AuxStatementName.trimmed(), "aux");
    EXPECT_EQ(settings.AuxTableName.trimmed(), "aux");
    EXPECT_TRUE(settings.TemporaryBcvFile);
    EXPECT_FALSE(settings.EquationsWithoutSimulation);
    EXPECT_TRUE(zgdspl.NewPagePerCoefficient);
    EXPECT_TRUE(zgdspl.SuppressIdenticalRows);
    EXPECT_FALSE(zgdspl.OneDimensionAsRow);
    EXPECT_TRUE(settings.NoElementLabels);
    EXPECT_FALSE(settings.UseBR48);
}

// Settings changed before a failure keep their values; those set at the
// end are not set.
TEST_F(OptionsStep, AFailureKeepsWhatWasChanged) {
    EXPECT_EQ(run("cpu\nm28\nnsc\n"), "E-Options NSC/NSE no longer available");
    EXPECT_TRUE(zgpf1.ReportCpu);
    EXPECT_TRUE(settings.UseBR48);
}

}  // namespace
