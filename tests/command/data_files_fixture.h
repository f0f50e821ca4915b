// Test helper: the data files of a run named and opened (zgoadf) in-process
// in a scratch folder, on logical-file tables filled directly, with a
// Command file loaded by the program's own loader or with answers taken
// from a Stored-input file, and a report file opened through the basic
// option "rpt".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "command/data_files.h"
#include "command/run_files.h"
#include "headerarray/creation_info.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/basic_options.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/stored_input.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "stores/run_tables.h"
#include "tests/command/command_file_fixture.h"
#include "tests/services/run_fixture.h"

namespace testing_support {

using Lines = std::vector<std::string>;

// One logical file of the model: its name, type ("old", "new", "wuv"),
// form ("h", "t", "g"), the actual name fixed in the model (flstat "a")
// when not empty, whether data read from it are updated, and the
// line-length figure of a text file.
struct LogicalFile {
    LogicalFile(std::string name, std::string type = "old", char form = 'h', std::string fixed = {},
                bool updated = false, int lineLength = 0)
        : name(std::move(name)), type(std::move(type)), form(form), fixed(std::move(fixed)), updated(updated),
          lineLength(lineLength) {}
    std::string name;
    std::string type;
    char form;
    std::string fixed;
    bool updated;
    int lineLength;
    // The program uses the file.
    bool used = true;
};

class DataFilesTest : public CommandFileTest {
protected:
    void SetUp() override {
        CommandFileTest::SetUp();
        fresh();
    }
    // Every unit closed and free, and the run's records and settings at
    // their start values.
    void fresh() {
        closeAllUnits();
        services::FixedString e = services::newErrorText();
        services::startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
        resetBasicSettings();
        services::qvsefo(false);  // no echo of the opens themselves
        program::setRecordStartValues();
        command::zgun1.fill(0);
        command::niouf = 0;
        services::zgdebg.fill(0);
        args = command::DataFileArguments{};
        args.Identity.assign(kIdent);
        tables::rvinc5 = tables::RunTables{};
        sti = 0;
    }
    void TearDown() override {
        closeAllUnits();
        tables::rvinc5 = tables::RunTables{};
        CommandFileTest::TearDown();
    }

    // The logical-file tables with FILES and EXTRA further rows, every
    // status letter "n".
    void model(const std::vector<LogicalFile>& files, int extra = 0) {
        err.clear();
        tables::rvinc5 = tables::RunTables{};
        numfl = static_cast<int>(files.size());
        tables::allfl(numfl + extra, err);
        ASSERT_EQ(err.trimmed(), "");
        const tables::RunTables& t = tables::rvinc5;
        for (int i = 1; i <= numfl; ++i) {
            const LogicalFile& f = files[static_cast<std::size_t>(i - 1)];
            t.fllnam(i).assign(f.name);
            t.fltyp(i).assign(f.type);
            t.flfm(i)[0] = f.form;
            t.flstat(i).assign(f.fixed.empty() ? "n" : "a");
            t.flanam(i).assign(f.fixed);
            t.fludst(i).assign(f.updated ? "y" : "n");
            t.flrls(i) = f.lineLength;
            t.flsm(i) = f.used;
            t.flntru(i) = 5;
        }
        tables::zgiafs(t.MMNFL, t.afs, t.fltempcopy, err);
        ASSERT_EQ(err.trimmed(), "");
    }

    // Runs zgoadf on the Command file NAME holding TEXT; answers the error
    // text.
    std::string runCommandFile(const std::string& text, const std::string& name = "test.cmf") {
        takeCommandFile(text, name);
        return call();
    }
    // The Command file NAME holding TEXT loaded and closed, as zgoadf finds
    // it.
    void takeCommandFile(const std::string& text, const std::string& name = "test.cmf") {
        err.clear();
        freeStatementStore();
        openCommandFile(text, name);
        command::loadCommandFile(unit, err);
        EXPECT_EQ(err.trimmed(), "") << text;
        closeCommandFile();
        services::qvbas1.CmfName.assign(name);
        services::qvscmf(true);
        services::qvsrec(false);  // never with a Command file
    }
    // Runs zgoadf without a Command file, the answers taken from ANSWERS
    // (after the report file's name when a report was asked for).
    std::string runTerminal(const std::string& answers) {
        freeStatementStore();
        services::qvscmf(false);
        answer(answers);
        return call();
    }
    std::string call() {
        cap.clear();
        err.clear();
        const tables::RunTables& t = tables::rvinc5;
        command::zgoadf(t.MMNFL, numfl, t, args, command::qvcm, err);
        return std::string(err.trimmed());
    }
    // The Stored-input file "answers.sti" holding ANSWERS is read next.
    void answer(const std::string& answers) {
        err.clear();
        if (sti != 0) {
            platform::closeUnit(sti);
            services::qvunit("end", sti, err);
        }
        scratch.writeFile("answers.sti", answers);
        services::qvunit("new", sti, err);
        EXPECT_EQ(platform::openFile(sti, "answers.sti", platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
        services::qvssti('u', sti, err);
    }

    // Opens the report file "run.rpt" through the basic option "rpt"
    // (its name answered from a Stored-input file).
    void openReport() {
        services::qvsrpt(false, 0);  // a report of an earlier case is forgotten
        answer("run.rpt\n");
        bool bat = false, bpr = false, sif = false, log = false, templog = false, rpt = false, klg = false;
        char stiLetter = ' ';
        services::FixedString effect(70);
        services::qvpbop('+', "rpt", bat, bpr, stiLetter, sif, log, effect, kIdent, templog, rpt, klg, err);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_TRUE(rpt);
    }
    std::vector<std::string> reportLines() const {
        platform::flushAllUnits();
        return lines(ScratchDir::readFile("run.rpt"));
    }

    // A Header Array file NAME holding one integer array, after its
    // Creation Information when CREATION.
    void writeHeaderArray(const std::string& name, bool creation = false) {
        err.clear();
        int u = 0;
        services::qvunit("new", u, err);
        ASSERT_EQ(platform::openFile(u, name, platform::FileKind::Unformatted, platform::OpenStatus::Replace), 0);
        if (creation) headerarray::wrcref(u, kIdent, "header", err);
        const std::vector<int> values{1, 2, 3};
        headerarray::putiv(u, "ONE ", values, 3, 1, 3, 1, "integers", err);
        ASSERT_EQ(err.trimmed(), "");
        platform::closeUnit(u);
        services::qvunit("end", u, err);
    }

    static std::string afn(int row, int column) { return std::string(tables::rvinc5.afn(row, column).trimmed()); }
    static char afs(int row, int column) { return tables::rvinc5.afs(row, column)[0]; }
    // The status letters of row ROW, columns 1 to 9.
    static std::string statuses(int row) {
        std::string s;
        for (int c = 1; c <= 9; ++c) s += afs(row, c);
        return s;
    }
    Lines out() const { return lines(cap.out()); }
    bool shows(const Lines& wanted) const { return containsRun(out(), wanted); }
    static std::string full(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

    command::DataFileArguments args;
    int numfl = 0;
    int sti = 0;
};

}  // namespace testing_support
