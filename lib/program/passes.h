// The solution and pass loops, the pass body and the end of a pass.
//
// The loops are blocks of the state machine (main_program.h) with three
// entries: the head of the solution loop, the head of the pass loop
// ("again") and the extra-pass entry, which skips the first step of the
// pass loop. Each block answers the state the run goes on with: the pass
// body ends at the loop tests, or after the preliminary pass at the
// preparation of the passes, which then goes on with the loop tests; the
// loop tests go back to one of the three entries or on to the normal end.
#pragma once

#include "program/main_program.h"
#include "solve/newton_subtotals.h"
#include "solve/shock_check.h"
#include "statements/model_interface.h"

namespace program {

// The Newton answer of a pass and the shock check at the end of a
// solution, as the loops call them: the simulation's own routines, which a
// test may replace to watch the calls.
inline decltype(&solve::zgnewt) newtonAnswerRoutine = &solve::zgnewt;
inline decltype(&solve::zgcshs) shockCheckRoutine = &solve::zgcshs;

// The set-up once before the solutions: the subinterval, its fractions,
// the attempt, automatic accuracy, the complementarity set-up, the
// subtotals and the memory sharing of the update store.
void setUpSolutions();
// The head of the solution loop: the passes of the solution and its first
// pass number. Answers the normal end when no solution is to be made.
Next beginSolution();
// The head of the pass loop ("again"): the extra-pass switch cleared and,
// in the post-simulation phase, its passes set.
void beginPassLoop();
// One pass, from the extra-pass entry: the pass number advanced, the pass
// body, the end of the pass. Answers the loop tests, or the preparation
// after the preliminary pass.
Next makePass();
// The preparation of the passes after the preliminary pass (and its first
// part again after post-simulation pass 2): the coefficients laid out in
// the value stores, the sizes of the equation system and the simulation
// worked out, the memory report, the work arrays allocated at their final
// sizes, the model's coefficients allocated again when memory is shared,
// and an Equations file the run starts from checked against the Auxiliary
// files.
void prepareAfterPreliminaryPass();
// The run context of this pass that the statement groups are handed:
// the data-file units and what is open on them, the pass numbering and
// switches, the Display file's and the range tests' settings.
statements::GroupContext groupContext();
// The loop tests after every pass: back to "again", to the extra-pass
// entry, to the head of the solution loop, or on to the normal end.
Next testLoops();

}  // namespace program
