// Test helper: Command files written into a scratch folder and loaded into
// the statement store by the program's own loader (loadCommandFile).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command/statement_store.h"
#include "command/statement_templates.h"
#include "platform/files.h"
#include "platform/text_units.h"
#include "services/error_return.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

namespace testing_support {

// Empties the statement store: no statements and no room, as before the
// program allocates it.
inline void freeStatementStore() { command::qvcm = command::StatementStore{}; }

// The statements of the store qvcm, in order.
inline std::vector<std::string> storedStatements() {
    std::vector<std::string> all;
    for (int n = 1; n <= command::qvcm.ncm; ++n) all.push_back(statementOf(command::qvcm, n));
    return all;
}

// A test in a scratch folder, from the run-control defaults, with an empty
// statement store; the Command file's unit is closed and given back at the
// end.
class CommandFileTest : public CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        freeStatementStore();
    }
    void TearDown() override {
        closeCommandFile();
        freeStatementStore();
    }

    // Writes TEXT as the Command file NAME and opens it, old and formatted,
    // on a unit of the pool (unit); the terminal capture is then cleared.
    void openCommandFile(const std::string& text, const std::string& name = "test.cmf") {
        closeCommandFile();
        scratch.writeFile(name, text);
        services::qvunit("new", unit, err);
        ASSERT_EQ(err.trimmed(), "");
        bool opened = false;
        services::opflpn(unit, name, "old", "formatted", opened, err);
        ASSERT_TRUE(opened) << err.trimmed();
        cap.clear();
    }

    // Opens TEXT as the Command file and loads it into qvcm, emptied first;
    // answers the error text.
    std::string load(const std::string& text) {
        freeStatementStore();
        openCommandFile(text);
        command::loadCommandFile(unit, err);
        return std::string(err.trimmed());
    }

    // Closes the Command file when it is still open and gives its unit back.
    void closeCommandFile() {
        if (unit == 0) return;
        platform::closeUnit(unit);
        services::FixedString ignored = services::newErrorText();
        services::qvunit("end", unit, ignored);
        unit = 0;
    }

    // The run's LOG "run.log", which takes the lines the terminal shows
    // (with MODE "l", in the terminal's place), taking BYTES bytes, after
    // which its writes fail as on a full disk (all it is given when BYTES
    // is negative).
    void logTaking(std::int64_t bytes, char mode = 'b') {
        int log = 0;
        services::qvunit("new", log, err);
        services::qvunit("w612", log, err);
        std::filesystem::remove("run.log");
        if (bytes >= 0) platform::failWritesAfter("run.log", bytes);
        ASSERT_EQ(platform::createTextFile(log, "run.log"), 0);
        platform::failWritesAfter("", 0);
        services::qvslog(true, log, mode, err);
        ASSERT_EQ(err.trimmed(), "");
    }

    ScratchDir scratch;
    int unit = 0;
};

}  // namespace testing_support
