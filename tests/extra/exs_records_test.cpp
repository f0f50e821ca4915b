// The records of the EXS file: each kind written with given values and
// compared byte for byte with the record laid out by hand and with the
// typed record lists of the Auxiliary-file writer; a failed write; then
// EXS files written with the writers and read back by the main program's
// extra-action loop on the example's tables, on a pass on which nothing is
// due and on the passes on which the set, the subset and the transfer are
// carried out.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "extra/action_records.h"
#include "platform/files.h"
#include "program/extra_action_loop.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/shared_records.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "statements/model_interface.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/extra_action_fixture.h"
#include "tests/pulsar/har_contents.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

using auxwrite::integer;
using auxwrite::logical;
using auxwrite::text;
using ha_testing::i4;

// The bytes of logical VALUE.
std::string exsLogical(bool value) { return i4(value ? 1 : 0); }

// The EXS records of the tests, each with its bytes laid out by hand from
// the field table and its typed record.
struct ExsRecordCase {
    std::string kind;
    std::function<void(int unit, services::CharField errtxt)> write;
    std::string bytes;
    auxwrite::Record typed;
};

template <class R>
std::function<void(int, services::CharField)> exsWriting(R record) {
    return [record](int unit, services::CharField errtxt) { extra::writeExsRecord(unit, record, "ZMCDXX", errtxt); };
}

std::vector<ExsRecordCase> exsRecordCases() {
    auxwrite::SetRecord typedSet;
    typedSet.number = 15;
    typedSet.name = "XPRD";
    typedSet.size = 4;
    typedSet.elementStatus = 'U';
    typedSet.start = typedSet.firstCompared = 2;
    typedSet.end = typedSet.secondCompared = 4;
    typedSet.startCoefficient = typedSet.endCoefficient = -110;
    typedSet.condition = 'u';
    auxwrite::SetRecord typedIntertemporal;
    typedIntertemporal.number = 16;
    typedIntertemporal.name = "FWDT";
    typedIntertemporal.size = 3;
    typedIntertemporal.type = 'i';
    typedIntertemporal.sizeStatus = 'i';
    typedIntertemporal.elementStatus = 'i';
    typedIntertemporal.file = 2;
    typedIntertemporal.header = "FWDH";
    typedIntertemporal.start = 1;
    typedIntertemporal.end = 3;
    typedIntertemporal.sizeCoefficient = 5;
    typedIntertemporal.startCoefficient = 6;
    typedIntertemporal.endCoefficient = 7;
    typedIntertemporal.stem = "fwd";
    typedIntertemporal.expression = true;
    typedIntertemporal.postSimulation = 'y';

    return {
        {"code", exsWriting(extra::CodeRecord{"st"}), "    st", auxwrite::tag("st")},
        {"SET of a union",
         exsWriting(extra::SetRecord{.SETNO = 15, .name = "XPRD", .size = 4, .type = 'n', .SZST = 'f', .ELST = 'U',
                                  .start = 2, .IEIN = 4, .ISCN = -110, .IECN = -110, .SETCND = 'u',
                                  .firstOperand = 2, .secondOperand = 4}),
         "    " + i4(15) + "XPRD        " + i4(4) + "nfU" + i4(0) + "    " + i4(2) + i4(4) + i4(0) + i4(-110) +
             i4(-110) + "      " + "u" + i4(2) + i4(4) + exsLogical(false) + "n",
         auxwrite::setRecord(typedSet)},
        {"SET intertemporal",
         exsWriting(extra::SetRecord{.SETNO = 16, .name = "FWDT", .size = 3, .type = 'i', .SZST = 'i', .ELST = 'i',
                                  .elementFile = 2, .elementHeader = "FWDH", .start = 1, .IEIN = 3, .SZCN = 5,
                                  .ISCN = 6, .IECN = 7, .ISTEM = "fwd", .SETCND = ' ', .flag = true,
                                  .Postsim = 'y'}),
         "    " + i4(16) + "FWDT        " + i4(3) + "iii" + i4(2) + "FWDH" + i4(1) + i4(3) + i4(5) + i4(6) + i4(7) +
             "fwd   " + " " + i4(0) + i4(0) + exsLogical(true) + "y",
         auxwrite::setRecord(typedIntertemporal)},
        {"KIND", exsWriting(extra::KindRecord{15, 'n', 15, 'e'}), "    " + i4(15) + "n" + i4(15) + "e",
         auxwrite::dataRecord({integer(15), text("n", 1), integer(15), text("e", 1)})},
        {"C with a path",
         exsWriting(extra::CRecord{8, 15, 2, {15, 3}, "NOTX", "ALL_C", 'y'}),
         "    " + i4(8) + i4(15) + i4(2) + i4(15) + i4(3) + "NOTX        " + "ALL_C       " + "y",
         auxwrite::cRecord({.complemented = 8, .takenAway = 15, .chain = {15, 3}, .subsetName = "NOTX",
                            .supersetName = "ALL_C", .postSimulation = 'y'})},
        {"C of one set", exsWriting(extra::CRecord{8, 8, 0, {}, "NONE", "ALL_C", 'n'}),
         "    " + i4(8) + i4(8) + i4(0) + "NONE        " + "ALL_C       " + "n",
         auxwrite::cRecord({.complemented = 8, .takenAway = 8, .subsetName = "NONE", .supersetName = "ALL_C"})},
        // The superset's name is cut at its 12 characters.
        {"N", exsWriting(extra::NRecord{15, 15, 8, 'n', 1, "SRNO", "XPRD", "ALL_C_AND_MORE", 'n'}),
         "    " + i4(15) + i4(15) + i4(8) + "n" + i4(1) + "SRNO" + "XPRD        " + "ALL_C_AND_MO" + "n",
         auxwrite::nRecord({.subset = 15, .smallSet = 15, .bigSet = 8, .kind = 'n', .file = 1, .header = "SRNO",
                            .subsetName = "XPRD", .supersetName = "ALL_C_AND_MORE"})},
        {"I", exsWriting(extra::IRecord{16, 5, 6, 'i', "FWDT", "ALLT", 'y'}),
         "    " + i4(16) + i4(5) + i4(6) + "i" + "FWDT        " + "ALLT        " + "y",
         auxwrite::iRecord({.subset = 16, .smallSet = 5, .bigSet = 6, .elementStatus = 'i', .subsetName = "FWDT",
                            .supersetName = "ALLT", .postSimulation = 'y'})},
        {"ACTION 1", exsWriting(extra::ActionRecord1{"wr", 31}), "    wr" + i4(31),
         auxwrite::dataRecord({text("wr", 2), integer(31)})},
        {"MAP", exsWriting(extra::MapRecord{'c', 1, "DISA_COMM", 11, 2, 1}),
         "    c" + i4(1) + "DISA_COMM   " + i4(11) + i4(2) + i4(1),
         auxwrite::dataRecord({text("c", 1), integer(1), text("DISA_COMM", 12), integer(11), integer(2), integer(1)})},
        {"ARGS",
         exsWriting(extra::ArgsRecord{.ACTP = 'c', .object = 3, .NARG = 2, .arguments = {3, 1}, .file = 2, .NWFLNO = 2,
                                   .fileKind = 'h', .header = "V003", .header2 = "V003", .LN = 1, .CSTP = 'r',
                                   .ownWork = false, .name = "V03", .UPDMOD = false, .readLetter = 'y',
                                   .RDTXOR = "row", .separator = ',', .READNO = 0, .formLetter = ' ',
                                   .text = "written by hand", .Postsim = 'y', .variableValues = true,
                                   .parserLetter = 'w'}),
         "    c" + i4(3) + i4(2) + i4(3) + i4(1) + i4(2) + i4(2) + "h" + "V003" + "V003" + i4(1) + "r" + exsLogical(false) +
             "V03            " + exsLogical(false) + "y" + "row" + "," + i4(0) + " " + "written by hand" + std::string(65, ' ') +
             "y" + exsLogical(true) + "w",
         auxwrite::dataRecord({text("c", 1),    integer(3),       integer(2),      integer(3),     integer(1),
                               integer(2),      integer(2),       text("h", 1),    text("V003", 4), text("V003", 4),
                               integer(1),      text("r", 1),     logical(false),  text("V03", 15), logical(false),
                               text("y", 1),    text("row", 3),   text(",", 1),    integer(0),     text(" ", 1),
                               text("written by hand", 80), text("y", 1), logical(true), text("w", 1)})},
        {"ARGS of all sets",
         exsWriting(extra::ArgsRecord{.ACTP = 's', .object = 0, .NARG = 0, .file = -1, .NWFLNO = -1, .fileKind = 't',
                                   .header = "xXaS", .header2 = "xXaS", .LN = 1, .CSTP = 'S', .RDTXOR = "???",
                                   .formLetter = 'n', .Postsim = 'n'}),
         "    s" + i4(0) + i4(0) + i4(-1) + i4(-1) + "t" + "xXaS" + "xXaS" + i4(1) + "S" + exsLogical(false) +
             std::string(15, ' ') + exsLogical(false) + "y" + "???" + " " + i4(0) + "n" + std::string(80, ' ') + "n" +
             exsLogical(false) + " ",
         auxwrite::dataRecord({text("s", 1), integer(0), integer(0), integer(-1), integer(-1), text("t", 1),
                               text("xXaS", 4), text("xXaS", 4), integer(1), text("S", 1), logical(false),
                               text("", 15), logical(false), text("y", 1), text("???", 3), text(" ", 1), integer(0),
                               text("n", 1), text("", 80), text("n", 1), logical(false), text(" ", 1)})},
        {"LONG NAME of one blank", exsWriting(extra::LongNameRecord{" ", 1}), "     ",
         auxwrite::dataRecord({text(" ", 1)})},
        {"LONG NAME", exsWriting(extra::LongNameRecord{"Updated value", 13}), "    Updated value",
         auxwrite::dataRecord({text("Updated value", 13)})},
        {"COEFF-MAP", exsWriting(extra::CoeffMapRecord{{0, 2}, false}), "    " + i4(0) + i4(2) + exsLogical(false),
         auxwrite::dataRecord({integer(0), integer(2), logical(false)})},
        {"SET-MAP", exsWriting(extra::SetMapRecord{{0, 1}, {15, 1}, {2, 0}, 2, {15, 6}, false}),
         "    " + i4(0) + i4(1) + i4(15) + i4(1) + i4(2) + i4(0) + i4(2) + i4(15) + i4(6) + exsLogical(false),
         auxwrite::dataRecord({integer(0), integer(1), integer(15), integer(1), integer(2), integer(0), integer(2),
                               integer(15), integer(6), logical(false)})},
        {"TRANSFER", exsWriting(extra::TransferRecord{" % r", 1, -1}), "     % r" + i4(1) + i4(-1),
         auxwrite::dataRecord({text(" % r", 4), integer(1), integer(-1)})},
    };
}

class ExsRecords : public testing_support::CapturedRunTest {
protected:
    testing_support::ScratchDir scratch;
};

// Every record kind, written on one file: each record is one record of the
// file, holding exactly the bytes laid out by hand, which are also the
// bytes of the typed record.
TEST_F(ExsRecords, EachRecordByteForByte) {
    int unit = 0;
    services::qvunit("new", unit, err);
    bool opened = false;
    services::opflpn(unit, "records.exs", "new", "unformatted", opened, err);
    ASSERT_TRUE(opened) << err.trimmed();
    cap.clear();
    const std::vector<ExsRecordCase> cases = exsRecordCases();
    for (const ExsRecordCase& c : cases) {
        c.write(unit, err);
        ASSERT_EQ(err.trimmed(), "") << c.kind;
    }
    const std::vector<std::string> onFile = ha_testing::recordsOf("records.exs");
    ASSERT_EQ(onFile.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        EXPECT_EQ(onFile[i], cases[i].bytes);
        EXPECT_EQ(auxwrite::recordBytes(cases[i].typed), cases[i].bytes);
    }
    EXPECT_EQ(cap.out(), "");
}

// A record that cannot be written: the write failure reported, and the
// trace line with its text for the routine that asked for the record.
TEST_F(ExsRecords, AFailedWrite) {
    scratch.writeFile("old.exs", "");
    for (const ExsRecordCase& c : exsRecordCases()) {
        SCOPED_TRACE(c.kind);
        int unit = 0;
        services::qvunit("new", unit, err);
        ASSERT_EQ(platform::openFile(unit, "old.exs", platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
        cap.clear();
        c.write(unit, err);
        EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
        EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()),
                                                 {testing_support::traceLine("ZMCDXX"), "   (E-WRITE ERROR)"}))
            << cap.out();
        EXPECT_NE(cap.out().find("** ERROR during write to unit number"), std::string::npos) << cap.out();
        platform::closeUnit(unit);
        services::qvunit("end", unit, err);
        err.clear();
    }
}

// ---- EXS files read back by the extra-action loop -------------------------

// The example's sets and subsets used: TRAD_COMM (2), INVG (4), PRD (6),
// ALL_C (8), and the extra set and subset of the fixture (15): XPRD, the
// union of TRAD_COMM and INVG, in ALL_C.
constexpr int kRoundTripSet = testing_support::kExtraActionSet;
// The number of a WRITE action in the example's action list, which the
// write groups carry (the executor checks it against the list).
constexpr int kRoundTripWrite = 87;
constexpr int kRoundTripSubset = testing_support::kExtraActionSubset;
constexpr const char* kRoundTripTrace = "ZGPEXX";

class ExsRoundTrip : public testing_support::ExtraActionTables {
protected:
    // Writes RECORD on the EXS file.
    template <class R>
    void put(const R& record) {
        extra::writeExsRecord(exs(), record, kRoundTripTrace, err);
        ASSERT_EQ(err.trimmed(), "");
    }
    static int exs() { return exsUnit(); }

    // The groups of the tests.
    void setGroup() {
        put(extra::CodeRecord{"st"});
        put(extra::SetRecord{.SETNO = kRoundTripSet, .name = "XPRD", .size = 4, .type = 'n', .SZST = 'f', .ELST = 'U',
                             .start = 2, .IEIN = 4, .ISCN = -110, .IECN = -110, .SETCND = 'u', .firstOperand = 2,
                             .secondOperand = 4});
    }
    void nSubsetGroup() {
        put(extra::CodeRecord{"ss"});
        put(extra::KindRecord{kRoundTripSubset, 'n', kRoundTripSet, 'e'});
        put(extra::NRecord{kRoundTripSubset, kRoundTripSet, 8, 'e', 0, "", "XPRD", "ALL_C", 'n'});
    }
    void iSubsetGroup() {
        put(extra::CodeRecord{"ss"});
        put(extra::KindRecord{kRoundTripSubset, 'i', kRoundTripSet, 'e'});
        put(extra::IRecord{kRoundTripSubset, kRoundTripSet, 8, 'i', "XPRD", "ALL_C", 'n'});
    }
    void cSubsetGroup() {
        put(extra::CodeRecord{"ss"});
        put(extra::KindRecord{kRoundTripSubset, 'n', kRoundTripSet, 'C'});
        put(extra::CRecord{8, 6, 1, {7}, "XPRD", "ALL_C", 'n'});
    }
    // A write of V03 (coefficient 3 over TRAD_COMM and RGN) to the data
    // file's header V03W, with its element map.
    void writeGroup() {
        put(extra::CodeRecord{"3t"});
        put(extra::ActionRecord1{"wr", kRoundTripWrite});
        put(v03Arguments('c'));
        put(extra::LongNameRecord{" ", 1});
        put(extra::CoeffMapRecord{{0, 2}, false});
    }
    // A write of the set mapping DISA_COMM (coefficient 1, DAGG_COMM to
    // TRAD_COMM) by element names.
    void mappingGroup() {
        put(extra::CodeRecord{"3t"});
        put(extra::ActionRecord1{"wm", kRoundTripWrite});
        put(extra::MapRecord{'c', 1, "DISA_COMM", 11, 2, 1});
        extra::ArgsRecord a = v03Arguments('s');
        a.object = 1;
        a.NARG = 1;
        a.arguments = {11};
        a.CSTP = 'i';
        a.name = "DISA_COMM";
        a.header = a.header2 = "DISA";
        put(a);
        put(extra::LongNameRecord{"Mapping", 7});
    }
    // A write of V03 over the extra set XPRD, through its subset map.
    void subsetWriteGroup() {
        put(extra::CodeRecord{"3t"});
        put(extra::ActionRecord1{"wr", kRoundTripWrite});
        put(v03Arguments('S'));
        put(extra::LongNameRecord{" ", 1});
        put(extra::SetMapRecord{{0, 0}, {kRoundTripSet, 1}, {1, 0}, 1, {kRoundTripSubset}, false});
    }
    void transferGroup() {
        put(extra::CodeRecord{"tr"});
        put(extra::TransferRecord{"V003", 1, -1});
    }
    static extra::ArgsRecord v03Arguments(char actp) {
        return {.ACTP = actp, .object = 3, .NARG = 2, .arguments = {3, 1}, .file = 1, .NWFLNO = 1, .fileKind = 'h',
                .header = "V03W", .header2 = "V03W", .LN = 1, .CSTP = 'r', .name = "V03", .readLetter = 'y',
                .RDTXOR = "row", .separator = ' ', .Postsim = 'n'};
    }
    // The end record, then a record that is not read.
    void end() {
        put(extra::CodeRecord{"dn"});
        put(extra::CodeRecord{"zz"});
        ASSERT_EQ(platform::rewindUnit(exs()), 0);
    }

    // The loop stopped at "dn": the record after it is the next.
    static void stoppedAtTheEnd() {
        std::array<char, 6> next{};
        ASSERT_EQ(platform::readRecord(exs(), next), 0);
        EXPECT_EQ(std::string(next.data() + 4, 2), "zz");
    }
};

// Every kind of group on a pass on which none is due: each executor reads
// exactly its group and the loop ends at "dn"; nothing is formed, written
// or transferred.
TEST_F(ExsRoundTrip, EveryGroupOnAPassWithNothingDue) {
    prepare();
    newExsFile();
    setGroup();
    nSubsetGroup();
    iSubsetGroup();
    cSubsetGroup();
    writeGroup();
    mappingGroup();
    subsetWriteGroup();
    transferGroup();
    end();
    // The subset's place, as the preliminary pass reserves it.
    tables::RunTables& r = tables::rvinc5;
    const std::int32_t place = program::zgtpsi.NSSMP + 1;
    r.ssmpst(kRoundTripSubset) = place;
    pass(2);
    plan('n');
    ASSERT_EQ(loop(), program::Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    stoppedAtTheEnd();
    EXPECT_EQ(r.ssz(kRoundTripSet), -1);
    EXPECT_EQ(r.ssmpst(kRoundTripSubset), place);
    EXPECT_EQ(program::zgtpsi.NSSMP, place - 1);
    EXPECT_EQ(r.flntru(1), 0);
    EXPECT_FALSE(shows("pulsar_in.har")) << cap.out();
}

// The set and subset groups on the preliminary pass (the set formed, the
// subset's map filled) and the transfer on pass 1 (the header copied to the
// updated data file).
TEST_F(ExsRoundTrip, TheGroupsOnTheirPasses) {
    prepare();
    newExsFile();
    setGroup();
    nSubsetGroup();
    transferGroup();
    end();
    const tables::RunTables& r = tables::rvinc5;
    const std::int32_t before = program::zgtpsi.NSSMP;
    pass(0);
    plan('n');
    ASSERT_EQ(loop(), program::Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    stoppedAtTheEnd();
    EXPECT_EQ(r.ssz(kRoundTripSet), 4);
    EXPECT_EQ(r.ssmpst(kRoundTripSubset), before + 1);
    // Each element of XPRD (C1, C2, C3, INV) at its position in ALL_C.
    const tables::ElementNames& e = tables::rvinc3;
    for (int i = 1; i <= 4; ++i) {
        const int at = tables::rvinc6.ssmp(before + i);
        ASSERT_GE(at, 1);
        ASSERT_LE(at, r.ssz(8));
        EXPECT_EQ(e.stel(r.elad(8) + at - 1).trimmed(), e.stel(r.elad(kRoundTripSet) + i - 1).trimmed());
    }
    EXPECT_EQ(e.stel(r.elad(kRoundTripSet) + 3).trimmed(), "INV");
    EXPECT_EQ(r.flntru(1), 0);

    ASSERT_EQ(platform::rewindUnit(exs()), 0);
    pass(1);
    cap.clear();
    ASSERT_EQ(loop(), program::Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    stoppedAtTheEnd();
    EXPECT_EQ(r.flntru(1), 1);
    pulsar_testing::HarFile updated((scratch.path() / "pulsar_upd.har").string());
    EXPECT_EQ(updated.headers(), std::vector<std::string>{"V003"});
}

}  // namespace
