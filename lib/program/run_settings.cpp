// The run settings.
#include "program/run_settings.h"

#include <algorithm>
#include <limits>
#include <string>

#include "command/capability_report.h"
#include "command/combined_options.h"
#include "command/data_files.h"
#include "command/option_records.h"
#include "command/run_file_opening.h"
#include "command/run_files.h"
#include "command/statement_store.h"
#include "headerarray/text_blocks.h"
#include "platform/interrupts.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/strings.h"
#include "run_reports/run_reports.h"
#include "stores/model_tables.h"
#include "tables/sparse_matrix.h"
#include "stores/run_tables.h"
#include "stores/sparse_matrix.h"
#include "stores/value_stores.h"

namespace program {

namespace {

// The line of 50 plus signs that opens and closes the banner.
constexpr std::string_view kBannerLine = R"(\n++++++++++++++++++++++++++++++++++++++++++++++++++)";

// The post-simulation warning: REASON's line, counted as a warning, and
// the "W-" text TEXT, which lets the run go on.
void ignorePostSimulation(std::string_view reason, std::string_view text) {
    // Used by decidePostSimulation for its two cases. There is no checkCall after the text is set,
    // which is how the run continues.
    say(R"(\n %s)", reason, R"(\n     statements will be ignored.)", "%%WARNING. ");
    int one = 1;
    services::qvwrn("in", one);
    errorText().assign(text);
    // decidePostSimulation copies this flag to Switch2 afterwards, so clearing it here keeps that
    // switch off too.
    psimmod1.HasActions = false;
}

}  // namespace

// Settles which parts of a simulation are asked for. It has to run before writeBanner and
// setUpRunFiles, which read the closure flag and the subtotal count left here.
void lookForClosureAndSubtotals() {
    RunSwitches& s = m().switches;
    const command::OptionSettings& o = m().settings;
    s.ClosurePresent = false;
    s.ShocksPresent = false;
    s.ClosureThird = false;
    // Without a Command file, or when the head rules a simulation out, the three flags keep the
    // false they were just given.
    if (o.CommandFileInput && s.SimWantInHead) {
        command::zgclos(s.ClosurePresent, s.ShocksPresent, s.ClosureThird, command::qvcm, errorText());
        checkCall();
    }

    int nsubto = 0;
    command::zgcsbt(o.CommandFileInput, s.SIMWANT, command::qvcm, nsubto, services::zgdebg, errorText());
    checkCall();
    // The count is held in m().NSUBTO and in zgsubt1; the two are kept equal here and again when
    // the extra subtotal is added below.
    m().NSUBTO = nsubto;
    zgsubt1 = nsubto;

    // The approximate complementarity solution as a subtotal.
    cpch2 = ' ';
    // cpch2 carries the outcome, blank meaning no extra subtotal. An 'n' refuses it, any other
    // letter is taken over as it stands, and a blank choice becomes 'f' only if there are other
    // subtotals and the approximate run is to be done.
    if (s.CPAPPROX && cplog8) {
        const char choice = o.ApproxAsSubtotal;
        if (choice == 'n') {
            cpch2 = ' ';
        } else if (choice != ' ') {
            cpch2 = choice;
        } else if (m().NSUBTO > 0 && o.DoApproxRun) {
            cpch2 = 'f';
            say(R"(\n (Approximate solution will be first subtotal.))");
        }
    }
    if (cpch2 != ' ') {
        // The approximate solution counts as one more subtotal: two on the Command file become
        // three. SubtotalCount is set after this so that it includes the addition.
        ++m().NSUBTO;
        zgsubt1 = m().NSUBTO;
    }
    tables::rvinc5.SubtotalCount = zgsubt1;
}

void writeBanner() {
    const RunSwitches& s = m().switches;
    CapabilityCounts& c = m().capabilities;
    // C refers to the stored counts, so whatever this run will not do is set to zero for good and
    // not just for the report below.
    if (!s.SIMPOSS) c.Equations = 0;
    if (!s.DISPTODO) c.Displays = 0;
    if (!s.WRITETODO) c.Writes = 0;
    if (!s.ASSERTTODO) c.Assertions = 0;

    const std::string_view information = head().InformationFile.view();
    // A run that is neither RVRUN nor ZGRUN gets no opening text, only the capability report and
    // the closing line.
    if (s.RVRUN) {
        say(std::string(kBannerLine) + R"(\n%s)", R"(\n from the run of ZEMLO described in the Information file)",
                  R"(\n '%t')", " The instructions for this run of RUNVEK were produced", information);
        say(R"(\n This run of RUNVEK)");
    } else if (s.ZGRUN) {
        say(kBannerLine, R"(\n This program was written by the QOLVENT program ZEMLO )",
                  R"(\n as described in the Information file\n '%t')", information);
        say(R"(\n This run of the ZEMLO-generated program)");
    }

    // True when neither a closure nor an SVI file gives the run work besides what the counts show.
    const bool nothingElse = !s.ClosurePresent && !m().settings.SviFile;
    command::zmcdpd(0, c.Equations, head().capability(4), tables::rvinc1.NUMEQ, c.Displays, c.Writes, c.Assertions,
                    tables::rvinc5.NUMTR, head().flag(headFlag::kEquationsFile), s.SIMWANT, nothingElse, errorText());
    checkCall();
    say(kBannerLine);
}

void setUpRunFiles() {
    zgdspi.Member4 = 1;
    zgdspi.Member5 = 15;

    // The program's switches are copied into the arguments of zgondf, and the two that are also
    // results are copied back after the call.
    const RunSwitches& s = m().switches;
    command::OptionSettings& o = m().settings;
    command::RunFileArguments& run = m().run;
    command::RunSwitches& w = run.switches;
    w.Equations = s.Equations;
    w.DoingDisplays = s.DISPTODO;
    w.DoingAssertions = s.ASSERTTODO;
    w.Simulation = s.SIMWANT;
    w.CanSimulate = s.SIMPOSS;
    w.NewEquationsFile = o.EquationsWithoutSimulation;
    w.Newton = o.Newton;
    w.AuxiliaryEwk = head().flag(headFlag::kUpdates);
    w.WriteSvi = o.SviFile;
    // Includes the approximate solution if lookForClosureAndSubtotals added it.
    w.Subtotals = zgsubt1;
    w.Complementarities = tables::rvcomp.NUMCP > 0;
    w.TemporaryBcvFile = o.TemporaryBcvFile;
    run.Identity.assign(identityLine.view());
    command::zgondf(m().Caller.view(), run, command::qvcm, errorText());
    checkCall();
    // Taken back so that later steps see what the call left: keepSolutionSettings and
    // settleLevelsAndNewton both read Newton from the option settings.
    o.Newton = w.Newton;
    o.TemporaryBcvFile = w.TemporaryBcvFile;
}

// Two flags come out of this: HasActions says that there are postsim actions the run could do, and
// Switch2 that they are in force. Suppressing them by option clears only Switch2.
void decidePostSimulation() {
    const RunSwitches& s = m().switches;
    const tables::RunTables& r = tables::rvinc5;
    psimmod1.HasActions = false;
    // The loop ends at the first action marked "y"; one is enough.
    for (int i = 1; i <= r.NUMIG && !psimmod1.HasActions; ++i) psimmod1.HasActions = r.igpostsim(i).view() == "y";
    if (psimmod1.HasActions) {
        // Actions that cannot be done are dropped with a warning. The first case is a matter of
        // the model, the second of what this run was asked to do.
        if (!s.SimWantInHead) {
            ignorePostSimulation(R"(\n    There are no EQUATIONs or UPDATEs so the postsim)",
                                 "W-Postsim actions will be ignored (no Eq etc)");
        } else if (!s.SIMWANT) {
            ignorePostSimulation(R"(\n    Are not doing a simulation so the postsim)",
                                 "W-Postsim actions will be ignored (not doing sim)");
        }
    }
    psimmod1.Switch2 = psimmod1.HasActions;

    // HasActions is still true only if neither warning was given. The test comes before the
    // suppressing option is looked at, so that option does not lift the demand for updated data.
    if (s.SIMWANT && psimmod1.HasActions && !s.FinalUpdates) {
        say2(R"(\n \%\% Cannot do postsim statements since you are %t.)",
             R"(  [Remove "nud = yes ;" from your Command file if %t.])", "not writing updated data", "it is there");
        ownError("E-Must do updated data for postsim statements");
    }

    command::OptionSettings& o = m().settings;
    // The command-line word can only turn suppression on; a suppression already in the settings
    // stays when the word is absent.
    if (m().options.NoPostSimulation) {
        o.NoPostSimulation = true;
        say("[Postsim processing suppressed (from command line)]");
    }
    if (o.NoPostSimulation) psimmod1.Switch2 = false;
    if (psimmod1.Switch2) {
        psimmod1.PostSimulationWork = true;
        psimmod1.Switch4 = true;
        psimmod1.Switch5 = true;
    }
    // A unit for Udc asks for this work even without any postsim action. The unit is in the
    // run-file arguments, so setUpRunFiles has to come first.
    if (m().run.units.Udc != 0) psimmod1.PostSimulationWork = true;
}

void keepSolutionSettings() {
    RunSwitches& s = m().switches;
    const command::SolutionSettings& settings = m().run.settings;
    tables::rvinc5.MultiStepCount = zgpf1.StepCounts;
    // Only the first four characters are kept, so "gragg " becomes "grag".
    cpch1.assign(settings.Method.view().substr(0, 4));
    cpin1.Count = zgpf1.StepCounts;
    // The step counts are copied only for a simulation, while their number in cpin1.Count is set
    // in either case.
    if (s.SIMWANT) std::copy(settings.StepCounts.begin(), settings.StepCounts.end(), cpin1.Steps.begin());
    // allocateWorkArrays reads cplog4 later to size allfga and allmv.
    cplog4 = zgrcw1.AutomaticAccuracy != 0;
    s.AutomaticAccuracy = cplog4;
    s.SubtotalUnit1Open = command::runFileFlag(command::flag::kPn0Open);
    s.SubtotalUnit2Open = command::runFileFlag(command::flag::kEn0Open);

    if (s.SIMWANT) {
        headerarray::qvwiacs("i", 0, 0, errorText());
        checkCall();
    }

    // More actions than the head counted means that the Command file added some: 42 against 40,
    // for example. An existing BCV file cannot be combined with them.
    if (tables::rvinc5.NUMIG > head().NUMIGCopy && zgpf1.FromEquationsAndBcv) {
        say1(R"(\n Using existing BCV file is not compatible with\n%s)",
             "  extra ZEMLO-like statements on Command file.");
        ownError("E-BCV and extra statements not compatible");
    }

    if (s.AutomaticAccuracy) {
        // Of the low-memory options LMC, ECS, SCS and UCS this program
        // keeps only SCS.
        const command::OptionSettings& o = m().settings;
        solve::zgcaa(o.Newton, false, false, tables::rvinc1.SCSHM != 0, false, s.FinalUpdates, o.SUP, o.SSL,
                     errorText());
        checkCall();
    }
}

void settleLevelsAndNewton() {
    RunSwitches& s = m().switches;
    command::OptionSettings& o = m().settings;
    const tables::ModelTables& t = tables::rvinc1;
    // Levels results can only be switched off in this function. They stay on if the run simulates,
    // at least one variable has a nonzero vclev, and the run does not start from Equations and BCV
    // files.
    dolevl = dolevl && s.SIMWANT;
    if (dolevl) {
        bool levels = false;
        for (int i = 1; i <= t.NUMVC && !levels; ++i) levels = t.vclev(i) != 0;
        dolevl = levels;
    }
    if (dolevl && zgpf1.FromEquationsAndBcv) {
        // The note appears only if the results were asked for, but dolevl is cleared in either
        // case.
        if (o.LevelsResults) {
            say1(R"(\n Levels results will not be available since are\n%s.)",
                 " starting from existing Equations and BCV files");
        }
        dolevl = false;
    }
    if (!s.SIMWANT) s.CPAPPROX = false;

    // These values stand when no simulation is possible or the model lacks the variable.
    // workOutSizes later reads Member1 to size the Newton error array.
    delnewtl.Member1 = false;
    delnewti = -1;
    if (s.SIMPOSS) {
        bool found = false;
        int position = 0;
        services::gicfd("$del_Newton", t.MMNVC, t.vcnam.view(), 1, t.NUMVC, found, position, errorText());
        checkCall();
        // The variable is noted whenever the model has it, even if the Newton option is off. Its
        // absence is an error only when the option was asked for; otherwise the four Newton
        // reports are turned off.
        if (found) {
            delnewtl.Member1 = true;
            delnewti = position;
        } else if (o.Newton) {
            say2(R"(\n \%\% The Newton variable "$del_Newton" is not %s.)",
                 R"(\n   Did you use option NWT when you ran ZEMLO?\n%s)", "in the model",
                 "   [See section 7.5 of QVD-3 for more details.]");
            ownError("E-Newton variable not found");
        } else {
            command::NewtonReports& reports = command::newtrptlog;
            reports.AtStart = false;
            reports.AfterEachSubinterval = false;
            reports.AfterSimulation = false;
            reports.AtAllStages = false;
        }
    }

    // Tested after the search above, which may just have cleared this report.
    if (command::newtrptlog.AfterSimulation) psimmod1.PostSimulationWork = true;
    // Post-simulation work needs the updated initial data saved even if the option does not ask
    // for it. This is why PostSimulationWork must have its final value by now.
    s.SaveUpdatedInitialData = o.SaveUpdatedInitialData || psimmod1.PostSimulationWork;
}

void openDataFiles() {
    const RunSwitches& s = m().switches;
    const AuxiliaryHead& h = head();
    const tables::RunTables& r = tables::rvinc5;
    command::DataFileArguments& a = m().dataFiles;
    a.Updates = s.Updates;
    a.FinalUpdates = s.FinalUpdates;
    a.DoingWrites = s.WRITETODO;
    a.Flag5 = h.flag(headFlag::kIntermediateFiles);
    a.Flag10 = h.flag(headFlag::kTerminalDataUpdated);
    a.Flag11 = h.flag(headFlag::kIntermediateExtraData);
    a.Flag12 = h.flag(headFlag::kFormulaInitialSaved);
    a.Flag13 = h.flag(headFlag::kLowMemorySwitch13);
    a.FromEquationsAndBcv = zgpf1.FromEquationsAndBcv;
    a.StepCounts = zgpf1.StepCounts;
    a.FirstStepCount = m().run.settings.StepCounts[0];
    a.Method.assign(m().run.settings.Method.view());
    a.Subintervals = zgpf1.Subintervals;
    a.AutomaticAccuracy = zgrcw1.AutomaticAccuracy;
    // What is in force may go beyond what the user asked for, so both are passed: SuiInForce can
    // be true through post-simulation work while SuiAsked is false.
    a.SuiInForce = s.SaveUpdatedInitialData;
    a.SuiAsked = m().settings.SaveUpdatedInitialData;
    a.Identity.assign(identityLine.view());
    {
        // The units and the files on them, also after a failure or when a
        // signal ends the opening: the error end closes them, and keeps or
        // deletes the new files made so far.
        bool returned = false;
        // The action runs when the block is left. RETURNED is still false if zgoadf did not come
        // back, which counts as a failure; otherwise the error text decides. It is captured by
        // reference and must be declared before takeBack so that it outlives it.
        const platform::interrupts::TakeBack takeBack([&a, &returned] {
            command::handOverDataUnits(a, !returned || services::isError(errorText()), m().dataUnits);
        });
        command::zgoadf(r.MMNFL, h.NUMFL, r, a, command::qvcm, errorText());
        returned = true;
    }
    // Outside the block, so that the units have been handed over before an error can end the run.
    checkCall();

    const command::RunFileNames& names = m().run.names;
    command::zgntds(r.MMNFL, h.NUMFL, r.afn, r.fllnam, r.fltyp,
                    command::runFileFlag(command::flag::kDisplayOpen), names.Display.view(), names.DisplayLength,
                    errorText());
    checkCall();

    // takeEquationsFile uses these starting sizes as lower limits for the sparse-matrix store.
    tables::SparseStartSizes& start = tables::zgstmnz;
    tables::zgsnz(m().Caller.view(), m().settings.UseBR48, start.MMNZ, start.MMNZ1, start.MMNZ2, command::qvcm,
                  errorText());
    checkCall();
    solve::zgirwa(errorText());
    checkCall();
}

void endStartUpLog() {
    tables::ModelTables& t = tables::rvinc1;
    if (m().switches.SIMPOSS) {
        for (int i = 1; i <= t.NUMVC; ++i) t.smnd(i).assign("y");
    }
    for (int i = 1; i <= t.NUMRD; ++i) {
        t.rdtxor(i).fill(' ');
        t.rdlnm(i).fill(' ');
    }

    // Paired with the "on" at the end of the function; the steps between the two run with it off.
    services::qvseha("off", errorText());
    checkCall();
    if (!zgtpri.Scheme) {
        // The simulation results of the condensed and backsolved variables.
        std::int64_t needed = 0;
        // Adds the components of the variables whose status begins with 'c', 'b' or 'B'. Two of
        // them with 100 and 30 components make 130.
        for (int i = 1; i <= t.NUMVC; ++i) {
            const char status = t.vcstat(i)[0];
            if (status == 'c' || status == 'b' || status == 'B') needed += t.ncp(i);
        }
        // The sum is kept in 64 bits and cut to the largest int, because incpar takes an int.
        services::incpar(static_cast<int>(std::min<std::int64_t>(needed, std::numeric_limits<int>::max())),
                         tables::simres0.DSMRES, "DSMRES", errorText());
        checkCall();
    }
    command::OptionSettings& o = m().settings;
    services::qvtlg(o.TempLogInUse, o.KeepTempLog, errorText());
    checkCall();
    // Set only after the log call has passed checkCall.
    m().switches.LOGNOTED = true;
    services::qvseha("on", errorText());
    checkCall();
}

void countSolutions() {
    RunSwitches& s = m().switches;
    command::OptionSettings& o = m().settings;
    // One more than the step counts: three multi-step solutions give 4. Without a simulation it is
    // set to 1 below and extrapolation is turned off.
    s.NSOL = zgpf1.StepCounts + 1;
    s.EXTRAP = m().run.settings.Extrapolate;
    if (!(s.SIMPOSS && s.SIMWANT)) {
        s.NSOL = 1;
        s.EXTRAP = false;
    }

    // Checked before the next test clears both options, so a run with a single step count and
    // several subintervals is stopped as well.
    if (zgpf1.Subintervals > 1 && (o.SSL != 'n' || o.SUP != 'n')) {
        say2(R"(\n \%\% Options SSL and SUP (see section 7.7.1 of QVD-3) %t)",
             "   allowed when you have more than one subinterval.\\n", "are not", " ");
        ownError("E-SSL/SUP incompatible with more than one subinterval");
    }
    if (zgpf1.StepCounts == 1) {
        o.SSL = 'n';
        o.SUP = 'n';
    }

    for (LastSetActions* last : {&plannerLastActions, &extraLoopLastActions}) {
        last->Set = 0;
        last->Subset = 0;
        last->SetCode.clear();
        last->SubsetCode.clear();
    }

    if (s.AutomaticAccuracy) {
        // The whole simulation has length 1 and starts in equal parts: 4 subintervals give 0.25
        // each, with nothing completed yet.
        s.FirstSubintervalLength = 1.0 / zgpf1.Subintervals;
        s.CompletedPart = 0.0;
        s.SubintervalLength = s.FirstSubintervalLength;
    }
}

// The order matters, since each step builds on earlier ones: the subtotal count goes into the run
// files, their units and settings decide the post-simulation work, and that work decides how the
// data files are opened.
void runSettings() {
    lookForClosureAndSubtotals();
    writeBanner();
    setUpRunFiles();
    decidePostSimulation();
    keepSolutionSettings();
    settleLevelsAndNewton();
    openDataFiles();
    endStartUpLog();
    countSolutions();
}

}  // namespace program
