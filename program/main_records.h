// The records and the state of the main program itself: the shared records
// it owns besides those of program/records, its error text, its fixed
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
#include "command/option_statements.h"
#include "command/run_file_opening.h"
#include "program/identity.h"
#include "program/program_options.h"
#include "services/fixed_text.h"
#include "services/run_start.h"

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

// cplog1a: 1 the reads and formulas of the accurate complementarity run have
// been done once.
inline bool cplog1a = false;

// cplog2: two complementarity switches of the run.
struct ComplementaritySwitches {
    bool Member1 = false;
    bool Member2 = false;
};
inline ComplementaritySwitches cplog2;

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

// shsolcheck1: the shock check's findings.
struct ShockCheck {
    // 1: a problem was found (0 none).
    std::int32_t Problem = 0;
    // 2: the size of the first error.
    float ErrorSize = 0.0f;
    // 3: the number of problems.
    std::int32_t Problems = 0;
};
inline ShockCheck shsolcheck1;

// shsolcheck2: five message lines of 80 characters about the first problem
// of the shock check.
inline constexpr std::size_t kShockLineLength = 80;
inline constexpr int kShockLines = 5;
inline std::array<services::FixedString, kShockLines> shsolcheck2 =
    services::fixedStrings<kShockLines>(kShockLineLength);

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
    // A simulation is wanted (set with the model's tables).
    bool SIMWANT = false;
    // The CPU clock at the start and at the end, in seconds.
    float CpuStart = 0.0f;
    float CpuEnd = 0.0f;
    // The estimate of the allocatable memory, in megabytes (debug flag 95).
    float MemoryProbe = 0.0f;
};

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
};
inline MainProgram zgmain;

}  // namespace program
