// Shared pieces of the tests that start a run inside the test process as
// the program starts it: the program's identity, the basic settings before
// the start, the start itself, and the lines of the files the run writes.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/arithmetic.h"
#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/fixed_text.h"
#include "services/run_start.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

namespace testing_support {

// The identity the program gives its runs.
inline const std::string kIdent = "<pulsar 01-APR-2008 (a ZEMLO-generated program)>";

// The basic settings of a program that has not started yet, and its
// command-line WORDS.
inline void resetBasicSettings(const std::vector<std::string>& words = {}) {
    services::qvbas1 = services::BasicSettings{};
    services::qvbas1.DimOtherWords = 15;
    services::setCommandLineWords(words);
}

// Starts the run as the program does, with the basic-options dialogue when
// OPTIONS; answers the error text.
inline std::string startAsTheProgram(bool options = false) {
    // A run starts in a process of its own, no arithmetic problem raised
    // yet: one that an earlier test raised is no problem of this run.
    services::readExceptionFlags(1);
    services::FixedString ident(services::kIdentityLength, kIdent);
    services::FixedString err = services::newErrorText();
    services::qvstrt(ident, "2006-2008", true, options, "ZGPROG", 34000, err);
    return std::string(err.trimmed());
}

// Expects the first six lines of LOG to be the header of a new LOG file
// written by a run of this program.
inline void expectLogHeader(const std::vector<std::string>& log) {
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], " ");
    EXPECT_TRUE(std::regex_match(
        log[1], std::regex(R"( This QOLVENT log file was created at \d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4} by the program)")))
        << log[1];
    EXPECT_EQ(log[2], "  " + kIdent);
    EXPECT_EQ(log[3], " which accesses some of the routines in the QOLVENT software release");
    EXPECT_EQ(log[4], "  <QOLVENT  Release 9.0-003  August 2006>");
    EXPECT_EQ(log[5], " ");
}

// The lines of the file NAME, with what is still buffered on UNIT.
inline std::vector<std::string> fileLines(const std::string& name, int unit = 0) {
    if (unit != 0 && platform::unitConnected(unit)) platform::flushUnit(unit);
    return lines(ScratchDir::readFile(name));
}

}  // namespace testing_support
