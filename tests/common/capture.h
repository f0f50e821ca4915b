// Test helpers: terminal capture and a run-control record in a known state.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace testing_support {

// Splits captured output into lines (without their new lines).
std::vector<std::string> lines(const std::string& text);

// Puts the run-control record in its start-of-run defaults with the LOG
// setting "n" (terminal only), so that terminal lines reach the capture.
void startRunControl();

}  // namespace testing_support
