// Test helpers: terminal capture and a run-control record in a known state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "services/fixed_text.h"

namespace testing_support {

// Splits captured output into lines (without their new lines).
std::vector<std::string> lines(const std::string& text);

// Puts the run-control record in its start-of-run defaults with the LOG
// setting "n" (terminal only), so that terminal lines reach the capture.
void startRunControl();

// A test that starts from the run-control defaults (startRunControl), with
// the terminal captured and a blank error text of the main program's length.
class CapturedRunTest : public ::testing::Test {
protected:
    void SetUp() override { startRunControl(); }
    // True when the captured terminal holds LINE as one of its lines.
    bool printed(const std::string& line) const;
    // The error text a failed check with LABEL leaves.
    static std::string decoded(std::string_view label);

    platform::console::Capture cap;
    services::FixedString err = services::newErrorText();
};

}  // namespace testing_support
