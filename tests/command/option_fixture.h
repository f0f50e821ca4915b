// Test helper: the option statements run in-process on a Command file
// loaded by the program's own loader, from the start values of a run and
// the settings the start-up options menu leaves by default.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/check_on_read.h"
#include "command/option_records.h"
#include "command/option_statements.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "stores/memory_work_files.h"
#include "tests/command/command_file_fixture.h"
#include "tests/services/run_fixture.h"

namespace testing_support {

// The settings the options menu leaves when nothing is selected, on top of
// the start values of its records.
inline void setMenuDefaults() {
    program::zgpf1.WarnSolveAccuracy = true;
    program::zgdspl.OneDimensionAsRow = true;
    command::zgchel = {'w', 'y', 'n', 'n'};
}

class OptionStatementTest : public CommandFileTest {
protected:
    void SetUp() override {
        CommandFileTest::SetUp();
        startValues();
    }

    // Every record and setting the statements touch at its start value;
    // the Command file is CMF (its name in qvbas1, as the options step
    // leaves it); no LOG file is in use.
    void startValues(const std::string& cmf = "test.cmf") {
        resetBasicSettings();
        services::qvbas1.CmfName.assign(cmf);
        command::setOptionRecordStartValues();
        program::setRecordStartValues();
        tables::zgmemwf = tables::MemoryWorkFiles{};
        settings = command::optionSettingsAtStart();
        setMenuDefaults();
        settings.TempLogInUse = false;
    }

    // Loads TEXT as the Command file NAME into the statement store.
    void loadFile(const std::string& text, const std::string& name = "test.cmf") {
        err.clear();
        freeStatementStore();
        openCommandFile(text, name);
        command::loadCommandFile(unit, err);
        EXPECT_EQ(err.trimmed(), "") << text;
    }
    // Takes the option statements of the store for CALLER; answers the
    // error text.
    std::string take(const std::string& caller = "zg") {
        cap.clear();
        err.clear();
        command::zgopcf(caller, settings, kIdent, err);
        return std::string(err.trimmed());
    }
    // Loads TEXT as the Command file NAME and takes its option statements.
    std::string run(const std::string& text, const std::string& caller = "zg",
                    const std::string& name = "test.cmf") {
        loadFile(text, name);
        return take(caller);
    }

    std::vector<std::string> shown() const { return lines(cap.out()); }
    // True when the terminal shows WANTED as consecutive lines.
    bool shows(const std::vector<std::string>& wanted) const { return containsRun(shown(), wanted); }

    command::OptionSettings settings;
};

}  // namespace testing_support
