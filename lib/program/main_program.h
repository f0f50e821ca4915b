// The main program of the model: one run, from the start-up to qvstop, as
// a small state machine over named blocks.
//
// A block is a routine of the main program that calls the services in its
// order and tests the error text (qvmain1) after each call. A failure leaves
// the block for the error end, at one of its three entries: an error
// returned by a called routine, an internal error found by the main
// program, or an error it found itself (the input-output entries report
// first and go on as the third). Every state but the stop is one block, or
// a sequence of blocks; the stop ends the run with qvstop.
//
// An interrupt or termination signal (platform/interrupts.h) is acted on
// while a block runs, at the next line written, record written or read,
// statement or call of a service: the block is left for the error end's
// third entry with the error text "E-Run interrupted by signal " and the
// signal's name, and the process ends with 128 + the signal's number.
#pragma once

#include <cstdint>
#include <string_view>

namespace program {

// The states of a run.
enum class Next {
    // The start-up phase, up to the reading of the CPU clock.
    StartUp,
    // The model's tables from the Auxiliary files.
    ModelTables,
    // The run settings, data files and the end of the start-up LOG.
    RunSettings,
    // The set-up before the solutions; the head of the solution loop; the
    // head of the pass loop ("again"); the extra-pass entry, which skips
    // the pass loop's first step; the preparation of the passes after the
    // preliminary pass; the loop tests after every pass.
    Solutions,
    Solution,
    PassLoop,
    ExtraPass,
    Preparation,
    LoopTests,
    // The normal end, up to qvstop.
    NormalEnd,
    // The entries of the error end: a called routine returned an error; the
    // main program found an internal error; it found the error itself.
    ErrorReturned,
    InternalError,
    OwnError,
    // The run is to stop with the error text as it is.
    Stop,
};

// After a call of a service: acts on a signal that has come; leaves the
// block for the error end's first entry when the main program's error text
// begins with "E".
void checkCall();
// An error the main program found itself: the error text becomes TEXT
// (padded or cut to its 70 characters), and the block is left for the
// error end's third entry.
[[noreturn]] void ownError(std::string_view text);
// As ownError, for a point a sound run cannot reach: the second entry,
// which writes the internal-error advice first.
[[noreturn]] void internalError(std::string_view text);

// The empty template piece and the unused text of a terminal message.
inline constexpr std::string_view kNoPiece = R"(\x)";
inline constexpr std::string_view kNoText = " ";
// Terminal messages of a block, each followed by checkCall: the template
// FMT alone; with one text and one integer; two pieces with two texts and
// two integers; three pieces with three texts, two integers and one real.
void say(std::string_view fmt);
void say1(std::string_view fmt, std::string_view text, int n = 0);
void say2(std::string_view f1, std::string_view f2, std::string_view s1, std::string_view s2, int i1 = 0, int i2 = 0);
void say(std::string_view f1, std::string_view f2, std::string_view f3, std::string_view s1,
         std::string_view s2 = kNoText, std::string_view s3 = kNoText, int i1 = 0, int i2 = 0, float r1 = 0.0f);

// The input-output entries of the error end: each reports the failure
// (end of file and read failures on UNIT, a write failure on the Solution
// file's UNIT, a failed allocation or freeing with STATUS) and leaves the
// block for the third entry.
[[noreturn]] void endOfFileError(int unit);
[[noreturn]] void readError(int unit, int status);
[[noreturn]] void writeError(int unit, int status);
[[noreturn]] void allocationError(int status);
[[noreturn]] void deallocationError(int status);
// The size N as an allocator takes it: a size beyond the 4-byte range
// cannot be allocated (the input-output entry of a failed allocation).
int allocatable(std::int64_t n);

using Block = void (*)();
// Runs BLOCK: answers the entry of the error end it left for, or NEXT when
// it ran to its end.
Next runBlock(Block block, Next next);
// A block that answers the state the run goes on with.
using Branch = Next (*)();
// Runs BRANCH: answers the entry of the error end it left for, or the state
// it answered.
Next runBranch(Branch branch);

// The error end from ENTRY (one of its three): completes the trace with
// the program's name, closes what the run opened, and leaves the error text
// set for the stop.
void errorEnd(Next entry);

// Runs the state STATE and answers the next one.
Next step(Next state);
// Runs the states from STATE until the run is to stop, without stopping
// it: the error text (qvmain1) then holds the outcome, which
// services::finishRun or qvstop reports.
void runUntilStop(Next state);

// The main program: installs the handler of the interrupt and termination
// signals, then the whole run, ended by qvstop with the exit status.
[[noreturn]] void zgprog();

}  // namespace program
