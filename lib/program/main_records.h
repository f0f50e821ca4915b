// The records and the state of the main program itself: the shared records
// it owns besides those of run_records/, its error text, its fixed
// values and the run switches its blocks set and test.
//
// Members of the records are numbered as the records number them (from 1);
// each member's comment begins with its number. Every member is zero, false
// or blank when the program is loaded; the start-up gives them the values a
// run starts with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "command/data_file_closing.h"
#include "command/data_files.h"
#include "command/option_statements.h"
#include "command/run_file_opening.h"
#include "program/identity.h"
#include "program/pass_planner.h"
#include "program/program_options.h"
#include "run_records/shared_records.h"
#include "services/fixed_text.h"
#include "services/run_start.h"
#include "stores/store_array.h"

namespace program {

// cd9077: the scheme switches of the run.
struct SchemeSwitches {
    // 1: not used by this program.
    bool Member1 = false;
    // 2: the preliminary-pass scheme is in force.
    bool PreliminaryScheme = false;
};
inline SchemeSwitches cd9077;

// cinril: 1 the run is one of the interpreting simulator.
inline bool cinril = false;

// pknz2: the sparse-matrix sizes needed so far, reported at the end as the
// minimum values for successful completion.
struct SparseSizesNeeded {
    // 1 and 2: MMNZ and MMNZ1.
    std::int32_t MMNZ = 0;
    std::int32_t MMNZ1 = 0;
    // 3: MMNZ2 as shown.
    std::int32_t MMNZ2 = 0;
};
inline SparseSizesNeeded pknz2;

// cplog3: 1 a complementarity switch of the run.
inline bool cplog3 = false;

// cpch2: 1 a complementarity letter of the run.
inline char cpch2 = ' ';

// delnewtl: two Newton switches of the run.
struct NewtonDeltaSwitches {
    bool Member1 = false;
    bool Member2 = false;
};
inline NewtonDeltaSwitches delnewtl;

// qvmain1: the main program's error text, passed last to every routine it
// calls: blank, or "E" and the failure.
inline services::FixedString qvmain1 = services::newErrorText();

// The main program's error text as a writable field.
inline services::CharField errorText() { return qvmain1.field(); }

// The program's identity line, padded to its 70 characters.
inline const services::FixedString identityLine{services::kIdentityLength, kIdentity};

// The length of the program name and the Auxiliary files' root.
inline constexpr std::size_t kProgramNameLength = 512;

// The counts of the Command file's extra statements by kind.
struct ExtraStatementCounts {
    std::int32_t NEXFL = 0;  // files
    std::int32_t NEXST = 0;  // sets
    std::int32_t NEXSS = 0;  // subsets
    std::int32_t NEXWR = 0;  // writes
    std::int32_t NEXDS = 0;  // displays
    std::int32_t NEXIG = 0;  // the actions they add
    std::int32_t NEXTR = 0;  // transfers
};

// The run switches of the main program that are not settings of the menu
// and the option statements. Those are members of MainProgram::settings:
// CMFIN (CommandFileInput), the Command-file unit (CommandFileUnit), TMPLOG
// (TempLogInUse), KEEPTMPLOG (KeepTempLog), NWT (Newton), USEBR48
// (UseBR48), LUTRANS (LuTranspose), NOSIM (NoSimulation), NOPOSTSIM
// (NoPostSimulation) and the random-seed switch (Randomize).
struct RunSwitches {
    // This is a generated program; this is the interpreting simulator.
    bool ZGRUN = true;
    bool RVRUN = false;
    // The LOG file's name has been written to the report file, or the
    // command line named the LOG file.
    bool LOGNOTED = false;
    // The model's tables are allocated: the ends close the data files.
    bool TABLESDONE = false;
    // The approximate run of a model with complementarities is done, and the
    // copy of it that the loops test.
    bool CPAPPROX = true;
    bool CpApproxAtStart = true;
    // A simulation is possible (the model has a simulation part), and one
    // is wanted; both set with the model's tables and combined with the
    // options there.
    bool SIMPOSS = false;
    bool SIMWANT = false;
    // The head's SIMWANT as read, for the post-simulation actions and the
    // closure look; the copy held for the Command-file look-ups, the run
    // set-up and the closing of the run files.
    bool SimWantInHead = false;
    bool SimWantForSetUp = false;
    // The model's equations and updates, final updates, and the displays,
    // writes (or transfers) and assertions to do, after the options.
    bool Equations = false;
    bool Updates = false;
    bool FinalUpdates = false;
    bool DISPTODO = false;
    bool WRITETODO = false;
    bool ASSERTTODO = false;
    // The copies of WRITETODO and DISPTODO held for the pass set-up.
    bool WriteToDoForPasses = false;
    bool DispToDoForPasses = false;
    // The echo setting of the passes.
    bool EchoAll = false;
    // The EXS scratch file holds extra actions.
    bool EXSACTS = false;
    // The simulation's sizes are settled, and its shocks are done: tested
    // after the extra actions, never set by this program.
    bool SZENDN = false;
    bool SHDONE = false;
    // The Command file holds closure statements, shock statements, and the
    // third closure switch.
    bool ClosurePresent = false;
    bool ShocksPresent = false;
    bool ClosureThird = false;
    // The number of separate solutions, and whether they are extrapolated.
    std::int32_t NSOL = 1;
    bool EXTRAP = false;
    // Automatic accuracy: the first subinterval length, the part of the
    // simulation completed and the current subinterval length.
    double FirstSubintervalLength = 0.0;
    double CompletedPart = 0.0;
    double SubintervalLength = 0.0;
    // The pass planner's switch that a plan was made for a later pass, and
    // the range-test verdict (every value in range so far).
    bool LaterPassPlanned = false;
    bool AllValuesInRange = true;
    // The private copies of automatic accuracy and of the open flags of the
    // two subtotal scratch units, for the subtotal set-up of the loops.
    bool AutomaticAccuracy = false;
    bool SubtotalUnit1Open = false;
    bool SubtotalUnit2Open = false;
    // The option to save updated values of data initialised by
    // formula(initial), as the run uses it.
    bool SaveUpdatedInitialData = false;
    // The CPU clock at the start and at the end, in seconds.
    float CpuStart = 0.0f;
    float CpuEnd = 0.0f;
    // The estimate of the allocatable memory, in megabytes (debug flag 95).
    float MemoryProbe = 0.0f;
};

// The counts of the list of what the program can do (the capability
// counts of the Statement file's head, with those that cannot apply
// cleared).
struct CapabilityCounts {
    std::int32_t Equations = 0;
    std::int32_t Displays = 0;
    std::int32_t Writes = 0;
    std::int32_t Assertions = 0;
};

// delnewti: member 1, the number of the Newton variable "$del_Newton"
// among the variables, -1 when it is not there.
inline std::int32_t delnewti = -1;

// The last set and subset actions seen by the pass planner and by the
// extra-action loop: their numbers (0 none) and action codes.
struct LastSetActions {
    std::int32_t Set = 0;
    std::int32_t Subset = 0;
    services::FixedString SetCode{2};
    services::FixedString SubsetCode{2};
};
inline LastSetActions plannerLastActions;
inline LastSetActions extraLoopLastActions;

// cspos: one integer per coefficient (as many as allcs recorded), for the
// coefficient layout of the passes.
inline tables::NumberArray<std::int32_t> cspos;

// rvkzc: zero coefficients are kept on this pass.
inline bool rvkzc = true;
// Switches of the solve that the pass body sets for it: nwnz member 4
// (cleared on every pass; so is solve::zgsin1), rvcuri member 12 (cleared),
// rvotl3 member 1 (the Solution file's writer reads it), cplog9 members 1
// and 2.
inline bool nwnz4 = false;
// nwnz member 3: the sparse-matrix sizes are set for the Equations file the
// run starts from.
inline bool nwnz3 = false;
inline bool rvcuri12 = false;
inline bool rvotl3 = false;
struct ComplementarityPassSwitches {
    bool Member1 = false;
    bool Member2 = false;
};
inline ComplementarityPassSwitches cplog9;
// cpdbl2: the fraction-driven pass loop: 1 the step fraction, 2 the
// fraction completed, 3 the fraction completed by the end of the next step;
// cpdbl3, the step fraction as first set.
struct ApproximateRunFractions {
    double StepFraction = 0.0;
    double Completed = 0.0;
    double AfterNextStep = 0.0;
};
inline ApproximateRunFractions cpdbl2;
inline double cpdbl3 = 0.0;

// The state of the solution and pass loops and of the pass being made.
struct PassState {
    // The attempt of the solution scheme: 0, then 1 before the solutions.
    std::int32_t ATTEMPT = 0;
    // The first pass of the current solution (0 or 1), and the pass number
    // and pass count shown in messages and handed to the statement groups.
    std::int32_t FIRSTPASS = 0;
    std::int32_t SHOWNPASS = 0;
    std::int32_t SHOWNPASSES = 0;
    // The current pass is the extra pass; the extra pass of this solution
    // has been made; the current solution is the extrapolation.
    bool EXTRAPASS = false;
    bool ExtraPassMade = false;
    bool EXTRAPSOL = false;
    // The fraction of the simulation done at the start of the subinterval,
    // its length and the fraction done at its end.
    double SUBSTART = 0.0;
    double SUBLEN = 0.0;
    double SUBEND = 0.0;
    // The Newton answer of the pass: asked (1) or no Newton step (0), the
    // answer ("u", "c", "n" or blank) and the corrections that follow.
    std::int32_t NewtonAsk = 0;
    char NewtonAnswer = ' ';
    std::int32_t NewtonCorrections = 0;
    // Rewind the EWK work file at the start of the pass.
    bool EWKREWIND = false;
    // The CPU clock at the start of the solution, before and after the
    // statements of the pass.
    float CpuSolution = 0.0f;
    float CpuStatements = 0.0f;
    float CpuAfterStatements = 0.0f;
    // The switches of the pass handed to the statement groups.
    bool FSTPAS = false;
    bool LATERPASS = false;
    bool FIRSTOFSOL1 = false;
    std::int32_t RDFSNO = 0;
    std::int32_t WRFSNO = 0;
    // The echo of this pass.
    bool ECHORD = false;
    // The last set or subset action and the last set, subset or write
    // action, found on the first full pass; kept, read by nothing.
    LastAction LastSetAction;
    LastAction LastSetOrWriteAction;
};

// The sizes the preparation after the preliminary pass works out: the rows
// and columns of the condensed system, the largest condensed or
// backsolved variable, the simulation columns, and the levels values.
struct SystemSizes {
    std::int64_t Rows = 0;
    std::int64_t Columns = 0;
    std::int64_t LargestVariable = 0;
    std::int64_t SimulationColumns = 0;
    std::int64_t LevelsValues = 0;
};
inline SystemSizes systemSizes;

// The main program's state: what its blocks hand to the services they call
// and to each other.
struct MainProgram {
    // The root of the run's default file names.
    services::FixedString ProgramName{kProgramNameLength};
    // The code passed first to routines shared with the interpreting
    // simulator: "zg" here.
    services::FixedString Caller{2};
    // The settings of the start-up options menu and the option statements,
    // with the Auxiliary files' names (the root, which the menu and the
    // opening of the files may replace).
    command::OptionSettings settings;
    // The program options of the command line that the main program keeps.
    CommandLineOptions options;
    // The run files' arguments: the command line's values for the run
    // set-up are its member options.
    command::RunFileArguments run;
    // The data-file units and what is open on them.
    command::DataFileUnits dataUnits;
    ExtraStatementCounts extra;
    RunSwitches switches;
    // The unit of the EL2 scratch file of element names.
    std::int32_t El2Unit = 0;
    // The count of header "NUCS" of the Auxiliary Table file.
    std::int32_t NUCS = 0;
    // The number of subtotal solutions (NSUBTO).
    std::int32_t NSUBTO = 0;
    // What the naming and opening of the data files reads and sets.
    command::DataFileArguments dataFiles;
    CapabilityCounts capabilities;
    PassState passes;
};
inline MainProgram zgmain;

// The main program's record, as the blocks of the main program reach it.
inline MainProgram& m() { return zgmain; }
// Whether the run's solution method is WORD (as the settings hold it,
// blank-padded).
inline bool methodIs(std::string_view word) { return m().run.settings.Method.view() == word; }

}  // namespace program
