// The extra-action loop on the example's tables: EXS files written by the
// test with the typed record lists, read back by the loop on the
// preliminary pass and on pass 1, with a set, a subset and a transfer of
// the extra statements added to the tables by hand, and two displays on
// the Display file's running sequence of pages.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "platform/files.h"
#include "program/extra_action_loop.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/shared_records.h"
#include "services/open_files.h"
#include "statements/model_interface.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/pulsar/extra_action_fixture.h"
#include "tests/pulsar/har_contents.h"
#include "tests/pulsar/read_write_records.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

using auxwrite::integer;
using auxwrite::RecordList;
using auxwrite::text;
using program::Next;

constexpr int kSet = testing_support::kExtraActionSet;
constexpr int kSubset = testing_support::kExtraActionSubset;

auxwrite::Record code(const std::string& c) { return auxwrite::tag(c); }

auxwrite::Record kindRecord(int ssno, char type, int set, char kind) {
    return auxwrite::dataRecord({integer(ssno), text(std::string(1, type), 1), integer(set),
                                 text(std::string(1, kind), 1)});
}

RecordList setGroup() {
    auxwrite::SetRecord s;
    s.number = kSet;
    s.name = "XPRD";
    s.size = 4;
    s.elementStatus = 'U';
    s.start = s.firstCompared = 2;
    s.end = s.secondCompared = 4;
    s.startCoefficient = s.endCoefficient = -110;
    s.condition = 'u';
    return {code("st"), auxwrite::setRecord(s)};
}

RecordList subsetGroup() {
    auxwrite::NRecord n;
    n.subset = kSubset;
    n.smallSet = kSet;
    n.bigSet = 8;
    n.subsetName = "XPRD";
    n.supersetName = "ALL_C";
    return {code("ss"), kindRecord(kSubset, 'n', kSet, 'e'), auxwrite::nRecord(n)};
}

// The read of coefficient V03 (3, over sets 3 and 1) from the header
// "V003" of logical file 1, action 31, as a "3t" group.
RecordList readGroup() {
    using auxwrite::logical;
    auxwrite::Record args{text("s", 1),     integer(3),      integer(2),      integer(3),     integer(1),
                          integer(1),       integer(0),      text("h", 1),    text("V003", 4), text("", 4),
                          integer(0),       text("r", 1),    logical(false),  text("V03", 15), logical(false),
                          text("y", 1),     text("row", 3),  text(" ", 1),    integer(3),     text("n", 1),
                          text("", 80),     text("n", 1),    logical(false),  text("n", 1)};
    return {code("3t"), auxwrite::dataRecord({text("rd", 2), integer(31)}), auxwrite::dataRecord(args)};
}

RecordList transferGroup() {
    return {code("tr"), auxwrite::dataRecord({text("V003", 4), integer(1), integer(-1)})};
}

RecordList joined(std::initializer_list<RecordList> parts) {
    RecordList all;
    for (const RecordList& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class ExtraActionLoop : public testing_support::ExtraActionTables {
protected:
    // RECORDS written as the EXS file of the scratch folder, open on the
    // EXS unit.
    void exsFile(const RecordList& records) {
        const std::string path = (scratch.path() / "run.exs").string();
        int& unit = command::runFileUnit(command::unit::kExs);
        if (unit > 0 && platform::unitConnected(unit)) platform::closeUnit(unit);
        auxwrite::writeStatementFile(records, path, err);
        ASSERT_EQ(err.trimmed(), "");
        services::qvunit("new", unit, err);
        bool opened = false;
        services::opflpn(unit, path, "old", "unformatted", opened, err);
        ASSERT_TRUE(opened) << err.trimmed();
    }
};

// A set, a subset, a read and a transfer to the updated data file, then
// "dn": on the preliminary pass the set is formed, the subset gets its
// place (NSSMP grows by the set's size) and neither the read nor the
// transfer is due; on pass 1 the same file is read again, no second place
// is reserved, the read is carried out and the array transferred.
TEST_F(ExtraActionLoop, ActionsOnThePreliminaryPassAndPassOne) {
    prepare();
    exsFile(joined({setGroup(), subsetGroup(), readGroup(), transferGroup(), {code("dn")}}));
    plan('n');
    const tables::RunTables& r = tables::rvinc5;
    const std::int32_t before = program::zgtpsi.NSSMP;
    pass(0);
    ASSERT_EQ(loop(), Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    EXPECT_EQ(r.ssz(kSet), 4);
    EXPECT_EQ(r.ssmpst(kSubset), before + 1);
    EXPECT_EQ(program::zgtpsi.NSSMP, before + 4);
    EXPECT_GE(tables::rvinc6.DSSMP, before + 4);
    // The map of XPRD in ALL_C: four distinct positions within its 6.
    for (int i = 0; i < 4; ++i) {
        const int at = tables::rvinc6.ssmp(before + 1 + i);
        EXPECT_GE(at, 1);
        EXPECT_LE(at, 6);
    }
    EXPECT_FALSE(shows("pulsar_in.har"));
    // The transfer to the updated data file is not due on the preliminary pass.
    EXPECT_EQ(r.flntru(1), 0);
    rewindExs();
    pass(1);
    plan('y');
    statements::ssalac(tables::rvinc1.NUMCS, tables::rvinc1.cspostsim, r.MMNST, r.ssz, err);
    ASSERT_EQ(err.trimmed(), "");
    cap.clear();
    ASSERT_EQ(loop(), Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    EXPECT_EQ(r.ssmpst(kSubset), before + 1);
    EXPECT_EQ(program::zgtpsi.NSSMP, before + 4);
    // The data file opened for the read.
    EXPECT_TRUE(shows("pulsar_in.har")) << cap.out();
    // V003 appended to the updated data file.
    EXPECT_EQ(r.flntru(1), 1);
    pulsar_testing::HarFile updated((scratch.path() / "pulsar_upd.har").string());
    EXPECT_EQ(updated.headers(), std::vector<std::string>{"V003"});
    statements::ssdaac(err);
}

// Two displays of TMSK_L among the extra actions, on pass 1: the Display
// file's page number and the lines used on its page are carried from the
// first display to the second and kept for the rest of the run, so the
// second display, which does not fit on the first page, starts page 2.
TEST_F(ExtraActionLoop, DisplaysContinueTheDisplayFilesPages) {
    prepare();
    read_write_testing::Action display = read_write_testing::displayOf();
    display.obname = "TMSK_L";
    RecordList group = read_write_testing::recordsOf(display);
    group.insert(group.begin(), code("3t"));
    exsFile(joined({group, group, {code("dn")}}));
    int& unit = command::runFileUnit(command::unit::kDisplay);
    services::qvunit("new", unit, err);
    const std::string path = (scratch.path() / "run.dis").string();
    ASSERT_EQ(platform::openFile(unit, path, platform::FileKind::Formatted, platform::OpenStatus::Replace), 0);
    program::zgdspi = {80, 58, 6, 1, 15};
    pass(1);
    plan('y');
    const tables::RunTables& r = tables::rvinc5;
    statements::ssalac(tables::rvinc1.NUMCS, tables::rvinc1.cspostsim, r.MMNST, r.ssz, err);
    ASSERT_EQ(err.trimmed(), "");
    const Next next = loop();
    const program::DisplayNumbers kept = program::zgdspi;
    program::zgdspi = {};
    platform::closeUnit(unit);
    statements::ssdaac(err);
    ASSERT_EQ(next, Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    EXPECT_EQ(kept.Member4, 2);
    EXPECT_GT(kept.Member5, 0);
    EXPECT_LT(kept.Member5, 58);
    const std::string shown = testing_support::ScratchDir::readFile(path);
    EXPECT_NE(shown.find("Page 2 of this Display file"), std::string::npos) << shown;
}

// An EXS file of "dn" alone: one record read.
TEST_F(ExtraActionLoop, OnlyTheEndRecord) {
    prepare();
    exsFile({code("dn"), code("zz")});
    pass(0);
    EXPECT_EQ(loop(), Next::NormalEnd) << program::qvmain1.trimmed();
    // The record after "dn" is still to be read.
    std::array<char, 6> next{};
    ASSERT_EQ(platform::readRecord(command::runFileUnit(command::unit::kExs), next), 0);
    EXPECT_EQ(std::string(next.data() + 4, 2), "zz");
}

// Without extra actions nothing is read: the EXS unit need not be open.
TEST_F(ExtraActionLoop, NoExtraActionsReadsNothing) {
    prepare();
    program::zgmain.switches.EXSACTS = false;
    command::runFileUnit(command::unit::kExs) = 0;
    pass(0);
    EXPECT_EQ(loop(), Next::NormalEnd) << program::qvmain1.trimmed();
}

// A subset of an empty set: one entry of room, NSSMP unchanged.
TEST_F(ExtraActionLoop, ASubsetOfAnEmptySet) {
    prepare();
    tables::RunTables& r = tables::rvinc5;
    r.ssz(kSet) = 0;
    const std::int32_t before = program::zgtpsi.NSSMP;
    // Only the reservation is looked at: the subset record itself then
    // fails to match an empty set's map, or succeeds; either way the place
    // is reserved first.
    exsFile(joined({subsetGroup(), {code("dn")}}));
    pass(0);
    loop();
    EXPECT_EQ(r.ssmpst(kSubset), before + 1);
    EXPECT_EQ(program::zgtpsi.NSSMP, before);
    EXPECT_GE(tables::rvinc6.DSSMP, before + 1);
}

// Unknown codes, the end of the file before "dn", and the checks of the
// KIND record before it indexes the tables.
TEST_F(ExtraActionLoop, FailuresOfTheRecords) {
    struct Case {
        RecordList records;
        Next entry;
        std::string text;
    };
    const std::vector<Case> cases{
        {{code("wr")}, Next::InternalError, "E-Unexpected ACTP on extra (EXS) file"},
        {{code("??")}, Next::InternalError, "E-Unexpected ACTP on extra (EXS) file"},
        {{}, Next::OwnError, "E--END OF FILE DURING READ"},
        {{code("ss"), kindRecord(0, 'n', kSet, 'e')}, Next::OwnError, decoded("E 3 110")},
        {{code("ss"), kindRecord(kSubset + 1, 'n', kSet, 'e')}, Next::OwnError, decoded("E 3 120")},
        {{code("ss"), kindRecord(kSubset, 'n', 0, 'e')}, Next::OwnError, decoded("E 3 130")},
        {{code("ss"), kindRecord(kSubset, 'n', kSet + 1, 'e')}, Next::OwnError, decoded("E 3 140")},
    };
    prepare();
    pass(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        exsFile(c.records);
        cap.clear();
        EXPECT_EQ(loop(), c.entry);
        EXPECT_EQ(program::qvmain1.trimmed(), c.text);
    }
}

// A set whose size would carry NSSMP beyond the 4-byte range: an
// allocation failure, nothing reserved.
TEST_F(ExtraActionLoop, TooManySubsetEntries) {
    prepare();
    tables::RunTables& r = tables::rvinc5;
    r.ssz(kSet) = 2000000000;
    program::zgtpsi.NSSMP = 200000000;
    exsFile(subsetGroup());
    pass(0);
    EXPECT_EQ(loop(), Next::OwnError);
    EXPECT_EQ(program::qvmain1.trimmed(), "E-Insufficient memory");
    EXPECT_EQ(program::zgtpsi.NSSMP, 200000000);
    EXPECT_LE(r.ssmpst(kSubset), 0);
}

// The checks after the loop, with a simulation faked.
TEST_F(ExtraActionLoop, TheChecksOfASimulation) {
    prepare();
    program::zgmain.switches.EXSACTS = false;
    program::RunSwitches& w = program::zgmain.switches;
    pass(1);
    w.SIMPOSS = true;
    EXPECT_EQ(loop(), Next::InternalError);
    EXPECT_EQ(program::qvmain1.trimmed(), "E-Expect SZENDN  true");
    w.SZENDN = true;
    w.SIMWANT = true;
    EXPECT_EQ(loop(), Next::InternalError);
    EXPECT_EQ(program::qvmain1.trimmed(), "E-Expect SHDONE true");
    program::zgpf1.DeleteSolutionFile = true;
    EXPECT_EQ(loop(), Next::NormalEnd);
    program::zgpf1.DeleteSolutionFile = false;
    w.SHDONE = true;
    EXPECT_EQ(loop(), Next::NormalEnd);
    // Not the first full pass: no check.
    w.SZENDN = w.SHDONE = false;
    pass(0);
    EXPECT_EQ(loop(), Next::NormalEnd);
}

}  // namespace
