// The reader of the subset KIND record and the refusals of the extra-action
// dispatcher, on record files written by the test.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/files.h"
#include "services/open_files.h"
#include "services/dates.h"
#include "services/unit_pool.h"
#include "statements/extra_actions.h"
#include "stores/run_tables.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

using auxwrite::integer;
using auxwrite::text;

class ExtraActions : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        int unit = 0;
        services::qvunit("begin", unit, err);
        // The compiler's code, as the start of a run stores it.
        services::qvscmp(err.field());
    }
    void TearDown() override {
        if (unit_ > 0) platform::closeUnit(unit_);
        tables::rvinc5 = tables::RunTables{};
    }
    // RECORDS written as a record file and opened on a unit of the pool.
    int open(const auxwrite::RecordList& records) {
        const std::string path = (scratch.path() / "run.exs").string();
        if (unit_ > 0) platform::closeUnit(unit_);
        auxwrite::writeStatementFile(records, path, err);
        EXPECT_EQ(err.trimmed(), "");
        unit_ = 0;
        services::qvunit("new", unit_, err);
        bool opened = false;
        services::opflpn(unit_, path, "old", "unformatted", opened, err);
        EXPECT_TRUE(opened) << err.trimmed();
        return unit_;
    }
    static auxwrite::Record kind(int ssno, char type, int set, char letter) {
        return auxwrite::dataRecord({integer(ssno), text(std::string(1, type), 1), integer(set),
                                     text(std::string(1, letter), 1)});
    }
    testing_support::ScratchDir scratch;
    int unit_ = 0;
};

// Looking only leaves the file at the KIND record; reading consumes it.
TEST_F(ExtraActions, TheKindRecordLookedAtAndRead) {
    const int unit = open({kind(7, 'i', 3, 'C'), auxwrite::tag("dn")});
    std::int32_t ssno = 0, set = 0;
    char type = ' ', letter = ' ';
    statements::zgrssi(unit, true, ssno, type, set, letter, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(ssno, 7);
    EXPECT_EQ(type, 'i');
    EXPECT_EQ(set, 3);
    EXPECT_EQ(letter, 'C');
    ssno = 0;
    statements::zgrssi(unit, false, ssno, type, set, letter, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(ssno, 7);
    std::array<char, 6> next{};
    ASSERT_EQ(platform::readRecord(unit, next), 0);
    EXPECT_EQ(std::string(next.data() + 4, 2), "dn");
    // At the end of the file: the stop lines and the end-of-file text.
    cap.clear();
    statements::zgrssi(unit, false, ssno, type, set, letter, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_TRUE(printed("   **STOP since end of file reached during")) << cap.out();
}

// The dispatcher's refusals, each after the internal-error advice.
TEST_F(ExtraActions, TheDispatcherRefuses) {
    struct Case {
        std::string caller, actp;
        bool lowmem;
        std::string text;
    };
    const Case cases[] = {
        {"zg", "st", false, "E-CALLER=zg. Unexpected ACTP:st"},
        {"zg", "3t", false, "E-CALLER=zg. Unexpected ACTP:3t"},
        {"zg", "ss", true, "E-Cannot work when LOWMEM is true"},
        {"rv", "xx", false, "E-Unexpected ACTP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        err.clear();
        cap.clear();
        statements::ExtraActionContext x;
        x.caller = c.caller;
        x.actp = c.actp;
        x.lowmem = c.lowmem;
        statements::zgdeac(x, err);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: ZGDEAC)")) << cap.out();
    }
}

// A subset whose set type is neither "n" nor "i", and a subset number
// beyond the subset tables, are refused before any table is indexed.
TEST_F(ExtraActions, TheSubsetRecordsChecked) {
    services::FixedString e = services::newErrorText();
    tables::allss("p", 2, e);
    ASSERT_EQ(e.trimmed(), "");
    struct Case {
        auxwrite::Record record;
        std::string text;
    };
    const Case cases[] = {{kind(1, 'x', 1, 'e'), "E-Unexpected SETTP"}, {kind(3, 'n', 1, 'e'), decoded("E 3 120")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        err.clear();
        statements::ExtraActionContext x;
        x.caller = "zg";
        x.actp = "ss";
        x.unit = open({c.record});
        statements::zgdeac(x, err);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_EQ(x.lastac, "ss");
    }
}

}  // namespace
