// Rows equal to the row above on the Display file: folded into one
// "identical" message by default, each shown in full when the option that
// omits those messages is on; alike through the read, write and display
// executor and through the writer of one coefficient.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "services/fixed_text.h"
#include "statements/coefficient_writers.h"
#include "statements/read_write_executor.h"
#include "tests/pulsar/read_write_records.h"
#include "tests/statements/writer_fixture.h"

namespace {

using writer_testing::Lines;

class IdenticalRows : public writer_testing::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        // EQ(SSECT_COMM, RGN): the rows D3 and D4 both hold 1 and 2.
        model({{"EQ", {1, 2}, 'r', {1, 1, 2, 2}}});
        oneAction("ds");
        program::zgprei.PreliminaryPass = false;
        program::zgdspi = {80, 58, 6, 1, 15};
        ASSERT_EQ(err.trimmed(), "");
    }
    void TearDown() override {
        program::zgdspi = {};
        program::zgdspl = {};
        WriterTest::TearDown();
    }

    // The display of EQ by the executor on pass 1, with the identical-row
    // messages omitted when OMIT; the Display file's lines.
    Lines byExecutor(bool omit) {
        read_write_testing::Action a;
        a.igtype = "ds";
        a.igno = 1;
        a.obno = 1;
        a.obname = "EQ";
        a.argset = {1, 2};
        a.flno = 0;
        a.flkind = ' ';
        a.header = "";
        a.prelim = 'n';
        a.rdtxor = "";
        a.readno = 0;
        const int unit = newFile("exec.dis", true);
        statements::ReadWriteContext c;
        c.recordUnit = statementFile(read_write_testing::recordsOf(a));
        c.displayUnit = unit;
        c.pass = 1;
        c.passes = 1;
        c.firstPass = true;
        c.suppressIdenticalRows = omit;
        err.clear();
        statements::zgscrs(c, err);
        EXPECT_EQ(err.trimmed(), "") << cap.out();
        return textOf(unit, "exec.dis");
    }
    // The display of EQ by the writer of one coefficient, with the option
    // of the Display file as OMIT says.
    Lines byCoefficientWriter(bool omit) {
        program::zgdspl.SuppressIdenticalRows = omit;
        const int unit = newFile("one.dis", true);
        err.clear();
        statements::zgwcvv("zg", "cs", 1, "dsp", unit, "    ", "", true, false, err);
        EXPECT_EQ(err.trimmed(), "") << cap.out();
        return textOf(unit, "one.dis");
    }
    // The table's lines from the row heading to the column totals,
    // trailing blanks dropped.
    static Lines table(const Lines& all) {
        const auto first = std::find_if(all.begin(), all.end(),
                                        [](const std::string& l) { return l.starts_with(" No. Name"); });
        Lines out;
        for (auto l = first; l != all.end(); ++l) {
            out.emplace_back(services::trimRight(*l));
            if (l->find("TOTALS") != std::string::npos && l->find("COLUMN") == std::string::npos) break;
        }
        return out;
    }
};

TEST_F(IdenticalRows, FoldedByDefaultShownInFullWithoutTheMessages) {
    const Lines folded{
        " No. Name             R1           R2",
        "   1 D3              1.000000     2.000000     3.000000",
        "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.",
        "",
        "   COLUMN",
        "   TOTALS            2.000000     4.000000     6.000000",
    };
    const Lines full{
        " No. Name             R1           R2",
        "   1 D3              1.000000     2.000000     3.000000",
        "   2 D4              1.000000     2.000000     3.000000",
        "",
        "   COLUMN",
        "   TOTALS            2.000000     4.000000     6.000000",
    };
    for (const bool omit : {false, true}) {
        SCOPED_TRACE(omit ? "messages omitted" : "messages given");
        const Lines& expected = omit ? full : folded;
        const Lines executor = byExecutor(omit);
        EXPECT_EQ(table(executor), expected) << testing::PrintToString(executor);
        const Lines writer = byCoefficientWriter(omit);
        EXPECT_EQ(table(writer), expected) << testing::PrintToString(writer);
    }
}

}  // namespace
