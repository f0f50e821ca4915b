// The solution settings of a simulation that the run set-up (zgondf)
// takes: the method, the step counts, the accuracy, the subintervals and
// the range tests, with their start values.
//
// Every run takes the start values and the "range test initial values ="
// statement. A simulation takes the rest from the Command file's
// statements and the command line's program options or, without a Command
// file, from the terminal: the method and the step counts only.
#pragma once

#include <array>
#include <cstdint>

#include "command/statement_steps.h"
#include "services/fixed_text.h"

namespace command {

// The most step counts (separate multi-step solutions) of a simulation.
inline constexpr int kMostStepCounts = 3;

// The program options of the command line that the run set-up takes, each
// with whether it was given.
struct ProgramOptions {
    bool SiGiven = false;      // subintervals
    std::int32_t Si = 0;
    bool MethGiven = false;    // the method (its first letter counts)
    services::FixedString Meth{6};
    bool AaGiven = false;      // automatic accuracy
    bool ApGiven = false;      // accuracy percent
    float Ap = 0.0f;
    bool AfGiven = false;      // accuracy figures
    std::int32_t Af = 0;
    bool AcGiven = false;      // accuracy criterion
    services::FixedString Ac{10};
    bool StepsGiven = false;   // step counts ("2,4,6")
    services::FixedString Steps{40};
    bool MscGiven = false;     // which step counts to solve
    services::FixedString Msc{6};
    bool UdcGiven = false;     // a UDC file is written
};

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

// What the simulation settings are taken from besides the statements.
struct SolutionSources {
    // The input comes from a Command file; recovery mode is on.
    bool CommandFile = false;
    bool Recovery = false;
    const ProgramOptions& options;
    // The main program's Newton switch, set for "method = newton".
    bool& newton;
};

// The settings of a simulation, in this order: scaling, automatic accuracy
// with its figures, percent, criterion and minimum subinterval, the range
// test of updated values, the method, the Newton statements, the step
// counts (the "steps =" statement, then the command line's steps or msc),
// their checks and confirmations, and the subintervals. A program option
// given replaces its statement. Without a Command file only the method is
// asked and then, unless it is Johansen's, the step counts. The first
// failure ends the steps with STEPS's error text; the settings taken
// before it keep their values.
void takeSolutionStatements(StatementSteps& steps, const SolutionSources& from, SolutionSettings& settings);

// The "range test initial values =" statement (every run): "yes", "no" or
// "warn" in any case sets the range test of initial values to 'y', 'n' or
// 'w' with a confirmation; without the statement it is 'y' with automatic
// accuracy, else 'w'. Another value fails with "E-Unexpected range test
// initial values".
void rangeTestInitialValues(StatementSteps& steps);

}  // namespace command
