// Test helper: the run set-up (zgondf) run in-process in a scratch folder,
// on a Command file loaded by the program's own loader or on answers taken
// from a Stored-input file, with the Auxiliary files of the simulation test
// model open, and the files it makes read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "command/run_file_opening.h"
#include "command/run_files.h"
#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "stores/memory_work_files.h"
#include "tests/command/command_file_fixture.h"
#include "tests/headerarray/ha_files.h"
#include "tests/models/test_models.h"
#include "tests/services/run_fixture.h"
#include "tools/auxwrite/records.h"

namespace testing_support {

class RunFilesTest : public CommandFileTest {
protected:
    void SetUp() override {
        CommandFileTest::SetUp();
        fresh();
    }
    // Every unit closed and free, the run's records and settings at their
    // start values, and the test model's Auxiliary files written again.
    void fresh() {
        closeAllUnits();
        services::FixedString e = services::newErrorText();
        services::startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
        services::qvsefo(false);  // no echo of the opens themselves
        services::qvsprn("ZGPROG", e);
        resetBasicSettings();
        program::setRecordStartValues();
        command::setOptionRecordStartValues();
        command::zgipfl();
        command::zgun1.fill(0);
        command::zgslc1 = {};
        command::e2wk = {};
        command::rdti = {};
        command::niouf = 7;
        services::zgdebg.fill(0);
        run = command::RunFileArguments{};
        run.Identity.assign(kIdent);
        singleSolution = false;
        tables::zgmemwf = tables::MemoryWorkFiles{};
        tableUnit = 0;
        writeModel();
    }
    void TearDown() override {
        closeAllUnits();
        CommandFileTest::TearDown();
    }

    // Writes the simulation test model's Auxiliary files "model.axs" and
    // "model.axt", the Table file with the TBFL, STFL and TSFN headers and
    // without those of DROPPED, and opens the Table file as the run's.
    void writeModel(const std::vector<std::string>& dropped = {}) {
        if (tableUnit != 0) {
            platform::closeUnit(tableUnit);
            services::FixedString e = services::newErrorText();
            services::qvunit("end", tableUnit, e);
        }
        test_models::AuxiliaryModel model = test_models::simulationModel();
        model.tables.push_back(auxwrite::strings("TBFL", "Model file", 20, {"equation E1 ...", "update ..."}));
        model.tables.push_back(auxwrite::strings("STFL", "Stored-input file", 10, {"model", "a", "b"}));
        model.tables.push_back(auxwrite::strings("TSFN", "Model source file names", 256, {"model.tab"}));
        for (const std::string& h : dropped) auxwrite::dropArray(model.tables, h);
        services::FixedString e = services::newErrorText();
        test_models::writeModel(model, "model", e);
        ASSERT_EQ(e.trimmed(), "");
        services::qvunit("new", tableUnit, e);
        bool opened = false;
        services::opflpn(tableUnit, "model.axt", "old", "unformatted", opened, e);
        ASSERT_TRUE(opened) << e.trimmed();
        command::runFileUnit(command::unit::kAuxTable) = tableUnit;
    }

    // Runs zgondf on the Command file NAME holding TEXT (followed by the
    // steps of a single solution in a simulation that sets no steps);
    // answers the error text. The Command file is closed first, as after
    // its loading.
    std::string runCommandFile(const std::string& text, const std::string& name = "test.cmf") {
        takeCommandFile(text, name);
        return call();
    }
    // The Command file NAME holding TEXT (and the steps, as above) loaded
    // and closed, as zgondf finds it.
    void takeCommandFile(const std::string& text, const std::string& name = "test.cmf") {
        err.clear();
        freeStatementStore();
        const bool steps = singleSolution && text.find("steps =") == std::string::npos;
        openCommandFile(steps ? text + kSingleSolutionStatement : text, name);
        command::loadCommandFile(unit, err);
        EXPECT_EQ(err.trimmed(), "") << text;
        closeCommandFile();
        services::qvbas1.CmfName.assign(name);
        services::qvscmf(true);
    }
    // Runs zgondf without a Command file, the answers taken from ANSWERS
    // (after the method and steps of a single solution in a simulation).
    std::string runTerminal(const std::string& answers) {
        err.clear();
        freeStatementStore();
        services::qvscmf(false);
        scratch.writeFile("answers.sti", singleSolution ? kSingleSolutionAnswers + answers : answers);
        int sti = 0;
        services::qvunit("new", sti, err);
        EXPECT_EQ(platform::openFile(sti, "answers.sti", platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
        services::qvssti('u', sti, err);
        return call();
    }
    std::string call() {
        cap.clear();
        err.clear();
        command::zgondf("zg", run, command::qvcm, err);
        return std::string(err.trimmed());
    }

    // Switches of a simulation in a program that can simulate, with or
    // without an Equations file; a single 1-step Gragg solution unless the
    // test gives the steps (SINGLE false).
    void simulating(bool equations = false, bool single = true) {
        run.switches.Simulation = true;
        run.switches.CanSimulate = true;
        run.switches.Equations = equations;
        singleSolution = single;
    }
    static constexpr const char* kSingleSolutionStatement = "steps = 1 ;\n";
    inline static const std::string kSingleSolutionAnswers = "g\ns\n1\n";

    // Opens the report file "run.rpt" and makes it the run's.
    int openReport() {
        int report = 0;
        services::qvunit("new", report, err);
        services::qvunit("w612", report, err);
        bool opened = false;
        int reclus = 0;
        services::opsfpn(report, "run.rpt", "new", "formatted", 612, reclus, opened, err);
        EXPECT_TRUE(opened);
        services::qvsrpt(true, report);
        return report;
    }
    std::vector<std::string> reportLines() const {
        platform::flushAllUnits();
        return lines(ScratchDir::readFile("run.rpt"));
    }

    // True when the terminal shows "(TEXT 'full name'.)" for the file on
    // UNIT, on one line or continued on the next ones.
    bool echoed(const std::string& text, int fileUnit) const {
        return echoedName(text, platform::unitFileName(fileUnit));
    }
    // The same for the file of full name FULLNAME.
    bool echoedName(const std::string& text, const std::string& fullName) const {
        const std::string want = "(" + text + " '" + fullName + "'.)";
        const std::vector<std::string> l = lines(cap.out());
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l[i].rfind(" (" + text, 0) != 0) continue;
            for (std::size_t n = 1; n <= 8 && i + n <= l.size(); ++n)
                if (joinedFrom(std::vector<std::string>(l.begin() + static_cast<long>(i),
                                                        l.begin() + static_cast<long>(i + n)),
                               0) == want)
                    return true;
        }
        return false;
    }
    bool shows(const std::vector<std::string>& wanted) const { return containsRun(lines(cap.out()), wanted); }

    // The headers of the Header Array file PATH, in order.
    static std::vector<std::string> headersOf(const std::string& path) {
        std::vector<std::string> headers;
        for (const std::string& r : ha_testing::recordsOf(path))
            if (r.size() == 4 && r[0] != ' ') headers.push_back(r);
        return headers;
    }

    // The array at HEADER of the Header Array file PATH, read back: its two
    // dimensions and its long name, and then READ(unit, dim1, dim2,
    // longName, errtxt) for the values.
    template <class Read>
    static std::string readAt(const std::string& path, const std::string& header, Read read) {
        ReadBack file(path);
        services::FixedString type(2), longName(70);
        int dim1 = 0, dim2 = 0;
        bool found = false;
        services::FixedString e = services::newErrorText();
        headerarray::fndarr(file.unit, header, type, dim1, dim2, longName, found, e);
        EXPECT_TRUE(found) << header;
        if (!found) return {};
        read(file.unit, dim1, dim2, longName, e);
        EXPECT_EQ(e.trimmed(), "");
        return std::string(longName.trimmed());
    }

    // The strings (without trailing blanks) and the long name at HEADER.
    struct Strings {
        std::vector<std::string> values;
        std::string longName;
    };
    Strings stringsAt(const std::string& path, const std::string& header) {
        Strings out;
        out.longName = readAt(path, header, [&](int u, int ns, int length, services::FixedString& longName,
                                                services::FixedString& e) {
            const auto l = static_cast<std::size_t>(length);
            std::string all(static_cast<std::size_t>(ns) * l, ' ');
            headerarray::getcvc(u, header, {all.data(), l, static_cast<std::size_t>(ns)}, ns, 1, ns, length,
                                longName, e);
            for (std::size_t i = 0; i < static_cast<std::size_t>(ns); ++i)
                out.values.emplace_back(services::trimRight(std::string_view(all).substr(i * l, l)));
        });
        return out;
    }
    // The integers and the long name at HEADER.
    std::vector<int> integersAt(const std::string& path, const std::string& header, std::string* longNameOut = nullptr) {
        std::vector<int> values;
        const std::string longName = readAt(path, header, [&](int u, int nr, int nc, services::FixedString& ln,
                                                              services::FixedString& e) {
            values.resize(static_cast<std::size_t>(nr * nc));
            headerarray::getivn(u, header, values, nr * nc, 1, nr, nc, ln, e);
        });
        if (longNameOut != nullptr) *longNameOut = longName;
        return values;
    }

    // A copy of a file, with what the run's units hold written out first,
    // read back on a unit of its own (the file itself may stay connected
    // to the run's unit).
    struct ReadBack {
        explicit ReadBack(const std::string& path) {
            platform::flushAllUnits();
            std::filesystem::copy_file(path, kCopy, std::filesystem::copy_options::overwrite_existing);
            services::FixedString e = services::newErrorText();
            services::qvunit("new", unit, e);
            EXPECT_EQ(platform::openFile(unit, kCopy, platform::FileKind::Unformatted, platform::OpenStatus::Old), 0)
                << path;
        }
        ~ReadBack() {
            platform::closeUnit(unit);
            services::FixedString e = services::newErrorText();
            services::qvunit("end", unit, e);
            std::filesystem::remove(kCopy);
        }
        static constexpr const char* kCopy = "read-back.copy";
        int unit = 0;
    };

    // Writes an existing Equations file NAME (style "ha", with MODL) and
    // an empty BCV file for each of BCVS.
    void existingFiles(const std::string& name, const std::vector<std::string>& bcvs) {
        const int u = openOwn(name);
        services::FixedString e = services::newErrorText();
        services::FixedString style(2, "ha");
        headerarray::qvflwt("wr", u, style, e);
        const std::string strings = ha_testing::namesOf({"M7", "3", "model seven"}, 60);
        headerarray::putcv(u, "MODL", {strings.data(), 60, 3}, 3, 1, 3, 60, "Model", e);
        ASSERT_EQ(e.trimmed(), "");
        closeOwn(u);
        for (const std::string& b : bcvs) closeOwn(openOwn(b));
    }
    // A file NAME made new on a unit of the pool, and closed again.
    int openOwn(const std::string& name) {
        int u = 0;
        services::FixedString e = services::newErrorText();
        services::qvunit("new", u, e);
        EXPECT_EQ(platform::openFile(u, name, platform::FileKind::Unformatted, platform::OpenStatus::Replace), 0);
        return u;
    }
    void closeOwn(int u) {
        platform::closeUnit(u);
        services::FixedString e = services::newErrorText();
        services::qvunit("end", u, e);
    }

    // The description the unit pool has for UNIT.
    static std::string descriptionOf(int poolUnit) {
        services::FixedString d(6);
        services::FixedString e = services::newErrorText();
        int u = poolUnit;
        services::qvuni2("desc", u, d, e);
        return std::string(d.view());
    }

    static std::string full(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

    command::RunFileArguments run;
    int tableUnit = 0;
    // The Command file or the answers get the steps of a single solution.
    bool singleSolution = false;
};

}  // namespace testing_support
