// The solution settings of a simulation that the run set-up (zgondf)
// takes: the method, the step counts, the accuracy, the subintervals and
// the range tests, with their start values.
//
// Every run takes the start values and the "range test initial values ="
// statement. The statements of the simulation settings and the terminal
// dialogue of the steps are not taken yet: their routines do nothing, so a
// simulation runs with the start values (one step count, no method word,
// no extrapolation, no automatic accuracy).
#pragma once

#include <array>
#include <cstdint>

#include "command/statement_steps.h"
#include "services/fixed_text.h"

namespace command {

// The most step counts (separate multi-step solutions) of a simulation.
inline constexpr int kMostStepCounts = 3;

// The settings held by the main program; automatic accuracy is
// program::zgrcw1, the range tests program::zgrcw2, the numbers of
// subintervals and of step counts and the record limits program::zgpf1.
struct SolutionSettings {
    // The equations are scaled before solving.
    bool ScaleEquations = false;
    // Automatic accuracy: the figures, the percent and the criterion ('d'
    // data, 's' solution, 'b' both).
    std::int32_t AccuracyFigures = 4;
    float AccuracyPercent = 80.0f;
    char AccuracyCriterion = 'd';
    // The minimum subinterval length and what happens when it fails ('s'
    // stop, 'c' continue).
    float MinSubintervalLength = 1.0e-6f;
    char MinSubintervalFails = 's';
    // The method: "gragg", "euler", "midpt" or "path"; blank until set.
    services::FixedString Method{6};
    // The step counts of the multi-step solutions.
    std::array<std::int32_t, kMostStepCounts> StepCounts{};
    // More than one step count: the solutions are extrapolated.
    bool Extrapolate = false;
    // The DWK work file's record size.
    std::int32_t DwkRecordSize = 0;
};

// Fetches the record limits into the solve plan (integers, reals and
// characters per Header Array record) and the DWK record size.
void fetchRecordLimits(SolutionSettings& settings, services::CharField errtxt);

// Gives SETTINGS and the shared records their start values: the defaults
// above, automatic accuracy off, both range tests "w", one step count (the
// step counts themselves are left as they are).
void setSolutionDefaults(SolutionSettings& settings);

// The statements of the simulation settings up to the subintervals, or the
// terminal prompt of the method and the dialogue of the steps: not taken
// yet, so this does nothing.
void takeSolutionStatements(StatementSteps& steps, SolutionSettings& settings);

// The "range test initial values =" statement (every run): "yes", "no" or
// "warn" in any case sets the range test of initial values to 'y', 'n' or
// 'w' with a confirmation; without the statement it is 'y' with automatic
// accuracy, else 'w'. Another value fails with "E-Unexpected range test
// initial values".
void rangeTestInitialValues(StatementSteps& steps);

}  // namespace command
