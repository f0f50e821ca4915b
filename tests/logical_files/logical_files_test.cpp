// The logical-file helpers: the actual-file-name entry checked, a logical
// file (re)opened for reading or appending with the file open before
// closed and kept, every refused argument; the component counts of
// coefficients and variables, with their refusals and a product beyond the
// 4-byte range.
#include "logical_files/logical_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "headerarray/duplicate_headers.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "services/unit_pool.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/common/units.h"
#include "tests/stores/store_fixture.h"

namespace {

using services::FixedString;

// Drives zgcfn, zgcofl and zgcvsiz against the global tables rvinc5 and rvinc1, and compares error
// text, advice, trace lines and table entries with what is expected. The first fixture allocates
// tables for three files, writes small Header Array files and reopens them on a pooled unit; the
// caller's variable open carries the number of the file on that unit from one reopening to the
// next. The letter in afs follows each file: r or w while it is open, k once it was closed and
// kept. The second fixture fills the set, coefficient and variable tables by hand, which must
// happen before a size is asked for.
class LogicalFiles : public store_testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The 3 is the highest file number the tables hold, and reaches the helpers as MMNFL: file
        // 3 is accepted below and file 4 refused.
        tables::allfl(3, err);
        ASSERT_EQ(err.trimmed(), "");
    }
    void TearDown() override {
        // The units go back while the base fixture is still set up, so this must stay ahead of its
        // TearDown.
        pooled_.release();
        StoreTest::TearDown();
    }
    // Units taken here stay taken until TearDown, so a test may ask for several without giving any
    // back.
    int poolUnit() { return pooled_.take(); }
    // A Header Array file NAME holding the integers VALUES at HEADER.
    void writeArrays(const std::string& name, const std::vector<std::pair<std::string, std::vector<int>>>& arrays) {
        const int unit = openUnit(name);
        for (const auto& [header, values] : arrays) {
            // Each vector is stored as a matrix of one column: {3, 4, 5} has 3 rows and 1 column.
            headerarray::putiv(unit, header, values, static_cast<int>(values.size()), 1,
                               static_cast<int>(values.size()), 1, "integers", err);
            // ASSERT_EQ returns from the function it stands in, so this helper has to return void,
            // and a failure here ends the helper but not the calling test.
            ASSERT_EQ(err.trimmed(), "");
        }
        closeFile(unit);
    }
    // The integers at HEADER of the Header Array file on UNIT.
    std::vector<int> readInts(int unit, const std::string& header) {
        // The buffer takes 10 rows by 1 column, so arrays read back here must not hold more than
        // 10 integers.
        std::vector<int> values(10, 0);
        int rows = 0, columns = 0;
        // A separate error text keeps err as the call under test left it.
        FixedString longName(70), e = services::newErrorText();
        headerarray::getivn(unit, header, values, 10, 1, rows, columns, longName, e);
        EXPECT_EQ(e.trimmed(), "");
        // Cuts the buffer to the size found, so that comparing vectors checks the length as well
        // as the values: {1, 2} comes back as 2 by 1.
        values.resize(static_cast<std::size_t>(rows * columns));
        return values;
    }
    char status(int file, int column) const { return tables::rvinc5.afs(file, column)[0]; }
    // Runs zgcofl and returns its error text. OPEN is both read and changed, so a test passes the
    // same variable again to have the earlier file closed.
    std::string reopen(const std::string& name, int unit, int& open, const std::string& formOpen,
                       const std::string& action, const std::string& form, int file, int column, int recl = 0) {
        // Cleared first, so that the text returned comes from this call and not from an earlier
        // one.
        err.clear();
        // The name is put into a text of 512 characters. That temporary lives until the end of the
        // whole statement, so its view stays valid during the call.
        statements::zgcofl(FixedString(512, name).view(), unit, open, formOpen, action, form, file, column,
                           tables::rvinc5.MMNFL, tables::rvinc5.afs, recl, err);
        return std::string(err.trimmed());
    }

    testing_support::PooledUnits pooled_;
};

// Valid files are 1 to 3 and valid columns 1 to 9; the cases take both corners and the first value
// outside on each side. Entry (2,1) is never assigned and so is the blank one, while a name with
// leading blanks passes.
TEST_F(LogicalFiles, TheActualFileNameEntryIsChecked) {
    const tables::RunTables& r = tables::rvinc5;
    r.afn(1, 1).assign("data.har");
    r.afn(3, 9).assign("   leading.har");
    struct Case {
        int file, column;
        std::string error;
        bool note;
    };
    for (const Case& c : std::vector<Case>{{1, 1, "", false},
                                           {3, 9, "", false},
                                           {0, 1, "E-ARG1 problem", false},
                                           {4, 1, "E-ARG1 problem", false},
                                           {1, 0, "E-ARG2 problem", false},
                                           {1, 10, "E-ARG2 problem", false},
                                           {2, 1, "E-AFN problem", true}}) {
        SCOPED_TRACE(std::to_string(c.file) + "," + std::to_string(c.column));
        // Output of the case before would otherwise satisfy the checks on advice and trace.
        fresh();
        statements::zgcfn(r.MMNFL, r.afn, c.file, c.column, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(advised(), !c.error.empty());
        EXPECT_EQ(traced("ZGCFN"), !c.error.empty());
        EXPECT_EQ(hasLine("  [AFN(2,1) is blank.]"), c.note);
    }
}

// The first call starts with OPEN at 0, no file on the unit. The second finds OPEN at 1, so it
// closes file 1, marks it k and leaves 2 in OPEN.
TEST_F(LogicalFiles, ReadingAFileClosesTheOneOpenOnTheUnit) {
    writeArrays("first.har", {{"ONE ", {1, 2}}});
    writeArrays("second.har", {{"TWO ", {3, 4, 5}}});
    const int unit = poolUnit();
    int open = 0;
    ASSERT_EQ(reopen("first.har", unit, open, " ", "r", "h", 1, 1), "");
    EXPECT_EQ(open, 1);
    EXPECT_EQ(status(1, 1), 'r');
    EXPECT_EQ(readInts(unit, "ONE "), (std::vector<int>{1, 2}));

    ASSERT_EQ(reopen("second.har", unit, open, " ", "r", "h", 2, 1), "");
    EXPECT_EQ(open, 2);
    EXPECT_EQ(status(1, 1), 'k');
    EXPECT_EQ(status(2, 1), 'r');
    // The name was given relative to the scratch folder, but the unit reports the full path.
    EXPECT_EQ(platform::unitFileName(unit), (scratch.path() / "second.har").string());
    EXPECT_EQ(readInts(unit, "TWO "), (std::vector<int>{3, 4, 5}));
}

// The new array is put without any positioning by the test, so the reopening itself must leave the
// unit after BBBB. Reading all three arrays back at the end shows that nothing was overwritten.
TEST_F(LogicalFiles, WritingReopensANewFileAndAppendsAfterItsLastArray) {
    writeArrays("new.har", {{"AAAA", {1}}, {"BBBB", {2, 3}}});
    const int unit = poolUnit();
    int open = 0;
    ASSERT_EQ(reopen("new.har", unit, open, " ", "w", "h", 2, 2), "");
    EXPECT_EQ(open, 2);
    EXPECT_EQ(status(2, 2), 'w');
    const std::vector<int> more{7, 8, 9};
    headerarray::putiv(unit, "CCCC", more, 3, 1, 3, 1, "appended", err);
    ASSERT_EQ(err.trimmed(), "");
    // Closing for writing another file lists and checks the headers of
    // this one, and keeps it.
    writeArrays("other.har", {{"DDDD", {4}}});
    // The form of the file being closed is given as h here, where the earlier calls pass a blank.
    ASSERT_EQ(reopen("other.har", unit, open, "h", "w", "h", 3, 2), "");
    EXPECT_EQ(status(2, 2), 'k');
    EXPECT_EQ(status(3, 2), 'w');

    // The second reopening has already closed new.har, so it can be read through another unit.
    const int reader = openUnit("new.har", platform::OpenStatus::Old);
    EXPECT_EQ(readInts(reader, "AAAA"), (std::vector<int>{1}));
    EXPECT_EQ(readInts(reader, "BBBB"), (std::vector<int>{2, 3}));
    EXPECT_EQ(readInts(reader, "CCCC"), (std::vector<int>{7, 8, 9}));
}

// The line is exactly as long as the record length, 161, and must come back in one piece. The text
// written beforehand must still stand in front of it.
TEST_F(LogicalFiles, ATextFileIsReopenedForWritingWithItsRecordLength) {
    scratch.writeFile("out.txt", "first\n");
    const int unit = poolUnit();
    int open = 0;
    ASSERT_EQ(reopen("out.txt", unit, open, " ", "w", "t", 2, 1, 161), "");
    EXPECT_EQ(open, 2);
    EXPECT_EQ(status(2, 1), 'w');
    const std::string line(161, 'x');
    ASSERT_EQ(platform::writeLine(unit, line), 0);
    // Closed before the file is read back, so that no written text is still held in a buffer.
    platform::closeUnit(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile((scratch.path() / "out.txt").string()), "first\n" + line + "\n");
}

TEST_F(LogicalFiles, RefusedReopenings) {
    writeArrays("data.har", {{"ONE ", {1}}});
    // A folder is a name that exists but cannot be opened as a text file.
    std::filesystem::create_directory("folder");
    struct Case {
        std::string name, action, form;
        int recl;
        std::string error;
        bool advice;
    };
    // The first three cases name a file that exists, so the argument alone causes the refusal, and
    // advice is given. In the last three the arguments are valid and the opening itself fails,
    // which gives a trace but no advice.
    for (const Case& c : std::vector<Case>{{"data.har", "x", "h", 0, "E-Unexpected type", true},
                                           {"data.har", "r", "g", 0, "E-Unexpected form", true},
                                           {"data.har", "r", "t", -1, "E-Expect RECL=0", true},
                                           {"missing/data.har", "r", "h", 0, "E-New file not opened", false},
                                           {"folder", "r", "t", 0, "E-New file not opened", false},
                                           {"missing/data.txt", "w", "t", 0, "E-New file not opened", false}}) {
        SCOPED_TRACE(c.name + " " + c.action + c.form);
        fresh();
        int open = 0;
        EXPECT_EQ(reopen(c.name, poolUnit(), open, " ", c.action, c.form, 1, 1, c.recl), c.error);
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGCOFL"));
        // A refused call must leave no sign of an open file, neither in OPEN nor in the status
        // entry.
        EXPECT_EQ(open, 0);
        EXPECT_EQ(status(1, 1), ' ');
    }
}

// The old file is closed before the new one is opened, and a failed opening does not bring it
// back: OPEN falls from 1 to 0, file 1 is marked k and file 2 keeps its blank status.
TEST_F(LogicalFiles, AFailureAfterTheOldFileWasClosedLeavesItKept) {
    writeArrays("first.har", {{"ONE ", {1}}});
    const int unit = poolUnit();
    int open = 0;
    ASSERT_EQ(reopen("first.har", unit, open, " ", "r", "h", 1, 1), "");
    EXPECT_EQ(reopen("missing/second.har", unit, open, " ", "r", "h", 2, 1), "E-New file not opened");
    EXPECT_EQ(open, 0);
    EXPECT_EQ(status(1, 1), 'k');
    EXPECT_EQ(status(2, 1), ' ');
}

// ---- Component counts -----------------------------------------------------------

class ComponentCounts : public store_testing::StoreTest {
protected:
    // Sets of the sizes SIZES; coefficients and variables, each with the
    // argument sets of ARGUMENTS (set numbers), variables with the
    // condensation letters LETTERS.
    void tables(const std::vector<int>& sizes, const std::vector<std::vector<int>>& arguments,
                const std::string& letters) {
        // The member function called tables does not hide the namespace, because a name in front
        // of :: is looked up among namespaces, types and templates only.
        tables::RunTables& r = tables::rvinc5;
        tables::ModelTables& m = tables::rvinc1;
        tables::allst("p", static_cast<int>(sizes.size()), err);
        int entries = 0;
        for (const auto& a : arguments) entries += static_cast<int>(a.size());
        const int n = static_cast<int>(arguments.size());
        tables::allcs(n, err);
        // At least one entry is allocated, even when no coefficient has an argument.
        tables::allcss(std::max(entries, 1), err);
        tables::allvc(n, err);
        tables::allvcs(std::max(entries, 1), err);
        ASSERT_EQ(err.trimmed(), "");
        r.NUMST = static_cast<int>(sizes.size());
        for (int i = 1; i <= r.NUMST; ++i) r.ssz(i) = sizes[static_cast<std::size_t>(i - 1)];
        m.NUMCS = m.NUMVC = n;
        // Argument lists lie one after another in a shared array, each found by its start and its
        // count. For {}, {1, 2}, {3} the counts are 0, 2, 1 and the starts 1, 1, 3; an empty list
        // shares its start with the next one.
        int at = 1;
        for (int k = 1; k <= n; ++k) {
            const auto& a = arguments[static_cast<std::size_t>(k - 1)];
            m.csnind(k) = m.vcnind(k) = static_cast<int>(a.size());
            m.csstnp(k) = m.vcstnp(k) = at;
            for (int s : a) {
                m.csstn(at) = m.vcstn(at) = s;
                ++at;
            }
            // LETTERS needs one letter for each entry of ARGUMENTS.
            m.vcstat(k)[0] = letters[static_cast<std::size_t>(k - 1)];
            m.vcnam(k).assign("v" + std::to_string(k));
        }
    }
    // SIZE is handed through unchanged, so a value set by the caller shows whether zgcvsiz wrote
    // to it.
    std::string count(const std::string& kind, int number, int& size) {
        fresh();
        statements::zgcvsiz(kind, number, size, err);
        return std::string(err.trimmed());
    }
};

TEST_F(ComponentCounts, ProductsOfTheArgumentSetSizes) {
    // Sets: 3, 4, 0, 65536, 32768, -2.
    tables({3, 4, 0, 65536, 32768, -2},
           {{}, {1, 2}, {3}, {4, 2, 3}, {1, 2, 1, 2, 1, 2, 1}, {4, 5, 1}, {4, 4}, {1, 6, 2}, {4, 4, 6}},
           "ncbBcbBcc");
    struct Case {
        std::string kind;
        int number;
        std::string error;
        int size;
    };
    // No arguments give the empty product 1; number 5 gives 3*3*3*3*4*4*4 = 5184. Number 6 reaches
    // 65536*32768 = 2147483648, one more than 4 bytes hold, and ends with size 0. A negative set
    // size leaves the product so far: 3 for number 8, and the largest 4-byte value for number 9,
    // whose product had already passed it.
    for (const Case& c : std::vector<Case>{{"cs", 1, "", 1},
                                           {"cs", 2, "", 12},
                                           {"cs", 3, "", 0},
                                           // held beyond the 4-byte range, then 0
                                           {"cs", 4, "", 0},
                                           {"cs", 5, "", 5184},
                                           {"vc", 2, "", 12},
                                           {"vc", 4, "", 0},
                                           {"vc", 5, "", 5184},
                                           {"cs", 6, "E-Insufficient memory", 0},
                                           {"cs", 7, "E-Insufficient memory", 0},
                                           {"cs", 8, "E-Set size should not be negative", 3},
                                           {"vc", 9, "E-Set size should not be negative", 2147483647},
                                           {"cs", 0, "E - csno out of range", -1},
                                           {"cs", 10, "E - csno out of range", -1},
                                           {"vc", 10, "E - vcno out of range", -1},
                                           {"vc", 1, "E-Bad variable number", -1},
                                           {"xx", 1, "E-bad csvctp (cs/vc)", -1}}) {
        SCOPED_TRACE(c.kind + std::to_string(c.number));
        // Stays -1 where the number, the kind or the variable is refused before any product is
        // formed.
        int size = -1;
        EXPECT_EQ(count(c.kind, c.number, size), c.error);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(traced("ZGCVSIZ"), !c.error.empty());
        // The allocation failure is no internal error.
        EXPECT_EQ(advised(), !c.error.empty() && c.error != "E-Insufficient memory");
    }
    int size = 0;
    // Repeated alone, because count clears the earlier output; the name v1 in the message comes
    // from the table filled above.
    count("vc", 1, size);
    EXPECT_TRUE(hasLine(" Variable v1 number 1 not in condensed model or backsolved for"));
}

}  // namespace
