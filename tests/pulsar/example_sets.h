// Test helper: the example's tables read by the main program's tables
// phase, and its SET and SUBSET statements carried out as statement group 1
// carries them out, on the preliminary pass or on pass 1; the Statement
// file then stands at the first group after the last subset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/run_files.h"
#include "platform/files.h"
#include "program/main_program.h"
#include "run_records/shared_records.h"
#include "program/tables_phase.h"
#include "statements/model_interface.h"
#include "statements/set_executor.h"
#include "statements/store_growth.h"
#include "tables/set_records.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/program/model_run_fixture.h"

namespace testing_support {

// The set number of each subset's own set (the smaller set), as the
// model's statement group 1 holds them.
constexpr std::array<int, 14> kSubsetOwnSet{2, 4, 3, 2, 7, 4, 6, 5, 9, 10, 12, 13, 13, 14};

class ExampleSets : public ModelRunTest {
protected:
    // A run starts with none of the model's coefficients allocated: an
    // earlier test may have left them so, and the allocation of all of
    // them fails on one that is.
    void SetUp() override {
        ModelRunTest::SetUp();
        statements::ssdaac(err);
        ASSERT_EQ(err.trimmed(), "");
    }
    // The example's tables, the Statement file positioned after "BCBC" and
    // logical file 1 named DATA (in the scratch folder); MORE follows the
    // example's Command file.
    void load(const std::string& data, const std::string& more = "") {
        ASSERT_EQ(startExample(more), "");
        ASSERT_EQ(run(program::modelTables), program::Next::NormalEnd) << program::qvmain1.trimmed();
        tables::rvinc5.afn(1, 1).assign((scratch.path() / data).string());
        services::qvunit("new", rdun_, err);
        lfnord_ = 0;
        cap.clear();
    }
    static int axs() { return command::runFileUnit(command::unit::kAuxStatement); }
    // Positions the Statement file after the head's marker "BCBC".
    static void afterHead() {
        ASSERT_EQ(platform::rewindUnit(axs()), 0);
        std::array<char, 4> head{};
        while (platform::readRecord(axs(), head) == 0) {
            if (std::string_view(head.data(), 4) == "BCBC") return;
        }
        FAIL() << "no BCBC";
    }
    // The SET and SUBSET groups of the Statement file, as statement group
    // 1 carries them out on pass 0 (PRELIMINARY) or pass 1; answers the
    // error text of the first failure.
    std::string groups(bool preliminary) {
        afterHead();
        program::zgprei.PreliminaryPass = preliminary;
        program::zgprei.StartPositionsGiven = !preliminary;
        const bool fstpas = !preliminary;
        tables::RunTables& r = tables::rvinc5;
        tables::SubsetMappings& s = tables::rvinc6;
        int sets = 0, subsets = 0;
        while (sets < 14 || subsets < 14) {
            std::array<char, 6> tag{};
            if (platform::readRecord(axs(), tag) != 0 || platform::backspaceUnit(axs()) != 0) return "no tag";
            const std::string_view code(tag.data() + 4, 2);
            if (code == "st") {
                ++sets;
                int setno = 0;
                statements::zgst("zg", axs(), setno, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm,
                                 r.stelst, r.sttp, r.MMNFL, r.afn, r.afs, lfnord_, 1, rdun_, fstpas,
                                 tables::rvinc1.MMNCS, tables::rvinc1.cswkst, tables::rvinc1.cspostsim,
                                 tables::rvinc1.MMNVC, tables::rvinc1.vcwkst, s.DSSMP, s.ssmp, r.MMNSS, r.ssmpst,
                                 true, err);
                if (setno != sets) return "set number " + std::to_string(setno);
            } else if (code == "ss") {
                const int ssno = ++subsets;
                const int own = kSubsetOwnSet[static_cast<std::size_t>(ssno - 1)];
                if (preliminary && r.ssmpst(ssno) <= 0) {
                    std::int32_t& nssmp = program::zgtpsi.NSSMP;
                    r.ssmpst(ssno) = nssmp + 1;
                    nssmp += r.ssz(own);
                    statements::zgincp(nssmp + std::max(1, r.ssz(own)) - r.ssz(own), s.DSSMP, "DSSMP", err);
                    if (services::isError(err)) return std::string(err.trimmed());
                }
                tables::zgniss("zg", axs(), ssno, s.DSSMP, s.ssmp, r.MMNST, r.stnm, r.ssz, r.szub, r.elad,
                               tables::rvinc3.MMEL, tables::rvinc3.stel, r.MMNFL, r.afn, r.afs, lfnord_, 1, rdun_,
                               fstpas, r.MMNSS, r.ssmpst, err);
            } else {
                return "tag " + std::string(code);
            }
            if (services::isError(err)) return std::string(err.trimmed());
        }
        return "";
    }
    // The preliminary pass on the example's tables, NSSMP starting at 0.
    std::string preliminaryPass() {
        program::zgtpsi.NSSMP = 0;
        for (int s = 1; s <= 14; ++s) tables::rvinc5.ssmpst(s) = 0;
        return groups(true);
    }
    template <class T>
    static std::vector<T> column(const tables::NumberArray<T>& a, int n) {
        std::vector<T> out;
        for (int i = 1; i <= n; ++i) out.push_back(a(i));
        return out;
    }

    int rdun_ = 0;
    int lfnord_ = 0;
};

}  // namespace testing_support
