// The shock partition over subintervals and the shock check: the shock
// work file written as the simulation set-up lays it out (the closure
// lists with wrptr, the shock values after their header record with
// wr1r1b), a small model's tables set by the test.
#include "solve/shock_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "closure/component_lists.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/common/naming_tables.h"
#include "tests/services/input_fixture.h"

namespace {

using testing_support::Lines;

// A component list of the shock work file.
struct ShockList {
    std::vector<int> counts;
    std::vector<int> list;
};

// What the shock work file holds.
struct ShockFile {
    ShockList exogenous;
    ShockList shocked;
    std::vector<float> shoc;
    std::vector<float> shci;
};

constexpr std::string_view kShockBlanks = "    ";

// The model: sets REG (north, south) and SEC (4 elements); variables
//   1 p(REG)        condensed, percentage change  solution 1-2
//   2 b(REG)        backsolved                    solution 3-4
//   3 o(SEC)        omitted
//   4 q(SEC)        condensed, change             solution 5-8
//   5 $del_Newton   condensed, taken as it stands solution 9
// The starting closure: p exogenous with p("north") shocked; q("mining")
// and q("trade") exogenous with q("mining") shocked; $del_Newton
// exogenous and shocked.
class ShockCheck : public testing_support::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        testing_support::clearNamingTables();
        testing_support::setSets(
            {{"REG", 2, {"north", "south"}}, {"SEC", 4, {"farming", "mining", "services", "trade"}}});
        setVariables();
        program::shsolcheck1 = {};
        for (services::FixedString& line : program::shsolcheck2) line.clear();
        program::cplog1 = {};
        services::zgdebg.fill(0);
        unit = takeUnit();
        ASSERT_EQ(platform::openFile(unit, "shock.swk", platform::FileKind::Unformatted, platform::OpenStatus::Replace),
                  0);
        file = {{{2, 2, 1}, {2, 4}}, {{1, 1, 1}, {1, 2}}, {10.0f, 0.0001f, 3.0f}, {}};
        writeShockFile();
        // A solution that passes: every shocked component at its shock,
        // every other exogenous one 0.
        setSolution({10.0f, 0.0f, 7.0f, 7.0f, 1.5f, 0.0001f, 2.5f, 0.0f, 99.0f});
    }
    void TearDown() override {
        services::zgdebg.fill(0);
        program::cplog1 = {};
        testing_support::clearNamingTables();
        InputTest::TearDown();
    }
    static void setVariables() {
        tables::ModelTables& m = tables::rvinc1;
        struct Variable {
            const char* name;
            std::vector<std::int32_t> sets;
            char status;
            char type;
        };
        const std::vector<Variable> vars{{"p", {1}, 'c', 'p'},
                                         {"b", {1}, 'b', 'c'},
                                         {"o", {2}, 'o', 'c'},
                                         {"q", {2}, 'c', 'c'},
                                         {"$del_Newton", {}, 'c', 'n'}};
        const auto n = static_cast<std::int64_t>(vars.size());
        for (auto* a : {&m.vcnind, &m.vcstnp, &m.ncp}) ASSERT_EQ(a->allocate({n}), 0);
        ASSERT_EQ(m.vcnam.allocate({n}), 0);
        ASSERT_EQ(m.vcstat.allocate({n}), 0);
        ASSERT_EQ(m.vcstn.allocate({n}), 0);
        for (auto* a : {&m.cvcncp, &m.excmp, &m.endcmp, &m.shcomp}) ASSERT_EQ(a->allocate({3}), 0);
        ASSERT_EQ(m.cvcnam.allocate({3}), 0);
        ASSERT_EQ(m.cvctp.allocate({3}), 0);
        m.NUMVC = static_cast<std::int32_t>(n);
        std::int64_t at = 1;
        std::int64_t cv = 0;
        for (std::int64_t v = 1; v <= n; ++v) {
            const Variable& x = vars[static_cast<std::size_t>(v - 1)];
            m.vcnam(v).assign(x.name);
            m.vcnind(v) = static_cast<std::int32_t>(x.sets.size());
            m.vcstnp(v) = static_cast<std::int32_t>(at);
            for (std::int32_t s : x.sets) m.vcstn(at++) = s;
            m.ncp(v) = testing_support::componentsOf({x.name, x.sets});
            m.vcstat(v)[0] = x.status;
            if (x.status != 'c') continue;
            ++cv;
            m.cvcncp(cv) = m.ncp(v);
            m.cvcnam(cv).assign(x.name);
            m.cvctp(cv)[0] = x.type;
        }
        m.CondensedCount = 3;
        // The current closure: as the starting one.
        const std::int32_t ex[] = {2, 2, 1};
        const std::int32_t sh[] = {1, 1, 1};
        for (int k = 1; k <= 3; ++k) {
            m.excmp(k) = ex[k - 1];
            m.endcmp(k) = m.cvcncp(k) - ex[k - 1];
            m.shcomp(k) = sh[k - 1];
        }
        tables::RunTables& r = tables::rvinc5;
        r.MMLIST = 10;
        r.MMSHK = 10;
        for (auto* a : {&r.exlst, &r.endlst, &r.shlst}) ASSERT_EQ(a->allocate({r.MMLIST}), 0);
    }
    void writeList(std::string_view header, const ShockList& l) {
        closure::wrptr(unit, header, "4b", "list", 3, 3, l.counts, static_cast<int>(l.list.size()),
                       static_cast<int>(std::max<std::size_t>(l.list.size(), 1)), l.list, e.field());
        ASSERT_EQ(e.trimmed(), "");
    }
    void writeValues(std::string_view header, const std::vector<float>& values) {
        ASSERT_EQ(platform::writeRecord(unit, std::span<const char>(header.data(), header.size())), 0);
        const int n = static_cast<int>(values.size());
        headerarray::wr1r1b(unit, std::max(n, 1), values, 1, n, 8000, kShockBlanks, e.field());
        ASSERT_EQ(e.trimmed(), "");
    }
    void writeShockFile() {
        ASSERT_EQ(platform::rewindUnit(unit), 0);
        writeList("OREX", file.exogenous);
        writeList("SHCK", file.shocked);
        writeValues("SHOC", file.shoc);
        if (!file.shci.empty()) writeValues("SHCI", file.shci);
        ASSERT_EQ(platform::endFileUnit(unit), 0);
    }
    static void setSolution(const std::vector<float>& values) {
        tables::RunTables& r = tables::rvinc5;
        const auto n = static_cast<std::int64_t>(values.size());
        r.endsol = {};
        r.mstsol = {};
        ASSERT_EQ(r.endsol.allocate({n}), 0);
        ASSERT_EQ(r.mstsol.allocate({n, 1, 2}), 0);
        r.MBNCOL = static_cast<std::int32_t>(n);
        r.MultiStepCount = 2;
        r.SolutionValuesInUse = static_cast<std::int32_t>(n);
        for (std::int64_t i = 1; i <= n; ++i) {
            r.endsol(i) = values[static_cast<std::size_t>(i - 1)];
            r.mstsol(i, 1, 2) = values[static_cast<std::size_t>(i - 1)];
        }
    }
    static float& solution(std::int64_t i) { return tables::rvinc5.endsol(i); }
    void check(std::string_view when, double before = 0.0, double fraction = 1.0, std::int32_t kmstsl = 2,
               std::int32_t subinterval = 1) {
        solve::zgcshs(when, unit, kmstsl, subinterval, false, before, fraction, e.field());
    }
    Lines recorded() const {
        Lines l;
        for (const services::FixedString& line : program::shsolcheck2) l.emplace_back(line.trimmed());
        return l;
    }
    int unit = 0;
    ShockFile file;
    services::FixedString e = services::newErrorText();
};

// A solution within the tolerances: no problem, nothing printed; at the
// end the shocked components take their shock values exactly, the Newton
// variable's too, although it is never compared.
TEST_F(ShockCheck, PassingSolutionOverwrittenAtTheEnd) {
    solution(1) = 10.09f;
    solution(6) = 0.00025f;
    services::qvseha("on", e.field());
    check("end");
    EXPECT_EQ(e.trimmed(), "");
    // The echo of reads is off while the lists are read, then as before.
    services::FixedString echo(5);
    services::qveha(echo.field(), e.field());
    EXPECT_EQ(echo.trimmed(), "on");
    EXPECT_EQ(program::shsolcheck1.Problems, 0);
    EXPECT_EQ(program::shsolcheck1.Problem, 0);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(solution(1), 10.0f);
    EXPECT_EQ(solution(6), 0.0001f);
    EXPECT_EQ(solution(9), 3.0f);
    // Endogenous components and the backsolved variable are left alone.
    EXPECT_EQ(solution(3), 7.0f);
    EXPECT_EQ(solution(5), 1.5f);
    // Not at the end of a subinterval.
    setSolution({10.09f, 0.0f, 7.0f, 7.0f, 1.5f, 0.00025f, 2.5f, 0.0f, 99.0f});
    check("endint", 0.5, 0.4999999);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(solution(1), 10.09f);
}

// The ratio test for shock values of at least 0.0002 in size (bounds
// swapped for a negative one), the difference test below, and any nonzero
// value of an exogenous component that is not shocked.
TEST_F(ShockCheck, RatioAndDifferenceTests) {
    struct Case {
        float shock;
        std::int64_t position;
        float value;
        bool fails;
        const char* kind;
    } cases[] = {
        {10.0f, 1, 10.09f, false, ""},
        {10.0f, 1, 10.2f, true, " [Error reported is a ratio.]"},
        {10.0f, 1, 9.9f, false, ""},
        {-5.0f, 1, -5.04f, false, ""},
        {-5.0f, 1, -5.06f, true, " [Error reported is a ratio.]"},
        {-5.0f, 1, -4.94f, true, " [Error reported is a ratio.]"},
        {0.0001f, 6, 0.00025f, false, ""},
        {0.0001f, 6, 0.0004f, true, " [Error reported is a difference.]"},
        {0.0001f, 8, 1.0e-12f, true, " [Error reported is a difference.]"},
        {0.0001f, 2, -1.0e-12f, true, " [Error reported is a difference.]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + std::to_string(c.value));
        program::shsolcheck1 = {};
        for (services::FixedString& line : program::shsolcheck2) line.clear();
        file.shoc = {c.position == 1 ? c.shock : 10.0f, c.position == 6 ? c.shock : 0.0001f, 3.0f};
        writeShockFile();
        setSolution({file.shoc[0], 0.0f, 7.0f, 7.0f, 1.5f, file.shoc[1], 2.5f, 0.0f, 99.0f});
        solution(c.position) = c.value;
        check("end");
        EXPECT_EQ(e.trimmed(), "");
        EXPECT_EQ(program::shsolcheck1.Problems, c.fails ? 1 : 0);
        if (!c.fails) continue;
        EXPECT_EQ(program::shsolcheck1.Problem, 1);
        EXPECT_EQ(recorded()[3], c.kind);
        const bool shocked = c.position == 1 || c.position == 6;
        const std::string name = c.position == 1   ? "p(\"north\")"
                                 : c.position == 2 ? "p(\"south\")"
                                 : c.position == 6 ? "q(\"mining\")"
                                                   : "q(\"trade\")";
        EXPECT_EQ(recorded()[1],
                  " " + name + (shocked ? " (which is a shocked component)." : " which is exogenous and not shocked."));
    }
}

// Two problems: the lines and the size describe the first, both are
// counted, and the information line tells of them.
TEST_F(ShockCheck, FirstOfTwoProblemsRecorded) {
    solution(1) = 10.2f;
    solution(8) = 0.5f;
    check("endint", 0.5, 0.5, 2, 3);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(program::shsolcheck1.Problems, 2);
    EXPECT_NEAR(program::shsolcheck1.ErrorSize, 0.02f, 1e-6f);
    EXPECT_EQ(recorded(), (Lines{" %%  There was a problem accumulating the results for",
                                 " p(\"north\") (which is a shocked component).",
                                 " This happened in subinterval number 3.", " [Error reported is a ratio.]", ""}));
    EXPECT_TRUE(testing_support::containsRun(out(), {"  [Information only. Found 2 new fatal errors in routine ZGCSHS.",
                                                     "    On this call, WhenCalled=endint, KMSTSL=2.]"}))
        << cap.out();
    // A later call keeps the first problem and adds to the count.
    cap.clear();
    check("endint", 0.5, 0.5, 2, 4);
    EXPECT_EQ(program::shsolcheck1.Problems, 4);
    EXPECT_EQ(recorded()[2], " This happened in subinterval number 3.");
}

// At the end of a multi-step solution: its own results (mstsol), the
// shocks of this subinterval alone, and the fifth line.
TEST_F(ShockCheck, EndOfAMultiStepSolution) {
    // The second half of a 10 per cent change: 100*10*0.5/(100+5).
    tables::rvinc5.mstsol(1, 1, 2) = 4.7619047f;
    tables::rvinc5.mstsol(6, 1, 2) = 0.00005f;
    check("endmstsl", 0.5, 0.5, 2, 2);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(program::shsolcheck1.Problems, 0);
    tables::rvinc5.mstsol(8, 1, 2) = 0.25f;
    check("endmstsl", 0.5, 0.5, 2, 2);
    EXPECT_EQ(program::shsolcheck1.Problems, 1);
    EXPECT_EQ(recorded(),
              (Lines{" %%  There was a problem accumulating the results for",
                     " q(\"trade\") which is exogenous and not shocked.", " This happened in subinterval number 2",
                     "    at the end of multi-step solution number 2.", " [Error reported is a difference.]"}));
    // The cumulative results are not read, nor overwritten.
    EXPECT_EQ(solution(1), 10.0f);
}

// The accurate complementarity run checks its solutions against "SHCI"
// and the closure in use, which adds a shocked component (q("farming"))
// to those of the starting closure; the values are paired through the
// closure in use while the test follows the starting closure.
TEST_F(ShockCheck, AccurateComplementarityRun) {
    file.shci = {20.0f, 4.0f, 0.0002f, 6.0f};
    writeShockFile();
    program::cplog1.AccurateRun = true;
    tables::ModelTables& m = tables::rvinc1;
    tables::RunTables& r = tables::rvinc5;
    m.excmp(2) = 3;
    m.shcomp(2) = 2;
    r.exlst(1) = 2;
    r.exlst(2) = 1;
    r.exlst(3) = 2;
    r.exlst(4) = 4;
    r.TEXLST = 4;
    r.shlst(1) = 1;
    r.shlst(2) = 1;
    r.shlst(3) = 2;
    r.TSHLST = 3;
    r.mstsol(1, 1, 2) = 20.0f;
    r.mstsol(5, 1, 2) = 123.0f;  // shocked only in the closure in use: not tested
    r.mstsol(6, 1, 2) = 0.0002f;
    check("endmstsl", 0.0, 1.0, 2, 1);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(program::shsolcheck1.Problems, 0) << cap.out();
    // Outside the solutions' check the starting closure's values are used.
    check("end");
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(solution(6), 0.0001f);
    // The closure in use with a list that does not match its counts.
    r.TSHLST = 2;
    check("endmstsl", 0.0, 1.0, 2, 1);
    EXPECT_EQ(e.trimmed(), "E-UseShLstSkip/UseTShLst problem");
}

// A variable whose components are all endogenous in the starting closure
// is never tested, whatever its values.
TEST_F(ShockCheck, EndogenousVariableNotTested) {
    file.exogenous = {{2, 0, 1}, {}};
    file.shocked = {{1, 0, 1}, {1}};
    file.shoc = {10.0f, 3.0f};
    writeShockFile();
    solution(6) = 55.0f;
    solution(8) = 55.0f;
    check("end");
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(program::shsolcheck1.Problems, 0);
}

// Debug flags: each compared component (139), the largest error (192),
// every problem printed and recorded (197), the overwritten values (199).
TEST_F(ShockCheck, DebugLines) {
    services::zgdebg[139 - 1] = 1;
    services::zgdebg[192 - 1] = 1;
    services::zgdebg[199 - 1] = 1;
    solution(1) = 10.05f;
    check("end");
    EXPECT_EQ(e.trimmed(), "");
    const Lines shown = out();
    EXPECT_TRUE(testing_support::containsRun(shown, {" ZGCSHS. p, component 1. SHVAL=10.000000, SOLVAL=10.050000"}))
        << cap.out();
    EXPECT_TRUE(
        testing_support::containsRun(shown, {" [ZGCSHS. Maximum error SOLVAL/SHVAL from 1 is 4.99999523E-03.]"}))
        << cap.out();
    EXPECT_TRUE(testing_support::containsRun(
        shown, {"  [p. Overwriting ENDSOL value=10.050000", "             with Shock value=10.000000.]"}))
        << cap.out();
    services::zgdebg.fill(0);
    services::zgdebg[197 - 1] = 1;
    cap.clear();
    solution(2) = 1.0f;
    solution(8) = 2.0f;
    check("end");
    EXPECT_EQ(program::shsolcheck1.Problems, 2);
    // The latest problem is recorded.
    EXPECT_EQ(recorded()[1], " q(\"trade\") which is exogenous and not shocked.");
    EXPECT_TRUE(testing_support::containsRun(
        out(), {"  %%  There was a problem accumulating the results for",
                "  p(\"south\") which is exogenous and not shocked.", "  This happened in subinterval number 1.",
                "  [Error reported is a difference.]", "  [Size of error is 1.0000000.]", " SOLVAL=1.0000000"}))
        << cap.out();
}

TEST_F(ShockCheck, InternalErrors) {
    check("middle");
    EXPECT_EQ(e.trimmed(), "E-Unexpected WhenCalled:middle");
    EXPECT_TRUE(adviceWritten());
    e.clear();
    // A shock value more than the shocked components.
    file.shoc = {10.0f, 0.0001f, 3.0f, 4.0f};
    writeShockFile();
    check("end");
    EXPECT_EQ(e.trimmed(), "E-SHKPOS/UseTShock problem");
    e.clear();
    file.shoc = {10.0f, 0.0001f, 3.0f};
    writeShockFile();
    tables::rvinc5.SolutionValuesInUse = 8;
    check("end");
    EXPECT_EQ(e.trimmed(), "E-SOLSKIP/TBCOL problem");
    e.clear();
    tables::rvinc5.SolutionValuesInUse = 9;
    // More shock values than the shock array holds.
    tables::rvinc5.MMSHK = 2;
    check("end");
    EXPECT_NE(cap.out().find("MMSHK"), std::string::npos);
    EXPECT_EQ(e.trimmed().substr(0, 1), "E");
}

// ---- zgcpsi

class ShockPartition : public ShockCheck {
protected:
    std::vector<float> partition(double c, double s, const std::vector<std::int32_t>& counts = {1, 1, 1},
                                 const std::string& types = "pcn") {
        std::vector<float> shock(10, -1.0f);
        nread = 0;
        solve::zgcpsi(unit, static_cast<std::int32_t>(counts.size()), counts, types, 10, nread, shock, c, s, 0, 0,
                      e.field());
        shock.resize(static_cast<std::size_t>(std::max(nread, 0)));
        return shock;
    }
    std::int32_t nread = 0;
};

TEST_F(ShockPartition, PartsOfTheTotalShock) {
    file.shoc = {10.0f, 4.0f, 3.0f};
    writeShockFile();
    EXPECT_EQ(partition(0.0, 1.0), (std::vector<float>{10.0f, 4.0f, 3.0f}));
    EXPECT_EQ(e.trimmed(), "");
    const std::vector<float> half = partition(0.5, 0.5);
    ASSERT_EQ(half.size(), 3u);
    EXPECT_FLOAT_EQ(half[0], 4.7619047f);
    EXPECT_FLOAT_EQ(half[1], 2.0f);
    EXPECT_EQ(half[2], 3.0f);
    // A variable without shocked components takes no value.
    file.shoc = {10.0f, 3.0f};
    writeShockFile();
    EXPECT_EQ(partition(0.0, 0.5, {1, 0, 1}), (std::vector<float>{5.0f, 3.0f}));
    EXPECT_EQ(e.trimmed(), "");
}

TEST_F(ShockPartition, Failures) {
    file.shoc = {-100.0f, 4.0f, 3.0f};
    writeShockFile();
    partition(1.0, 0.5);
    EXPECT_EQ(e.trimmed(), "E-Partition shock error");
    EXPECT_TRUE(testing_support::containsRun(
        out(), {"  Error partitioning shock.", "  Levels value is zero before this subinterval."}))
        << cap.out();
    EXPECT_FALSE(adviceWritten());
    e.clear();
    partition(0.0, 1.0, {1, 1, 1}, "pxn");
    EXPECT_EQ(e.trimmed(), "E-Cannot shock this type of variable");
    e.clear();
    // The counts must take every value read.
    partition(0.0, 1.0, {1, 1, 0});
    EXPECT_NE(cap.out().find("POSITION: 150"), std::string::npos) << cap.out();
    EXPECT_EQ(e.trimmed().substr(0, 1), "E");
    EXPECT_NE(cap.out().find("ZGCPSI"), std::string::npos);
}

}  // namespace
