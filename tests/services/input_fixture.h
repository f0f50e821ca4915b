// Shared pieces of the prompted-input tests: a run-control record in its
// start-of-run defaults with the terminal captured, a scratch folder, the
// line-count record reset, and every unit closed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/stored_input.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

namespace testing_support {

using Lines = std::vector<std::string>;

// The three trace lines of a routine that found the error TEXT itself.
inline Lines traceLines(const std::string& routine, const std::string& text) {
    return {kBlankLine, traceLine(routine), "   (" + text + ")"};
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        startRunControl();
        services::FixedString e(70);
        services::startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
        char ch = ' ';
        int lineno = 0, pos = 0, count = 0;
        services::qvstil('b', 'n', ch, lineno, pos, count, e);
    }
    void TearDown() override { closeAllUnits(); }
    int takeUnit() {
        int unit = 0;
        services::FixedString e(70);
        services::qvunit("new", unit, e);
        EXPECT_EQ(e.trimmed(), "");
        return unit;
    }
    // A text file NAME holding TEXT, opened on a unit of its own.
    int openText(const std::string& name, const std::string& text,
                 platform::OpenStatus status = platform::OpenStatus::Old) {
        scratch.writeFile(name, text);
        const int unit = takeUnit();
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Formatted, status), 0);
        return unit;
    }
    // Answers are taken from TEXT as a Stored-input file with SETTING.
    int useStoredInput(const std::string& text, char setting = 'u') {
        const int unit = openText("answers.sti", text,
                                  setting == 'a' ? platform::OpenStatus::OldReadWrite
                                                 : platform::OpenStatus::Old);
        services::FixedString e(70);
        services::qvssti(setting, unit, e);
        EXPECT_EQ(e.trimmed(), "");
        return unit;
    }
    Lines out() const { return lines(cap.out()); }
    // True when the internal-error advice was written.
    bool adviceWritten() const { return testing_support::adviceWritten(cap.out()); }

    ScratchDir scratch;
    platform::console::Capture cap;
};

}  // namespace testing_support
