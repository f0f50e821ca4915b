// Blocks of text lines on Header Array files: a Command file copied in and
// out in both write styles, direct-access files, copies between Header
// Array files, the limits of the line buffer, missing headers and failed
// reads and writes; and the accuracy summaries: reset, written and copied.
#include "headerarray/text_blocks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "services/run_control.h"
#include "stores/accuracy_summaries.h"
#include "stores/direct_records.h"
#include "tests/common/allocation_watch.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::amountRecord;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::recordsOf;
using services::FixedString;
using Lines = std::vector<std::string>;
using Records = std::vector<std::string>;

// The line of 300 characters of the Command file below.
const std::string kLongLine = "! " + std::string(297, 'x') + "y";

// The lines of a small Command file: a comment, a blank line, a line with
// trailing blanks and one longer than the line buffer.
const Lines kCommandFile = {
    "! Command file of the tests",
    "auxiliary files = pulsar ;",
    "",
    "file input = base.har ;    ",
    kLongLine,
    "verbal description = a run ;",
};

// The lines as a copy keeps them: cut to 256 characters, without their
// trailing blanks.
Lines kept(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines)
        out.emplace_back(services::trimRight(std::string_view(l).substr(0, 256)));
    return out;
}

std::string joinedLines(const Lines& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The records of a "4b" block: header, 4 blanks, N, L, then the lines.
Records block4b(std::string_view header, const Lines& lines, int l) {
    Records r{std::string(header), "    " + i4(static_cast<int>(lines.size())) + i4(l)};
    for (std::string line : lines) {
        line.resize(static_cast<std::size_t>(l), ' ');
        r.push_back("    " + line);
    }
    return r;
}

class TextBlocksTest : public HeaderArrayTest {
protected:
    void TearDown() override {
        tables::qvaccsum = tables::AccuracySummaryStore{};
        HeaderArrayTest::TearDown();
    }

    // Writes LINES as the records 1, 2, ... of a new direct-access file.
    int directFile(const std::string& name, const Lines& lines, int length) {
        const int unit = openDirect(name, length);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            std::string record = lines[k];
            record.resize(static_cast<std::size_t>(length), ' ');
            tables::zmptrc(unit, static_cast<int>(k + 1), record, err, length);
        }
        EXPECT_EQ(err.trimmed(), "");
        return unit;
    }
    Lines directRecords(int unit, int count, int length) {
        Lines out;
        FixedString record(static_cast<std::size_t>(length));
        for (int k = 1; k <= count; ++k) {
            tables::zmgtrc(unit, k, record, err, length);
            out.emplace_back(record.view());
        }
        EXPECT_EQ(err.trimmed(), "");
        return out;
    }

    // qvdt4b with its outputs kept in the fixture.
    void copy(std::string_view action, int unit, int haUnit, int recordLength, std::string_view header) {
        qvdt4bFound = false;
        headerarray::qvdt4b(action, unit, haUnit, recordLength, header, qvdt4bFound, lines, err);
    }
    bool qvdt4bFound = false;
    int lines = -1;
};

TEST_F(TextBlocksTest, ACommandFileInBothWriteStyles) {
    scratch.writeFile("run.cmf", joinedLines(kCommandFile));
    for (const std::string style : {"4b", "ha"}) {
        SCOPED_TRACE(style);
        // The Solution file records its style first, as the run set-up
        // writes it; the copy goes in the matching style.
        const int text = openText("run.cmf", platform::OpenStatus::Old);
        const int sl = openUnit("run.sl4");
        headerarray::qvflwt("wr", sl, FixedString(2, style), err);
        ASSERT_EQ(err.trimmed(), "");
        // The text file is rewound first, so where it stands does not matter.
        std::string first(10, ' ');
        bool longer = false;
        ASSERT_EQ(platform::readLine(text, first, longer), 0);
        copy(style == "4b" ? "tto4b" : "ttoha", text, sl, 0, "CMDF");
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(lines, 6);
        closeFile(sl);

        const Records records = recordsOf("run.sl4");
        const Records written(records.begin() + 3, records.end());  // after XXWT
        if (style == "4b") {
            EXPECT_EQ(written, block4b("CMDF", kept(kCommandFile), 256));
        } else {
            ASSERT_EQ(written.size(), 3u);
            EXPECT_EQ(written[0], "CMDF");
            EXPECT_EQ(written[1], amountRecord("1C", "FULL", "Lines of the Command file", {6, 256}));
            std::string strings;
            for (std::string l : kept(kCommandFile)) {
                l.resize(256, ' ');
                strings += l;
            }
            EXPECT_EQ(written[2], "    " + i4(1) + i4(6) + i4(6) + strings);
        }

        // And out again, in the style the file says it has.
        const int back = openUnit("run.sl4", platform::OpenStatus::Old);
        FixedString found(2);
        headerarray::qvflwt("rd", back, found, err);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_EQ(found.view(), style);
        const int out = openText("back.cmf");
        copy(style == "4b" ? "4btot" : "hatot", out, back, 0, "CMDF");
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(qvdt4bFound);
        EXPECT_EQ(lines, 6);
        closeFile(out);
        closeFile(back);
        closeFile(text);
        EXPECT_EQ(scratch.readFile("back.cmf"), joinedLines(kept(kCommandFile)));
    }
}

TEST_F(TextBlocksTest, LongNamesByHeader) {
    struct Case {
        const char* header;
        const char* longName;
    };
    const Case cases[] = {{"TBFL", "Lines of the ZEMLO Input file"},
                          {"CMDF", "Lines of the Command file"},
                          {"STFL", "Lines of the STI file used to run ZEMLO"},
                          {"cmdf", "[Written by QVDT4B]"},
                          {"ABCD", "[Written by QVDT4B]"}};
    scratch.writeFile("in.txt", "one\ntwo  \n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const int text = openText("in.txt", platform::OpenStatus::Old);
        const int ha = openUnit("t.har");
        copy("ttoha", text, ha, 0, c.header);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(ha);
        closeFile(text);
        EXPECT_EQ(recordsOf("t.har").at(1), amountRecord("1C", "FULL", c.longName, {2, 3}));
    }
}

TEST_F(TextBlocksTest, AnEmptyTextFile) {
    scratch.writeFile("empty.txt", "");
    // "4b": the header record and the record 4 blanks, 0, 1, no lines.
    int text = openText("empty.txt", platform::OpenStatus::Old);
    int ha = openUnit("e4b.har");
    copy("tto4b", text, ha, 0, "STFL");
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(lines, 0);
    closeFile(ha);
    EXPECT_EQ(recordsOf("e4b.har"), (Records{"STFL", "    " + i4(0) + i4(1)}));
    closeFile(text);

    // "ha": a list of no strings of length 1, which reads back as no lines.
    text = openText("empty.txt", platform::OpenStatus::Old);
    ha = openUnit("eha.har");
    copy("ttoha", text, ha, 0, "STFL");
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(lines, 0);
    closeFile(ha);
    EXPECT_EQ(recordsOf("eha.har").at(1), amountRecord("1C", "FULL", "Lines of the STI file used to run ZEMLO", {0, 1}));
    for (const char* name : {"e4b.har", "eha.har"}) {
        ha = openUnit(name, platform::OpenStatus::Old);
        const int out = openText("out.txt");
        copy(std::string(name) == "e4b.har" ? "4btot" : "hatot", out, ha, 0, "STFL");
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(qvdt4bFound);
        EXPECT_EQ(lines, 0);
        closeFile(out);
        closeFile(ha);
        EXPECT_EQ(scratch.readFile("out.txt"), "");
    }
}

TEST_F(TextBlocksTest, DirectAccessFilesBothWays) {
    const Lines records = {"first record", "", "the third and longest one", "   "};
    for (const std::string style : {"4b", "ha"}) {
        SCOPED_TRACE(style);
        const int in = directFile("in.dat", records, 40);
        int ha = openUnit("d.har");
        lines = 4;  // the number of records to copy
        headerarray::qvdt4b(style == "4b" ? "dto4b" : "dtoha", in, ha, 40, "ABCD", qvdt4bFound, lines, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(lines, 4);
        if (style == "4b") {
            closeFile(ha);
            EXPECT_EQ(recordsOf("d.har"), block4b("ABCD", records, 25));
            ha = openUnit("d.har", platform::OpenStatus::Old);
        }

        // Out into records of 30 characters: each line blank-padded.
        const int out = openDirect("out.dat", 30);
        copy(style == "4b" ? "4btod" : "hatod", out, ha, 30, "ABCD");
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(qvdt4bFound);
        EXPECT_EQ(lines, 4);
        Lines expected;
        for (std::string r : records) {
            r.resize(30, ' ');
            expected.push_back(r);
        }
        EXPECT_EQ(directRecords(out, 4, 30), expected);

        // Records shorter than the longest line cannot take it.
        const int shorter = openDirect("short.dat", 20);
        cap.clear();
        copy(style == "4b" ? "4btod" : "hatod", shorter, ha, 20, "ABCD");
        EXPECT_EQ(err.trimmed(), style == "4b" ? "E-LLDAF,MAXL problem" : "E-ChLRead is too large");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("QVDT4B"));
        err.clear();
        for (int unit : {in, ha, out, shorter}) closeFile(unit);
    }
}

TEST_F(TextBlocksTest, CopiesBetweenHeaderArrayFiles) {
    const Records block = block4b("TBFL", {"line one", "", "line three"}, 10);
    Records source = {"FRST", "    " + i4(1) + i4(1) + i4(1) + i4(7)};
    source.insert(source.end(), block.begin(), block.end());
    ha_testing::writeRecordsFile("src.har", source);

    const int src = openUnit("src.har", platform::OpenStatus::Old);
    const int dst = openUnit("dst.har");
    // The source is rewound first: the header behind the position is found.
    std::string skip(4, ' ');
    for (int k = 0; k < 5; ++k) ASSERT_EQ(platform::readRecord(src, skip), 0);
    copy("4bto4b", src, dst, 0, "TBFL");
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(qvdt4bFound);
    EXPECT_EQ(lines, 3);

    // A header that is not there: nothing is copied and nothing fails.
    copy("4bto4b", src, dst, 0, "NONE");
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_FALSE(qvdt4bFound);
    closeFile(dst);
    EXPECT_EQ(recordsOf("dst.har"), block);
}

TEST_F(TextBlocksTest, AMissingHeader) {
    const int ha = openUnit("m.har");
    headerarray::qvflwt("wr", ha, FixedString(2, "ha"), err);
    ASSERT_EQ(err.trimmed(), "");
    const int out = openText("out.txt");
    // Style "4b": not found, and no error.
    copy("4btot", out, ha, 0, "CMDF");
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(qvdt4bFound);
    EXPECT_EQ(lines, -1);
    // Style "ha": the header search fails.
    copy("hatot", out, ha, 0, "CMDF");
    EXPECT_EQ(err.trimmed(), "E-HEADER NOT FOUND");
    EXPECT_FALSE(qvdt4bFound);
    EXPECT_TRUE(traced("HAHMD1"));
    EXPECT_TRUE(traced("QVDT4B"));
    closeFile(out);
    EXPECT_EQ(scratch.readFile("out.txt"), "");
}

TEST_F(TextBlocksTest, RefusedCalls) {
    const int ha = openUnit("r.har");
    const int out = openText("out.txt");
    struct Case {
        const char* action;
        int recordLength;
        const char* header;
        const char* error;
    };
    const Case cases[] = {
        {"ttotx", 0, "CMDF", "E-Unexpected ACTION: ttotx"},
        {"TTO4B", 0, "CMDF", "E-Unexpected ACTION: TTO4B"},
        {"dto4b", 257, "CMDF", "E-MMLINE is too small"},
        {"hatod", 300, "CMDF", "E-MMLINE is too small"},
        {"tto4b", 0, "CMD", "E-HEADER problem"},
        {"4btot", 0, "CMDFX", "E-HEADER problem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        err.clear();
        cap.clear();
        copy(c.action, out, ha, c.recordLength, c.header);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("QVDT4B"));
    }
    // A record length above 256 does not matter where no direct-access
    // file takes part.
    err.clear();
    scratch.writeFile("in.txt", "a line\n");
    copy("tto4b", openText("in.txt", platform::OpenStatus::Old), ha, 300, "CMDF");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(TextBlocksTest, DamagedBlocksAndFailedWrites) {
    struct Case {
        const char* what;
        Records records;
        const char* action;
        std::string error;
        bool advice;
    };
    const std::vector<Case> cases = {
        {"lines longer than the buffer", block4b("CMDF", {"x"}, 257), "4btot", "E-MMLINE is too small", true},
        {"lines longer than the buffer, copied", block4b("CMDF", {"x"}, 257), "4bto4b", "E-MMLINE is too small", true},
        {"a line record missing", {"CMDF", "    " + i4(3) + i4(4), "    abcd", "    efgh"}, "4btot",
         "E--END OF FILE DURING READ", false},
        {"no record after the header", {"CMDF"}, "4btot", "E--END OF FILE DURING READ", false},
        {"a line record too short", {"CMDF", "    " + i4(1) + i4(8), "    abcd"}, "4bto4b", "E-Read error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ha_testing::writeRecordsFile("bad.har", c.records);
        const bool between = std::string(c.action) == "4bto4b";
        const int ha = openUnit("bad.har", platform::OpenStatus::Old);
        const int out = between ? openUnit("dst.har") : openText("out.txt");
        err.clear();
        cap.clear();
        copy(c.action, between ? ha : out, between ? out : ha, 0, "CMDF");
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("QVDT4B"));
        if (c.error == "E--END OF FILE DURING READ") {
            EXPECT_TRUE(hasLine("     a read statement from unit number " + std::to_string(ha) + "."));
        }
        closeFile(ha);
        closeFile(out);
    }

    // A text file that cannot be written: the writing unit is reported.
    scratch.writeFile("ro.txt", "");
    ha_testing::writeRecordsFile("ok.har", block4b("CMDF", {"abc"}, 3));
    const int src = openUnit("ok.har", platform::OpenStatus::Old);
    const int ro = openText("ro.txt", platform::OpenStatus::Old);
    err.clear();
    cap.clear();
    copy("4btot", ro, src, 0, "CMDF");
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(hasLine("   ** ERROR during write to unit number " + std::to_string(ro) + "."));
    EXPECT_TRUE(traced("QVDT4B"));
}

// The peak resident memory of the process so far, in MB.
double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// An "ha" block whose amount of data claims more strings than the file
// holds (or than its data record states) is refused before the work
// strings are sized from the claim: a file of a few hundred bytes claiming
// 25 million strings of 512 characters takes neither the memory nor the
// work that the claim would (no request for its 12.8 GB, none of them
// filled).
TEST_F(TextBlocksTest, ClaimedStringCountsAreCheckedBeforeAllocating) {
    scratch.writeFile("small.cmf", joinedLines({"line one", "line two", "three"}));
    {
        const int text = openText("small.cmf", platform::OpenStatus::Old);
        const int ha = openUnit("small.har");
        copy("ttoha", text, ha, 0, "CMDF");
        ASSERT_EQ(err.trimmed(), "");
        closeFile(ha);
        closeFile(text);
    }
    const Records written = recordsOf("small.har");
    ASSERT_EQ(written.size(), 3u);
    ASSERT_EQ(written[1], amountRecord("1C", "FULL", "Lines of the Command file", {3, 8}));
    struct Case {
        const char* what;
        int claimed;
        const char* error;
    };
    const Case cases[] = {
        {"25 million strings", 25000000, "E--TYPE: 3  POSITION: 610"},
        {"more strings than the data record states", 4, "E--TYPE: 3  POSITION: 620"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Records patched = written;
        patched[1] = amountRecord("1C", "FULL", "Lines of the Command file", {c.claimed, 8});
        ha_testing::writeRecordsFile("claims.har", patched);
        ASSERT_LT(scratch.readFile("claims.har").size(), 400u);
        const int ha = openUnit("claims.har", platform::OpenStatus::Old);
        const int out = openText("out.txt");
        err.clear();
        cap.clear();
        const double peakBefore = peakResidentMegabytes();
        // A request sized from the claim fails at once, and the copy ends
        // with an allocation error instead of the check's.
        testing_support::allocationWatch.failFrom = std::size_t{1} << 20;
        copy("hatot", out, ha, 0, "CMDF");
        testing_support::allocationWatch.failFrom = 0;
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced("QVDT4B"));
        EXPECT_LT(peakResidentMegabytes() - peakBefore, 50.0);
        closeFile(ha);
        closeFile(out);
    }
}

// ---- Accuracy summaries ------------------------------------------------------

class AccuracySummariesTest : public TextBlocksTest {
protected:
    void SetUp() override {
        TextBlocksTest::SetUp();
        services::qvseha("on", err);
        ASSERT_EQ(err.trimmed(), "");
    }
    std::string echoSetting() {
        FixedString word(5);
        services::qveha(word, err);
        return std::string(word.trimmed());
    }
    // Fills the summaries: three variable lines of type "1" (lines
    // allocated for four) and two data lines of type "o".
    void fillSummaries() {
        tables::AccuracySummaryStore& s = tables::qvaccsum;
        tables::zgacsall('v', 4, err);
        tables::zgacsall('d', 2, err);
        ASSERT_EQ(err.trimmed(), "");
        s.VarAccSumStrings(1).assign(" Variable accuracy");
        s.VarAccSumStrings(2).assign("");
        s.VarAccSumStrings(3).assign("   all 6 figures accurate   ");
        s.VarAccSumCount = 3;
        s.VarAccSumType = '1';
        s.DataAccSumStrings(1).assign("Data accuracy");
        s.DataAccSumStrings(2).assign(std::string(132, '='));
        s.DataAccSumCount = 2;
        s.DataAccSumType = 'o';
    }
};

TEST_F(AccuracySummariesTest, ResetWriteAndCopy) {
    fillSummaries();
    const int sl = openUnit("sum.sl4");
    headerarray::qvwiacs("w", sl, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    // The echo was off while they were written, and is on again.
    EXPECT_FALSE(outContains("character strings"));
    EXPECT_EQ(echoSetting(), "on");
    closeFile(sl);

    const Records records = recordsOf("sum.sl4");
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], "ACSV");
    // The longest line has 25 characters.
    EXPECT_EQ(records[1], amountRecord("1C", "FULL", "Variable Accuracy Summary", {3, 25}));
    EXPECT_EQ(records[2], "    " + i4(1) + i4(3) + i4(3) + " Variable accuracy       " + std::string(25, ' ') +
                              "   all 6 figures accurate");
    EXPECT_EQ(records[3], "ACSD");
    EXPECT_EQ(records[4], amountRecord("1C", "FULL", "Overall Updated Data Accuracy Summary", {2, 132}));

    // "i" resets the counts and types: nothing more is written.
    headerarray::qvwiacs("i", 0, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::qvaccsum.VarAccSumCount, 0);
    EXPECT_EQ(tables::qvaccsum.DataAccSumCount, 0);
    EXPECT_EQ(tables::qvaccsum.VarAccSumType, ' ');
    EXPECT_EQ(tables::qvaccsum.DataAccSumType, ' ');
    const int empty = openUnit("empty.sl4");
    headerarray::qvwiacs("w", empty, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(empty);
    EXPECT_TRUE(recordsOf("empty.sl4").empty());

    // "rw" copies both from the file written.
    const int src = openUnit("sum.sl4", platform::OpenStatus::Old);
    const int dst = openUnit("copy.sl4");
    headerarray::qvwiacs("rw", dst, src, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(dst);
    EXPECT_EQ(recordsOf("copy.sl4"), records);
    EXPECT_EQ(echoSetting(), "on");
}

TEST_F(AccuracySummariesTest, CopyingOnlyTheSummariesThatAreThere) {
    // ACSD without ACSV, and a header "acsv" that the exact search passes over.
    fillSummaries();
    tables::qvaccsum.VarAccSumCount = 0;
    const int src = openUnit("src.sl4");
    const std::string lines = "some lines  ";
    headerarray::putcv(src, "acsv", services::CharArrayView{lines.data(), 12, 1}, 1, 1, 1, 12, "lower case", err);
    headerarray::qvwiacs("w", src, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    const int dst = openUnit("dst.sl4");
    headerarray::qvwiacs("rw", dst, src, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(dst);
    closeFile(src);
    const Records from = recordsOf("src.sl4");
    EXPECT_EQ(recordsOf("dst.sl4"), Records(from.begin() + 3, from.end()));
}

TEST_F(AccuracySummariesTest, Failures) {
    fillSummaries();
    struct Case {
        const char* what;
        const char* action;
        char varType;
        char dataType;
        const char* error;
    };
    const Case cases[] = {
        {"variable summary type", "w", 'x', 'o', "E-Unexpected VarAccSumType:x"},
        {"data summary type", "w", '1', ' ', "E-Unexpected DataAccSumType: "},
        {"action", "r", '1', 'o', "E-Unexpected ACTION:r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services::qvseha("on", err);
        tables::qvaccsum.VarAccSumType = c.varType;
        tables::qvaccsum.DataAccSumType = c.dataType;
        const int unit = openUnit("f.sl4");
        err.clear();
        cap.clear();
        headerarray::qvwiacs(c.action, unit, 0, err);
        EXPECT_EQ(err.view().substr(0, std::string_view(c.error).size()), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("QVWIACS"));
        // The echo stays off after a failure.
        err.clear();
        EXPECT_EQ(echoSetting(), "off");
        closeFile(unit);
    }
    // More lines in use than allocated: refused by the writer's checks.
    err.clear();
    tables::qvaccsum.VarAccSumType = '1';
    tables::qvaccsum.DataAccSumCount = 0;
    tables::qvaccsum.VarAccSumCount = 5;
    headerarray::qvwiacs("w", openUnit("g.sl4"), 0, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 140");
    EXPECT_TRUE(traced("QVWIACS"));
}

}  // namespace
