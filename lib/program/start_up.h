// The start-up of a run: from the main program's first statement to the
// moment the LOG file is open, the Command file is held in memory, the
// model's Auxiliary files are open and the CPU clock has been read.
//
// Each block below is one group of steps, run in the order they are
// declared; startUp runs them all. A failure leaves for the error end (see
// main_program.h).
#pragma once

namespace program {

// The program's fixed values: the switches of a generated program, the
// interpreter sizes cleared, the program name "pulsar" and from it the
// Auxiliary files' root; the shock check cleared; the caller code.
void setIdentity();
// The start values of the shared records the main program owns and of the
// run switches; the debug flags cleared; the room for 15 further words of
// the command line.
void setStartValues();
// Starts the run-time services (banner, temporary LOG, command line); a
// LOG file named on the command line is noted as such.
void startServices();
// Reads the program options of the command line.
void programOptions();
// The start-up options menu; Newton's method chosen there turns on the
// Newton switches.
void startupOptions();
// The statement store, and the Command file read into it with its
// debug-options statement; the memory probe when debug flag 95 is set.
void readCommandFile();
// The counts of the extra statements by kind.
void countExtraStatements();
// The preliminary-pass scheme and the scheme flags of the three stores.
void fixPreliminaryScheme();
// Names and opens the two Auxiliary files.
void openAuxiliaryFiles();
// The option statements of the Command file, and the LOG file.
void takeOptionStatements();
// The effects of the command line's "tr", "shm", "m28" and "nosim", each
// with its note.
void applyProgramOptions();
// Refuses the transposed LU decomposition with the BR28 routines.
void refuseTransposeWithBR28();
// The figures of accuracy kept within 0 and "machf", the write styles of
// the Solution-type files, and the approximate complementarity run.
void settleRunSettings();
// Seeds the random numbers when asked, and reads the CPU clock.
void startClock();

// The whole start-up phase.
void startUp();

}  // namespace program
