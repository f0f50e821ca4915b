// The far end of a pseudo-terminal, for tests of files that are terminals.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// A pseudo-terminal held open while the test runs: name() is its far end,
// a terminal the test may open as a file; empty where none can be had (the
// test then skips, saying so).
class PseudoTerminal {
public:
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ < 0) return;
        const char* slave = ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 ? ::ptsname(master_) : nullptr;
        if (slave != nullptr) name_ = slave;
    }
    ~PseudoTerminal() {
        if (master_ >= 0) ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const std::string& name() const { return name_; }

private:
    int master_;
    std::string name_;
};

}  // namespace testing_support
