// The start-up options step: start values, the selection loop, the
// program's option codes, the Command file's opening and the end of the
// step; and the menu itself.
#include "command/options_menu.h"

#include <algorithm>
#include <string>

#include "command/caller_code.h"
#include "command/check_on_read.h"
#include "command/display_options.h"
#include "command/option_help.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/basic_options.h"
#include "services/basic_options_menu.h"
#include "services/basic_settings.h"
#include "services/constants.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/prompted_input.h"
#include "services/prompted_open.h"
#include "services/run_control.h"
#include "services/stored_input.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace command {

namespace {

using program::zgdspi;
using program::zgdspl;
using program::zgpf1;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

constexpr std::string_view kOptionsMenuTrace = "ZGCOP";
// The length of a selection line and of a confirmation message.
constexpr std::size_t kLineLength = 70;
// The width of a menu line.
constexpr std::size_t kMenuWidth = 79;
// The check-on-read levels a run starts with, to which the "-" forms of
// CRN, CRW and CRF return.
constexpr std::string_view kDefaultChecks = "wynn";
// The number of decimals of a Display file at the start.
constexpr int kDefaultDecimals = 6;

void setChecks(std::string_view levels) { std::copy(levels.begin(), levels.end(), zgchel.begin()); }

// What the selection loop does after a selection.
enum class Next { Read, ShowMenu, Finish, Failed };

// The working state of one options step.
struct OptionsStep {
    OptionsStep(std::string_view code, program::StartupSettings& settings)
        : caller(code), generated(services::trimRight(code) == "zg"), s(settings) {}

    std::string_view caller;
    bool generated;
    program::StartupSettings& s;
    BasicOptionState basic;
    MenuChoices choices;
    DisplayOptions dto;
    FixedString newAuxName{program::kAuxiliaryNameLength};
    int defaultWidth = 0;
    int defaultLength = 0;
};

// Gives every setting of the step its start value.
bool start(OptionsStep& step, CharField err) {
    program::StartupSettings& s = step.s;
    const services::BasicSettings& b = services::qvbas1;
    s.EchoAllActivity = ' ';
    s.KeepZerosStep1 = false;
    s.KeepZerosLaterSteps = false;
    s.rvinc1 = 0;
    zgpf1.ReportCpu = false;
    zgpf1.SelectXacVariables = false;
    zgpf1.ReusePivots = true;
    zgpf1.IterativeRefinement = true;
    zgpf1.Subintervals = 1;
    s.NoEquations = s.NoDisplays = s.NoWrites = s.NoFinalUpdates = s.NoSimulation = false;
    s.NoAssertions = false;
    s.Newton = false;
    s.SaveUpdatedInitialData = false;
    s.CommandFileInput = false;
    // The LOG file of the command line has taken over the temporary LOG
    // when it opened. One refused at the terminal leaves the run on the
    // temporary LOG, which is then kept to the end as the run's only record
    // (unless a LOG file named later takes it over).
    const bool startLog = services::startLogInUse();
    s.TempLogInUse = !startLog;
    s.KeepTempLog = (b.LogGiven || b.LonGiven) && !startLog;
    setChecks(kDefaultChecks);

    services::qvbnf1("page width", step.defaultWidth, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    services::qvbnf1("page length", step.defaultLength, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    zgdspi.PageWidth = step.defaultWidth;
    zgdspi.PageLength = step.defaultLength;
    zgdspi.Decimals = kDefaultDecimals;

    step.basic = BasicOptionState{};
    step.basic.sti = b.StiGiven ? 'u' : 'n';
    step.basic.log = startLog;
    return true;
}

bool showMenu(const OptionsStep& step, CharField err) {
    zgdop(step.caller, step.s, step.choices, step.basic, err);
    return !failedWithTrace(err, kOptionsMenuTrace);
}

// The explanation of the check-on-read options (option CR).
bool explainCheckOnRead(CharField err) {
    services::qvto2(R"(\n %t)", R"(\n %t)", "There are several options related to how check-on-read",
                    " discrepancies are treated.", 0, 0, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    services::qvto2(R"(\n %t)", R"(\n %t)", "You can select these options directly from the main",
                    " options menu (even though they are not shown on it).", 0, 0, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    services::qvto2(R"(\n %t)", R"(\n %t)", "  Option      Meaning",
                    "   CRN       No check-on-read (ie, turned off)", 0, 0, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    services::qvto2(" %t", R"(\n %t\n )", "   CRW       Check-on-read discrepancies generate warnings",
                    "   CRF       Check-on-read discrepancies are fatal", 0, 0, err);
    return !failedWithTrace(err, kOptionsMenuTrace);
}

// The LOG question asked before the Command file is opened: output to the
// terminal and the LOG file ('b', also for a blank answer) or to the LOG
// file alone ('l').
bool askLogMode(char& mode, CharField err) {
    services::qvto2(" Do you want output to go both to the terminal%s",
                    "  or just to the log file  [L]?  %s", " and the log file   [B]",
                    "([B] is the default)", 0, 0, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    FixedString answer(1);
    services::ansck(answer, "bl ", err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    mode = answer[0] == 'l' ? 'l' : 'b';
    return true;
}

// Option CMF: names and opens the Command file.
Next openCommandFile(OptionsStep& step, CharField err) {
    services::BasicSettings& b = services::qvbas1;
    BasicOptionState& basic = step.basic;

    bool askLog = basic.sti == 'n' && basic.log && !basic.bat && !basic.sif && !b.CmfGiven;
    char mode = 'b';
    int logUnit = 0;
    if (askLog) {
        char current = 'n';
        services::qvlog(current, logUnit, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
        if (!askLogMode(mode, err)) return Next::Failed;
    }

    if (!b.CmfGiven) {
        services::qvto(R"(\n Command file to use)", err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
    }
    int unit = 0;
    FixedString description(6, "CMDFUN");
    services::qvuni2("new", unit, description, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;

    // The Creation Information of the Command file is not looked for.
    services::qvseci(false);
    bool opened = false;
    if (b.CmfGiven) {
        services::opflpn(unit, b.CmfName.trimmed(), "old", "formatted", opened, err);
    } else {
        services::opfile(unit, "old", "formatted", b.CmfName, opened, err);
    }
    services::qvseci(true);
    if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;

    if (!opened) {
        // The unit taken for the file goes back to the pool.
        services::qvunit("end", unit, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
        if (b.CmfGiven) {
            failHere(err, "E-Unable to open Command file", kOptionsMenuTrace, false);
            return Next::Failed;
        }
        services::qvto("Unable to open command file", err);
        return failedWithTrace(err, kOptionsMenuTrace) ? Next::Failed : Next::Read;
    }

    step.s.CommandFileInput = true;
    step.s.CommandFileUnit = unit;
    services::qvto(" (Taking inputs from a command file.)", err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;

    // The full name of the file as opened, which the run uses from now on.
    const std::string fullName = platform::unitFileName(unit);
    if (!platform::unitConnected(unit)) {
        services::qvto1(R"(\n  ** INQUIRE error  (IOSTAT value is %i.))", " ",
                        platform::kStatusNotConnected, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
        failHere(err, "E-INQUIRE error", kOptionsMenuTrace, false);
        return Next::Failed;
    }
    // A full name too long for the field would be cut; the name the file
    // was opened under stays then.
    if (fullName.size() <= b.CmfName.size()) b.CmfName.assign(fullName);

    services::qvscmf(true);
    basic.bat = true;
    services::qvsrec(false);
    if (askLog) {
        services::qvslog(true, logUnit, mode, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
    }
    return Next::Finish;
}

// Prints PROMPT and reads a number into VALUE: any integer, or with
// AT_LEAST one not below MINIMUM.
bool readNumber(std::string_view prompt, bool atLeast, int minimum, int& value, CharField err) {
    services::qvto(prompt, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    int answer = 0;
    if (atLeast) {
        services::qvinim(answer, minimum, err);
    } else {
        services::qvinnt(answer, err);
    }
    if (failedWithTrace(err, kOptionsMenuTrace)) return false;
    value = answer;
    return true;
}

// Carries out the program's option CODE, selected when ON; a code that is
// not one of them gives KNOWN false. MESSAGE receives the confirmation,
// left blank for the selections that print none.
Next programOption(OptionsStep& step, std::string_view code, bool on, bool& known,
                   CharField message, CharField err) {
    program::StartupSettings& s = step.s;
    MenuChoices& choices = step.choices;
    known = true;

    // The options that only set a switch: the switch takes WHEN_SELECTED
    // when selected and the opposite when deselected.
    struct Switch {
        std::string_view code;
        bool& flag;
        bool whenSelected;
        std::string_view selected;
        std::string_view deselected;
    };
    const Switch switches[] = {
        {"iz1", s.KeepZerosStep1, false, "Ignoring zero coefficients in step 1",
         "Not ignoring zero coefficients in step 1"},
        {"kz2", s.KeepZerosLaterSteps, true, "Keeping zero coefficients in steps 2,3 etc",
         "Not keeping zero coefficients in steps 2,3 etc"},
        {"cpu", zgpf1.ReportCpu, true, "Reporting CPU times", "Not reporting CPU times"},
        {"svx", zgpf1.SelectXacVariables, true, "Selecting variables on SLX file (later)",
         "Not selecting variables on SLX file"},
        {"neq", s.NoEquations, true, "Not doing equations", "Doing equations"},
        {"nds", s.NoDisplays, true, "Not doing displays", "Doing displays"},
        {"nwr", s.NoWrites, true, "Not doing writes", "Doing writes"},
        {"nud", s.NoFinalUpdates, true, "Not doing updates", "Doing updates"},
        {"nsm", s.NoSimulation, true, "Not doing simulation", "Doing simulation"},
        {"nir", zgpf1.IterativeRefinement, false, "Not doing iterative refinement",
         "Doing iterative refinement"},
        {"nrp", zgpf1.ReusePivots, false, "Not reusing pivots", "Reusing pivots"},
        {"nwe", choices.NWE, true, "Warnings will not be given re how well equations are solved",
         "Warnings will be given re how well equations are solved"},
        {"m28", choices.M28, true, "Will use BR28 routines to solve equations",
         "Will use BR48 routines to solve equations"},
        {"nwt", s.Newton, true, "Will use Newton's method to solve equations",
         "Will not use Newton's method to solve equations"},
        {"nas", s.NoAssertions, true, "Not checking assertions", "Will check assertions"},
        {"sui", s.SaveUpdatedInitialData, true,
         "Saving updated values of data initialised via formula(initial)s",
         "Not saving updated values of data initialised via formula(initial)s"},
    };
    for (const Switch& sw : switches) {
        if (code != sw.code) continue;
        sw.flag = on ? sw.whenSelected : !sw.whenSelected;
        message.assign(on ? sw.selected : sw.deselected);
        return Next::Read;
    }

    // The check-on-read options and the levels they give.
    struct Checks {
        std::string_view code;
        std::string_view levels;
        std::string_view selected;
    };
    const Checks checks[] = {
        {"crn", "nnnn", "Check-on-read turned off"},
        {"crw", "wwwn", "Check-on-read discrepancies generate warnings"},
        {"crf", "yyyn", "Check-on-read discrepancies are fatal"},
    };
    for (const Checks& c : checks) {
        if (code != c.code) continue;
        setChecks(on ? c.levels : kDefaultChecks);
        choices.CheckOnRead = on;
        message.assign(on ? c.selected : "Check-on-read reverts to the default checks");
        return Next::Read;
    }

    if (code == "cmf") {
        if (on) return openCommandFile(step, err);
        message.assign("Not taking inputs from a Command file");
    } else if (code == "eaa") {
        s.EchoAllActivity = on ? 'y' : 'n';
        message.assign(on ? "Echoing all activity" : "Not echoing all activity");
    } else if (code == "rqf") {
        int figures = 0;
        if (on && !readNumber(R"(\n Input number of figures required)", false, 0, figures, err))
            return Next::Failed;
        // A negative number asks for the default.
        s.rvinc1 = std::max(figures, 0);
        message.assign(on ? "Default figures of accuracy changed"
                          : "Not changing default figures of accuracy");
    } else if (code == "ssi") {
        int count = 1;
        if (on && !readNumber(R"(\n How many subintervals?)", true, 2, count, err)) return Next::Failed;
        zgpf1.Subintervals = count;
        choices.SSI = on;
        message.assign(on ? "More than one subinterval" : "Only one subinterval");
    } else if (code == "nax" && step.generated) {
        step.newAuxName.clear();
        if (on) {
            services::qvto1(R"(\n Please input the new name (excluding suffix) for %s)",
                            "the AXS/T files", 0, err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
            services::qvincs(step.newAuxName, err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
        }
        choices.NAX = on;
        message.assign(on ? "Names for AXS/T files changed"
                          : "Reverting to original names for AXS/T files");
    } else if (code == "nsc" || code == "nse") {
        services::qvto2(R"(\n \%\% The options NSC and NSE are no longer available.)",
                        R"(\n See section 14.4 of QVD-3.)", " ", " ", 0, 0, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
        failHere(err, "E-Options NSC/NSE no longer available", kOptionsMenuTrace, false);
        return Next::Failed;
    } else if (code == "cr" && on) {
        return explainCheckOnRead(err) ? Next::Read : Next::Failed;
    } else if (code == "deb" && on) {
        services::qvdbsl(services::kDebugFlagCount, services::zgdebg, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return Next::Failed;
        message.assign("Debug options selected");
    } else if (code == "dto") {
        zgcxo1(step.basic.bat, step.basic.sti, step.dto, zgdspi.PageLength, step.defaultLength,
               zgdspi.PageWidth, step.defaultWidth, zgdspi.Decimals, kDefaultDecimals, err);
        return failedWithTrace(err, kOptionsMenuTrace) ? Next::Failed : Next::ShowMenu;
    } else {
        known = false;
    }
    return Next::Read;
}

// The end of the step: the basic options applied and the menu's choices
// turned into the main program's settings.
void finish(OptionsStep& step, CharField err) {
    program::StartupSettings& s = step.s;
    services::qvsbop(step.basic.bat, step.basic.bpr, err);
    if (failedWithTrace(err, kOptionsMenuTrace)) return;
    s.DisplayWriteAllSteps = step.dto.DWS;
    s.DisplayWriteAllSteps2 = step.dto.DWS;
    s.TerminalWriteOrder.assign(step.dto.TWC ? "col" : "row");
    zgpf1.WarnSolveAccuracy = !step.choices.NWE;
    if (step.generated && step.choices.NAX) {
        s.AuxStatementName.assign(step.newAuxName);
        s.AuxTableName.assign(step.newAuxName);
    }
    s.TemporaryBcvFile = true;
    s.EquationsWithoutSimulation = false;
    zgdspl.NewPagePerCoefficient = !step.dto.DPN;
    zgdspl.SuppressIdenticalRows = step.dto.DOI;
    zgdspl.OneDimensionAsRow = !step.dto.D1C;
    s.NoElementLabels = step.dto.NEL;
    s.UseBR48 = !step.choices.M28;
}

// One entry of a menu line: the marker, a blank, the code, a blank and
// the label.
std::string entry(bool marked, std::string_view code, std::string_view label) {
    return std::string(marked ? "-->" : "   ") + " " + std::string(code) + " " + std::string(label);
}

}  // namespace

void zgcop(std::string_view caller, program::StartupSettings& settings, std::string_view ident,
           CharField err) {
    if (!isKnownCaller(caller)) {
        failHere(err, "E-Unexpected CALLER", kOptionsMenuTrace, true);
        return;
    }
    OptionsStep step(caller, settings);
    if (!start(step, err)) return;
    const services::BasicSettings& b = services::qvbas1;

    FixedString line(kLineLength);
    FixedString option(3);
    FixedString message(kLineLength);
    bool show = true;
    for (;;) {
        if (show && !showMenu(step, err)) return;
        show = false;

        if (b.CmfGiven) {
            // The Command file named on the command line is the only answer.
            line.assign("cmf");
            step.basic.bat = true;
            services::qvsrec(false);
        } else {
            services::qvto("Your selection >", err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return;
            services::qvincs(line, err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return;
            services::zmtrcs(line, "LOWER", err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return;
        }
        // Help asked for on the check-on-read options is the explanation.
        if (line.view().substr(0, 3) == "?cr") line.assign("cr");

        if (line.trimmed().empty()) break;
        if (line[0] == '/') {
            show = true;
            continue;
        }
        if (line[0] == '?') {
            zghop(caller, line.field().sub(1, kLineLength - 1), 3, option, err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return;
            continue;
        }
        const bool on = line[0] != '-';
        const std::string_view code = services::trimRight(line.view().substr(on ? 0 : 1, 3));

        message.clear();
        bool basic = false;
        services::qvbop(code, basic, err);
        Next next = Next::Read;
        bool known = true;
        if (basic) {
            services::qvpbop(on ? '+' : '-', code, step.basic.bat, step.basic.bpr, step.basic.sti,
                             step.basic.sif, step.basic.log, message, ident, settings.TempLogInUse,
                             step.basic.rpt, settings.KeepTempLog, err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return;
        } else {
            next = programOption(step, code, on, known, message, err);
        }
        if (next == Next::Failed) return;
        if (next == Next::Finish) break;
        if (next == Next::ShowMenu) {
            show = true;
            continue;
        }
        if (!known) {
            services::qvto(R"(\n Invalid option code)", err);
            if (failedWithTrace(err, kOptionsMenuTrace)) return;
            if (step.basic.bat || step.basic.sti != 'n') {
                failHere(err, services::kNonRecoveryError, kOptionsMenuTrace, false);
                return;
            }
            continue;
        }
        // The check-on-read explanation and an unsuccessful Command file
        // print no confirmation.
        if (code == "cr" || (code == "cmf" && on)) continue;
        services::qvto1("%t", message, 0, err);
        if (failedWithTrace(err, kOptionsMenuTrace)) return;
    }
    finish(step, err);
}

void zgdop(std::string_view caller, const program::StartupSettings& s, const MenuChoices& choices,
           const BasicOptionState& basic, CharField err) {
    constexpr std::string_view trace = "ZGDOP";
    if (!isKnownCaller(caller)) {
        failHere(err, "E-Unexpected CALLER", trace, true);
        return;
    }
    const bool generated = services::trimRight(caller) == "zg";
    services::qvdbop(generated ? "ZEMLO-GENERATED PROGRAM" : "RUNVEK", "top", basic.bat, basic.bpr,
                     basic.sti, basic.sif, basic.log, err);
    if (failedWithTrace(err, trace)) return;

    // The left entries fill a column of 29 characters; the NAX label is cut
    // to 19.
    const std::string blank;
    const std::string left[] = {
        generated ? entry(choices.NAX, "  NAX", std::string_view("Name AXS/T files").substr(0, 19))
                  : blank,
        entry(s.EchoAllActivity == 'y', "EAA", "Echo all activity"),
        entry(zgpf1.ReportCpu, "CPU", "Report CPU times"),
        entry(!zgpf1.ReusePivots, "NRP", "Don't reuse pivots"),
        blank,
        blank,
        entry(s.NoEquations, "NEQ", "Do no equations"),
        entry(s.NoDisplays, "NDS", "Do no displays"),
        entry(s.NoWrites, "NWR", "Do no writes"),
        entry(s.NoAssertions, "NAS", "Do no assertions"),
        entry(s.NoFinalUpdates, "NUD", "Do no final updates"),
        entry(s.NoSimulation, "NSM", "Don't do simulation"),
        entry(s.Newton, "NWT", "Use Newton's method"),
        entry(choices.CheckOnRead, "CR", "Check-on-read options"),
    };
    const std::string right[] = {
        entry(s.CommandFileInput, "CMF", "Take inputs from a Command file"),
        entry(zgpf1.SelectXacVariables, "  SVX", "Select variables on XAC file (later)"),
        entry(s.rvinc1 != 0, "  RQF", "Required figures agreement (extrap)"),
        entry(!zgpf1.IterativeRefinement, "NIR", "Don't do solution iterative refinement"),
        entry(!s.KeepZerosStep1, "IZ1", "Ignore zero coefficients in step 1"),
        entry(s.KeepZerosLaterSteps, "KZ2", "Keep zero coefficients in steps 2,3 etc"),
        entry(choices.NWE, "NWE", "Don't warn how well equations solved"),
        entry(choices.SSI, "SSI", "Several subintervals; extrap after each"),
        entry(choices.M28, "M28", "Use BR28 routines (rather than BR48)"),
        entry(s.SaveUpdatedInitialData, "SUI", "Save updated formula(initial) data"),
        std::string(11, ' ') + "Extra Options Screen",
        std::string(11, ' ') + std::string(20, '-'),
        "   DTO Display, Terminal/Text write Options",
        blank,
    };
    FixedString menuLine(kMenuWidth);
    FixedString leftColumn(29);
    for (std::size_t i = 0; i < std::size(left); ++i) {
        leftColumn.assign(left[i]);
        menuLine.assign("  " + std::string(leftColumn.view()) + " " + right[i]);
        services::qvto1("%t", menuLine, 0, err);
        if (failedWithTrace(err, trace)) return;
    }

    services::qvdbop(generated ? "ZEMLO-GENERATED PROGRAM" : "RUNVEK", "bot", basic.bat, basic.bpr,
                     basic.sti, basic.sif, basic.log, err);
    failedWithTrace(err, trace);
}

}  // namespace command
