// The set-mapping value store: mappings appended one after another with
// their starts, an empty domain taking one entry, the store filled again
// at the same positions on the next pass, and a failed copy changing
// nothing. The coefficient copies: a coefficient copied into a work array
// from a start position, the starts and the room checked; projection
// mappings onto either factor, consumed when not due, placed in the
// integer stores by the caller "rv", and refused with every error of the
// action and every check of its records.
#include "statements/set_mapping_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "stores/model_tables.h"
#include "stores/value_stores.h"
#include "tests/common/loop_signal.h"
#include "tests/common/test_model.h"
#include "tests/tables/set_fixture.h"

namespace {

using Numbers = std::vector<std::int32_t>;
using set_testing::decoded;

// Integer coefficients MAPA over set 1 (4 elements), MAPB over set 2 (3)
// and MAPE over set 3 (empty); the start list of 4 coefficients.
class SetMappingStore : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        tables::RunTables& r = tables::rvinc5;
        r.ssz(1) = 4;
        r.ssz(2) = 3;
        r.ssz(3) = 0;
        testing_support::setTestModel({{true, {1}}, {true, {2}}, {true, {3}}});
        for (int c = 1; c <= 3; ++c) testing_support::testModel().allocate(c, r.ssz, err);
        tables::all_smvlst(4, err);
        tables::allsmv("p", 1, err);
        ASSERT_EQ(err.trimmed(), "");
        fill(1, {2, 1, 2, 3});
        fill(2, {1, 1, 2});
    }
    void TearDown() override {
        testing_support::setTestModel({});
        SetTest::TearDown();
    }
    static void fill(int csno, const Numbers& values) {
        const auto target = testing_support::testModel().integers(csno);
        std::copy(values.begin(), values.end(), target.begin());
    }
    void store(int csno, int domain) {
        const tables::RunTables& r = tables::rvinc5;
        statements::ssrsmv(csno, domain, r.MMNST, r.ssz, 4, tables::smvlst0.smvlst, err);
    }
    static Numbers inUse() {
        const tables::SetMappingValues& s = tables::zgsmvl;
        return Numbers(s.stmval.begin(), s.stmval.begin() + s.U);
    }
    static std::int32_t start(int csno) { return tables::smvlst0.smvlst(csno); }
};

TEST_F(SetMappingStore, MappingsOneAfterAnother) {
    store(1, 1);
    store(2, 2);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::zgsmvl.U, 7);
    EXPECT_EQ(start(1), 1);
    EXPECT_EQ(start(2), 5);
    EXPECT_EQ(inUse(), (Numbers{2, 1, 2, 3, 1, 1, 2}));
    // An empty domain takes one entry and still records its start.
    store(3, 3);
    EXPECT_EQ(tables::zgsmvl.U, 8);
    EXPECT_EQ(start(3), 8);

    // The next pass empties the store; the mappings come again in the same
    // order to the same positions, with their values of this pass.
    tables::zgsmvl.U = 0;
    fill(2, {3, 2, 1});
    store(1, 1);
    store(2, 2);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ((Numbers{start(1), start(2), tables::zgsmvl.U}), (Numbers{1, 5, 7}));
    EXPECT_EQ(inUse(), (Numbers{2, 1, 2, 3, 3, 2, 1}));
}

// A copy that fails (a coefficient the model lacks) leaves the count in use
// and the start list as they were, with the trace.
TEST_F(SetMappingStore, FailedCopyChangesNothing) {
    store(1, 1);
    store(4, 2);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CSNO");
    EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()),
                                             {testing_support::traceLine("SSRSMV")}));
    EXPECT_EQ(tables::zgsmvl.U, 4);
    EXPECT_EQ(start(4), -1);
    // A domain set beyond the tables is refused before anything is done.
    fresh();
    store(2, 11);
    EXPECT_EQ(err.trimmed(), set_testing::decoded("E 1 120"));
    EXPECT_EQ(tables::zgsmvl.U, 4);
}

// Sets A (2), B (3), AB (6, their product), C (6) and A2 (2); integer
// coefficients MAP(AB), LATE(AB) (post-simulation), PAIR(A, B), real
// coefficient REAL(AB); the integer coefficient MAP filled with 1 to 6,
// REAL with 0.5 to 3.
class CoefficientCopies : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        set(1, "A", {"a1", "a2"});
        set(2, "B", {"b1", "b2", "b3"});
        set(3, "AB", {"a1b1", "a2b1", "a1b2", "a2b2", "a1b3", "a2b3"});
        set(4, "C", {"c1", "c2", "c3", "c4", "c5", "c6"});
        set(5, "A2", {"x1", "x2"});
        tables::ModelTables& m = tables::rvinc1;
        tables::allcs(5, err);
        tables::allcss(6, err);
        ASSERT_EQ(err.trimmed(), "");
        struct Coefficient {
            std::string name;
            char type;
            Numbers sets;
            char postsim;
        };
        const Coefficient coefficients[] = {{"MAP", 'i', {3}, 'n'},
                                            {"LATE", 'i', {3}, 'y'},
                                            {"PAIR", 'i', {1, 2}, 'n'},
                                            {"REAL", 'r', {3}, 'n'}};
        m.NUMCS = 4;
        std::int32_t at = 1;
        for (std::int32_t c = 1; c <= m.NUMCS; ++c) {
            const Coefficient& k = coefficients[c - 1];
            m.csnam(c).assign(k.name);
            m.cstp(c).assign(std::string(1, k.type));
            m.csnind(c) = static_cast<std::int32_t>(k.sets.size());
            m.csstnp(c) = at;
            m.cspostsim(c).assign(std::string(1, k.postsim));
            m.cswkst(c) = 0;
            for (std::int32_t set : k.sets) m.csstn(at++) = set;
        }
        m.NCSSTN = at - 1;
        testing_support::setTestModelFromTables();
        for (int c = 1; c <= m.NUMCS; ++c) testing_support::testModel().allocate(c, tables::rvinc5.ssz, err);
        ASSERT_EQ(err.trimmed(), "");
        fill(1, {1, 2, 3, 4, 5, 6});
        const auto reals = testing_support::testModel().reals(4);
        for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = 0.5f * static_cast<float>(k + 1);
        program::zgprei.PreliminaryPass = false;
        program::zgtpri = program::CoefficientStoreScheme{};
    }
    void TearDown() override {
        testing_support::setTestModel({});
        program::zgtpri = program::CoefficientStoreScheme{};
        SetTest::TearDown();
    }
    static void fill(int csno, const Numbers& values) {
        const auto target = testing_support::testModel().integers(csno);
        std::copy(values.begin(), values.end(), target.begin());
    }
    static Numbers integers(int csno) {
        const auto values = testing_support::testModel().integers(csno);
        return Numbers(values.begin(), values.end());
    }
    bool traced(const std::string& routine) const {
        return testing_support::containsRun(testing_support::lines(cap.out()), {testing_support::traceLine(routine)});
    }
    bool adviceWritten() const { return testing_support::adviceWritten(cap.out()); }

    // ---- zgpmp

    // One projection action: the code record (caller "zg"), the projection
    // record.
    struct Action {
        std::int32_t csno = 1;
        std::int32_t product = 3;
        std::int32_t first = 1;
        std::int32_t second = 2;
        std::int32_t codomain = 2;
        std::string code = "pm";
    };
    static auxwrite::RecordList records(const std::vector<Action>& actions, bool coded = true) {
        using auxwrite::integer;
        auxwrite::RecordList out;
        for (const Action& a : actions) {
            if (coded) out.push_back(auxwrite::tag(a.code));
            out.push_back(auxwrite::dataRecord(
                {integer(a.csno), integer(a.product), integer(a.first), integer(a.second), integer(a.codomain)}));
        }
        return out;
    }
    // Runs zgpmp for CALLER on the actions' records, FSTPAS as given.
    void project(const std::vector<Action>& actions, const std::string& caller = "zg", bool fstpas = true) {
        const int unit = statementFile(records(actions, caller != "rv"));
        for (std::size_t k = 0; k < actions.size() && !services::isError(err); ++k) {
            statements::zgpmp(caller, unit, fstpas, err);
        }
    }
    static Numbers store(const tables::NumberArray<std::int32_t>& values, std::int32_t size) {
        return Numbers(values.begin(), values.begin() + size);
    }

    // ---- zgctri

    // Copies coefficient CSNO into work arrays of REALS and INTEGERS values
    // (each filled with -1) from RSTART and ISTART.
    void copyOut(int csno, std::int64_t reals, std::int64_t rstart, std::int64_t integers, std::int64_t istart) {
        realWork.assign(static_cast<std::size_t>(reals), -1.0f);
        integerWork.assign(static_cast<std::size_t>(integers), -1);
        statements::zgctri(tables::rvinc5.MMNST, tables::rvinc5.ssz, csno, reals, realWork, rstart, integers,
                           integerWork, istart, err);
    }
    std::vector<float> realWork;
    Numbers integerWork;
};

// A real and an integer coefficient go to the work array of their type from
// the start given; the rest of it and the other array stay untouched.
TEST_F(CoefficientCopies, CopyFromAStartPosition) {
    copyOut(4, 9, 3, 2, 1);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(realWork, (std::vector<float>{-1, -1, 0.5f, 1, 1.5f, 2, 2.5f, 3, -1}));
    EXPECT_EQ(integerWork, (Numbers{-1, -1}));
    copyOut(1, 0, 1, 7, 2);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integerWork, (Numbers{-1, 1, 2, 3, 4, 5, 6}));
    // Values that end at the array's end, and a start just beyond it for
    // a coefficient with no values (a set of size 0 has none).
    copyOut(1, 1, 2, 8, 3);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integerWork, (Numbers{-1, -1, 1, 2, 3, 4, 5, 6}));
    tables::rvinc5.ssz(3) = 0;
    copyOut(1, 0, 1, 3, 4);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integerWork, (Numbers{-1, -1, -1}));
}

// A start of 0 or beyond the upper bound plus 1 is refused with its label
// before anything is copied; a work array one value short with the copy's.
TEST_F(CoefficientCopies, CopyStartsAndRoomChecked) {
    struct Case {
        int csno;
        std::int64_t reals, rstart, integers, istart;
        std::string label;
    };
    const Case cases[] = {
        {4, 6, 0, 0, 1, "E 1 930"}, {4, 6, 8, 0, 1, "E 1 940"}, {1, 0, 1, 6, 0, "E 1 950"},
        {1, 0, 1, 6, 8, "E 1 960"}, {4, 5, 1, 0, 1, "E 1 910"}, {1, 0, 1, 7, 3, "E 1 910"},
        // The other array's start is checked as well.
        {4, 6, 1, 0, 2, "E 1 960"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        copyOut(c.csno, c.reals, c.rstart, c.integers, c.istart);
        EXPECT_EQ(err.trimmed(), decoded(c.label));
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(traced("ZGCTRI"));
        for (float v : realWork) EXPECT_EQ(v, -1.0f);
        for (std::int32_t v : integerWork) EXPECT_EQ(v, -1);
    }
}

// A product of sets of sizes 2 and 3 onto the second factor and onto the
// first, with the message naming the product set and the codomain.
TEST_F(CoefficientCopies, ProjectionOntoEitherFactor) {
    struct Case {
        std::int32_t codomain;
        std::string message;
        Numbers values;
    };
    const Case cases[] = {{2, R"( Projection mapping from "AB" to "B")", {1, 1, 2, 2, 3, 3}},
                          {1, R"( Projection mapping from "AB" to "A")", {1, 2, 1, 2, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codomain);
        fresh();
        fill(1, {0, 0, 0, 0, 0, 0});
        project({{.codomain = c.codomain}});
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(integers(1), c.values);
        EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()), {c.message})) << cap.out();
        EXPECT_GE(tables::rvinc4.DICMEM, 6);
    }
    // The codomain is found by its set: here the second factor, whatever
    // its number.
    fresh();
    fill(1, {0, 0, 0, 0, 0, 0});
    tables::rvinc5.ssz(5) = 3;
    project({{.first = 5, .second = 1, .codomain = 1}});
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integers(1), (Numbers{1, 1, 1, 2, 2, 2}));
}

// A projection from a product of many elements acts on a signal while its
// values are made, whichever factor is the large one: the values are
// counted across both loops, so that a large first factor (the inner loop)
// passes as many check points as a large second one. Stopped at the NTH
// check point, the values before it are made (onto the large factor, 1 up),
// and none is stored in the coefficient yet.
TEST_F(CoefficientCopies, AProjectionOfManyElementsStopsAtASignal) {
    struct Case {
        std::string name;
        std::int32_t first, second;
        int nth, made;
    };
    const std::vector<Case> cases{{"a large second factor", 1, 5000, 1, 4095},
                                  {"a large first factor", 10000, 1, 2, 2 * 4096 - 1}};
    tables::RunTables& r = tables::rvinc5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        r.ssz(1) = c.first;
        r.ssz(2) = c.second;
        r.ssz(3) = c.first * c.second;
        testing_support::setTestModelFromTables();
        testing_support::testModel().allocate(1, r.ssz, err);
        ASSERT_EQ(err.trimmed(), "");
        if (tables::rvinc4.icmem.allocated()) tables::rvinc4.icmem.fill(0);
        EXPECT_TRUE(testing_support::stoppedInLoop(
            [&] { project({{.codomain = c.first > c.second ? 1 : 2}}); }, c.nth));
        const std::span<const std::int32_t> work = tables::rvinc4.icmem.values();
        ASSERT_GT(work.size(), static_cast<std::size_t>(c.made));
        int made = 0;
        while (work[static_cast<std::size_t>(made)] == made + 1) ++made;
        EXPECT_EQ(made, c.made);
        const Numbers values = integers(1);
        EXPECT_EQ(std::count(values.begin(), values.end(), 0), r.ssz(3));
    }
}

// An action that is not due writes nothing but reads both its records, so
// the next action is read whole; the post-simulation mapping is due on
// post-simulation passes 2 and 3 only.
TEST_F(CoefficientCopies, ProjectionNotDueConsumesItsRecords) {
    const int unit = statementFile(records({{.codomain = 1}, {.codomain = 2}, {.csno = 2}, {.csno = 2}}));
    statements::zgpmp("zg", unit, false, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integers(1), (Numbers{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cap.out().find("Projection mapping"), std::string::npos);
    statements::zgpmp("zg", unit, true, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integers(1), (Numbers{1, 1, 2, 2, 3, 3}));
    statements::zgpmp("zg", unit, true, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integers(2), (Numbers(6, 0)));
    program::zgpostsim1.Pass3 = true;
    statements::zgpmp("zg", unit, false, err);
    program::zgpostsim1 = program::PostSimulationPasses{};
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(integers(2), (Numbers{1, 1, 2, 2, 3, 3}));
    // The preliminary pass is a pass of the normal mapping.
    fill(1, {0, 0, 0, 0, 0, 0});
    program::zgprei.PreliminaryPass = true;
    project({{}}, "zg", false);
    EXPECT_EQ(integers(1), (Numbers{1, 1, 2, 2, 3, 3}));
}

// Caller "rv": the preliminary pass places the normal mapping after the
// integer values in use, growing the integer store; later passes write at
// that place; the post-simulation mapping is placed on post-simulation pass
// 2 in its own store. The coefficients themselves are not written.
TEST_F(CoefficientCopies, ProjectionPlacedByTheCallerRv) {
    tables::allicm("p", 6, err);
    for (int k = 1; k <= 6; ++k) tables::rvinc4.icmem(k) = 10 * k;
    program::zgtpri.IntegerPositions = 5;
    program::zgprei.PreliminaryPass = true;
    project({{}}, "rv", false);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc1.cswkst(1), 6);
    EXPECT_EQ(program::zgtpri.IntegerPositions, 11);
    EXPECT_EQ(tables::rvinc4.DICMEM, 11);
    EXPECT_EQ(store(tables::rvinc4.icmem, 11), (Numbers{10, 20, 30, 40, 50, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(integers(1), (Numbers{1, 2, 3, 4, 5, 6}));

    // The first full pass writes again at the place given.
    fresh();
    program::zgprei.PreliminaryPass = false;
    project({{.codomain = 1}}, "rv", true);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(program::zgtpri.IntegerPositions, 11);
    EXPECT_EQ(store(tables::rvinc4.icmem, 11), (Numbers{10, 20, 30, 40, 50, 1, 2, 1, 2, 1, 2}));

    // Post-simulation pass 2 places the post-simulation mapping.
    fresh();
    program::zgpostsim1.Pass2 = true;
    tables::psimmod2.IntegerPositionsUsed = 2;
    tables::allicmps("p", 3, err);
    project({{.csno = 2}}, "rv", false);
    program::zgpostsim1 = program::PostSimulationPasses{};
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc1.cswkst(2), 3);
    EXPECT_EQ(tables::psimmod2.IntegerPositionsUsed, 8);
    EXPECT_EQ(tables::psimmod2.DICMEMPS, 8);
    EXPECT_EQ(store(tables::psimmod2.icmemps, 8).back(), 3);
    EXPECT_EQ(integers(2), (Numbers(6, 0)));
}

// Caller "rv" with no place on a pass that does not give one; a place kept
// from an earlier pass that no longer leaves room for the values.
TEST_F(CoefficientCopies, ProjectionWithoutPlace) {
    tables::allicm("p", 8, err);
    project({{}}, "rv", true);
    EXPECT_EQ(err.trimmed(), "E-Expect CSWKST > 0");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(traced("ZGPMP"));
    fresh();
    program::zgpostsim1.Pass3 = true;
    project({{.csno = 2}}, "rv", false);
    program::zgpostsim1 = program::PostSimulationPasses{};
    EXPECT_EQ(err.trimmed(), "E-Expect CSWKST > 0");

    fresh();
    tables::rvinc1.cswkst(1) = 4;
    project({{}}, "rv", true);
    EXPECT_EQ(err.trimmed(), decoded("E 1 970"));
    EXPECT_TRUE(adviceWritten());
    EXPECT_EQ(store(tables::rvinc4.icmem, 8), Numbers(8, 0));
    // Exactly the room needed is enough.
    fresh();
    tables::rvinc1.cswkst(1) = 3;
    project({{}}, "rv", true);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(store(tables::rvinc4.icmem, 8), (Numbers{0, 0, 1, 1, 2, 2, 3, 3}));
}

// Every error of the action, with the internal-error advice and the trace;
// the coefficient is left as it was.
TEST_F(CoefficientCopies, ProjectionErrors) {
    struct Case {
        Action action;
        std::string caller;
        std::string text;
    };
    const Case cases[] = {
        {{}, "xx", "E-Unexpected CALLER"},
        {{.code = "st"}, "zg", "E-Unexpected ACTP: st"},
        {{.csno = 4}, "zg", "E-Expect CSTP=i for projection map"},
        {{.csno = 3}, "zg", "E-Expect CSNIND=1 for projection map"},
        {{.second = 1, .codomain = 1}, "zg", "E-PRODS problem"},
        {{.codomain = 4}, "zg", "E-CODPOS problem"},
        {{.second = 5, .codomain = 5}, "zg", "E-Set map problem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        project({c.action}, c.caller);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(traced("ZGPMP"));
        EXPECT_EQ(integers(1), (Numbers{1, 2, 3, 4, 5, 6}));
    }
    // A post-simulation letter that is neither.
    fresh();
    tables::rvinc1.cspostsim(1).assign("x");
    project({{}});
    EXPECT_EQ(err.trimmed(), "E-Unexpected CSPOSTSIM value: x");
    EXPECT_TRUE(adviceWritten());
    // The end of the file before the projection record.
    fresh();
    const int unit = statementFile({auxwrite::tag("pm")});
    statements::zgpmp("zg", unit, true, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_TRUE(traced("ZGPMP"));
    EXPECT_FALSE(adviceWritten());
}

// The numbers of the records that index a table, checked before they are
// used, without the internal-error advice: the coefficient, the four sets,
// and the product set against the coefficient's argument set. The file is
// named; nothing is written.
TEST_F(CoefficientCopies, ProjectionRecordChecks) {
    struct Case {
        Action action;
        std::string label;
    };
    const Case cases[] = {
        {{.csno = 0}, "E 3 110"},     {{.csno = 5}, "E 3 120"},      {{.product = 0}, "E 3 130"},
        {{.first = 11}, "E 3 140"},   {{.second = -1}, "E 3 130"},   {{.codomain = 6}, "E 3 140"},
        {{.product = 4}, "E 3 150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        project({c.action});
        EXPECT_TRUE(contentsFailure(decoded(c.label), lastStatementFile()));
        EXPECT_FALSE(adviceWritten());
        EXPECT_TRUE(traced("ZGPMP"));
        EXPECT_EQ(cap.out().find("Projection mapping"), std::string::npos);
        EXPECT_EQ(integers(1), (Numbers{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(tables::rvinc4.DICMEM, 0);
    }
    // A coefficient whose place in the list of argument sets lies outside
    // the list matches no product set.
    fresh();
    tables::rvinc1.csstnp(1) = 40;
    project({{}});
    EXPECT_TRUE(contentsFailure(decoded("E 3 150"), lastStatementFile()));
}

}  // namespace
