// Test helper: extra statements parsed on the tables of the small
// data-only test model, loaded from its Auxiliary files as the program
// loads them, with the fixed sets' element names on the EL2 scratch file
// (kept open for the parsers, as during the extra-statement phase). A test
// may add sets of its own; statements are made ready as the phase makes
// them ready, with the phase's check that the table has room.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "extra/token_stream.h"
#include "platform/files.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "tables/set_elements.h"
#include "stores/direct_records.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tables/table_file.h"
#include "tests/common/scratch.h"
#include "tests/extra/statement_fixture.h"
#include "tests/models/table_setup.h"
#include "tests/models/test_models.h"

namespace extra_testing {

// The number of error reports among terminal lines.
inline int reportsAmong(const std::vector<std::string>& lines) {
    int n = 0;
    for (const std::string& l : lines) n += l.starts_with("      character number ") ? 1 : 0;
    return n;
}

class SmallModelTest : public ExtraStatementTest {
protected:
    void SetUp() override {
        ExtraStatementTest::SetUp();
        program::auxiliaryHead = program::AuxiliaryHead{};
        program::zgtpei.TPSTEL = 0;
        test_models::writeModel(test_models::smallDataModel(), "model", err);
        ASSERT_EQ(err.trimmed(), "");
        const int axs = openOld("model.axs");
        const int axt = openOld("model.axt");
        bool runSwitch = true;
        program::AuxiliaryHead& head = program::auxiliaryHead;
        tables::zgraxs(axs, program::kAuxiliaryVersion, head, runSwitch, err);
        ASSERT_EQ(err.trimmed(), "");
        // Room for the logical files that the tests declare.
        head.NUMFL += kExtraFileRoom;
        test_models::allocateModelTables(head, err);
        head.NUMFL -= kExtraFileRoom;
        ASSERT_EQ(err.trimmed(), "");
        test_models::allocateValueRanges(axt, err);
        ASSERT_EQ(err.trimmed(), "");
        services::FixedString stamp(40);
        int nucs = 0;
        tables::zgrxt1(axt, "zg", stamp, head.NUMRIG, head.NUMFL, nucs, err);
        ASSERT_EQ(err.trimmed(), "");
        services::qvbas1.CmfName.assign("model.cmf");
        tables::RunTables& r = tables::rvinc5;
        tables::zgrfe(axt, r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
        ASSERT_EQ(err.trimmed(), "");
        for (int unit : {axs, axt}) closeAndGiveBack(unit);
        extra::units1.EL2UN = el2;
    }
    void TearDown() override {
        if (el2 != 0) {
            services::FixedString ignored = services::newErrorText();
            services::clseq(el2, "delete", ignored);
            services::qvunit("end", el2, ignored);
        }
        test_models::freeModelTables();
        program::auxiliaryHead = program::AuxiliaryHead{};
        program::zgtpei.TPSTEL = 0;
        ExtraStatementTest::TearDown();
    }

    // The tables as the phase hands them to the handlers.
    extra::ExtraTables tables() {
        program::AuxiliaryHead& head = program::auxiliaryHead;
        return {tables::rvinc5, tables::rvinc1, command::qvcm, head.NUMFL, head.NUMRIG, head.Count9, tokens_};
    }

    // Statement N made ready as the phase makes it ready, after the check
    // that its table (MMNFL, MMNST or MMNSS by its keyword) has room.
    extra::StatementContext ready(int n) {
        const extra::StatementContext c = prepared(n);
        const std::string text = testing_support::statementOf(command::qvcm, n);
        const tables::RunTables& r = tables::rvinc5;
        if (text.starts_with("xfile ")) services::incpar(program::auxiliaryHead.NUMFL + 1, r.MMNFL, "MMNFL", err);
        if (text.starts_with("xsubset ")) services::incpar(r.NUMSS + 1, r.MMNSS, "MMNSS", err);
        EXPECT_EQ(err.trimmed(), "");
        return c;
    }

    // A set added after the model's: NAME of type TYPE ("n" or "i") with
    // element status STATUS; the listed ELEMENTS go to the EL2 file after
    // the names there. Answers its number.
    int addSet(const std::string& name, char type, char status, const std::vector<std::string>& elements = {}) {
        tables::RunTables& r = tables::rvinc5;
        const int n = ++r.NUMST;
        EXPECT_LE(n, r.MMNST);
        r.stnm(n).assign(name);
        r.sttp(n).assign(std::string(1, type));
        r.stelst(n).assign(std::string(1, status));
        r.stpostsim(n).assign("n");
        r.szub(n) = static_cast<std::int32_t>(elements.size());
        r.elad(n) = program::zgtpei.TPSTEL + 1;
        for (std::string e : elements) {
            e.resize(12, ' ');
            tables::zmptrc(el2, ++program::zgtpei.TPSTEL, e, err, 12);
            EXPECT_EQ(err.trimmed(), "");
        }
        return n;
    }
    // The number of set NAME; 0 when there is none.
    static int setNumber(const std::string& name) {
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMST; ++i)
            if (r.stnm(i).trimmed() == name) return i;
        return 0;
    }

    int el2 = 0;
    static constexpr int kExtraFileRoom = 20;
    extra::TokenStore tokens_;

private:
    int openOld(const std::string& name) {
        int unit = 0;
        services::qvunit("new", unit, err);
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
        return unit;
    }
    static void closeAndGiveBack(int unit) {
        platform::closeUnit(unit);
        services::FixedString ignored = services::newErrorText();
        services::qvunit("end", unit, ignored);
    }
};

}  // namespace extra_testing
