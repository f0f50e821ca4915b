// Test helper: the main program's blocks run in-process on a model's
// Auxiliary files and a Command file in a scratch folder, from the start
// values of a run through the start-up's own blocks (the command line and
// the options menu left out), so that the tables phase and the run settings
// can be run block by block with switches set by the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "command/statement_store.h"
#include "platform/files.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "program/start_up.h"
#include "program/tables_phase.h"
#include "services/arithmetic.h"
#include "services/basic_settings.h"
#include "services/dates.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "stores/sparse_matrix.h"
#include "stores/value_stores.h"
#include "tests/common/capture.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"
#include "tests/models/table_setup.h"
#include "tests/models/test_models.h"

namespace testing_support {

class ModelRunTest : public CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        // A run starts with no file open and every unit of the pool free:
        // the blocks of an earlier test took many for their files and kept
        // them.
        closeAllUnits();
        int unused = 0;
        services::qvunit("begin", unused, err);
        ASSERT_EQ(err.trimmed(), "");
        const std::time_t now = std::time(nullptr);
        const std::tm* today = std::localtime(&now);
        services::runInt(49) = today->tm_yday + 1;
        services::runInt(50) = today->tm_year + 1900;
        services::qvssil(false);
        // The compiler's code, as the start of a run stores it.
        services::qvscmp(err.field());
        // A run starts in a process of its own, no arithmetic problem raised
        // yet: one that an earlier test raised is no problem of this run.
        services::readExceptionFlags(1);
        freeEverything();
        program::zgmain = program::MainProgram{};
        program::setIdentity();
        program::setStartValues();
        program::qvmain1.clear();
        cap.clear();
    }
    void TearDown() override {
        closeAllUnits();
        freeEverything();
        services::qvbas1.ExePathKnown = false;
    }
    static void freeEverything() {
        test_models::freeModelTables();
        program::auxiliaryHead = program::AuxiliaryHead{};
        program::cspos = tables::NumberArray<std::int32_t>{};
        tables::rvinc3 = tables::ElementNames{};
        tables::zgsmvl = tables::SetMappingValues{};
        command::qvcm = command::StatementStore{};
        freeValueStores();
    }
    // Frees the value stores that the passes start: a run starts without
    // them, and an earlier test may have left them allocated, or grown.
    static void freeValueStores() {
        tables::rvinc4 = {};
        tables::simres0 = {};
        tables::zgmnz = {};
        tables::psimmod2 = {};
        tables::rvinc7 = {};
        tables::rvinc6 = {};
        tables::smvlst0 = {};
        tables::rvinc8 = {};
    }

    // Runs BLOCK and answers the state it left for.
    static program::Next run(program::Block block) { return program::runBlock(block, program::Next::NormalEnd); }

    // The start-up's blocks from the Command file on, for the model whose
    // Auxiliary files are STEM.axs and STEM.axt (full path), on the Command
    // file NAME in the scratch folder holding TEXT. Answers the error text.
    std::string start(const std::string& stem, const std::string& text, const std::string& name = "run.cmf") {
        scratch.writeFile(name, text);
        int unit = 0;
        services::qvunit("new", unit, err);
        bool opened = false;
        services::opflpn(unit, name, "old", "formatted", opened, err);
        EXPECT_TRUE(opened) << err.trimmed();
        program::MainProgram& m = program::zgmain;
        m.settings.CommandFileInput = true;
        // No temporary start-up LOG in the test process.
        m.settings.TempLogInUse = false;
        m.settings.CommandFileUnit = unit;
        services::qvbas1.CmfName.assign(name);
        services::qvscmf(true);
        services::qvbas1.ExePathKnown = true;
        services::qvbas1.ExePath.assign(stem);
        const program::Next next = run([] {
            program::readCommandFile();
            program::countExtraStatements();
            program::fixPreliminaryScheme();
            program::openAuxiliaryFiles();
            program::takeOptionStatements();
            program::settleRunSettings();
        });
        EXPECT_EQ(next, program::Next::NormalEnd) << program::qvmain1.trimmed();
        return std::string(program::qvmain1.trimmed());
    }
    // The start on the example's Auxiliary files and Command file
    // start.cmf, copied into the scratch folder, with MORE after its
    // statements.
    std::string startExample(const std::string& more = "") {
        copyExample(scratch.path());
        const std::string text = ScratchDir::readFile((scratch.path() / "start.cmf").string()) + more;
        return start(std::filesystem::path(pulsarProgram()).replace_extension().string(), text, "start.cmf");
    }
    // The start on the test model MODEL written as "model.axs" and
    // "model.axt" in the scratch folder, with the Command file TEXT.
    std::string startModel(const test_models::AuxiliaryModel& model, const std::string& text) {
        services::FixedString e = services::newErrorText();
        test_models::writeModel(model, (scratch.path() / "model").string(), e);
        EXPECT_EQ(e.trimmed(), "");
        return start((scratch.path() / "model").string(), text);
    }

    // The model's tables read by the main program's own blocks, from the
    // Statement file's head to the Table file: where the extra statements
    // are taken.
    void readTablesUpToExtras() {
        for (const program::Block block : {program::readStatementHead, program::allocateTables,
                                           program::startTablesPhase, program::readTableFile})
            ASSERT_EQ(run(block), program::Next::NormalEnd) << program::qvmain1.trimmed();
    }

    // The simulation test model with program flag 3 (updates) set, as a
    // model with complementarities has it.
    static test_models::AuxiliaryModel simulationModelWithUpdates() {
        test_models::AuxiliaryModel model = test_models::simulationModel();
        // The flags record of the head; field 0 is its 4 blanks.
        constexpr std::size_t kFlagsRecord = 8;
        model.statements[kFlagsRecord][3].value = 1;
        return model;
    }

    // The captured terminal lines, and whether they hold TEXT: on one line,
    // or continued by the formatter on the next (a long file name breaks
    // where the folder's length puts it; a continuation line begins with a
    // blank, which is dropped when the lines are joined).
    std::vector<std::string> shownLines() const { return lines(cap.out()); }
    bool shows(const std::string& text) const {
        const std::vector<std::string> all = shownLines();
        if (std::any_of(all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }))
            return true;
        std::string joined;
        for (const std::string& l : all) joined += l.empty() ? l : l.substr(1);
        return joined.find(text) != std::string::npos;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(scratch.path() / name); }

    ScratchDir scratch;
};

}  // namespace testing_support
