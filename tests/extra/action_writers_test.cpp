// The writers of the action records: a set's group with the set condition
// of each pair of codes, a subset declaration's group of each kind and
// their consistency errors, a transfer's group, and the "3t" group of
// token streams laid out by hand (its paths and its errors), each record
// compared with the typed records of the Auxiliary-file writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/action_writers.h"
#include "extra/parser_state.h"
#include "platform/files.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "tests/extra/action_writer_fixture.h"
#include "tests/headerarray/ha_files.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

using auxwrite::integer;
using auxwrite::logical;
using auxwrite::text;
using extra_testing::ActionWriterTest;
namespace added = extra_testing::added;

// The small model's subset declarations: MARG in COM (1), SREG in REG by
// numbers (2), FWDT in ALLT (3), NMRG in COM (4); SUBM in MOB (5).
constexpr int kMarginInCommodities = 1, kSomeRegions = 2, kForwardTimes = 3, kNonMargin = 4;

// ---- SET ------------------------------------------------------------------

struct SetConditionCase {
    std::int32_t ISCN, IECN;
    char SETCND;
    bool operands;
    bool flag;
};

TEST_F(ActionWriterTest, SetRecordsByTheirPairOfCodes) {
    load("");
    const std::vector<SetConditionCase> cases{
        {-100, -100, 'c', true, false}, {-110, -110, 'u', true, false}, {-112, -112, 'u', true, false},
        {-120, -120, 'i', true, false}, {-130, -130, '=', true, false}, {-140, -140, 'p', true, false},
        {-200, -200, ' ', true, true},  {-210, -210, 'r', false, false}, {-100, -110, ' ', false, false},
        {-1, -1, ' ', false, false},    {-110, -100, ' ', false, false}};
    for (const SetConditionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ISCN) + "," + std::to_string(c.IECN));
        const int unit = newExsFile();
        extra::SetActionValues v;
        v.SZST = 'U';
        v.fileNumber = 1;
        v.header.assign("ELHD");
        v.SZCN = 0;
        v.ISCN = c.ISCN;
        v.IECN = c.IECN;
        v.start = 2;
        v.IEIN = 4;
        v.ISTEM.assign("stm");
        extra::zmcdst(unit, added::COM, 'y', tables::rvinc5, v, err);
        ASSERT_EQ(err.trimmed(), "");
        auxwrite::SetRecord s;
        s.number = added::COM;
        s.name = "COM";
        s.size = 3;
        s.sizeStatus = 'U';
        s.elementStatus = 'f';
        s.file = 1;
        s.header = "ELHD";
        s.start = 2;
        s.end = 4;
        s.startCoefficient = c.ISCN;
        s.endCoefficient = c.IECN;
        s.stem = "stm";
        s.condition = c.SETCND;
        s.firstCompared = c.operands ? 2 : 0;
        s.secondCompared = c.operands ? 4 : 0;
        s.expression = c.flag;
        s.postSimulation = 'y';
        EXPECT_EQ(exsRecords(unit), bytesOf({auxwrite::tag("st"), auxwrite::setRecord(s)}));
    }
    EXPECT_EQ(cap.out(), "");
}

// ---- Subset declarations --------------------------------------------------

TEST_F(ActionWriterTest, SubsetRecordsOfEachKind) {
    load("");
    tables::RunTables& r = tables::rvinc5;
    extra::nssbfi = r.NUMSS;
    const extra::ComplementNumbers none;
    // By elements: the file and header given are not written.
    int unit = newExsFile();
    extra::zmcdss(unit, kMarginInCommodities, 'n', r, 'e', 5, "ABCD", none, true, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(exsRecords(unit),
              bytesOf({auxwrite::tag("ss"),
                       auxwrite::dataRecord({integer(1), text("n", 1), integer(added::MARG), text("e", 1)}),
                       auxwrite::nRecord({.subset = 1, .smallSet = added::MARG, .bigSet = added::COM, .kind = 'e',
                                          .subsetName = "MARG", .supersetName = "COM"})}));
    // By numbers: with its file and header; no KIND record when it is
    // switched off.
    unit = newExsFile();
    extra::zmcdss(unit, kSomeRegions, 'y', r, 'n', 1, "SRNO", none, false, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(exsRecords(unit),
              bytesOf({auxwrite::tag("ss"),
                       auxwrite::nRecord({.subset = 2, .smallSet = 4, .bigSet = added::REG, .kind = 'n', .file = 1,
                                          .header = "SRNO", .subsetName = "SREG", .supersetName = "REG",
                                          .postSimulation = 'y'})}));
    // Two intertemporal sets.
    unit = newExsFile();
    extra::zmcdss(unit, kForwardTimes, 'n', r, 'e', 0, "", none, true, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(exsRecords(unit),
              bytesOf({auxwrite::tag("ss"),
                       auxwrite::dataRecord({integer(3), text("i", 1), integer(6), text("e", 1)}),
                       auxwrite::iRecord({.subset = 3, .smallSet = 6, .bigSet = added::ALLT, .elementStatus = 'f',
                                          .subsetName = "FWDT", .supersetName = "ALLT"})}));
    // Implied by a complement: COM without MARG, with the path from MARG
    // up to COM; and COM without itself, with no path.
    for (const auto& [other, chain] :
         std::vector<std::pair<int, std::vector<std::int32_t>>>{{added::MARG, {1}}, {added::COM, {}}}) {
        unit = newExsFile();
        extra::zmcdss(unit, kNonMargin, 'n', r, 'C', 0, "", {-100, -100, added::COM, other}, true, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(exsRecords(unit),
                  bytesOf({auxwrite::tag("ss"),
                           auxwrite::dataRecord({integer(4), text("n", 1), integer(7), text("C", 1)}),
                           auxwrite::cRecord({.complemented = added::COM, .takenAway = other, .chain = chain,
                                              .subsetName = "NMRG", .supersetName = "COM"})}));
    }
    // Sets of different types: no third record.
    r.sttp(added::MARG).assign("i");
    unit = newExsFile();
    extra::zmcdss(unit, kMarginInCommodities, 'n', r, 'e', 0, "", none, true, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(exsRecords(unit),
              bytesOf({auxwrite::tag("ss"),
                       auxwrite::dataRecord({integer(1), text("i", 1), integer(added::MARG), text("e", 1)})}));
    EXPECT_EQ(terminalLines(), std::vector<std::string>{});
}

// The consistency errors: internal errors with the advice, except the
// failed assertion, which prints its own message.
TEST_F(ActionWriterTest, SubsetRecordErrors) {
    load("");
    tables::RunTables& r = tables::rvinc5;
    struct Case {
        std::string name;
        int subset;
        char kind;
        extra::ComplementNumbers small;
        std::string error;
        bool advice;
    };
    const std::vector<Case> cases{
        {"codes not a complement", kNonMargin, 'C', {-100, -110, added::COM, added::MARG},
         "E-Unexpected STISECN values", true},
        {"another superset", kNonMargin, 'C', {-100, -100, added::REG, added::MARG}, "E--TYPE: 1  POSITION: 765", false},
        {"not a subset", kNonMargin, 'C', {-100, -100, added::COM, added::REG}, "E-Not subset", true},
        {"no declarations to walk", kNonMargin, 'C', {-100, -100, added::COM, added::MARG}, "E-Not subset", true},
        {"element status differs", kForwardTimes, 'e', {}, "E-Expected ELST equal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        extra::nssbfi = c.name == "no declarations to walk" ? 0 : r.NUMSS;
        r.stelst(6).assign(c.name == "element status differs" ? "i" : "f");
        const int unit = newExsFile();
        extra::zmcdss(unit, c.subset, 'n', r, c.kind, 0, "", c.small, true, err);
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(err.trimmed().substr(0, c.error.size()), c.error) << cap.out();
        EXPECT_EQ(adviceAmong(lines), c.advice);
        EXPECT_TRUE(testing_support::containsRun(lines, {"  (ERROR RETURN FROM ROUTINE: ZMCDSS)"})) << cap.out();
        err.clear();
    }
}

// ---- TRANSFER -------------------------------------------------------------

TEST_F(ActionWriterTest, TransferRecords) {
    load("");
    tables::RunTables& r = tables::rvinc5;
    ASSERT_GE(r.MMNTR, 1);
    r.trhd(1).assign(" % r");
    r.trfln1(1) = 1;
    r.trfln2(1) = -1;
    const int unit = newExsFile();
    extra::zmcdtr(unit, 1, r, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(exsRecords(unit), bytesOf({auxwrite::tag("tr"),
                                         auxwrite::dataRecord({text(" % r", 4), integer(1), integer(-1)})}));
}

// A record that cannot be written ends each writer with its trace line.
TEST_F(ActionWriterTest, AFailedWriteIsTracedForTheWriter) {
    load("");
    scratch.writeFile("old.exs", "");
    int unit = 0;
    services::qvunit("new", unit, err);
    ASSERT_EQ(platform::openFile(unit, "old.exs", platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
    extra::zmcdtr(unit, 1, tables::rvinc5, err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(testing_support::containsRun(terminalLines(), {"  (ERROR RETURN FROM ROUTINE: ZMCDTR)"}));
    platform::closeUnit(unit);
    services::qvunit("end", unit, err);
}

}  // namespace
