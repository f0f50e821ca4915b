// The set-mapping value store: mappings appended one after another with
// their starts, an empty domain taking one entry, the store filled again
// at the same positions on the next pass, and a failed copy changing
// nothing.
#include "statements/set_mapping_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tables/stores/value_stores.h"
#include "tests/common/test_model.h"
#include "tests/tables/set_fixture.h"

namespace {

using Numbers = std::vector<std::int32_t>;

// Integer coefficients MAPA over set 1 (4 elements), MAPB over set 2 (3)
// and MAPE over set 3 (empty); the start list of 4 coefficients.
class SetMappingStore : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        tables::RunTables& r = tables::rvinc5;
        r.ssz(1) = 4;
        r.ssz(2) = 3;
        r.ssz(3) = 0;
        testing_support::setTestModel({{true, {1}}, {true, {2}}, {true, {3}}});
        for (int c = 1; c <= 3; ++c) testing_support::testModel().allocate(c, r.ssz, err);
        tables::all_smvlst(4, err);
        tables::allsmv("p", 1, err);
        ASSERT_EQ(err.trimmed(), "");
        fill(1, {2, 1, 2, 3});
        fill(2, {1, 1, 2});
    }
    void TearDown() override {
        testing_support::setTestModel({});
        SetTest::TearDown();
    }
    static void fill(int csno, const Numbers& values) {
        const auto target = testing_support::testModel().integers(csno);
        std::copy(values.begin(), values.end(), target.begin());
    }
    void store(int csno, int domain) {
        const tables::RunTables& r = tables::rvinc5;
        statements::ssrsmv(csno, domain, r.MMNST, r.ssz, 4, tables::smvlst0.smvlst, err);
    }
    static Numbers inUse() {
        const tables::SetMappingValues& s = tables::zgsmvl;
        return Numbers(s.stmval.begin(), s.stmval.begin() + s.U);
    }
    static std::int32_t start(int csno) { return tables::smvlst0.smvlst(csno); }
};

TEST_F(SetMappingStore, MappingsOneAfterAnother) {
    store(1, 1);
    store(2, 2);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::zgsmvl.U, 7);
    EXPECT_EQ(start(1), 1);
    EXPECT_EQ(start(2), 5);
    EXPECT_EQ(inUse(), (Numbers{2, 1, 2, 3, 1, 1, 2}));
    // An empty domain takes one entry and still records its start.
    store(3, 3);
    EXPECT_EQ(tables::zgsmvl.U, 8);
    EXPECT_EQ(start(3), 8);

    // The next pass empties the store; the mappings come again in the same
    // order to the same positions, with their values of this pass.
    tables::zgsmvl.U = 0;
    fill(2, {3, 2, 1});
    store(1, 1);
    store(2, 2);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ((Numbers{start(1), start(2), tables::zgsmvl.U}), (Numbers{1, 5, 7}));
    EXPECT_EQ(inUse(), (Numbers{2, 1, 2, 3, 3, 2, 1}));
}

// A copy that fails (a coefficient the model lacks) leaves the count in use
// and the start list as they were, with the trace.
TEST_F(SetMappingStore, FailedCopyChangesNothing) {
    store(1, 1);
    store(4, 2);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CSNO");
    EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()),
                                             {testing_support::traceLine("SSRSMV")}));
    EXPECT_EQ(tables::zgsmvl.U, 4);
    EXPECT_EQ(start(4), -1);
    // A domain set beyond the tables is refused before anything is done.
    fresh();
    store(2, 11);
    EXPECT_EQ(err.trimmed(), set_testing::decoded("E 1 120"));
    EXPECT_EQ(tables::zgsmvl.U, 4);
}

}  // namespace
