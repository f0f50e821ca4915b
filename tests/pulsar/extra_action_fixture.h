// Test helper: the main program's extra-action loop on the example's
// tables, with a set and a subset of the extra statements entered in the
// tables, the passes on which the loop runs, and the pass plan.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command/run_files.h"
#include "platform/files.h"
#include "program/extra_action_loop.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/shared_records.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "tests/pulsar/example_sets.h"

namespace testing_support {

// The extra set XPRD, the union of TRAD_COMM (2) and INVG (4), as set 15;
// the extra subset 15: that set as a subset of ALL_C (8).
constexpr int kExtraActionSet = 15;
constexpr int kExtraActionSubset = 15;

class ExtraActionTables : public ExampleSets {
protected:
    void SetUp() override {
        ExampleSets::SetUp();
        int unit = 0;
        services::qvunit("begin", unit, err);
    }
    void TearDown() override {
        program::zgmain.switches = program::RunSwitches{};
        program::zgmain.passes = program::PassState{};
        program::zgpostsim1 = {};
        ExampleSets::TearDown();
    }
    // The example's sets formed on the preliminary pass, and the extra set
    // and subset entered in the tables as the extra statements' phase
    // enters them (the set as PRD, set 6, is entered). MORE follows the
    // example's Command file.
    void prepare(const std::string& more = "") {
        load("pulsar_in.har", more);
        ASSERT_EQ(preliminaryPass(), "");
        tables::RunTables& r = tables::rvinc5;
        ASSERT_GE(r.MMNST, kExtraActionSet);
        ASSERT_GE(r.MMNSS, kExtraActionSubset);
        r.NUMST = kExtraActionSet;
        r.stnm(kExtraActionSet).assign("XPRD");
        r.szub(kExtraActionSet) = r.szub(6);
        r.ssz(kExtraActionSet) = -1;
        r.sttp(kExtraActionSet).assign("n");
        r.stelst(kExtraActionSet).assign(r.stelst(6).view());
        r.stpostsim(kExtraActionSet).assign("n");
        r.NUMSS = kExtraActionSubset;
        r.ssltsn(kExtraActionSubset) = kExtraActionSet;
        r.ssbgsn(kExtraActionSubset) = 8;
        r.sspostsim(kExtraActionSubset).assign("n");
        r.ssmpst(kExtraActionSubset) = 0;
        // The updated version of the data file, created empty as the run
        // creates it.
        const std::string updated = (scratch.path() / "pulsar_upd.har").string();
        std::ofstream{updated};
        r.afn(1, 2).assign(updated);
        r.flntru(1) = 0;
        program::zgmain.dataUnits.RDUN = rdun_;
        program::zgmain.switches.EXSACTS = true;
        cap.clear();
    }
    static int exsUnit() { return command::runFileUnit(command::unit::kExs); }
    // The EXS file of the scratch folder, new, on the EXS unit.
    void newExsFile() {
        int& unit = command::runFileUnit(command::unit::kExs);
        if (unit > 0 && platform::unitConnected(unit)) platform::closeUnit(unit);
        std::filesystem::remove(scratch.path() / "run.exs");
        services::qvunit("new", unit, err);
        bool opened = false;
        services::opflpn(unit, "run.exs", "new", "unformatted", opened, err);
        ASSERT_TRUE(opened) << err.trimmed();
    }
    // The pass: the preliminary pass (0), the first full pass (1), or a
    // later one (2), on which no set, subset or transfer is due.
    static void pass(int n) {
        program::zgprei.PreliminaryPass = n == 0;
        program::zgprei.StartPositionsGiven = n != 0;
        program::PassState& s = program::zgmain.passes;
        s.FSTPAS = n == 1;
        s.FIRSTOFSOL1 = n == 1;
        s.SHOWNPASS = n;
        s.RDFSNO = 1;
        s.WRFSNO = n == 0 ? 0 : 1;
    }
    // The letter of every action in the pass plan.
    static void plan(char letter) {
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMIG; ++i) r.doig(i)[0] = letter;
    }
    static program::Next loop() {
        program::qvmain1.clear();
        return program::runBlock(program::extraActionLoop, program::Next::NormalEnd);
    }
    static void rewindExs() { ASSERT_EQ(platform::rewindUnit(exsUnit()), 0); }
};

}  // namespace testing_support
