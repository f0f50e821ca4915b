// Test helpers: terminal capture, the lines a failed routine leaves on it,
// and a run-control record in a known state.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "services/fixed_text.h"

namespace testing_support {

// An empty terminal line as written.
inline const std::string kBlankLine = "  ";
// The error text of input refused in non-recovery mode.
inline const std::string kNotRecovering = "E-Unexpected input in non-recovery mode";
// The rule of percent signs above and below a report on the terminal.
inline const std::string kRuleLine = "   " + std::string(56, '%');

// Splits captured output into lines (without their new lines).
std::vector<std::string> lines(const std::string& text);

// The lines of PARTS one after the other.
std::vector<std::string> joinedLines(std::initializer_list<std::vector<std::string>> parts);

// The four lines that report the run-time library's text for the file
// status STATUS.
std::vector<std::string> statusTextBlock(int status);

// PAYLOAD framed as one record of an unformatted sequential file: its
// length in 4 bytes before and after it.
std::string framedRecord(const std::string& payload);

// The terminal lines L from FROM on, each without the terminal's leading
// blank, joined: a text the formatter wrapped over several lines reads as
// one this way.
std::string joinedFrom(const std::vector<std::string>& l, std::size_t from);

// True when WANTED appears as consecutive lines of GOT.
bool containsRun(const std::vector<std::string>& got, const std::vector<std::string>& wanted);

// The trace line of ROUTINE (its name in a field of 6) on the terminal.
std::string traceLine(const std::string& routine);

// True when the captured terminal text OUTPUT holds the internal-error
// advice (the rule line that frames it).
bool adviceWritten(const std::string& output);

// A check of a value read from the file FILE (its name without folder)
// stopped a reader, with the error text ERR and the captured terminal text
// OUTPUT: the check's own text CHECK ("E--TYPE: 3  POSITION: 110") shown,
// the file named as holding what was not expected, and the error text
// saying so.
::testing::AssertionResult contentsFailure(std::string_view err, const std::string& output, const std::string& check,
                                           const std::string& file);

// Puts the run-control record in its start-of-run defaults with the LOG
// setting "n" (terminal only), so that terminal lines reach the capture,
// and starts from a fresh unit pool (freshUnitPool).
void startRunControl();

// Makes the new text file NAME on UNIT, of record width WIDTH, the LOG with
// the LOG setting SETTING ("b" the terminal and the LOG, "l" the LOG
// alone); it takes each line as it is written, as a run's LOG does. False
// when the file cannot be made.
bool connectLog(int unit, const std::string& name, int width, char setting);

// A test that starts from the run-control defaults (startRunControl), with
// the terminal captured and a blank error text of the main program's length.
class CapturedRunTest : public ::testing::Test {
protected:
    void SetUp() override { startRunControl(); }
    // True when the captured terminal holds LINE as one of its lines.
    bool printed(const std::string& line) const;
    // The error text a failed check with LABEL leaves.
    static std::string decoded(std::string_view label);
    // True when the internal-error advice was written.
    bool adviceWritten() const { return testing_support::adviceWritten(cap.out()); }
    // A check of a value read from FILE stopped the routine (above).
    ::testing::AssertionResult contentsFailure(const std::string& check, const std::string& file) const {
        return testing_support::contentsFailure(err.view(), cap.out(), check, file);
    }

    platform::console::Capture cap;
    services::FixedString err = services::newErrorText();
};

}  // namespace testing_support
