// The start-up of a run.
#include "program/start_up.h"

#include <algorithm>
#include <string>
#include <utility>

#include "command/option_records.h"
#include "command/options_menu.h"
#include "command/run_files.h"
#include "command/statement_store.h"
#include "command/statement_templates.h"
#include "command/debug_options.h"
#include "program/identity.h"
#include "program/input_files.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/shared_records.h"
#include "services/basic_options.h"
#include "services/basic_settings.h"
#include "services/constants.h"
#include "services/dates.h"
#include "services/debug_options.h"
#include "services/formatter.h"
#include "services/memory_probe.h"
#include "services/open_files.h"
#include "services/random_numbers.h"
#include "services/run_start.h"
#include "solve/simulation_setup.h"
#include "statements/read_write_executor.h"
#include "tables/auxiliary_files.h"
#include "stores/interpreter_sizes.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"

namespace program {

namespace {

// The name of the model, the root of the run's default file names.
constexpr std::string_view kModelName = "pulsar";

}  // namespace

// This has to run before setStartValues, which carries ZGRUN, RVRUN and the two Auxiliary names
// over its own resets; set any later, they would miss that copy. With ZGRUN true and RVRUN false,
// the choice at the end gives the caller code "zg".
void setIdentity() {
    m().switches.ZGRUN = true;
    m().switches.RVRUN = false;
    std::fill_n(tables::rvmxi.begin(), 7, 0);
    m().ProgramName.assign(kModelName);
    m().settings.AuxStatementName.assign(m().ProgramName.view());
    m().settings.AuxTableName.assign(m().ProgramName.view());

    shsolcheck1.Problem = 0;
    shsolcheck1.Problems = 0;
    for (services::FixedString& line : shsolcheck2) line.clear();

    if (m().switches.ZGRUN) {
        m().Caller.assign("zg");
    } else if (m().switches.RVRUN) {
        m().Caller.assign("rv");
    }
}

void setStartValues() {
    command::e2wk.Open = false;
    command::zgipfl();

    // The records of the main program (the post-simulation switches,
    // zgnzbg, orsng, the complementarity options among them), then those
    // the option statements own (Newton, BR48, coefficient initialisation,
    // sh0x).
    setRecordStartValues();
    command::setOptionRecordStartValues();
    solve::setSimulationSetupStartValues();
    // Assigned before e2wk.Needed, which copies PreliminaryScheme from it on the next line.
    // fixPreliminaryScheme later spreads the same value to the three stores.
    cd9077 = {false, true};
    command::e2wk.Needed = cd9077.PreliminaryScheme;
    command::rdti.InUse = false;
    tables::rvinc1.SCSHM = 0;
    cinril = m().switches.RVRUN;
    pknz2 = {1, 1, 0};
    cplog1a = false;
    cplog2 = {};
    cplog3 = false;
    cpch2 = ' ';
    tables::zgmemwf = tables::MemoryWorkFiles{};
    delnewtl = {};
    statements::gamsSetLists = statements::GamsSetLists{};

    // The run switches, and the settings of the menu and the option
    // statements, which keep the Auxiliary files' root.
    const RunSwitches generated{.ZGRUN = m().switches.ZGRUN, .RVRUN = m().switches.RVRUN};
    // Assigning a fresh record puts every switch but these two back to its start value, so a
    // switch set before this point is lost unless it is named in the initialiser.
    m().switches = generated;
    // The new settings are built aside and given the two Auxiliary names before they replace the
    // old ones. Without the copies, the root set by setIdentity would be gone when
    // openAuxiliaryFiles asks for it.
    command::OptionSettings settings = command::optionSettingsAtStart();
    settings.AuxStatementName.assign(m().settings.AuxStatementName.view());
    settings.AuxTableName.assign(m().settings.AuxTableName.view());
    m().settings = std::move(settings);
    services::zgdebg.fill(0);
    // This tells the services how much room there is, so it must be set before qvstrt runs.
    // startServices compares it again afterwards and ends the run if it has grown.
    services::qvbas1.DimOtherWords = kProgramOptionWords;
}

void startServices() {
    // No new file of the run may replace a file it reads.
    services::setInputFileLister(listInputFiles);
    services::setOpenFileNamer(nameOpenFile);
    // The lister and the namer above are registered first, so they are already in place for files
    // opened during this call.
    services::qvstrt(identityLine.view(), kYears, true, false, kProgramKind, kProgramVersion, errorText());
    checkCall();
    // A LOG file of the command line that opened has taken over the
    // temporary LOG; one refused at the terminal leaves the run on it.
    if (services::startLogInUse()) {
        // Both settings change together: the run counts as having its LOG file, and no later step
        // should treat the temporary one as still in use.
        m().switches.LOGNOTED = true;
        m().settings.TempLogInUse = false;
    }
    // The services keep the room the program gave them.
    if (services::qvbas1.DimOtherWords > kProgramOptionWords) internalError("E-LocalDimOtherWords too small");
}

void programOptions() {
    // Only the None case returns to the caller in the normal way. The Own case has no break
    // because ownError leaves for the error end and does not come back.
    switch (readProgramOptions(m().run.options, m().options, errorText())) {
        case OptionFailure::None:
            return;
        case OptionFailure::Own:
            ownError(std::string(errorText().view()));
        case OptionFailure::Returned:
            checkCall();
    }
}

void startupOptions() {
    command::zgcop(m().Caller, m().settings, identityLine.view(), errorText());
    checkCall();
    // Tested straight after the menu and before takeOptionStatements, so a Newton setting made by
    // an option statement does not pass through here and is not marked as chosen at the menu.
    if (m().settings.Newton) {
        command::newtl.CorrectionAdded = true;
        command::newtl.ChosenAtMenu = true;
    }
}

void readCommandFile() {
    if (m().settings.CommandFileInput) {
        command::loadCommandFile(m().settings.CommandFileUnit, errorText());
        checkCall();
        // Runs after the load, because it looks for its statement in the store, and before the
        // first test of a debug flag in this phase, that of flag 95 below.
        command::cmdbop(command::qvcm, services::kDebugFlagCount, services::zgdebg, errorText());
    } else {
        // Without a Command file the store is still set up, at the smallest size, because later
        // steps such as countExtraStatements read its fields in either case.
        command::qvalcm("p", 1, 1, errorText());
    }
    checkCall();
    if (services::debugFlag(95) != 0) {
        services::qvhmem("at the start", m().switches.MemoryProbe, errorText());
        checkCall();
    }
}

// The counts go to m().extra, from which tableSizes adds room to the model's tables. They must
// therefore be complete before allocateTables runs.
void countExtraStatements() {
    const command::StatementStore& store = command::qvcm;
    ExtraStatementCounts& n = m().extra;
    command::zgcexs(m().settings.CommandFileInput, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen,
                    store.ncm, n.NEXFL, n.NEXST, n.NEXSS, n.NEXWR, n.NEXDS, n.NEXIG, n.NEXTR,
                    services::kDebugFlagCount, services::zgdebg, errorText());
    checkCall();
}

// One value is copied to all three stores, so AllStores comes out equal to it here.
// startTablesPhase later tests the zgtpri flag against the low-memory flag of the model.
void fixPreliminaryScheme() {
    zgprei.SchemeInForce = cd9077.PreliminaryScheme;
    zgprei.PreliminaryPass = false;
    zgprei.StartPositionsGiven = false;
    zgtpri.Scheme = zgprei.SchemeInForce;
    zgtpei.Scheme = zgprei.SchemeInForce;
    zgtpsi.Scheme = zgprei.SchemeInForce;
    zgtpei.AllStores = zgtpri.Scheme && zgtpei.Scheme && zgtpsi.Scheme;
}

void openAuxiliaryFiles() {
    using command::runFileFlag;
    using command::runFileUnit;
    // The units and open flags are entries of the shared run-file records, so the tables phase
    // finds the same two files again by asking for the same indices.
    tables::zgoaxf(m().Caller, m().settings.AuxStatementName, m().settings.AuxTableName,
                   runFileUnit(command::unit::kAuxStatement), runFileUnit(command::unit::kAuxTable),
                   runFileFlag(command::flag::kAxsOpen), runFileFlag(command::flag::kAxtOpen),
                   m().settings.CommandFileInput, command::qvcm, errorText());
    checkCall();
}

void takeOptionStatements() {
    // Without a Command file there are no option statements, and the settings stand as the menu
    // left them.
    if (!m().settings.CommandFileInput) return;
    command::zgopcf(m().Caller, m().settings, identityLine.view(), errorText());
    checkCall();
}

// Runs after the menu and the option statements, so a word on the command line has the last say. A
// word that is absent changes nothing: without "m28", for example, UseBR48 keeps whatever value
// the earlier steps gave it.
void applyProgramOptions() {
    const CommandLineOptions& o = m().options;
    if (o.Transpose) {
        m().settings.LuTranspose = true;
        say("[Will LU decompose transpose (command line)]");
    }
    if (o.ShareMemory) {
        tables::zgmemwf.SharingMemory = true;
        say("[Will share memory (command line)]");
    }
    if (o.BR28) {
        m().settings.UseBR48 = false;
        say("[Will use BR28 (command line)]");
    }
    if (o.NoSimulation) {
        m().settings.NoSimulation = true;
        say("[Not doing a simulation (command line)]");
    }
}

// Checked only once all sources of settings have been applied, because the two halves of the clash
// can come from different places, such as "tr" on the command line and BR28 from an option
// statement.
void refuseTransposeWithBR28() {
    if (!m().settings.LuTranspose || m().settings.UseBR48) return;
    say2(R"(\n \%\% Sorry. You cannot LU decompose the tranpose %t)", R"(\n   when using the BR28 routines.)",
         "of the LHS Matrix", " ");
    ownError("E-Cannot LU decomp tranpose if using BR28");
}

void settleRunSettings() {
    int machf = 0;
    services::qvbnf1("machf", machf, errorText());
    checkCall();
    std::int32_t& figures = m().settings.rvinc1;
    // With machf at 6, a request for 9 becomes 6 and one for -1 becomes 0. std::clamp requires
    // that machf is not below 0.
    figures = std::clamp(figures, 0, machf);

    const std::string_view style = services::debugFlag(184) != 0 ? "4b" : "ha";
    services::qvbas1.SolutionWriteStyle.assign(style);
    services::qvbas1.EquationsWriteStyle.assign(style);

    m().switches.CPAPPROX = m().settings.DoApproxRun;
    // A second copy keeps the value the run started with, apart from CPAPPROX itself, which
    // readStatementHead hands on to zgraxs.
    m().switches.CpApproxAtStart = m().switches.CPAPPROX;
}

// Being the last step, it sees the final Randomize setting, and a time measured from CpuStart
// leaves out the start-up work before it.
void startClock() {
    services::qvsrnd(0, m().settings.Randomize, errorText());
    checkCall();
    services::qvcpu(m().switches.CpuStart, errorText());
    checkCall();
}

// Settings are built up in layers: start values, menu, option statements, then the command line.
// The refusal and settleRunSettings come after the last layer because they judge the final values,
// so a new source of settings belongs before them.
void startUp() {
    setIdentity();
    setStartValues();
    startServices();
    programOptions();
    startupOptions();
    readCommandFile();
    countExtraStatements();
    fixPreliminaryScheme();
    openAuxiliaryFiles();
    takeOptionStatements();
    applyProgramOptions();
    refuseTransposeWithBR28();
    settleRunSettings();
    startClock();
}

}  // namespace program
