// The run settings, with the model's tables complete: the closure and
// subtotal look-ups, the banner and the list of what the program can do,
// the run's result and work files, the post-simulation decision, the
// levels results and the Newton variable, the data files, the end of the
// temporary start-up LOG and the number of solutions.
//
// Each block below is one group of steps, run in the order they are
// declared; runSettings runs them all. A failure leaves for the error end
// (see main_program.h), which closes the data files. A "W-" text left by
// the post-simulation decision never stops the run.
#pragma once

namespace program {

// The closure and shock statements (only when the head asked for a
// simulation and input comes from a Command file), the subtotal count and
// the approximate complementarity solution as a subtotal.
void lookForClosureAndSubtotals();
// The counts that cannot apply cleared, the banner and the list of what
// the program can do.
void writeBanner();
// The Display numbers and the run set-up: method, steps, subintervals,
// accuracy, Newton and the run's files.
void setUpRunFiles();
// Whether the model's post-simulation actions can be carried out.
void decidePostSimulation();
// The solution settings kept for the loops; the extra statements refused
// with existing Equations and BCV files; automatic accuracy's refusals.
void keepSolutionSettings();
// The levels results and the Newton variable.
void settleLevelsAndNewton();
// The data files named and opened, the Display file's name checked, the
// sparse-matrix start sizes, the warning counters started.
void openDataFiles();
// The variables' and reads' settings of the passes, and the end of the
// temporary start-up LOG.
void endStartUpLog();
// The number of solutions, the SSL and SUP options, the last set actions,
// and the subinterval lengths of automatic accuracy.
void countSolutions();

// The whole run settings phase.
void runSettings();

}  // namespace program
