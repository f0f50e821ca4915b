// Test support for the writers of coefficients, variables and sets: the
// example's sets (SSECT_COMM with D3 and D4, RGN with R1 and R2), model
// coefficients described by the test and held by the test model, files of
// the scratch folder on pool units and Header Array files read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/common/test_model.h"
#include "tests/pulsar/har_contents.h"
#include "tests/tables/set_fixture.h"

namespace writer_testing {

using services::FixedString;
using Lines = std::vector<std::string>;

// One coefficient of the model: its name, argument sets, type 'r' or 'i'
// and values (first index fastest; integers for an integer one).
struct Coefficient {
    std::string name;
    std::vector<int> sets;
    char type = 'r';
    std::vector<float> values;
    std::string label = {};
};

class WriterTest : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        program::zgpostsim1 = {};
        program::psimmod1 = {};
        program::cplog1 = {};
        program::zgtpsi = {};
        exampleSets();
    }
    void TearDown() override {
        testing_support::setTestModel({});
        program::zgpostsim1 = {};
        program::psimmod1 = {};
        SetTest::TearDown();
    }

    // Sets 1 SSECT_COMM (D3, D4) and 2 RGN (R1, R2), elements known.
    void exampleSets() {
        set(1, "SSECT_COMM", {"D3", "D4"});
        set(2, "RGN", {"R1", "R2"});
        known(1, "Sectors");
        known(2, "Regions");
    }
    static void known(int setno, const std::string& label) {
        tables::RunTables& r = tables::rvinc5;
        r.stelst(setno).assign("k");
        r.sttp(setno).assign("n");
        r.stpostsim(setno).assign("n");
        r.stlb(setno).assign(label);
    }

    // The model's coefficients COEFFICIENTS, numbered from 1, with their
    // values in the test model; all calculated, none post-simulation. The
    // model tables are started afresh.
    void model(const std::vector<Coefficient>& coefficients) {
        tables::rvinc1 = tables::ModelTables{};
        const int n = static_cast<int>(coefficients.size());
        tables::allcs(std::max(n, 1), err);
        int arguments = 0;
        for (const Coefficient& c : coefficients) arguments += static_cast<int>(c.sets.size());
        tables::allcss(std::max(arguments, 1), err);
        ASSERT_EQ(err.trimmed(), "");
        tables::ModelTables& t = tables::rvinc1;
        t.NUMCS = n;
        std::vector<statements::CoefficientShape> shapes;
        int at = 1;
        for (int k = 1; k <= n; ++k) {
            const Coefficient& c = coefficients[static_cast<std::size_t>(k - 1)];
            t.csnam(k).assign(c.name);
            t.cslb(k).assign(c.label.empty() ? "Label of " + c.name : c.label);
            t.cstp(k).assign(std::string(1, c.type));
            t.csnind(k) = static_cast<std::int32_t>(c.sets.size());
            t.csstnp(k) = at;
            for (int s : c.sets) t.csstn(at++) = s;
            t.cspostsim(k).assign("n");
            t.cscalc(k).assign("y");
            t.csow(k) = false;
            shapes.push_back({c.type == 'i', c.sets});
        }
        testing_support::setTestModel(shapes);
        for (int k = 1; k <= n; ++k) {
            const Coefficient& c = coefficients[static_cast<std::size_t>(k - 1)];
            if (c.values.empty()) continue;
            testing_support::testModel().allocate(k, tables::rvinc5.ssz, err);
            ASSERT_EQ(err.trimmed(), "");
            if (c.type == 'i') {
                auto v = testing_support::testModel().integers(k);
                for (std::size_t i = 0; i < c.values.size() && i < v.size(); ++i)
                    v[i] = static_cast<std::int32_t>(c.values[i]);
            } else {
                auto v = testing_support::testModel().reals(k);
                for (std::size_t i = 0; i < c.values.size() && i < v.size(); ++i) v[i] = c.values[i];
            }
        }
    }

    // The action list of one action, of CODE ("wr", "ds"), planned "y".
    void oneAction(const std::string& code) {
        tables::allig(1, err);
        tables::rvinc5.NUMIG = 1;
        tables::rvinc5.igtp(1).assign(code);
        tables::rvinc5.doig(1).assign("y");
    }

    // The variable p_X(RGN), labelled "Prices", backsolved, its values at
    // position VCWKST of the simulation results.
    void variable(int vcwkst) {
        tables::allvc(1, err);
        tables::allvcs(1, err);
        ASSERT_EQ(err.trimmed(), "");
        tables::ModelTables& t = tables::rvinc1;
        t.NUMVC = 1;
        t.vcnam(1).assign("p_X");
        t.vclb(1).assign("Prices");
        t.vcstat(1).assign("b");
        t.vcnind(1) = 1;
        t.vcstnp(1) = 1;
        t.vcstn(1) = 2;
        t.vcwkst(1) = vcwkst;
    }

    // A new file NAME of the scratch folder on a pool unit: unformatted
    // (a Header Array file) or formatted of WIDTH characters a line.
    int newFile(const std::string& name, bool formatted = false, int width = 0) {
        const int unit = poolUnit();
        const auto kind = formatted ? platform::FileKind::Formatted : platform::FileKind::Unformatted;
        EXPECT_EQ(platform::openFile(unit, name, kind, platform::OpenStatus::Replace, 0), 0);
        if (width > 0) {
            FixedString e = services::newErrorText();
            int u = unit;
            services::qvunit("w" + std::to_string(width), u, e);
        }
        return unit;
    }
    // The lines of the text file NAME, after closing UNIT.
    static Lines textOf(int unit, const std::string& name) {
        platform::closeUnit(unit);
        return testing_support::lines(testing_support::ScratchDir::readFile(name));
    }
    // Closes UNIT (when still open) and reads the array at HEADER of NAME.
    static std::optional<pulsar_testing::HarArray> arrayAt(int unit, const std::string& name,
                                                           const std::string& header) {
        if (platform::unitConnected(unit)) platform::closeUnit(unit);
        pulsar_testing::HarFile file(name);
        EXPECT_EQ(file.error(), "");
        return file.read(header);
    }
    static Lines headersOf(int unit, const std::string& name) {
        if (platform::unitConnected(unit)) platform::closeUnit(unit);
        pulsar_testing::HarFile file(name);
        EXPECT_EQ(file.error(), "");
        return file.headers();
    }
    // True when the terminal showed LINE (written after the terminal's
    // leading blank).
    bool shown(const std::string& line) const { return hasLine(" " + line); }
    // True when the captured terminal shows the failure TEXT after the
    // internal-error advice, traced by NAME.
    bool internalFailure(const std::string& text, const std::string& name) const {
        return advised() && traced(name) && hasLine("   (" + text + ")");
    }
};

}  // namespace writer_testing
