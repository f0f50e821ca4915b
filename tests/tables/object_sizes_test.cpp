// Component counts, size tables and start positions, and the memory sizes
// of the stores (zgapr3): zgbpre and zgapr1 on
// coefficients, zgapr2, zgobsz, zgcvc, zglevc and zgetsp on variables and
// equations, and the read pieces of zgcsmr; the tables filled directly.
#include "tables/object_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "platform/files.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "tables/store_sizes.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

namespace {

using tables::rvinc1;
using tables::rvinc5;

// An object: its argument sets (1-based set numbers) and letters.
struct Object {
    // The numbers refer to the sizes last given to sets(): after sets({2, 3, 5}), {1, 2} means a
    // 2x3 object and an empty list a scalar.
    std::vector<int> sets;
    char a = 'r';  // cstp, vcstat or eqstat
    char b = 'y';  // cssmch or vclev ('y' true)
    char c = 'n';  // cspostsim
};

// The tables under test are globals, so the helpers fill them directly. Call coefficients() before
// variables() and equations(): it replaces rvinc1 whole and would drop what they had put there.
// sets() replaces only rvinc5, so it can be called again later to give the same objects new sizes.
class ObjectSizes : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        // Globals outlive a test: counts, start positions or running totals left by an earlier one
        // would change the figures checked here.
        rvinc1 = tables::ModelTables{};
        rvinc5 = tables::RunTables{};
        program::zgtpri = {};
        program::zgtpsi = {};
        tables::psimmod2.RealPositionsUsed = 0;
        tables::psimmod2.IntegerPositionsUsed = 0;
    }
    void TearDown() override {
        rvinc1 = tables::ModelTables{};
        rvinc5 = tables::RunTables{};
    }
    // The set sizes SIZES (new run tables).
    void sets(const std::vector<int>& sizes, int subsets = 0) {
        // Fresh tables each time, because some tests call sets() again with another number of
        // sets.
        rvinc5 = tables::RunTables{};
        err.clear();
        tables::allst("p", static_cast<int>(sizes.size()), err);
        rvinc5.NUMST = static_cast<int>(sizes.size());
        for (std::size_t s = 0; s < sizes.size(); ++s) rvinc5.ssz(static_cast<int>(s) + 1) = sizes[s];
        tables::allss("p", subsets, err);
        rvinc5.NUMSS = subsets;
        ASSERT_EQ(err.trimmed(), "");
    }
    // Lists the argument sets of OBJECTS one after another in STN, with the
    // argument counts in NIND and the pointers in STNP.
    static int list(const std::vector<Object>& objects, const tables::NumberArray<std::int32_t>& nind,
                    const tables::NumberArray<std::int32_t>& stnp, const tables::NumberArray<std::int32_t>& stn) {
        // Positions are 1-based. Objects {1, 2} and {3} give NIND 2, 1, STNP 1, 3 and STN 1, 2, 3.
        // An object without sets gets NIND 0 and the pointer its successor will also have, so NIND
        // must be looked at before STNP is followed.
        int p = 1;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            nind(row) = static_cast<int>(objects[i].sets.size());
            stnp(row) = p;
            for (int s : objects[i].sets) stn(p++) = s;
        }
        return p - 1;
    }
    static int count(const std::vector<Object>& objects) {
        int n = 0;
        for (const Object& o : objects) n += static_cast<int>(o.sets.size());
        // At least 1, so that a list of scalars alone still asks for a table with one entry.
        return std::max(n, 1);
    }
    // The coefficients CS (new model tables).
    void coefficients(const std::vector<Object>& cs) {
        rvinc1 = tables::ModelTables{};
        err.clear();
        const int n = static_cast<int>(cs.size());
        tables::allcs(std::max(n, 1), err);
        tables::allcss(count(cs), err);
        ASSERT_EQ(err.trimmed(), "");
        rvinc1.NUMCS = n;
        list(cs, rvinc1.csnind, rvinc1.csstnp, rvinc1.csstn);
        for (int i = 1; i <= n; ++i) {
            const Object& o = cs[static_cast<std::size_t>(i - 1)];
            rvinc1.cstp(i)[0] = o.a;
            rvinc1.cssmch(i)[0] = o.b;
            rvinc1.cspostsim(i)[0] = o.c;
            // Not updated by default; a test that needs an updated coefficient sets 'y'
            // afterwards.
            rvinc1.csiufm(i)[0] = 'n';
        }
    }
    // Adds to the present model tables without emptying them, so coefficients already filled stay.
    void variables(const std::vector<Object>& vc) {
        const int n = static_cast<int>(vc.size());
        tables::allvc(std::max(n, 1), err);
        tables::allvcs(count(vc), err);
        ASSERT_EQ(err.trimmed(), "");
        rvinc1.NUMVC = n;
        list(vc, rvinc1.vcnind, rvinc1.vcstnp, rvinc1.vcstn);
        for (int i = 1; i <= n; ++i) {
            const Object& o = vc[static_cast<std::size_t>(i - 1)];
            rvinc1.vcstat(i)[0] = o.a;
            rvinc1.vclev(i) = o.b == 'y';
            // Names v1, v2, ... carry the variable's number, so a list gathered from them shows
            // which variables were taken.
            rvinc1.vcnam(i).assign("v" + std::to_string(i));
        }
    }
    // Of the letters only the status is used here; b and c of an equation have no effect.
    void equations(const std::vector<Object>& eq) {
        const int n = static_cast<int>(eq.size());
        tables::alleq(std::max(n, 1), err);
        tables::alleqs(count(eq), err);
        ASSERT_EQ(err.trimmed(), "");
        rvinc1.NUMEQ = n;
        list(eq, rvinc1.eqnind, rvinc1.eqstnp, rvinc1.eqstn);
        for (int i = 1; i <= n; ++i) rvinc1.eqstat(i)[0] = eq[static_cast<std::size_t>(i - 1)].a;
    }
    // The whole row as a vector, so that one comparison covers all seven dimension columns, the
    // unused ones included.
    static std::vector<int> dims(const tables::NumberArray<std::int32_t, 2>& d, int row) {
        std::vector<int> v;
        for (int k = 1; k <= 7; ++k) v.push_back(d(row, k));
        return v;
    }
};

TEST_F(ObjectSizes, PreliminaryLayoutOfTheCoefficients) {
    sets({2, 3, 5});
    // A scalar, a real 2x3, an integer over set 3, one not in the store, a
    // post-simulation one, a real over set 3.
    coefficients({{{}, 'r'}, {{1, 2}, 'r'}, {{3}, 'i'}, {{1, 3}, 'r', 'n'}, {{2}, 'r', 'y', 'y'}, {{3}, 'r'}});
    tables::zgbpre(err);
    ASSERT_EQ(err.trimmed(), "");
    // After the first pass -1 only marks a coefficient that gets no place; zgapr1 turns it into 0
    // below.
    EXPECT_EQ(rvinc1.cswkst(4), -1);
    // The sizes are still open: -1 stands for each argument, 1 for each unused column.
    EXPECT_EQ(dims(rvinc1.csdim, 2), (std::vector<int>{-1, -1, 1, 1, 1, 1, 1}));
    bool done = false;
    tables::zgapr1("zg", true, done, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(done);
    struct Case {
        int cs;
        int start;
        std::vector<int> dims;
    };
    const Case cases[] = {
        {1, 1, {1, 1, 1, 1, 1, 1, 1}},   {2, 2, {2, 3, 1, 1, 1, 1, 1}},   {3, 1, {5, 1, 1, 1, 1, 1, 1}},
        {4, 0, {2, 5, 1, 1, 1, 1, 1}},   {5, 0, {-1, 1, 1, 1, 1, 1, 1}},  {6, 8, {5, 1, 1, 1, 1, 1, 1}},
    };
    // Reals and integers are numbered apart. The real scalar takes position 1, the 2x3 takes 2 to
    // 7, so the last real starts at 8, while the integer starts at 1 of its own count. Coefficient
    // 4 gets dimensions but no place; coefficient 5 keeps its -1 until the post-simulation call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cs);
        EXPECT_EQ(rvinc1.cswkst(c.cs), c.start);
        EXPECT_EQ(dims(rvinc1.csdim, c.cs), c.dims);
    }
    // 1 + 6 + 5 reals; the coefficient kept out of the store and the post-simulation one add
    // nothing.
    EXPECT_EQ(program::zgtpri.RealPositions, 12);
    EXPECT_EQ(program::zgtpri.IntegerPositions, 5);
    EXPECT_EQ(rvinc5.ssmpst(1), 1);  // no subsets
    // The post-simulation part goes to its own totals.
    tables::zgapr1("zg", false, done, err);
    ASSERT_EQ(err.trimmed(), "");
    // Numbering starts again at 1 for this part, and its 3 values leave the 12 of the first call
    // unchanged.
    EXPECT_EQ(rvinc1.cswkst(5), 1);
    EXPECT_EQ(tables::psimmod2.RealPositionsUsed, 3);
    EXPECT_EQ(program::zgtpri.RealPositions, 12);
}

TEST_F(ObjectSizes, CoefficientFailures) {
    sets({2});
    coefficients({{{1}, 'x'}});
    tables::zgbpre(err);
    bool done = false;
    tables::zgapr1("zg", true, done, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CSTP");
    // A block beyond the 4-byte positions.
    sets({65536, 65536});
    // 65536 x 65536 is 2^32, which a 4-byte product would wrap to 0; the size has to be worked out
    // in wider arithmetic for the failure to be noticed.
    coefficients({{{1, 2}, 'r'}});
    tables::zgbpre(err);
    tables::zgapr1("zg", true, done, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
}

TEST_F(ObjectSizes, VariableSizesAndCondensedTotals) {
    sets({2, 3, 1, 1, 1, 1, 1, 4});
    variables({{{1, 2}, 'c'}, {{8}, 'b'}, {{1}, 'o'}, {{1, 3, 4, 5, 6, 7, 2, 8}, 'c'}});
    equations({{{1, 2}, 'c'}, {{8}, 'k'}, {{}, 'c'}});
    std::int64_t rows = -1, components = -1, largest = -1;
    tables::zgapr2("zg", true, rows, components, largest, err);
    ASSERT_EQ(err.trimmed(), "");
    // Only equations with status 'c' count: 2x3 gives 6 and the scalar 1, while the 'k' equation
    // over set 8 is left out.
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(components, 6 + 24);
    EXPECT_EQ(largest, 24);
    // Variable 4 has eight arguments but a row has seven columns: the size 4 of its last set
    // appears only in the component count, 2 x 3 x 4 = 24.
    EXPECT_EQ(dims(rvinc1.vcdim, 4), (std::vector<int>{2, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(dims(rvinc1.vcdim, 2), (std::vector<int>{4, 1, 1, 1, 1, 1, 1}));
    tables::zgapr2("zg", false, rows, components, largest, err);
    // The variables still hold 7, 30 and 24 from the call before, so a sum of 0 shows that the
    // call without condensing sets them anew.
    EXPECT_EQ(rows + components + largest, 0);
}

TEST_F(ObjectSizes, ComponentCountsNamesAndLevels) {
    sets({2, 3});
    variables({{{1, 2}, 'c', 'y'}, {{2}, 'b', 'n'}, {{1}, 'o', 'y'}, {{1}, 'b', 'y'}});
    // Variable 3 is switched off in the middle of the list, to show that its set is still stepped
    // over when variable 4 is counted.
    for (int v = 1; v <= 4; ++v) rvinc1.vcpgch(v)[0] = v == 3 ? 'n' : 'y';
    tables::zgobsz(4, rvinc1.vcnind, rvinc1.vcstn, rvinc1.vcpgch, rvinc1.ncp, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(rvinc1.ncp(1), 6);
    EXPECT_EQ(rvinc1.ncp(2), 3);
    EXPECT_EQ(rvinc1.ncp(3), 0);
    EXPECT_EQ(rvinc1.ncp(4), 2);  // the walk passed over object 3's set
    rvinc1.vcpgch(2)[0] = '?';
    tables::zgobsz(4, rvinc1.vcnind, rvinc1.vcstn, rvinc1.vcpgch, rvinc1.ncp, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected OBINCH");

    tables::allbvc(3, err);
    struct Case {
        const char* code;
        int expected;
        std::string error;
    };
    const Case cases[] = {
        {"b", 3, ""},
        {"c", 1, ""},
        {"b", 2, decoded("E 1 100")},
        {"x", 3, "E-Unexpected ACTION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + std::to_string(c.expected));
        tables::zgcvc(c.code, c.expected, rvinc1.bvcnam, rvinc1.bvcncp, err);
        EXPECT_EQ(err.trimmed(), c.error);
    }
    // The cases above end with a failing call, so the list is filled once more before its contents
    // are checked. It skips the omitted v3, which moves v4 to place 3.
    tables::zgcvc("b", 3, rvinc1.bvcnam, rvinc1.bvcncp, err);
    EXPECT_EQ(rvinc1.bvcnam(3).trimmed(), "v4");
    EXPECT_EQ(rvinc1.bvcncp(2), 3);

    std::int64_t total = 0;
    tables::zglevc(3, rvinc1.vclvc1, total, err);
    ASSERT_EQ(err.trimmed(), "");
    // The flags follow the gathered list (v1, v2, v4), not the variable numbers; v3 has 'y' too
    // but is not in the list.
    const std::string flags{rvinc1.vclvc1(1)[0], rvinc1.vclvc1(2)[0], rvinc1.vclvc1(3)[0]};
    EXPECT_EQ(flags, "yny");
    // 6 components of v1 and 2 of v4; the 3 of v2 are left out because its flag is 'n'.
    EXPECT_EQ(total, 8);
    tables::zglevc(2, rvinc1.vclvc1, total, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected KBVC");
    EXPECT_NE(cap.out().find("ZGLVEC"), std::string::npos);
}

TEST_F(ObjectSizes, SimulationResultsFromTheSolutionColumn) {
    sets({2, 3});
    variables({{{1}, 'c'}, {{2}, 'B'}, {{1}, 'o'}, {{1}, 'b'}});
    // Starts in the full result: v1 takes 1 and 2, the "B" variable 3 to 5, v4 6 and 7. The
    // omitted v3 has no start.
    rvinc1.vcwkst(1) = 1;
    rvinc1.vcwkst(2) = 3;
    rvinc1.vcwkst(4) = 6;
    const std::vector<float> endsol{1, 2, 3, 4};
    // Filled with -1 so that the zeros expected for the "B" variable must have been written by the
    // call.
    std::vector<float> simres(7, -1);
    tables::zgetsp(endsol, simres, err);
    ASSERT_EQ(err.trimmed(), "");
    // The solution column has no values for the "B" variable: its third value goes straight to v4,
    // at position 6.
    EXPECT_EQ(simres, (std::vector<float>{1, 2, 0, 0, 0, 3, 4}));
    // The sizes before v4 add up to 5, so a start of 7 instead of 6 contradicts them and must be
    // reported.
    rvinc1.vcwkst(4) = 7;
    tables::zgetsp(endsol, simres, err);
    EXPECT_EQ(err.trimmed(), "E-VCWKST/SimResStart problem");
}

TEST_F(ObjectSizes, ReadPieces) {
    struct Case {
        std::vector<int> sizes;
        int pieces;
    };
    const Case cases[] = {{{10, 18}, 2}, {{150, 30}, 31}, {{500}, 4}, {{500, 3}, 10}, {{}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        // A scalar needs no set, but the run tables are still given one; the object's own set list
        // stays empty.
        sets(c.sizes.empty() ? std::vector<int>{1} : c.sizes);
        Object o;
        for (std::size_t s = 0; s < c.sizes.size(); ++s) o.sets.push_back(static_cast<int>(s) + 1);
        coefficients({o});
        EXPECT_EQ(tables::zgcsmr(1, err), c.pieces);
        EXPECT_EQ(err.trimmed(), "");
    }
}

// The memory sizes of the stores (zgapr3), after zgbpre and zgapr1.
class StoreSizes : public ObjectSizes {
protected:
    void SetUp() override {
        ObjectSizes::SetUp();
        services::zgdebg.fill(0);
        services::qvsrpt(false, 0);
        program(std::string("ZGPROG  "));
        request.StartsGiven = true;
        request.CoefficientStore = true;
        request.SizesWanted = true;
        // Sets of 2, 3 and 500; a real 2x3 and an updated integer over set
        // 3 kept in the store, an updated real 2 without a place, a
        // post-simulation one; a condensed 2x3, a backsolved 2, a "B" 3, an
        // omitted one.
        sets({2, 3, 500});
        // This resets the model tables, so the update letters, the variables and the start
        // positions can only be set after it.
        coefficients({{{1, 2}, 'r'}, {{3}, 'i'}, {{1}, 'r', 'n'}, {{3}, 'r', 'y', 'y'}});
        rvinc1.csiufm(2)[0] = 'y';
        rvinc1.csiufm(3)[0] = 'y';
        variables({{{1, 2}, 'c'}, {{1}, 'b'}, {{2}, 'B'}, {{3}, 'o'}});
        tables::zgbpre(err);
        bool done = false;
        tables::zgapr1("zg", true, done, err);
        ASSERT_EQ(err.trimmed(), "");
        // -7 is no valid start, so a test can tell an entry zgapr3 wrote, even as 0, from one it
        // left alone.
        for (int v = 1; v <= 4; ++v) rvinc1.vcwkst(v) = -7;
        for (int c = 1; c <= 4; ++c) rvinc1.dwkpos(c) = -7;
    }
    void TearDown() override {
        services::qvsrpt(false, 0);
        ObjectSizes::TearDown();
    }
    void program(const std::string& name) {
        // Clears the message of the previous run as well, which run() does not do itself.
        err.clear();
        services::qvsprn(name, err);
    }
    std::string run() {
        // Output of earlier runs is dropped, so what a test finds printed comes from this run.
        cap.clear();
        tables::zgapr3(request, sizes, services::zgdebg, err);
        return std::string(err.trimmed());
    }
    tables::StoreSizeRequest request;
    tables::StoreSizes sizes;
};

TEST_F(StoreSizes, SizesAndStartPositions) {
    EXPECT_EQ(run(), "");
    // 500 for the integer over set 3 and 2 for the real over set 1.
    EXPECT_EQ(sizes.DUCMEM, 502);  // the updated coefficient without a place counts
    EXPECT_EQ(sizes.DSMRES, 6 + 2 + 3);
    EXPECT_EQ(sizes.MBNCOL, 8);  // not the "B" variable
    EXPECT_EQ(sizes.Largest, 500);
    // Sizes 6, 2 and 3 follow one another, the omitted variable gets 0, and the fifth entry is the
    // position after the last value, 11 + 1.
    const std::vector<int> vcwkst{1, 7, 9, 0, 12};
    for (int v = 1; v <= 5; ++v) EXPECT_EQ(rvinc1.vcwkst(v), vcwkst[static_cast<std::size_t>(v - 1)]) << v;
    // Read pieces: 500 values take 4, the 2 fit.
    const std::vector<int> dwkpos{0, 1, 5, 0};
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(rvinc1.dwkpos(c), dwkpos[static_cast<std::size_t>(c - 1)]) << c;
    // Caller "rv": the update-store starts.
    program("RUNVEK  ");
    request.Caller = "rv";
    EXPECT_EQ(run(), "");
    // The 500 integers start at 1 and the 2 reals at 501; coefficients without updates get 0.
    const std::vector<int> ucwkst{0, 1, 501, 0, 502};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(rvinc1.ucwkst(c), ucwkst[static_cast<std::size_t>(c - 1)]) << c;
}

TEST_F(StoreSizes, NothingWantedOrNothingUpdated) {
    request.SizesWanted = false;
    // Nonzero beforehand, so that the zeros expected after the run show the results were reset
    // even though no sizes were wanted.
    sizes.DUCMEM = sizes.DSMRES = sizes.MBNCOL = sizes.Largest = 9;
    EXPECT_EQ(run(), "");
    EXPECT_EQ(sizes.DUCMEM + sizes.DSMRES + sizes.MBNCOL + sizes.Largest, 0);
    EXPECT_EQ(rvinc1.vcwkst(1), -7);
    request.SizesWanted = true;
    rvinc1.csiufm(2)[0] = 'n';
    rvinc1.csiufm(3)[0] = 'n';
    EXPECT_EQ(run(), "");
    EXPECT_EQ(sizes.DUCMEM, 0);
    EXPECT_EQ(sizes.Largest, 0);
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(rvinc1.dwkpos(c), 0);
    // Caller "zg" without the coefficient store stops after the check.
    request.CoefficientStore = false;
    // The run just before wrote real starts, so the marks are put back to show that this one
    // writes none.
    for (int v = 1; v <= 4; ++v) rvinc1.vcwkst(v) = -7;
    EXPECT_EQ(run(), "");
    EXPECT_EQ(rvinc1.vcwkst(1), -7);
}

TEST_F(StoreSizes, Messages) {
    services::debugFlag(97) = 1;
    testing_support::ScratchDir scratch;
    const int unit = 77;
    ASSERT_EQ(platform::openFile(unit, "run.rpt", platform::FileKind::Formatted, platform::OpenStatus::Replace), 0);
    services::qvsrpt(true, unit);
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(printed("  DRCMEM=6, DICMEM=500")) << cap.out();
    EXPECT_TRUE(printed("  DUCMEM=502, DSMRES=11"));
    // 6 + 500 + 502 + 11.
    EXPECT_TRUE(printed("  TMEM=1019"));
    platform::closeUnit(unit);
    // The unit is closed by now; without this the next run would still be told to report to it.
    services::qvsrpt(false, 0);
    const std::vector<std::string> got = testing_support::lines(testing_support::ScratchDir::readFile("run.rpt"));
    EXPECT_TRUE(testing_support::containsRun(
        got, {"TPRCM = 6", "TPICM = 500", "TPUCM = 502", "XSMRES = 11", "TMEM = 1019"}));
    // A figure beyond the 4-byte range is printed in full.
    sets({2, 3, 500, 46340, 46340, 2000000000});
    // Variable 1 now runs over sets 4 and 5, and variable 4, whose only set is entry 5 of the
    // list, over set 6 and condensed. Their sizes, 46340 x 46340 = 2147395600 and 2000000000, each
    // fit in 4 bytes; only the sum, with 2 and 3 from the other two, goes beyond.
    rvinc1.vcstn(1) = 4;
    rvinc1.vcstn(2) = 5;
    rvinc1.vcstn(5) = 6;
    rvinc1.vcstat(4)[0] = 'c';
    request.CoefficientStore = false;
    request.Caller = "zg";
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(printed("  DUCMEM=502, DSMRES=4147395605")) << cap.out();
    // The coefficient figures 6, 500 and 502 are unchanged and add 1008 to DSMRES.
    EXPECT_TRUE(printed("  TMEM=4147396613"));
}

TEST_F(StoreSizes, Failures) {
    struct Case {
        const char* what;
        const char* caller;
        const char* name;
        bool starts;
        bool shared;
        char type;
        std::string error;
    };
    const Case cases[] = {
        {"program name", "zg", "RUNVEK  ", true, false, 'r', "E-Unexpected PRNAME RUNVEK"},
        {"no start positions", "zg", "ZGPROG  ", false, false, 'r', "E-Expect DIDPRE to be true here"},
        {"shared updates", "zg", "ZGPROG  ", true, true, 'r', "E-Expect UCSHM to be false"},
        {"value type", "zg", "ZGPROG  ", true, false, 'x', "E-Unexpected CSTP"},
    };
    // The cases share one fixture, so each sets every field that varies; otherwise the fault of
    // one would still be there in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program(c.name);
        request.Caller = c.caller;
        request.StartsGiven = c.starts;
        request.SharedUpdates = c.shared;
        rvinc1.cstp(1)[0] = c.type;
        EXPECT_EQ(run(), c.error);
        EXPECT_TRUE(adviceWritten());
    }
}

}  // namespace
