// Test support for the readers of the Auxiliary files: a fixture that
// starts each test from the run's start settings, fresh stores and basic
// settings, in a scratch folder, writes the test models' files there (as
// the lists give them, or edited), opens them, reads the head and
// allocates the tables as the main program does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "run_records/auxiliary_head.h"
#include "run_records/startup_settings.h"
#include "services/run_control.h"
#include "services/stored_input.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "stores/interpreter_sizes.h"
#include "stores/store_array.h"
#include "tests/command/store_fixture.h"
#include "tests/common/scratch.h"
#include "tests/models/table_setup.h"
#include "tests/models/test_models.h"
#include "tests/services/run_fixture.h"
#include "tests/stores/store_fixture.h"
#include "tools/auxwrite/builders.h"

namespace aux_testing {

using Lines = std::vector<std::string>;

// The first N values, and the first N texts without trailing blanks, of a
// table of the stores.
template <class T, int Rank>
std::vector<T> valuesOf(const tables::NumberArray<T, Rank>& a, int n) {
    return std::vector<T>(a.begin(), a.begin() + n);
}
template <std::size_t Length>
std::vector<std::string> textsOf(const tables::TextArray<Length>& a, int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.emplace_back(a(i).trimmed());
    return out;
}

class AuxiliaryTest : public store_testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        testing_support::resetBasicSettings();
        program::auxiliaryHead = program::AuxiliaryHead{};
        tables::rvmxi.fill(0);
        command::zgun1.fill(0);
        command::zglg1.fill(false);
        char ch = ' ';
        int lineno = 0, pos = 0, count = 0;
        services::qvstil('b', 'n', ch, lineno, pos, count, err);
        ASSERT_EQ(err.trimmed(), "");
    }
    void TearDown() override {
        testing_support::closeAllUnits();
        StoreTest::TearDown();
    }

    // Writes MODEL as STEM.axs and STEM.axt.
    void write(const test_models::AuxiliaryModel& model, const std::string& stem = "pulsar") {
        services::FixedString e = services::newErrorText();
        test_models::writeModel(model, stem, e);
        ASSERT_EQ(e.trimmed(), "");
    }

    // Runs zgoaxf for CALLER with the names NAME, Command-file input when
    // CMFIN, and STORE; answers the error text.
    std::string open(const std::string& caller, const std::string& name = "pulsar", bool cmfin = false,
                     const std::vector<std::string>& statements = {}) {
        axsName.assign(name);
        axtName.assign(name);
        command::StatementStore store = testing_support::storeOf(statements);
        err.clear();
        tables::zgoaxf(caller, axsName, axtName, axsUnit(), axtUnit(), axsOpen(), axtOpen(), cmfin, store, err);
        return std::string(err.trimmed());
    }

    // Opens the files STEM.axs and STEM.axt as the program does (caller
    // "zg", the names passed in), reads the head, lets ADJUST change the
    // counts read, and allocates the tables; false after a failure (the
    // error text tells).
    bool openAndReadHead(const std::string& stem = "pulsar", const std::function<void()>& adjust = {}) {
        if (!open("zg", stem).empty()) return false;
        runSwitch = true;
        tables::zgraxs(axsUnit(), program::kAuxiliaryVersion, program::auxiliaryHead, runSwitch, err);
        if (services::isError(err)) return false;
        if (adjust) adjust();
        test_models::allocateModelTables(program::auxiliaryHead, err);
        if (services::isError(err)) return false;
        test_models::allocateValueRanges(axtUnit(), err);
        return !services::isError(err);
    }

    // A pool unit's description.
    static std::string description(int unit) {
        services::FixedString d(6), e = services::newErrorText();
        services::qvuni2("desc", unit, d, e);
        return std::string(d.view());
    }
    // The echo of Header Array reads ("on", "off", "local").
    static std::string echo() {
        services::FixedString word(5), e = services::newErrorText();
        services::qveha(word, e);
        return std::string(word.trimmed());
    }
    static void setEcho(const std::string& word) {
        services::FixedString e = services::newErrorText();
        services::qvseha(word, e);
    }

    int& axsUnit() { return command::runFileUnit(command::unit::kAuxStatement); }
    int& axtUnit() { return command::runFileUnit(command::unit::kAuxTable); }
    bool& axsOpen() { return command::runFileFlag(command::flag::kAxsOpen); }
    bool& axtOpen() { return command::runFileFlag(command::flag::kAxtOpen); }

    services::FixedString axsName{program::kAuxiliaryNameLength};
    services::FixedString axtName{program::kAuxiliaryNameLength};
    bool runSwitch = true;
};

}  // namespace aux_testing
