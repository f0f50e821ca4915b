// Naming and opening the run's files that are not data files (zgondf):
// the Equations and BCV files with the model identification, the Solution
// file, the coefficient-value files SLC, UDC, AVC and CVL, the
// Extrapolation Accuracy (XAC) file and the Display file, with the first
// headers of the new Header Array files among them; and the run's
// solution settings and work files, through their own routines.
//
// The units and flags go to zgun1, zglg1, zgslc1, e2wk and rdti
// (run_files.h); names, model identification and settings to the caller's
// RunFileArguments. Names are taken from the Command file's statements
// ("<cmf>" standing for the Command file's name without ".cmf") or, without
// a Command file, asked for at the terminal. A run file's suffix is
// stripped from a given name in any case and appended as the suffix table
// gives it, so "e1.EQ4" and "e1" both open "e1.eq4".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command/solution_settings.h"
#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace command {

// The length of a run file's name.
inline constexpr std::size_t kRunFileNameLength = 512;
// The lengths of the model's name and identifier.
inline constexpr std::size_t kModelNameLength = 8;
inline constexpr std::size_t kModelIdentifierLength = 60;

// The switches zgondf reads (and sets where said).
struct RunSwitches {
    // An Equations file is wanted (cleared when a Command file asks for no
    // Equations file and neither a simulation nor Newton's method needs one).
    bool Equations = false;
    // There are displays to do; assertions are to be checked.
    bool DoingDisplays = false;
    bool DoingAssertions = false;
    // A simulation is to be done; the program can do simulations.
    bool Simulation = false;
    bool CanSimulate = false;
    // A new Equations file is to be written (with a Command file: set by
    // the presence of the "equations file =" statement).
    bool NewEquationsFile = false;
    // Newton's method is used.
    bool Newton = false;
    // The Auxiliary Statement file's EWK switch; an SVI file is written;
    // the number of subtotals; the model has complementarities.
    bool AuxiliaryEwk = false;
    bool WriteSvi = false;
    std::int32_t Subtotals = 0;
    bool Complementarities = false;
    // System-initiated coefficients are written to the SLC or CVL file.
    bool WriteSystemCoefficients = false;
    // The coefficient-value files asked for: SLC, UDC, AVC and CVL (set by
    // zgondf).
    bool SlcWanted = false;
    bool UdcWanted = false;
    bool AvcWanted = false;
    bool CvlWanted = false;
    // The BCV file is temporary, deleted at the end (cleared when the
    // Command file names it).
    bool TemporaryBcvFile = true;
};

// The names of the run files, each with the length of its last non-blank
// character where later steps print it.
struct RunFileNames {
    services::FixedString Equations{kRunFileNameLength};
    std::int32_t EquationsLength = 0;
    services::FixedString Display{kRunFileNameLength};
    std::int32_t DisplayLength = 0;
    services::FixedString Bcv{kRunFileNameLength};
    std::int32_t BcvLength = 0;
    services::FixedString Solution{kRunFileNameLength};
    std::int32_t SolutionLength = 0;
    services::FixedString Swk{kRunFileNameLength};
    services::FixedString Dwk{kRunFileNameLength};
    services::FixedString Ewk{kRunFileNameLength};
    services::FixedString Uwk{kRunFileNameLength};
    services::FixedString Slc{kRunFileNameLength};
    services::FixedString Udc{kRunFileNameLength};
    services::FixedString Avc{kRunFileNameLength};
    services::FixedString Cvl{kRunFileNameLength};
};

// The model identification.
struct ModelIdentification {
    services::FixedString Name{kModelNameLength};
    std::int32_t Version = 1;
    services::FixedString Identifier{kModelIdentifierLength};
};

// Units held by the main program.
struct RunFileUnits {
    std::int32_t Udc = 0;
    std::int32_t Avc = 0;
    std::int32_t Css = 0;
    bool CssOpen = false;
};

// Everything zgondf reads and sets besides the shared records.
struct RunFileArguments {
    RunSwitches switches;
    // The program's identity line, named in the Creation Information.
    services::FixedString Identity{70};
    RunFileNames names;
    ModelIdentification model;
    ProgramOptions options;
    SolutionSettings settings;
    RunFileUnits units;
};

// Names and opens the run files in the order of the run set-up, for the
// caller CALLER ("zg" or "rv"), with the statements of STORE when the
// input comes from a Command file; the Auxiliary Table file is open on
// zgun1 member 9 and the Display page width is program::zgdspi member 1.
// Failures fill ERRTXT with the trace line "ZGONDF"; files opened before a
// failure stay open.
void zgondf(std::string_view caller, RunFileArguments& run, StatementStore& store, services::CharField errtxt);

}  // namespace command
