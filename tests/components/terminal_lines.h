// The terminal's lines as the tests of argument and component lists
// compare them.
#pragma once

#include <string>
#include <vector>

#include "services/fixed_text.h"
#include "tests/common/capture.h"

namespace closure_testing {

// The lines of the captured terminal text OUT without the terminal's
// leading blank and their trailing blanks; blank lines left out.
inline std::vector<std::string> shownTerminalLines(const std::string& out) {
    std::vector<std::string> shown;
    for (const std::string& l : testing_support::lines(out)) {
        const std::string_view t = services::trimRight(l);
        if (t.size() > 1) shown.emplace_back(t.substr(1));
    }
    return shown;
}

}  // namespace closure_testing
