// The console: standard output is the terminal, unit 0 is standard error.
//
// Standard output is flushed before anything is written to standard error,
// before every terminal read and before the process ends, so that the two
// streams keep their order on a shared screen. Tests can capture both
// streams and feed the input with a Capture object.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::console {

// Writes LINE and a new line to the terminal, at once (the terminal is
// flushed after each line, so that a write that fails, as on a full
// device, fails here). Returns 0 or the system's status of the failure.
int writeLine(std::string_view line);
// Writes LINE and a new line to the second console stream (unit 0).
void writeErrorLine(std::string_view line);
// Reads one line from the terminal without its new line and without a
// trailing carriage return, keeping at most MOST of its characters: the
// rest is passed over, so that a line of any length takes no more memory.
// As a file's line read, no line is longer than kLongestLine characters
// (see files.h); false at end of input.
bool readLine(std::string& line, std::size_t most);
// Flushes the terminal.
void flush();
// From now on a write to a pipe whose reader has gone (standard output
// piped into a program that stopped reading) fails with EPIPE, reported as
// any failed write, instead of ending the process at once.
void keepRunningOnClosedPipes();
// Flushes both streams and ends the process with STATUS, or with 1 when
// STATUS is 0 and the terminal's output could not all be written.
[[noreturn]] void exitProcess(int status);

// While one exists, terminal and unit-0 lines are kept in memory instead of
// being written, and terminal reads take their lines from input().
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    void clear() { out_.clear(); err_.clear(); }
    // Lines that terminal reads will return, one per '\n'.
    void setInput(std::string text) { input_ = std::move(text); inputPos_ = 0; }

private:
    friend int writeLine(std::string_view);
    friend void writeErrorLine(std::string_view);
    friend bool readLine(std::string&, std::size_t);
    std::string out_, err_, input_;
    std::size_t inputPos_ = 0;
    Capture* previous_;
};

}  // namespace platform::console
