// The option statements of the Command file, and the run's LOG file.
//
// zgopcf takes, once the Command file is in the statement store, the
// statements that set the run's options: the LOG file, the run kind and
// output switches, the Display file, checks on read, the duplicate-header
// policy, the solver and Newton settings, complementarities, memory sharing
// and post-simulation processing. Each statement is found by its leading
// words and taken once; a setting whose statement is absent keeps the
// value it had (its start value, or what the start-up options menu made of
// it), except where said. Most statements confirm their value with a line.
// The first failure stops the routine; the later statements are not taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run_records/startup_settings.h"
#include "services/fixed_text.h"

namespace command {

// The length of the names of the closure information and SVI files.
inline constexpr std::size_t kOptionFileNameLength = 512;

// The settings of the main program that the option statements set: those
// of the start-up options menu (the base) and those only the statements
// know. Besides these the statements set the shared records of
// option_records.h, program::zgpf1, zgdspi, zgdspl, cplog5 to cplog8 and
// orsng, the check-on-read levels zgchel, the memory-sharing flags of
// tables::zgmemwf and the LOG, BR48, sparse-writing and arithmetic
// settings of services::qvbas1.
struct OptionSettings : program::StartupSettings {
    // The SSL and SUP letters: 'n' none, 'a' all, 'l' last.
    char SSL = ' ';
    char SUP = ' ';
    // Levels results are put on the Solution file.
    bool LevelsResults = false;
    // A closure information file, and an SVI file, was named, and its name
    // ("<cmf>" replaced; blank when not named).
    bool ClosureInformationFile = false;
    services::FixedString ClosureInformationName{kOptionFileNameLength};
    bool SviFile = false;
    services::FixedString SviName{kOptionFileNameLength};
    // The random-number generator is seeded at the start.
    bool Randomize = false;
    // Set elements read are checked in ZEMLO style (false: flexible style).
    bool ZemloElementStyle = false;
    // Complementarities: do the approximate run, report state changes, the
    // Euler steps of the approximate run (-1 not set), the smallest
    // fraction of a step that is redone.
    bool DoApproxRun = false;
    bool ReportStateChanges = false;
    std::int32_t ApproxRunEulerSteps = 0;
    float RedoStepMinFraction = 0.0f;
    // The approximate solution as a subtotal: 'f' first, 'l' last, 'n' not;
    // blank without the statement.
    char ApproxAsSubtotal = ' ';
    // Apply automatic shock values.
    bool ApplyAutoShocks = false;
    // Memory sharing is offered to the coefficients.
    bool OfferMemorySharing = false;
    // LU-decompose the transpose of the left-hand-side matrix.
    bool LuTranspose = false;
    // No post-simulation processing.
    bool NoPostSimulation = false;
};

// The settings with the start values of a run: levels results,
// randomizing, ZEMLO-style elements, the approximate complementarity run,
// state-change reports, automatic shocks and memory sharing offered to the
// coefficients all on; the SSL and SUP letters 'n'; -1 Euler steps of the
// approximate run; a redo-step minimum fraction of 0.005; everything else,
// the menu's settings included, as a new StartupSettings has it.
OptionSettings optionSettingsAtStart();

// Takes the option statements of the statement store qvcm for a program of
// kind CALLER ("zg" a generated program, "rv" the interpreting simulator;
// any other code is "E-Unexpected CALLER") into SETTINGS and the records
// above, and opens the LOG file that a "log file" or "log only" statement
// names (IDENT, the program's identity line, goes into the header of a new
// LOG file when the temporary start-up LOG is not in use).
void zgopcf(std::string_view caller, OptionSettings& settings, std::string_view ident,
            services::CharField errtxt);

}  // namespace command
