// The normal end of a run: the CPU total, the data files closed, the advice
// of a simulating run on the sparse-matrix sizes and the memory report, the
// warning totals and accuracy reports, a stop when the left-hand-side matrix
// was structurally singular, the run's main files closed, and the report of
// a shock-check problem. Each block below is one group of steps, run in
// the order they are declared; normalEnd runs them all, and the run then
// stops (qvstop) with the error text blank.
#pragma once

namespace program {

// Reads the CPU clock and, when the CPU report was asked for, writes the
// total.
void reportCpuTotal();
// The CPU time spent in compressions of the BR48 routines, when above
// 150 seconds.
void reportCompressions();
// In a simulation: the minimum sparse-matrix sizes for successful
// completion, and the advice when the sizes had to be reallocated.
void adviseSparseSizes();
// The total-memory report, in a simulation or when equations are formed
// without one.
void reportMemory();
// The interpreting simulator's note on a long run (never in this program).
void noteInterpreterTime();
// The convergence problems, with several subintervals or automatic
// accuracy.
void reportConvergence();
// The totals of range-test warnings and assertion failures, and the final
// accuracy report when the accuracy was too low.
void reportWarningTotals();
// Ends the run with an error when the left-hand-side matrix was
// structurally singular.
void stopWhenSingular();
// The warning about equations not satisfied very accurately.
void reportEquationAccuracy();
// The memory probe at the end (debug flag 95).
void probeMemoryAtEnd();
// Ends the run with an internal error when the shock check found a
// problem, after its lines.
void reportShockCheck();

// Closing routines shared with the error end; the error text is left as
// the closing routine leaves it. closeDataFiles closes the data files and
// deletes the temporary copies of original files; closeMainFiles closes,
// keeps or deletes the run's main files.
void closeDataFiles();
void closeMainFiles();

// The whole normal end, up to the stop.
void normalEnd();

}  // namespace program
