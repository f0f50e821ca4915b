// Test helper: the read, write and display executor on the example's
// tables. One READ, WRITE or DISPLAY group is written by the test as the
// model's translator writes it (a record file of the scratch folder) and
// carried out by zgscrs on the pass the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command/check_on_read.h"
#include "command/run_files.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "platform/files.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/close_files.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "logical_files/logical_files.h"
#include "statements/check_on_read.h"
#include "statements/model_interface.h"
#include "statements/read_write_executor.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "stores/work_arrays.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"
#include "tools/pulsargen/pulsargen.h"
#include "tests/pulsar/example_sets.h"
#include "tests/pulsar/read_write_records.h"

namespace read_write_testing {

using services::FixedString;
using testing_support::ExampleSets;

class ReadWriteExecutor : public ExampleSets {
protected:
    // Every unit of the pool free (the start-up of a run takes many).
    void SetUp() override {
        ExampleSets::SetUp();
        int unit = 0;
        services::qvunit("begin", unit, err);
    }
    void TearDown() override {
        for (int unit : {wrun_, records_, rdun_}) {
            if (unit <= 0) continue;
            platform::closeUnit(unit);
            FixedString e = services::newErrorText();
            services::qvunit("end", unit, e);
        }
        FixedString e = services::newErrorText();
        statements::ssdaac(e);
        ExampleSets::TearDown();
    }
    // The example (or VARIANT) loaded, its sets formed on the preliminary
    // pass, its coefficients allocated; the plan "y" everywhere.
    void prepare(const std::string& variant = "") {
        if (variant.empty()) {
            load("pulsar_in.har");
        } else {
            const std::filesystem::path folder = scratch.path();
            pulsargen::Options options;
            options.variant = *pulsargen::variantNamed(variant);
            std::ostringstream why;
            ASSERT_EQ(pulsargen::generate(testing_support::pulsarModel(), folder.string(), options, why), 0)
                << why.str();
            ASSERT_EQ(start((folder / "pulsar").string(), pulsargen::commandFile(options.variant)), "");
            ASSERT_EQ(run(program::modelTables), program::Next::NormalEnd) << program::qvmain1.trimmed();
            const tables::RunTables& r = tables::rvinc5;
            r.afn(1, 1).assign((folder / "pulsar_in.har").string());
            if (r.afn.extent(1) >= 3) r.afn(3, 1).assign((folder / "v03.txt").string());
            services::qvunit("new", rdun_, err);
            lfnord_ = 0;
            cap.clear();
        }
        ASSERT_EQ(preliminaryPass(), "");
        const tables::RunTables& r = tables::rvinc5;
        statements::ssdaac(err);
        statements::ssalac(tables::rvinc1.NUMCS, tables::rvinc1.cspostsim, r.MMNST, r.ssz, err);
        ASSERT_EQ(err.trimmed(), "");
        services::qvunit("new", wrun_, err);
        plan('y');
        cap.clear();
    }
    static void plan(char letter) {
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMIG; ++i) r.doig(i)[0] = letter;
    }
    // A as READ READNO of the example's action list, the tables giving that
    // READ A's coefficient (as a model whose READ READNO is of it).
    static void asRead(Action& a, int readno) {
        a.readno = readno;
        a.igno = actionOfRead(readno);
        tables::rvinc1.rdcsn(readno) = a.obno;
    }
    // The context of the statement groups on pass PASS (0 the preliminary
    // pass), records on the Statement file.
    statements::ReadWriteContext context(int pass, bool progress = true) {
        program::zgprei.PreliminaryPass = pass == 0;
        program::zgprei.StartPositionsGiven = pass > 0;
        statements::ReadWriteContext c;
        c.recordUnit = records_ > 0 ? records_ : axs();
        c.readUnit = rdun_;
        c.writeUnit = wrun_;
        c.readFile = lfnord_;
        c.files = program::auxiliaryHead.NUMFL;
        c.pass = pass;
        c.passes = 2;
        c.firstPass = pass == 1;
        c.progress = progress;
        return c;
    }
    // Carries out one action; the error text.
    std::string execute(statements::ReadWriteContext& c) {
        err.clear();
        statements::zgscrs(c, err);
        lfnord_ = c.readFile;
        return std::string(err.trimmed());
    }
    // Writes ACTIONS as the record file the next contexts read. The tables
    // say of each action's file what its records say (as a model with such
    // actions would): the file's form, and the file of a READ.
    void recordFile(const std::vector<Action>& actions) {
        auxwrite::RecordList all;
        for (const Action& a : actions) {
            for (auxwrite::Record& r : recordsOf(a)) all.push_back(std::move(r));
            const tables::RunTables& t = tables::rvinc5;
            if (a.flno >= 1 && a.flno <= t.MMNFL && !a.updmod) t.flfm(a.flno)[0] = a.flkind;
            const tables::ModelTables& m = tables::rvinc1;
            if (a.igtype == "rd" && a.readno >= 1 && a.readno <= m.NUMRD) m.rdfln(a.readno) = a.flno;
        }
        if (records_ > 0) platform::closeUnit(records_);
        err.clear();
        auxwrite::writeStatementFile(all, (scratch.path() / "actions.rec").string(), err);
        ASSERT_EQ(err.trimmed(), "");
        if (records_ == 0) services::qvunit("new", records_, err);
        ASSERT_EQ(platform::openFile(records_, (scratch.path() / "actions.rec").string(),
                                     platform::FileKind::Unformatted, platform::OpenStatus::Old),
                  0);
    }
    // One action written and carried out on pass PASS.
    std::string one(const Action& a, int pass, bool progress = true) {
        recordFile({a});
        statements::ReadWriteContext c = context(pass, progress);
        return execute(c);
    }
    // Coefficient CSNO's values (integer ones as reals).
    static std::vector<float> values(int csno) {
        FixedString e = services::newErrorText();
        int n = 0;
        statements::zgcvsiz("cs", csno, n, e);
        std::vector<float> r(static_cast<std::size_t>(std::max(n, 1)));
        std::vector<std::int32_t> i(r.size());
        const tables::RunTables& t = tables::rvinc5;
        statements::ssctri(t.MMNST, t.ssz, csno, n, r, n, i, e);
        EXPECT_EQ(e.trimmed(), "");
        if (tables::rvinc1.cstp(csno)[0] == 'i') std::copy(i.begin(), i.end(), r.begin());
        r.resize(static_cast<std::size_t>(n));
        return r;
    }
    static void setValues(int csno, const std::vector<float>& v) {
        FixedString e = services::newErrorText();
        std::vector<float> r = v;
        std::vector<std::int32_t> i(v.begin(), v.end());
        const tables::RunTables& t = tables::rvinc5;
        const int n = static_cast<int>(v.size());
        statements::ssritc(t.MMNST, t.ssz, csno, n, r, n, i, e);
        EXPECT_EQ(e.trimmed(), "");
    }
    // A Header Array file NAME in the scratch folder with the real array
    // VALUES of sizes DIMS at HEADER.
    std::string realFile(const std::string& name, const std::string& header, std::array<int, 7> dims,
                         const std::vector<float>& v) {
        const std::string path = (scratch.path() / name).string();
        err.clear();
        int unit = 0;
        services::qvunit("new", unit, err);
        bool opened = false;
        services::opflpn(unit, path, "new", "HEADER", opened, err);
        EXPECT_TRUE(opened);
        const std::array<int, 7> first{1, 1, 1, 1, 1, 1, 1};
        headerarray::put7r(unit, header, v, dims, first, dims, "Test values", 1000, false, err);
        EXPECT_EQ(err.trimmed(), "");
        services::clseq(unit, "keep", err);
        services::qvunit("end", unit, err);
        return path;
    }
    // The Header Array file "ints.har" with the integers 4, 3, 2, 1 (4 x 1)
    // at "INTS"; its path.
    std::string intsFile() {
        const std::string path = (scratch.path() / "ints.har").string();
        err.clear();
        int unit = 0;
        services::qvunit("new", unit, err);
        bool opened = false;
        services::opflpn(unit, path, "new", "HEADER", opened, err);
        const std::vector<int> v{4, 3, 2, 1};
        headerarray::putim(unit, "INTS", v, 4, 1, 4, 1, "Integers", err);
        services::clseq(unit, "keep", err);
        services::qvunit("end", unit, err);
        EXPECT_EQ(err.trimmed(), "");
        return path;
    }
    // Logical file 1 named PATH, nothing open on the read unit.
    void dataFile(const std::string& path) {
        tables::rvinc5.afn(1, 1).assign(path);
        platform::closeUnit(rdun_);
        lfnord_ = 0;
    }
    int records_ = 0;
    int wrun_ = 0;
};

}  // namespace read_write_testing
