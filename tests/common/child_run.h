// Test helpers for whole runs as child processes: the child runner, which
// gives the child an empty standard input and collects both output streams
// and the exit status, and the line matchers that compare what it wrote
// (patterns for whole lines, and texts that the message formatter may have
// continued over several lines).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/common/process_progress.h"

namespace testing_support {

using Lines = std::vector<std::string>;

struct Outcome {
    int status = -1;  // the exit status; -1 when the child did not exit normally
    int signal = 0;   // the signal that ended the child; 0 when it exited
    // The seconds from the signal sent to the child (runChildSignalled,
    // runChildSignalledWhen) to its end; -1 when none was sent.
    double endedAfterSignal = -1;
    std::string out;
    std::string err;
    // runChildSignalledOnFile, runChildSignalledWhen: whether the child's
    // file, or the child, was ready in time.
    bool becameReady = false;
    // What the child had read and written by its end, and its peak resident
    // memory as the system counts it: the larger of the child's own and this
    // process's peak when it started the child, which the system carries
    // over to the program.
    ProcessProgress atEnd;
};

// Runs EXE with ARGS in the current folder, standard input empty, and
// collects both output streams and the exit status; with STDOUT_PATH,
// standard output goes to that file instead (and out stays empty). The
// child starts with the default actions of SIGPIPE, SIGXFSZ, SIGINT,
// SIGTERM and SIGHUP.
Outcome runChild(const std::string& exe, const Lines& args, const char* stdoutPath = nullptr);
// As runChild, with the child's file-size limit (RLIMIT_FSIZE) BYTES: a
// write past it fails with EFBIG, or ends the child by SIGXFSZ. The child
// starts with the default action of SIGXFSZ.
Outcome runChildWithFileSizeLimit(const std::string& exe, const Lines& args, std::int64_t bytes);
// As runChild, and once the standard output collected holds TEXT, the
// child is sent SIGNAL (once). The child's standard input is a pipe that
// stays open, without input, until the child ends: a read of it waits.
Outcome runChildSignalled(const std::string& exe, const Lines& args, const std::string& text, int signal);
// As runChildSignalledWhen, with the signal sent once the file FILE (a name
// in the current folder) holds TEXT.
Outcome runChildSignalledOnFile(const std::string& exe, const Lines& args, const std::string& file,
                                const std::string& text, int signal, int seconds);
// As runChildSignalled, with the signal sent once READY, given the child's
// process id, answers true, as asked every few milliseconds (then SIGCONT,
// for a child that stopped itself); the outcome tells whether it did. Two
// hang guards: a child that is not ready within SECONDS, or has not ended
// SECONDS after the signal, is killed (SIGKILL), its output taken as far
// as it came.
Outcome runChildSignalledWhen(const std::string& exe, const Lines& args, const std::function<bool(pid_t)>& ready,
                              int signal, int seconds);
// As runChild, with standard output a pipe whose reader has closed it (as
// when the output is piped into a program that has stopped reading): the
// child's writes there fail, or end it by SIGPIPE. The child starts with
// the default action of SIGPIPE.
Outcome runChildIntoClosedPipe(const std::string& exe, const Lines& args);

// Where and how runChildIn starts a child: its working folder, the
// variables added to its environment ("NAME=value"), and what its standard
// input holds (then its end), a short text that fits a pipe (some 64 kB):
// it is there before the child starts.
struct ChildPlace {
    std::string folder;
    Lines environment;
    std::string input;
};
// As runChild, in PLACE; safe to call from several threads at once.
Outcome runChildIn(const std::string& exe, const Lines& args, const ChildPlace& place);

// TEXT without its blanks, for comparing texts that the formatter may have
// broken over several lines anywhere.
std::string withoutBlanks(std::string_view text);

// TEXT as a regular expression that matches it literally.
std::string lit(const std::string& text);

// One expected line: a pattern for one whole line, or (wrapped) a text that
// the formatter may have spread over several lines, compared without blanks.
struct Expect {
    std::string pattern;
    bool wrapped = false;
};
using Expects = std::vector<Expect>;

Expect re(std::string pattern);
Expect exact(const std::string& text);
Expect wrapped(std::string text);

// The lines of ACTUAL, each after a "|", for a failure message.
std::string shown(const Lines& actual);

// ACTUAL, from line FROM, holds the lines EXPECTS (and, with WHOLE, nothing
// after them).
::testing::AssertionResult matchesFrom(const Lines& actual, std::size_t from, const Expects& expects, bool whole);
// ACTUAL is exactly EXPECTS.
::testing::AssertionResult linesAre(const Lines& actual, const Expects& expects);
// The first line from which ACTUAL holds EXPECTS, if any.
std::optional<std::size_t> findBlock(const Lines& actual, const Expects& expects);
// ACTUAL holds the lines EXPECTS one after the other somewhere.
::testing::AssertionResult holdsBlock(const Lines& actual, const Expects& expects);
// The position of the first line of ACTUAL from FROM on that holds TEXT
// (ACTUAL.size() when none does).
std::size_t lineHolding(const Lines& actual, const std::string& text, std::size_t from = 0);
// The number of lines of ACTUAL that hold TEXT.
std::size_t countHolding(const Lines& actual, const std::string& text);
// ACTUAL ends with the lines EXPECTS.
::testing::AssertionResult endsWith(const Lines& actual, const Expects& expects);

}  // namespace testing_support
