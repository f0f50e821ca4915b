// Extra statements of a Command file handed to the phase's handlers on
// the example's tables, which parse them and write their action records:
// the EXS file is byte for byte the file built from
// the typed record lists of the executors' tests, and the main program's
// extra-action loop reads it to its "dn" on a pass on which nothing is
// due, each executor consuming exactly its group.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "command/statement_accessors.h"
#include "extra/action_records.h"
#include "extra/action_writers.h"
#include "extra/extra_statements.h"
#include "extra/file_statements.h"
#include "extra/parser_state.h"
#include "extra/set_statement.h"
#include "extra/subset_statement.h"
#include "extra/transfer_statements.h"
#include "extra/write_statements.h"
#include "platform/files.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "services/close_files.h"
#include "services/open_files.h"
#include "tables/set_elements.h"
#include "stores/direct_records.h"
#include "stores/value_stores.h"
#include "stores/store_array.h"
#include "tests/command/store_fixture.h"
#include "tests/extra/statement_fixture.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/extra_action_fixture.h"
#include "tests/pulsar/read_write_records.h"
#include "tools/auxwrite/builders.h"

namespace {

using auxwrite::integer;
using auxwrite::text;
using read_write_testing::Action;

const std::vector<std::string> kRoundTripStatements{
    "xfile (new) XOUT ;",
    R"(xwrite TMSK_HAT to file XOUT header "THAT" ;)",
    "xset TOPX (D4) ;",
    "xsubset TOPX is subset of SSECT_COMM ;",
    R"(xwrite (all, s, TOPX) TMSK_L(s, "R1", "R2") to file XOUT header "TLX" ;)",
    "xdisplay TMSK_L ;",
    R"(xtransfer "V003" from file PDATA to file XOUT ;)",
    "xset UTI = TRAD_COMM union INVG ;",
    "xset CTR = TRAD_COMM - SPLT_COMM ;",
    "xset (intertemporal) TLB (LAB) ;",
    R"(xwrite (all, r, RGN) V12("LAB", r) to file XOUT header "V12L" ;)",
};

// The example's sets and coefficients used.
constexpr int kRGN = 1, kTRAD = 2, kINVG = 4, kMOB = 9, kSSECT = 12, kSPLT = 14;
constexpr int kV12 = 12, kTMSKL = 25, kTMSKH = 26;

class ExsFromStatements : public testing_support::ExtraActionTables {
protected:
    void TearDown() override {
        if (el2_ != 0) {
            services::FixedString ignored = services::newErrorText();
            services::clseq(el2_, "delete", ignored);
            services::qvunit("end", el2_, ignored);
        }
        extra_testing::startParserRecords(0);
        testing_support::ExtraActionTables::TearDown();
    }


    extra::ExtraTables extraTables() {
        program::AuxiliaryHead& head = program::auxiliaryHead;
        return {tables::rvinc5, tables::rvinc1, command::qvcm, head.NUMFL, head.NUMRIG, displays_, tokens_};
    }

    // Every extra statement of the store, given its action as the phase
    // gives it and handed to its handler.
    void statements() {
        const command::StatementStore& s = command::qvcm;
        for (int n = 1; n <= s.ncm; ++n) {
            const std::string text = testing_support::statementOf(s, n);
            const std::string keyword = text.substr(0, text.find(' '));
            if (!keyword.starts_with("x")) continue;
            SCOPED_TRACE(text);
            statement(n, keyword);
            ASSERT_EQ(err.trimmed(), "") << cap.out();
            ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
        }
    }

    void statement(int n, const std::string& keyword) {
        tables::RunTables& r = tables::rvinc5;
        const extra::PreparedStatement p = extra::prepareStatement(command::qvcm, n, keyword, r, true);
        const extra::StatementContext& c = p.context;
        ++r.NUMIG;
        ASSERT_LE(r.NUMIG, r.MMNIG);
        const int own = r.NUMIG;
        r.igtp(own).assign(keyword == "xfile"       ? "fl"
                           : keyword == "xset"      ? "st"
                           : keyword == "xsubset"   ? "ss"
                           : keyword == "xwrite"    ? "wr"
                           : keyword == "xdisplay"  ? "ds"
                                                    : "tr");
        r.igpostsim(own).assign("n");
        extra::ExtraTables t = extraTables();
        const int exs = exsUnit();
        if (keyword == "xfile") {
            extra::zgpefl(c, t, err);
        } else if (keyword == "xset") {
            extra::zgpest(exs, exsActs_, c, t, err);
        } else if (keyword == "xsubset") {
            extra::zgpess(exs, exsActs_, c, t, err);
        } else if (keyword == "xwrite" || keyword == "xdisplay") {
            extra::zgpe3t("rv", keyword == "xwrite" ? "wr" : "ds", exs, exsActs_, c, t, err);
        } else {
            extra::zgpetr(exs, exsActs_, c, t, err);
        }
    }

    // The EL2 file of element names as the phase has it: the names of the
    // element table, in order.
    void elementFile() {
        services::qvunit("new", el2_, err);
        bool opened = false;
        services::opdpfn(el2_, "run.el2", "new", "unformatted", static_cast<int>(tables::kNameLength), 0, 0, opened,
                         err);
        ASSERT_TRUE(opened) << err.trimmed();
        for (int position = 1; position <= program::zgtpei.TPSTEL; ++position) {
            tables::zmptrc(el2_, position, tables::rvinc3.stel(position).view(), err,
                           static_cast<int>(tables::kNameLength));
            ASSERT_EQ(err.trimmed(), "");
        }
        extra::units1.EL2UN = el2_;
    }

    // The number of set NAME.
    static int setNamed(const std::string& name) {
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMST; ++i)
            if (r.stnm(i).trimmed() == name) return i;
        return 0;
    }

    extra::TokenStore tokens_;
    std::int32_t displays_ = 0;
    bool exsActs_ = false;
    int el2_ = 0;
};

// The group of a write to XOUT or of a display, as the executor's tests
// type it.
Action roundTripAction(const std::string& igtype, int igno, int obno, const std::string& name,
                       const std::string& header, int file) {
    Action a;
    a.igtype = igtype;
    a.igno = igno;
    a.actp = 's';
    a.obno = obno;
    a.obname = name;
    a.argset = {kSSECT, kRGN, kRGN};
    a.cstp = 'r';
    a.prelim = 'y';
    a.readno = 0;
    a.every = ' ';
    a.postsim = 'n';
    a.ifhdr = 'a';
    const tables::RunTables& r = tables::rvinc5;
    if (igtype == "ds") {
        a = read_write_testing::asExtraDisplay(a);
    } else {
        a.flno = a.nwflno = file;
        a.flkind = 'h';
        a.header = a.headr2 = header;
        a.rdtxor = std::string(r.fltoo(file).view());
        a.txsep = r.flspsp(file)[0];
        a.longName = " ";
    }
    return a;
}

auxwrite::Record roundTripSet(int number, const std::string& name, int size, char type, char sizeStatus, int start,
                              int end, int code, char condition, bool operands) {
    auxwrite::SetRecord s;
    s.number = number;
    s.name = name;
    s.size = size;
    s.type = type;
    s.sizeStatus = sizeStatus;
    s.elementStatus = 'f';
    s.start = start;
    s.end = end;
    s.startCoefficient = s.endCoefficient = code;
    s.stem = "";
    s.condition = condition;
    s.firstCompared = operands ? start : 0;
    s.secondCompared = operands ? end : 0;
    return auxwrite::setRecord(s);
}

auxwrite::RecordList subsetGroup(int ssno, int small, int big, const std::string& smallName,
                                 const std::string& bigName) {
    return {auxwrite::tag("ss"), auxwrite::dataRecord({integer(ssno), text("n", 1), integer(small), text("e", 1)}),
            auxwrite::nRecord({.subset = ssno, .smallSet = small, .bigSet = big, .kind = 'e', .subsetName = smallName,
                               .supersetName = bigName})};
}

TEST_F(ExsFromStatements, TheRecordsAndTheLoop) {
    prepare();
    tables::RunTables& r = tables::rvinc5;
    // Room for the writes, as the program makes it for a Command file with
    // extra statements; the example's own write kept.
    ASSERT_EQ(r.NUMWR, 1);
    const std::int32_t file = r.wrfln(1);
    const std::string header(r.wrhd(1).view()), type(r.wrvltp(1).view());
    ASSERT_EQ(tables::releaseGroup({{r.wrfln}, {r.wrhd}, {r.wrvltp}}), 0);
    tables::allwr(8, err);
    ASSERT_EQ(err.trimmed(), "");
    r.wrfln(1) = file;
    r.wrhd(1).assign(header);
    r.wrvltp(1).assign(type);
    // And for the coefficient references of the new actions.
    const std::vector<std::int32_t> references(r.csrig.begin(), r.csrig.end());
    ASSERT_EQ(tables::releaseGroup({{r.csrig}}), 0);
    tables::allrig(static_cast<int>(references.size()) + 8, err);
    ASSERT_EQ(err.trimmed(), "");
    for (std::size_t k = 0; k < references.size(); ++k) r.csrig(static_cast<int>(k) + 1) = references[k];
    command::qvcm = testing_support::storeOf(kRoundTripStatements);
    const int actionsBefore = r.NUMIG, setsBefore = r.NUMST, subsetsBefore = r.NUMSS;
    int inf = 0;
    services::qvunit("new", inf, err);
    bool opened = false;
    services::opflpn(inf, "run.inx", "new", "formatted", opened, err);
    ASSERT_TRUE(opened);
    extra_testing::startParserRecords(inf);
    elementFile();
    ASSERT_FALSE(HasFatalFailure());
    // The phase runs before any pass: the example's sets have their element
    // status letters of the Table file, not those of the sets formed.
    constexpr std::string_view kTableFileStatus = "fffffUUUrCffff";
    std::string formed;
    for (int i = 1; i <= 14; ++i) {
        formed += r.stelst(i)[0];
        r.stelst(i)[0] = kTableFileStatus[static_cast<std::size_t>(i - 1)];
    }
    newExsFile();
    statements();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 1; i <= 14; ++i) r.stelst(i)[0] = formed[static_cast<std::size_t>(i - 1)];
    // The end of the file, then a record that is not read.
    extra::writeExsRecord(exsUnit(), extra::CodeRecord{"dn"}, "ZGPEND", err);
    extra::writeExsRecord(exsUnit(), extra::CodeRecord{"zz"}, "ZGPEND", err);
    ASSERT_EQ(err.trimmed(), "");
    platform::flushAllUnits();

    const int xout = 3;
    ASSERT_EQ(r.fllnam(xout).trimmed(), "XOUT");
    const int topx = setsBefore + 1, uti = setsBefore + 2, ctr = setsBefore + 3, tlb = setsBefore + 4;
    const int runTimeSet = setsBefore + 5;
    ASSERT_EQ(setNamed("TOPX"), topx);
    ASSERT_EQ(setNamed("TLB"), tlb);
    ASSERT_EQ(r.NUMST, runTimeSet);
    ASSERT_EQ(r.stnm(runTimeSet).trimmed(), "S@LAB");
    const int topxSubset = subsetsBefore + 1;
    // The actions, from A+1: XOUT, a write, TOPX and its declaration, a
    // write, the display, the transfer, the union with its two
    // declarations, the complement with its one, TLB, the last write with
    // its run-time set and declaration.
    const int a = actionsBefore;

    auxwrite::RecordList want;
    auto add = [&want](const auxwrite::RecordList& records) { want.insert(want.end(), records.begin(), records.end()); };
    auto group = [&add](const Action& action) {
        add({auxwrite::tag("3t")});
        add(read_write_testing::recordsOf(action));
    };
    group(roundTripAction("wr", a + 2, kTMSKH, "TMSK_HAT", "THAT", xout));
    add({auxwrite::tag("st"), roundTripSet(topx, "TOPX", 1, 'n', 'f', 0, 0, -1, ' ', false)});
    add(subsetGroup(topxSubset, topx, kSSECT, "TOPX", "SSECT_COMM"));
    Action overSubset = roundTripAction("wr", a + 5, kTMSKL, "TMSK_L", "TLX", xout);
    overSubset.actp = 'S';
    overSubset.ifhdr = 's';
    overSubset.ieint = {0, 1, 2};
    overSubset.dataSets = {topx, kRGN, kRGN};
    overSubset.nssmap = {1, 0, 0};
    overSubset.list = {topxSubset};
    group(overSubset);
    group(roundTripAction("ds", a + 6, kTMSKL, "TMSK_L", "", 0));
    add({auxwrite::tag("tr"), auxwrite::dataRecord({text("V003", 4), integer(1), integer(xout)})});
    add({auxwrite::tag("st"), roundTripSet(uti, "UTI", 4, 'n', 'U', kTRAD, kINVG, -110, 'u', true)});
    add(subsetGroup(topxSubset + 1, kTRAD, uti, "TRAD_COMM", "UTI"));
    add(subsetGroup(topxSubset + 2, kINVG, uti, "INVG", "UTI"));
    add({auxwrite::tag("st"), roundTripSet(ctr, "CTR", 2, 'n', 'C', kTRAD, kSPLT, -100, 'c', true)});
    add(subsetGroup(topxSubset + 3, ctr, kTRAD, "CTR", "TRAD_COMM"));
    // TLB, intertemporal; the run-time set S@LAB of the element LAB of MOB,
    // with its declaration; the write over it.
    auto tableSet = [&r](int set, char type) {
        auxwrite::SetRecord x;
        x.number = set;
        x.name = std::string(r.stnm(set).trimmed());
        x.size = 1;
        x.type = type;
        x.sizeStatus = 'f';
        x.elementStatus = 'f';
        x.start = r.stisin(set);
        x.end = r.stiein(set);
        x.startCoefficient = r.stiscn(set);
        x.endCoefficient = r.stiecn(set);
        x.stem = std::string(r.stistm(set).trimmed());
        return auxwrite::setRecord(x);
    };
    add({auxwrite::tag("st"), tableSet(tlb, 'i')});
    add({auxwrite::tag("st"), tableSet(runTimeSet, 'n')});
    const int runTimeSubset = r.NUMSS;
    ASSERT_EQ(r.ssltsn(runTimeSubset), runTimeSet);
    add(subsetGroup(runTimeSubset, runTimeSet, kMOB, "S@LAB", "MOB"));
    Action v12 = roundTripAction("wr", a + 14, kV12, "V12", "V12L", xout);
    v12.argset = {kMOB, kRGN};
    v12.actp = 'S';
    v12.ifhdr = 's';
    v12.ieint = {0, 0};
    v12.dataSets = {runTimeSet, kRGN};
    v12.nssmap = {1, 0};
    v12.list = {runTimeSubset};
    group(v12);
    add({auxwrite::tag("dn"), auxwrite::tag("zz")});

    const std::vector<std::string> onFile = ha_testing::recordsOf((scratch.path() / "run.exs").string());
    ASSERT_EQ(onFile.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(onFile[i], auxwrite::recordBytes(want[i]));
    }

    // The loop reads every group and stops at "dn" on a pass on which
    // nothing is due.
    // The places of the subsets' maps, as the preliminary pass reserves
    // them.
    std::int32_t place = program::zgtpsi.NSSMP + 1;
    for (int k = subsetsBefore + 1; k <= r.NUMSS; ++k) {
        r.ssmpst(k) = place;
        place += r.szub(r.ssltsn(k));
    }
    program::zgtpsi.NSSMP = place - 1;
    rewindExs();
    pass(2);
    plan('n');
    ASSERT_EQ(loop(), program::Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    std::array<char, 6> next{};
    ASSERT_EQ(platform::readRecord(exsUnit(), next), 0);
    EXPECT_EQ(std::string(next.data() + 4, 2), "zz");
    platform::closeUnit(inf);
    services::qvunit("end", inf, err);
}

}  // namespace
