// The run's work files and the checks made once the run files are open,
// the last steps of the run set-up (zgondf).
//
// The work files are scratch files that later steps of the run write and
// read back; closing the run files deletes them. Most exist only in a
// simulation and are named from the Solution file's stem. The RDT file is
// opened in every run, under a temporary name without a simulation; the
// assert-fail file beside it when assertions are checked. The echo of
// file opening is off while the SWK, PWK, RDT, assert-fail, DWK, IWK, EWK
// and E2K files open and on afterwards. Units and flags go to zgun1,
// zglg1, e2wk, rdti, zgbas1, zgaal1, zgaal2 and tables::zgmemwf.
#pragma once

#include <string>
#include <string_view>

#include "command/run_file_opening.h"
#include "command/statement_steps.h"

namespace command {

// What the work-file steps read besides the shared records.
struct WorkFileRun {
    // The set-up's messages, failures (trace "ZGONDF") and Command-file stem.
    StatementSteps& steps;
    // The caller ("zg" or "rv").
    std::string_view caller;
    RunFileArguments& run;
    // The Solution file's name less its suffix (empty without a simulation).
    std::string solutionStem;
    // The suffixes of the SWK, PWK, DWK and IWK files.
    std::string_view swk, pwk, dwk, iwk;
    // A new Equations file has been opened.
    bool newEquations = false;
};

// The SWK and PWK work files of a simulation ("E-Unable to open SWK file",
// "E-Unable to open PWK file"); false after a failure.
bool openSimulationWorkFiles(WorkFileRun& w);

// The RDT, assert-fail, DWK, IWK, EWK and E2K files; the settings made
// final (the new Equations file counts as complete when the run started
// from existing files; one subinterval when the run neither extrapolates
// nor follows the path method); the SVI check; the PN0, EN0 and AAL files;
// the check of "complementarity do_acc_run = no"; memory sharing with its
// work files; the CSS file. False after a failure.
bool openRemainingWorkFiles(WorkFileRun& w);

}  // namespace command
