// The shared records of the main program that the Command-file, option and
// model-table code read and set: the complementarity switches, the display
// settings, the solve plan, the preliminary-pass and post-simulation
// switches and the store-scheme records.
//
// Members are numbered as the records number them (from 1); each member's
// comment begins with its number. Every member is zero, false or blank when
// the program is loaded; setRecordStartValues gives them the values a run
// starts with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"

namespace program {

// cplog1: the complementarity runs in progress.
struct ComplementarityRuns {
    // 1: the accurate complementarity run is in progress.
    bool AccurateRun = false;
    // 2: an approximate complementarity run is in progress.
    bool ApproximateRun = false;
};
inline ComplementarityRuns cplog1;

// cplog1a: 1 the reads and formulas of the accurate complementarity run have
// been done once.
inline bool cplog1a = false;

// cplog2: two complementarity switches of the run.
struct ComplementaritySwitches {
    bool Member1 = false;
    bool Member2 = false;
};
inline ComplementaritySwitches cplog2;

// cplog4: automatic accuracy is in force (kept for the accurate
// complementarity run).
inline bool cplog4 = false;

// cpin1: the number of step counts, then the step counts (in a simulation),
// kept for the accurate complementarity run.
struct StepCountsKept {
    std::int32_t Count = 0;
    std::array<std::int32_t, 3> Steps{};
};
inline StepCountsKept cpin1;

// cpch1: the first four characters of the solution-method word, kept for
// the accurate complementarity run.
inline services::FixedString cpch1{4};

// zgsubt1: the number of subtotal solutions of the run.
inline std::int32_t zgsubt1 = 0;

// cplog5: redo the steps when a complementarity state changes during the
// approximate run.
inline bool cplog5 = false;
// cplog6: complementarity state and bound errors are fatal.
inline bool cplog6 = false;
// cplog7: no accurate complementarity run ("complementarity do_acc_run =
// no").
inline bool cplog7 = false;
// cplog8: complementarity subtotals are calculated on the approximate run.
inline bool cplog8 = false;

// rvzdi: the zero-divide settings of the formulas: 1 and 2, two integer
// settings; 3, the value that replaces zero divided by zero; 4, the value
// that replaces a nonzero number divided by zero.
struct ZeroDivideSettings {
    std::int32_t Member1 = 0;
    std::int32_t Member2 = 0;
    float ZeroByZero = 0.0f;
    float NonzeroByZero = 0.0f;
};
inline ZeroDivideSettings rvzdi;

// dolevl: the do-levels switch.
inline bool dolevl = false;

// orsng: the structurally singular system.
struct SingularSystem {
    // 1: the left-hand-side matrix was structurally singular.
    bool Singular = false;
    // 2: solve modified equations when the system is structurally singular.
    bool SolveModified = false;
};
inline SingularSystem orsng;

// psimmod1: the post-simulation switches.
struct PostSimulationSwitches {
    // 1: the model has post-simulation actions that this run can carry out.
    bool HasActions = false;
    // 2: the first of the post-simulation switches.
    bool Switch2 = false;
    // 3: post-simulation work is to be done.
    bool PostSimulationWork = false;
    // 4 and 5: the further post-simulation switches.
    bool Switch4 = false;
    bool Switch5 = false;
};
inline PostSimulationSwitches psimmod1;

// zgdspi: the Display file's numbers.
struct DisplayNumbers {
    // 1: the page width (70 to 200).
    int PageWidth = 0;
    // 2: the page length (at least 20).
    int PageLength = 0;
    // 3: the number of decimals (0 to 10).
    int Decimals = 0;
    // 4 and 5: the page number and the lines used on that page in the
    // running sequence of the Display file's pages; set to 1 and 15 with
    // the run settings and carried from display to display for the run.
    int Member4 = 0;
    int Member5 = 0;
};
inline DisplayNumbers zgdspi;

// zgdspl: the Display file's switches.
struct DisplaySwitches {
    // 1: a new page for each coefficient.
    bool NewPagePerCoefficient = false;
    // 2: suppress the identical-row messages of displays.
    bool SuppressIdenticalRows = false;
    // 3: show one-dimensional arrays as rows.
    bool OneDimensionAsRow = false;
};
inline DisplaySwitches zgdspl;

// pkwens: the count of warnings that an equation is not satisfied very
// accurately; it only grows during a run and is reported at its end.
inline std::int32_t pkwens = 0;

// shsolcheck1: the shock check's findings, reported at the end of the run.
struct ShockCheck {
    // 1: a problem was found (0 none).
    std::int32_t Problem = 0;
    // 2: the size of the error of the recorded problem.
    float ErrorSize = 0.0f;
    // 3: the number of problems found in the run.
    std::int32_t Problems = 0;
};
inline ShockCheck shsolcheck1;

// shsolcheck2: five message lines of 80 characters about the recorded
// problem of the shock check.
inline constexpr std::size_t kShockLineLength = 80;
inline constexpr int kShockLines = 5;
inline std::array<services::FixedString, kShockLines> shsolcheck2 =
    services::fixedStrings<kShockLines>(kShockLineLength);

// zgnzbg: the sparse sizes passed to the memory report.
struct SparseSizes {
    // 1 to 3: a triple of sparse sizes.
    std::int32_t MMNZ = 0;
    std::int32_t MMNZ1 = 0;
    std::int32_t MMNZ2 = 0;
    // 4.
    std::int32_t LHSNZBIG = 0;
};
inline SparseSizes zgnzbg;

// zglowacc: 1 when a solution ended with too low an accuracy and the run
// goes on to complete its files, then ends with an error; 0 otherwise.
inline std::int32_t zglowacc = 0;

// zgpf1: the solve plan.
struct SolvePlan {
    // 1: the subinterval number.
    std::int32_t Subinterval = 0;
    // 2: the number of subintervals.
    std::int32_t Subintervals = 0;
    // 3: the pass number within the solution.
    std::int32_t Pass = 0;
    // 4: the steps of the current solution.
    std::int32_t Steps = 0;
    // 5: the passes of the current solution.
    std::int32_t Passes = 0;
    // 6: the solution number.
    std::int32_t Solution = 0;
    // 7: the number of step counts, that is of multi-step solutions (1 to 3).
    std::int32_t StepCounts = 0;
    // 8, 9, 10: the record limits of Header Array records: integers, reals
    // and characters.
    std::int32_t IntegerRecordLimit = 0;
    std::int32_t RealRecordLimit = 0;
    std::int32_t CharacterRecordLimit = 0;
    // 11: report CPU times.
    bool ReportCpu = false;
    // 12: select variables for the XAC file.
    bool SelectXacVariables = false;
    // 13: at the end of the run the Solution file is deleted and an
    // incomplete XAC file is no error.
    bool DeleteSolutionFile = false;
    // 14: reuse pivots.
    bool ReusePivots = false;
    // 15: iterative refinement.
    bool IterativeRefinement = false;
    // 16: warn how well the equations are solved.
    bool WarnSolveAccuracy = false;
    // 17: the run started from existing Equations and BCV files.
    bool FromEquationsAndBcv = false;
    // The Brindle U parameter, written to the Solution file (nothing in
    // this program sets it).
    float BrindleU = 0.0f;
};
inline SolvePlan zgpf1;

// zgpostsim1: the post-simulation phase and passes (never set by this
// program).
struct PostSimulationPasses {
    // 1: the post-simulation phase is in progress.
    bool Phase = false;
    // 2, 3, 4: post-simulation pass 1, 2, 3 is in progress.
    bool Pass1 = false;
    bool Pass2 = false;
    bool Pass3 = false;
};
inline PostSimulationPasses zgpostsim1;

// zgprei: the preliminary-pass switches.
struct PreliminaryPass {
    // 1: the preliminary-pass scheme is in force.
    bool SchemeInForce = false;
    // 2: this pass is the preliminary pass (pass 0).
    bool PreliminaryPass = false;
    // 3: start positions have been given.
    bool StartPositionsGiven = false;
};
inline PreliminaryPass zgprei;

// zgrcw1: automatic accuracy and the range-test warning counts.
struct RangeTestCounts {
    // 1: automatic accuracy is in force (0 or 1).
    std::int32_t AutomaticAccuracy = 0;
    // 2 and 3, 4 and 5, 6 and 7: the display limit and the count of the
    // range-test warnings on initial, updated and extrapolated values.
    std::int32_t InitialLimit = 0;
    std::int32_t InitialCount = 0;
    std::int32_t UpdatedLimit = 0;
    std::int32_t UpdatedCount = 0;
    std::int32_t ExtrapolatedLimit = 0;
    std::int32_t ExtrapolatedCount = 0;
};
inline RangeTestCounts zgrcw1;

// zgrcw2: the range tests. 1: of initial values, 'y' yes, 'n' no, 'w'
// warn; 2: of updated and extrapolated values, 'u' updated only, 'e'
// extrapolated only, 'b' both, 'n' neither, 'w' warn.
struct RangeTests {
    char InitialValues = ' ';
    char UpdatedValues = ' ';
};
inline RangeTests zgrcw2;

// zgtpei: the set-element store.
struct ElementStoreScheme {
    // 1: the number of positions of stel in use.
    std::int32_t TPSTEL = 0;
    // 2: the set-element scheme flag.
    bool Scheme = false;
    // 3: the scheme is in force for all three stores (the and of the flags
    // of zgtpri, zgtpei and zgtpsi).
    bool AllStores = false;
};
inline ElementStoreScheme zgtpei;

// zgtpri: the coefficient stores.
struct CoefficientStoreScheme {
    // 1 and 2: the positions used in the real and integer coefficient
    // stores.
    std::int32_t RealPositions = 0;
    std::int32_t IntegerPositions = 0;
    // 3: coefficients keep their values in the two stores.
    bool Scheme = false;
};
inline CoefficientStoreScheme zgtpri;

// zgtpsi: the subset-mapping store.
struct SubsetMappingScheme {
    // 1: the number of entries of ssmp in use.
    std::int32_t NSSMP = 0;
    // 2: the subset-mapping scheme flag.
    bool Scheme = false;
};
inline SubsetMappingScheme zgtpsi;

// Gives every record above the values a run of this program starts with:
// all members cleared (zglowacc and pkwens 0), then cplog5, cplog6, cplog8 and dolevl true, the
// Display page 80 by 58 with 6 decimals, one subinterval, pivots reused and
// iterative refinement on, the preliminary-pass scheme in force and, copied
// from it, the scheme flags of the three stores and their and.
void setRecordStartValues();

}  // namespace program
