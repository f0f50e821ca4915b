// Allocating the statement store: first with room for one statement of one
// character, then again with the sizes the first reading counted.
#include <gtest/gtest.h>

#include <string>

#include "command/statement_store.h"
#include "platform/memory.h"
#include "tests/stores/store_fixture.h"

namespace {

using command::qvcm;

class StatementStoreAllocation : public store_testing::StoreTest {
protected:
    void SetUp() override {
        qvcm = command::StatementStore{};
        StoreTest::SetUp();
    }
    void TearDown() override {
        qvcm = command::StatementStore{};
        StoreTest::TearDown();
    }
    void expectSizes(std::int64_t statements, std::int64_t characters) {
        EXPECT_EQ(qvcm.cmst.extent(), statements);
        EXPECT_EQ(qvcm.cmen.extent(), statements);
        EXPECT_EQ(qvcm.cmch.extent(), characters);
        EXPECT_EQ(std::string(qvcm.cmch.begin(), qvcm.cmch.end()), std::string(characters, ' '));
    }
};

TEST_F(StatementStoreAllocation, FirstForOneThenForTheCountedSizes) {
    command::qvalcm("p", 1, 1, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(qvcm.MMCM, 1);
    EXPECT_EQ(qvcm.MMCMCH, 1);
    expectSizes(1, 1);
    qvcm.cmch(1).assign("x");
    qvcm.cmst(1) = 1;

    command::qvalcm("d", 3, 20, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(qvcm.MMCM, 3);
    EXPECT_EQ(qvcm.MMCMCH, 20);
    expectSizes(3, 20);
    EXPECT_EQ(qvcm.cmst(1), 0);

    // An empty Command file: no room at all.
    for (int n : {0, -1}) {
        command::qvalcm("d", n, n, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(qvcm.MMCM, n);
        EXPECT_EQ(qvcm.MMCMCH, n);
        expectSizes(0, 0);
    }
}

TEST_F(StatementStoreAllocation, Failures) {
    // Freeing a store never allocated.
    command::qvalcm("d", 3, 20, err);
    EXPECT_EQ(err.trimmed(), "E-Deallocation error");
    EXPECT_EQ(textLines(), store_testing::memoryReport(false, platform::kStatusNotAllocated, "QVALCM"));
    EXPECT_FALSE(qvcm.cmst.allocated());

    // Allocating it twice: the sizes are recorded, the arrays stay.
    fresh();
    command::qvalcm("p", 1, 1, err);
    ASSERT_EQ(err.trimmed(), "");
    command::qvalcm("p", 2, 9, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAlreadyAllocated, "QVALCM"));
    EXPECT_EQ(qvcm.MMCM, 2);
    EXPECT_EQ(qvcm.MMCMCH, 9);
    expectSizes(1, 1);

    // No memory for the characters: none of the three arrays is left.
    {
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 3});
        fresh();
        command::qvalcm("d", 4, 30, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_TRUE(traced("QVALCM"));
        EXPECT_FALSE(qvcm.cmst.allocated());
        EXPECT_FALSE(qvcm.cmen.allocated());
        EXPECT_FALSE(qvcm.cmch.allocated());
    }

    // Unexpected actions leave the store as it is.
    fresh();
    command::qvalcm("p", 1, 1, err);
    ASSERT_EQ(err.trimmed(), "");
    for (const char* action : {"x", "D", "?"}) {
        fresh();
        command::qvalcm(action, 5, 5, err);
        EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION") << action;
        EXPECT_TRUE(advised()) << action;
        EXPECT_TRUE(traced("QVALCM")) << action;
        EXPECT_EQ(qvcm.MMCM, 1) << action;
        expectSizes(1, 1);
    }
}

}  // namespace
