// The transfer executor: TRANSFER actions written by the test as record
// files (with the Statement file's tag, caller "zg", or as the EXS file
// holds them, caller "rv"), an old Header Array data file and new and
// updated files in the scratch folder, read back with the project's
// Header Array readers.
#include "statements/header_transfers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headerarray/matrices.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/unit_pool.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/common/units.h"
#include "tests/pulsar/har_contents.h"
#include "tests/tables/set_fixture.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

namespace fs = std::filesystem;
using services::FixedString;
using Lines = std::vector<std::string>;

// Logical files: 1 IN (old), 2 OUT (new), 3 NOTES (old text file), 4 MORE (new).
constexpr int kIn = 1, kOut = 2, kNotes = 3, kMore = 4;

// The headers of the old file, in order: one read by a READ, one the
// element names of a set, one of a subset, two housekeeping headers, one
// that a WRITE puts on OUT (in the other case), one that a TRANSFER puts
// there, and two nothing accounts for.
const Lines kOldHeaders{"RDME", "SETN", "SUBN", "XXHK", "xXlo", "abcd", "TRAN", "KEEP", "LAST"};

// One TRANSFER action.
struct TransferAction {
    std::string head;
    int fln1 = kIn;
    int fln2 = kOut;
};

class Transfers : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        program::cplog1 = {};
        program::cplog7 = false;
        tables::rvinc5.MMNFL = 0;
        tables::rvinc5 = tables::RunTables{};
        tables::allfl(4, err);
        tables::allst("p", 2, err);
        tables::allss("p", 2, err);
        tables::allwr(2, err);
        tables::alltr(3, err);
        tables::allrd(2, err);
        ASSERT_EQ(err.trimmed(), "");
        tables::RunTables& r = tables::rvinc5;
        const struct {
            std::string name, type, form, file;
        } files[] = {{"IN", "old", "h", "in.har"},
                     {"OUT", "new", "h", "out.har"},
                     {"NOTES", "old", "t", "notes.txt"},
                     {"MORE", "new", "h", "more.har"}};
        for (int f = 1; f <= 4; ++f) {
            const auto& d = files[f - 1];
            r.fllnam(f).assign(d.name);
            r.fltyp(f).assign(d.type);
            r.flfm(f).assign(d.form);
            r.afn(f, 1).assign(d.file);
        }
        r.afn(kIn, 2).assign("in_upd.har");
        // READ 1 takes RDME from IN; set 1 its names from SETN, subset 1 from
        // SUBN; set 2 and subset 2 name no header.
        tables::ModelTables& t = tables::rvinc1;
        t.NUMRD = 2;
        t.rdfln(1) = kIn;
        t.rdhd(1).assign("rdme");
        t.rdfln(2) = kNotes;
        t.rdhd(2).assign("KEEP");
        r.NUMST = 2;
        r.stelhd(1).assign("SETN");
        r.stelfn(1) = kIn;
        r.stelfn(2) = kIn;
        r.NUMSS = 2;
        r.ssenhd(1).assign("SuBn");
        r.ssenfn(1) = kIn;
        r.ssenfn(2) = kIn;
        // A WRITE of ABCD to MORE and a TRANSFER of TRAN to OUT.
        r.NUMWR = 1;
        r.wrfln(1) = kMore;
        r.wrhd(1).assign("ABCD");
        r.NUMTR = 1;
        r.trfln1(1) = kIn;
        r.trfln2(1) = kOut;
        r.trhd(1).assign("TRAN");

        oldFile("in.har", kOldHeaders);
        context.readUnit = poolUnit();
        context.writeUnit = poolUnit();
        newFiles();
        context.files = 4;
        context.firstPass = true;
        context.doWrites = true;
        context.doUpdates = true;
    }
    void TearDown() override {
        program::cplog1 = {};
        program::cplog7 = false;
        SetTest::TearDown();
    }
    // The new files as the run creates them, empty, none open.
    void newFiles() {
        for (const int unit : {context.readUnit, context.writeUnit})
            if (platform::unitConnected(unit)) platform::closeUnit(unit);
        context.readFile = 0;
        context.writeFile = 0;
        for (const std::string name : {"out.har", "more.har"}) closeFile(openUnit(name));
    }
    // An old Header Array file NAME with a one-value integer array at each
    // of HEADERS (its value the position).
    void oldFile(const std::string& name, const Lines& headers) {
        const int unit = openUnit(name);
        FixedString e = services::newErrorText();
        int k = 0;
        for (const std::string& h : headers) {
            const std::vector<int> value{++k};
            headerarray::putiv(unit, h, value, 1, 1, 1, 1, "value of " + h, e);
        }
        ASSERT_EQ(e.trimmed(), "");
        closeFile(unit);
    }
    // The records of ACTIONS (with the tag when CALLER is "zg"), then a "dn"
    // record, as a record file open on the record unit.
    void actions(const std::vector<TransferAction>& list, const std::string& caller = "rv") {
        auxwrite::RecordList records;
        for (const TransferAction& a : list) {
            if (caller == "zg") records.push_back(auxwrite::tag("tr"));
            records.push_back(auxwrite::dataRecord(
                {auxwrite::text(a.head, 4), auxwrite::integer(a.fln1), auxwrite::integer(a.fln2)}));
        }
        records.push_back(auxwrite::tag("dn"));
        context.caller = caller;
        context.recordUnit = statementFile(records);
    }
    void transfer() { statements::zgtrhd(context, err); }
    // True when the terminal showed LINE (after its leading blank).
    bool shown(const std::string& line) const { return hasLine(" " + line); }
    // True when the next record of the record file is the "dn" record.
    bool atEnd() {
        tables::detail::RecordFields f;
        FixedString e = services::newErrorText();
        return f.read(context.recordUnit, 6, "TEST", e) && f.text(2) == "dn";
    }
    // The headers of NAME, after the write unit is closed.
    Lines headersOf(const std::string& name) {
        if (platform::unitConnected(context.writeUnit)) platform::closeUnit(context.writeUnit);
        pulsar_testing::HarFile file(name);
        EXPECT_EQ(file.error(), "");
        return file.headers();
    }
    // The value at HEADER of NAME.
    static int valueAt(const std::string& name, const std::string& header) {
        pulsar_testing::HarFile file(name);
        const auto a = file.read(header);
        return a && a->integers.size() == 1 ? a->integers[0] : -1;
    }

    statements::TransferContext context;
};

// A transfer that is not due consumes its records and does nothing.
TEST_F(Transfers, NotDue) {
    const struct {
        std::string what;
        int fln2;
        bool firstPass, writes, updates, approximate, accurateToo;
    } cases[] = {
        {"not the first full pass", kOut, false, true, true, false, false},
        {"no writes", kOut, true, false, true, false, false},
        {"no updated files", -kIn, true, true, false, false, false},
        {"approximate run", kOut, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        actions({{"KEEP", kIn, c.fln2}});
        context.firstPass = c.firstPass;
        context.doWrites = c.writes;
        context.doUpdates = c.updates;
        program::cplog1.ApproximateRun = c.approximate;
        transfer();
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_TRUE(atEnd());
        EXPECT_EQ(context.readFile, 0);
        EXPECT_EQ(context.writeFile, 0);
        EXPECT_TRUE(outLines().empty()) << cap.out();
    }
    // Unless the accurate run is not to be made.
    fresh();
    program::cplog7 = true;
    actions({{"KEEP", kIn, kOut}});
    transfer();
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(headersOf("out.har"), Lines{"KEEP"});
}

// One header, with the Statement file's tag; the new file is left open
// for appending, complete on disk.
TEST_F(Transfers, OneHeaderToANewFile) {
    actions({{"KEEP", kIn, kOut}}, "zg");
    context.echo = true;
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(atEnd());
    EXPECT_TRUE(shown(R"(Transferring "KEEP" from file 'IN' to file 'OUT')")) << cap.out();
    EXPECT_EQ(context.readFile, kIn);
    EXPECT_EQ(context.writeFile, kOut);
    EXPECT_EQ(context.writeKind, 'h');
    EXPECT_TRUE(platform::unitConnected(context.writeUnit));
    EXPECT_EQ(tables::rvinc5.afs(kOut, 1).view(), "w");
    EXPECT_EQ(headersOf("out.har"), Lines{"KEEP"});
    EXPECT_EQ(valueAt("out.har", "KEEP"), 8);
}

// Left out: what a READ, a set and a subset take from the old file, the
// housekeeping headers, and abcd, which a WRITE puts on the new file as
// ABCD.
TEST_F(Transfers, AllUnreadSkipsWhatTheRunReadsAndHousekeeping) {
    actions({{" % r", kIn, kMore}});
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(headersOf("more.har"), (Lines{"TRAN", "KEEP", "LAST"}));
}

TEST_F(Transfers, AllUnwrittenSkipsWhatTheRunWrites) {
    actions({{" % w", kIn, kMore}});
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(headersOf("more.har"), (Lines{"RDME", "SETN", "SUBN", "TRAN", "KEEP", "LAST"}));
}

// Two transfers to one new file: the second appends, and the "all" form
// leaves out what the explicit TRANSFER of TRAN puts there.
TEST_F(Transfers, TwoTransfersToOneNewFile) {
    actions({{"TRAN", kIn, kOut}, {" % w", kIn, kOut}});
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(context.writeFile, kOut);
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(atEnd());
    EXPECT_EQ(headersOf("out.har"), (Lines{"TRAN", "RDME", "SETN", "SUBN", "abcd", "KEEP", "LAST"}));
    EXPECT_EQ(valueAt("out.har", "TRAN"), 7);
}

// Another file open on the write unit is closed first.
TEST_F(Transfers, AnotherNewFileOnTheWriteUnit) {
    actions({{"KEEP", kIn, kMore}, {"LAST", kIn, kOut}});
    transfer();
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(context.writeFile, kOut);
    EXPECT_EQ(tables::rvinc5.afs(kMore, 1).view(), "k");
    EXPECT_EQ(headersOf("more.har"), Lines{"KEEP"});
    EXPECT_EQ(headersOf("out.har"), Lines{"LAST"});
}

// To the updated file: opened anew, appended to, closed, each array
// counted; the unit goes back to the pool. The "all unread" form leaves
// out what the run reads from the file, the housekeeping headers and the
// header an explicit TRANSFER puts on the updated file, but not TRAN,
// which goes to OUT.
TEST_F(Transfers, ToTheUpdatedFile) {
    oldFile("in_upd.har", {"UPD1"});
    tables::RunTables& r = tables::rvinc5;
    r.NUMTR = 2;
    r.trfln1(2) = kIn;
    r.trfln2(2) = -kIn;
    r.trhd(2).assign("keep");
    r.flntru(kIn) = 1;
    actions({{"KEEP", kIn, -kIn}, {" % r", kIn, -kIn}});
    const int next = testing_support::nextFreeUnit();
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(testing_support::nextFreeUnit(), next);
    EXPECT_EQ(r.flntru(kIn), 2);
    transfer();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(testing_support::nextFreeUnit(), next);
    EXPECT_EQ(headersOf("in_upd.har"), (Lines{"UPD1", "KEEP", "abcd", "TRAN", "LAST"}));
    EXPECT_EQ(r.flntru(kIn), 5);
    EXPECT_EQ(context.writeFile, 0);
    EXPECT_FALSE(outContains("WARNING")) << cap.out();
}

TEST_F(Transfers, TheReportLines) {
    const struct {
        TransferAction action;
        std::string line;
    } cases[] = {
        {{" % r", kIn, kMore}, "Transferring unread from file 'IN' to file 'MORE'"},
        {{" % w", kIn, kMore}, "Transferring unwritten from file 'IN' to file 'MORE'"},
        {{"LAST", kIn, kMore}, R"(Transferring "LAST" from file 'IN' to file 'MORE')"},
        {{" % r", kIn, -kIn}, "Transferring unread from file 'IN' to updated file"},
        {{"KEEP", kIn, -kIn}, R"(Transferring "KEEP" from file 'IN' to updated file)"},
    };
    for (const bool echo : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            fresh();
            newFiles();
            oldFile("in_upd.har", {});
            actions({c.action});
            context.echo = echo;
            transfer();
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(shown(c.line), echo) << cap.out();
            if (!echo) {
                EXPECT_FALSE(outContains("Transferring")) << cap.out();
            }
        }
    }
}

TEST_F(Transfers, InconsistentRecords) {
    tables::rvinc5.flfm(kMore).assign("t");
    const struct {
        TransferAction action;
        std::string caller;
        std::string error;
        bool advice = true;
    } cases[] = {
        {{"KEEP", 0, kOut}, "rv", "E-FLN1 problem"},
        {{"KEEP", kIn, -kOut}, "rv", "E-FLN2 problem"},
        {{"KEEP", kNotes, kOut}, "rv", "E-FLFM(FLN1) problem"},
        {{"KEEP", kIn, kMore}, "rv", "E-FLFM(FLN2) problem"},
        {{"KEEP", kOut, -kOut}, "rv", "E-FLTYP(FLN1) problem"},
        {{"KEEP", kIn, kIn}, "rv", "E-FLTYP(FLN2) problem"},
        {{"    ", kIn, kOut}, "rv", "E-TRHEAD is blank"},
        {{"    ", kIn, -kIn}, "rv", "E-TRHEAD is blank"},
        // File numbers beyond the logical files, checked before any table is
        // indexed with them.
        {{"KEEP", 5, kOut}, "rv", set_testing::decoded("E 3 110"), false},
        {{"KEEP", 5, -5}, "rv", set_testing::decoded("E 3 110"), false},
        {{"KEEP", kIn, 1000000}, "rv", set_testing::decoded("E 3 120"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error + " " + c.action.head);
        fresh();
        actions({c.action}, c.caller);
        transfer();
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(advised(), c.advice) << cap.out();
        EXPECT_TRUE(traced("ZGTRHD")) << cap.out();
    }
}

TEST_F(Transfers, TheRecordsThemselves) {
    // The tag of the Statement file.
    auxwrite::RecordList records{auxwrite::tag("st")};
    context.caller = "zg";
    context.recordUnit = statementFile(records);
    transfer();
    EXPECT_EQ(err.trimmed(), "E-Expected TR");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGTRHD"));

    // The end of the file.
    fresh();
    context.caller = "rv";
    context.recordUnit = statementFile({});
    transfer();
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_FALSE(advised());
    EXPECT_TRUE(traced("ZGTRHD"));
}

TEST_F(Transfers, TheFilesThatCannotBeUsed) {
    // No updated file to append to.
    actions({{"KEEP", kIn, -kIn}});
    const int next = testing_support::nextFreeUnit();
    transfer();
    EXPECT_EQ(err.trimmed(), "E-ENDSEQ failed");
    EXPECT_TRUE(traced("ZGTRHD"));
    EXPECT_EQ(testing_support::nextFreeUnit(), next);

    // A header the old file does not have.
    fresh();
    actions({{"NONE", kIn, kOut}});
    transfer();
    EXPECT_EQ(err.trimmed(), R"(E-header "NONE" not found)");
    EXPECT_TRUE(traced("ZGTRHD"));

    // No actual name for the new file.
    fresh();
    tables::rvinc5.afn(kMore, 1).assign(" ");
    actions({{"KEEP", kIn, kMore}});
    transfer();
    EXPECT_EQ(err.trimmed(), "E-AFN problem");
    EXPECT_TRUE(traced("ZGTRHD"));
}

}  // namespace
