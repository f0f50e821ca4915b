// The start-up settings of a run that belong to the main program: the
// start-up options step gives them their start values and changes them by
// the user's selections, and the main program passes them on to the
// Command file's option statements, the file statements and the run. The
// Display numbers and switches and the solve plan that the step also sets
// are the shared records of shared_records.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"

namespace program {

// The length of the Auxiliary files' names.
inline constexpr std::size_t kAuxiliaryNameLength = 512;

struct StartupSettings {
    // Echo all activity: 'y' chosen, 'n' deselected, blank not chosen.
    char EchoAllActivity = ' ';
    // Keep zero coefficients at step 1, and at steps 2, 3 and so on.
    bool KeepZerosStep1 = false;
    bool KeepZerosLaterSteps = false;
    // rvinc1: the required figures of accuracy (0: the default).
    std::int32_t rvinc1 = 0;
    // Do no equations, displays, writes, final updates, simulation,
    // assertions.
    bool NoEquations = false;
    bool NoDisplays = false;
    bool NoWrites = false;
    bool NoFinalUpdates = false;
    bool NoSimulation = false;
    bool NoAssertions = false;
    // Use Newton's method.
    bool Newton = false;
    // Save updated values of data initialised by formula(initial)s.
    bool SaveUpdatedInitialData = false;
    // Solve with the BR48 routines (false: BR28).
    bool UseBR48 = true;
    // Displays and terminal writes at all steps (two copies, set together).
    bool DisplayWriteAllSteps = false;
    bool DisplayWriteAllSteps2 = false;
    // The order of arrays written to the terminal: "row" or "col".
    services::FixedString TerminalWriteOrder{3, "row"};
    // No element labels on row-order and column-order text files.
    bool NoElementLabels = false;
    // The Auxiliary Statement and Table files' names (the main program's
    // default names unless option NAX gave another).
    services::FixedString AuxStatementName{kAuxiliaryNameLength};
    services::FixedString AuxTableName{kAuxiliaryNameLength};
    // Input comes from a Command file, open for reading on CommandFileUnit.
    bool CommandFileInput = false;
    std::int32_t CommandFileUnit = 0;
    // The temporary start-up LOG is still in use; keep it at its end.
    bool TempLogInUse = true;
    bool KeepTempLog = false;
    // Equations are made without a simulation.
    bool EquationsWithoutSimulation = false;
    // The BCV file is temporary (deleted at the end).
    bool TemporaryBcvFile = true;
};

}  // namespace program
