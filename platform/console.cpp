// Console streams, with an in-memory capture for tests.
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

namespace platform::console {

namespace {
// Sends lines to the process streams or, while a Capture exists, to the strings of the one
// constructed last. Line input follows the same switch. Captures nest through the pointer each one
// saves, so they must be destroyed in reverse order of construction.
Capture* activeCapture = nullptr;
}

Capture::Capture() : previous_(activeCapture) { activeCapture = this; }
Capture::~Capture() { activeCapture = previous_; }

void writeLine(std::string_view line) {
    if (activeCapture) {
        activeCapture->out_.append(line);
        activeCapture->out_.push_back('\n');
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void writeErrorLine(std::string_view line) {
    if (activeCapture) {
        activeCapture->err_.append(line);
        activeCapture->err_.push_back('\n');
        return;
    }
    // Pushes out pending normal output first, so it stays ahead of the error line when both
    // streams share a terminal.
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

bool readLine(std::string& line) {
    line.clear();
    if (activeCapture) {
        Capture& c = *activeCapture;
        if (c.inputPos_ >= c.input_.size()) return false;
        std::size_t end = c.input_.find('\n', c.inputPos_);
        if (end == std::string::npos) end = c.input_.size();
        line.assign(c.input_, c.inputPos_, end - c.inputPos_);
        // Without a final newline this lands beyond the end, hence the >= above: "a\nb" (size 3)
        // gives 2, then 4.
        c.inputPos_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    std::fflush(stdout);
    int ch;
    bool any = false;
    while ((ch = std::fgetc(stdin)) != EOF) {
        any = true;
        if (ch == '\n') break;
        line.push_back(static_cast<char>(ch));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tells an empty line (true) from end of input (false).
    return any;
}

void flush() { std::fflush(stdout); }

void exitProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

}  // namespace platform::console
