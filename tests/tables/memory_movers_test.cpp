// The movers of the memory-sharing work files: slots not in use, write,
// free and read-back round trips of every group, the records the files
// hold, mstsol kept with one row and printed, one column of mstsol read
// back, and the checks of the counts read back.
#include "tables/memory_movers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "stores/memory_work_files.h"
#include "tests/stores/store_fixture.h"

namespace {

using tables::rvinc5;
using tables::zgmemwf;
namespace slot = tables::slot;
using ha_testing::intAt;
using ha_testing::recordsOf;

// Values 1, 2, ... (times SCALE) in every element of A.
template <class T, int Rank>
void count(const tables::NumberArray<T, Rank>& a, T scale = T(1)) {
    T v = scale;
    for (T& x : a.values()) {
        x = v;
        v += scale;
    }
}
// The letters A, B, ... in the texts of A.
template <std::size_t Length>
void letters(const tables::TextArray<Length>& a) {
    for (std::size_t n = 0; n < a.size(); ++n) a[n].assign(std::string(Length, static_cast<char>('A' + n % 26)));
}

template <class T, int Rank>
std::vector<T> valuesOf(const tables::NumberArray<T, Rank>& a) {
    return {a.begin(), a.end()};
}
template <std::size_t Length>
std::vector<std::string> textsOf(const tables::TextArray<Length>& a) {
    std::vector<std::string> out;
    for (std::size_t n = 0; n < a.size(); ++n) out.emplace_back(a[n].view());
    return out;
}
// The first N of VALUES, then zeros up to SIZE.
template <class T>
std::vector<T> keptThenZero(const std::vector<T>& values, std::size_t n, std::size_t size) {
    std::vector<T> out(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    out.resize(size, T(0));
    return out;
}

class MemoryMovers : public store_testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        zgmemwf = tables::MemoryWorkFiles{};
    }
    void TearDown() override {
        zgmemwf = tables::MemoryWorkFiles{};
        StoreTest::TearDown();
    }
    // Slot N in use, its work file NAME open on a unit of its own.
    void useSlot(int n, const std::string& name) {
        tables::MemoryWorkFile& f = zgmemwf.workFile(n);
        f.Unit = openUnit(name);
        f.Name.assign(name);
        f.Use = f.Open = true;
    }
    // The number of values in each record of the file NAME.
    std::vector<int> recordCounts(const std::string& name) {
        std::vector<int> counts;
        for (const std::string& r : recordsOf(name)) counts.push_back(intAt(r, 8));
        return counts;
    }
    void ok() {
        EXPECT_EQ(err.trimmed(), "") << cap.out();
    }
    // The run's subtotal count S, multi-step solutions M and the column
    // counts.
    void setCounts(int s, int m, int mbncol, int mmncol) {
        rvinc5.SubtotalCount = s;
        rvinc5.MultiStepCount = m;
        rvinc5.MBNCOL = mbncol;
        rvinc5.MMNCOL = mmncol;
    }
};

// With no slot in use the writers and readers do nothing, the group keeps
// its memory and contents; only zgwdmv and zgwdsol1 free their group, and
// the mstsol movers still print when asked.
TEST_F(MemoryMovers, SlotsNotInUse) {
    setCounts(1, 1, 3, 2);
    tables::allfga(2, err);
    tables::allmv(2, err);
    tables::all_sol1(3, err);
    tables::all_lstsol(3, err);
    tables::all_mstsol(3, err);
    tables::alllva(2, false, err);
    tables::allbnc(3, err);
    tables::allmnc(2, err);
    ok();
    rvinc5.FgaValuesInUse = rvinc5.MvValuesInUse = 2;
    rvinc5.SolutionValuesInUse = rvinc5.LevelsValuesInUse = 2;
    letters(rvinc5.vnfga);
    count(rvinc5.mvmaxp);
    count(rvinc5.mstsol);
    count(rvinc5.endsol);
    const auto names = textsOf(rvinc5.vnfga);
    const auto mv = valuesOf(rvinc5.mvmaxp);
    const auto mst = valuesOf(rvinc5.mstsol);
    const auto end = valuesOf(rvinc5.endsol);

    int out = -7;
    tables::zgwfga(err);
    tables::zgrfga(err);
    tables::zgarfga(true, err);
    tables::zgwmvk(err);
    tables::zgrmvk(err);
    tables::zgarmv(true, err);
    tables::zgarsol1(true, out, "gragg", err);
    tables::zgarmstsol(true, out, false, err);
    tables::zgwdmstsol(2, false, err);
    tables::zgarsimwk(2, err);
    tables::zgwdsimwk(2, true, err);
    ok();
    EXPECT_EQ(out, -7);
    EXPECT_EQ(textsOf(rvinc5.vnfga), names);
    EXPECT_EQ(valuesOf(rvinc5.mvmaxp), mv);
    EXPECT_EQ(valuesOf(rvinc5.mstsol), mst);
    EXPECT_EQ(valuesOf(rvinc5.endsol), end);
    EXPECT_TRUE(rvinc5.fulsol.allocated() && rvinc5.lstsol.allocated() && rvinc5.prelev.allocated() &&
                rvinc5.lhsmap.allocated());
    EXPECT_EQ(rvinc5.prelev.size(), 2u);
    EXPECT_EQ(cap.out(), "");

    // The two freeing movers.
    tables::zgwdmv(err);
    tables::zgwdsol1(2, "gragg", err);
    ok();
    EXPECT_FALSE(rvinc5.mvmaxp.allocated() || rvinc5.mvxtpc.allocated());
    EXPECT_FALSE(rvinc5.fulsol.allocated() || rvinc5.cpmsol.allocated() || rvinc5.lstsol.allocated());

    // Printing does not need the slot.
    tables::zgarmstsol(false, out, true, err);
    ok();
    EXPECT_EQ(textLines().size(), 2u);  // six values: two lines
    EXPECT_EQ(valuesOf(rvinc5.mstsol), mst);
}

TEST_F(MemoryMovers, FgaRoundTrip) {
    useSlot(slot::kFga, "w.fak");
    tables::allfga(5, err);
    letters(rvinc5.vnfga);
    rvinc5.FgaValuesInUse = 3;
    const auto names = textsOf(rvinc5.vnfga);
    tables::zgwfga(err);
    ok();
    EXPECT_EQ(recordCounts("w.fak"), std::vector<int>{3});

    // Freed and kept with one name, as while the slot holds it; read back
    // with the names in use.
    tables::dalfga(err);
    tables::allfga(1, err);
    tables::zgarfga(true, err);
    ok();
    EXPECT_EQ(rvinc5.DVNFGA, 3);
    EXPECT_EQ(textsOf(rvinc5.vnfga), std::vector<std::string>(names.begin(), names.begin() + 3));
    EXPECT_EQ(rvinc5.FgaValuesInUse, 3);
    // Without READ it is only allocated.
    tables::zgarfga(false, err);
    ok();
    EXPECT_EQ(textsOf(rvinc5.vnfga), std::vector<std::string>(3, "      "));
}

TEST_F(MemoryMovers, MvRoundTrip) {
    useSlot(slot::kMv, "w.mvk");
    tables::allmv(6, err);
    count(rvinc5.mvmaxp, 1.0f);
    count(rvinc5.mvmaxc, 2.0f);
    count(rvinc5.mvmeap, 3.0f);
    count(rvinc5.mvmeac, 4.0f);
    count(rvinc5.mvsint, 5);
    letters(rvinc5.mvxtpc);
    rvinc5.MvValuesInUse = 4;
    const auto maxp = valuesOf(rvinc5.mvmaxp), meac = valuesOf(rvinc5.mvmeac);
    const auto sint = valuesOf(rvinc5.mvsint);
    const auto xtpc = textsOf(rvinc5.mvxtpc);
    tables::zgwdmv(err);
    ok();
    EXPECT_FALSE(rvinc5.mvmaxp.allocated());
    EXPECT_EQ(recordCounts("w.mvk"), std::vector<int>(6, 4));

    tables::zgarmv(true, err);
    ok();
    EXPECT_EQ(rvinc5.MvValuesInUse, 4);
    EXPECT_EQ(rvinc5.DIMMV, 4);
    EXPECT_EQ(valuesOf(rvinc5.mvmaxp), keptThenZero(maxp, 4, 4));
    EXPECT_EQ(valuesOf(rvinc5.mvmeac), keptThenZero(meac, 4, 4));
    EXPECT_EQ(valuesOf(rvinc5.mvsint), keptThenZero(sint, 4, 4));
    EXPECT_EQ(textsOf(rvinc5.mvxtpc), std::vector<std::string>(xtpc.begin(), xtpc.begin() + 4));
}

// SOL1 with "gragg": fulsol, cpmsol and the S+1 columns of lstsol.
TEST_F(MemoryMovers, Sol1RoundTripWithLastSolutions) {
    setCounts(2, 1, 5, 1);
    useSlot(slot::kSol1, "w.s1k");
    tables::all_sol1(5, err);
    tables::all_lstsol(5, err);
    count(rvinc5.fulsol, 1.0f);
    count(rvinc5.cpmsol, 10.0f);
    count(rvinc5.lstsol, 100.0f);
    const auto ful = valuesOf(rvinc5.fulsol), cpm = valuesOf(rvinc5.cpmsol), lst = valuesOf(rvinc5.lstsol);
    tables::zgwdsol1(4, "gragg", err);
    ok();
    EXPECT_FALSE(rvinc5.fulsol.allocated() || rvinc5.cpmsol.allocated() || rvinc5.lstsol.allocated());
    EXPECT_EQ(recordCounts("w.s1k"), std::vector<int>(5, 4));

    int out = 0;
    tables::zgarsol1(true, out, "gragg", err);
    ok();
    EXPECT_EQ(out, 4);
    EXPECT_EQ(valuesOf(rvinc5.fulsol), keptThenZero(ful, 4, 5));
    EXPECT_EQ(valuesOf(rvinc5.cpmsol), keptThenZero(cpm, 4, 5));
    std::vector<float> columns;
    for (int s = 0; s < 3; ++s) {
        const std::vector<float> col(lst.begin() + 5 * s, lst.begin() + 5 * (s + 1));
        const auto kept = keptThenZero(col, 4, 5);
        columns.insert(columns.end(), kept.begin(), kept.end());
    }
    EXPECT_EQ(valuesOf(rvinc5.lstsol), columns);
}

// With "euler " lstsol is neither written nor freed nor read.
TEST_F(MemoryMovers, Sol1RoundTripWithoutLastSolutions) {
    setCounts(2, 1, 3, 1);
    useSlot(slot::kSol1, "w.s1k");
    tables::all_sol1(3, err);
    tables::all_lstsol(3, err);
    count(rvinc5.fulsol, 1.0f);
    count(rvinc5.lstsol, 7.0f);
    const auto ful = valuesOf(rvinc5.fulsol), lst = valuesOf(rvinc5.lstsol);
    tables::zgwdsol1(3, "euler ", err);
    ok();
    EXPECT_FALSE(rvinc5.fulsol.allocated());
    EXPECT_EQ(valuesOf(rvinc5.lstsol), lst);
    EXPECT_EQ(recordCounts("w.s1k"), (std::vector<int>{3, 3}));

    int out = 0;
    tables::zgarsol1(true, out, "euler ", err);
    ok();
    EXPECT_EQ(valuesOf(rvinc5.fulsol), ful);
    EXPECT_EQ(valuesOf(rvinc5.lstsol), lst);
}

// mstsol: written column by column, then kept with one row of zeros, and
// read back at full size.
TEST_F(MemoryMovers, MstsolRoundTrip) {
    setCounts(1, 2, 4, 1);
    useSlot(slot::kMstsol, "w.msk");
    tables::all_mstsol(4, err);
    count(rvinc5.mstsol, 0.5f);
    const auto all = valuesOf(rvinc5.mstsol);
    tables::zgwdmstsol(3, false, err);
    ok();
    ASSERT_TRUE(rvinc5.mstsol.allocated());
    EXPECT_EQ(rvinc5.mstsol.extent(1), 1);
    EXPECT_EQ(rvinc5.mstsol.extent(2), 2);
    EXPECT_EQ(rvinc5.mstsol.extent(3), 2);
    EXPECT_EQ(valuesOf(rvinc5.mstsol), std::vector<float>(4, 0.0f));
    EXPECT_EQ(rvinc5.MstsolSize, 1);
    // Columns s = 1, 2, each for m = 1, 2.
    const std::vector<std::string> records = recordsOf("w.msk");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(ha_testing::realAt(records[1], 12), all[8]);  // mstsol(1, 1, 2)
    EXPECT_EQ(ha_testing::realAt(records[2], 12), all[4]);  // mstsol(1, 2, 1)

    int out = 0;
    tables::zgarmstsol(true, out, false, err);
    ok();
    EXPECT_EQ(out, 3);
    EXPECT_EQ(rvinc5.mstsol.extent(1), 4);
    std::vector<float> expected;
    for (int c = 0; c < 4; ++c) {
        const std::vector<float> col(all.begin() + 4 * c, all.begin() + 4 * (c + 1));
        const auto kept = keptThenZero(col, 3, 4);
        expected.insert(expected.end(), kept.begin(), kept.end());
    }
    EXPECT_EQ(valuesOf(rvinc5.mstsol), expected);
}

// PRINT writes all of mstsol, five values a line, before it is moved out.
TEST_F(MemoryMovers, MstsolPrinted) {
    setCounts(1, 2, 4, 1);
    useSlot(slot::kMstsol, "w.msk");
    tables::all_mstsol(4, err);
    count(rvinc5.mstsol, 1.0f);
    tables::zgwdmstsol(4, true, err);
    ok();
    ASSERT_EQ(textLines().size(), 4u);  // 16 values
    EXPECT_NE(textLines()[0].find("5.0"), std::string::npos) << textLines()[0];
    EXPECT_EQ(textLines()[0].find("6.0"), std::string::npos) << textLines()[0];
    // Read back and printed: all 16 values again.
    cap.clear();
    int out = 0;
    tables::zgarmstsol(true, out, true, err);
    ok();
    EXPECT_EQ(textLines().size(), 4u);
}

// One column of mstsol: from the work file, every column before it read in
// turn into WORK; from memory when the slot is not in use.
TEST_F(MemoryMovers, OneColumnOfMstsol) {
    setCounts(1, 2, 3, 1);
    tables::all_mstsol(3, err);
    count(rvinc5.mstsol, 1.0f);
    rvinc5.SolutionValuesInUse = 3;
    std::vector<float> work(4, -1.0f);
    tables::readpartmstsol(2, 1, 4, work, err);  // mstsol(:, 2, 1)
    ok();
    EXPECT_EQ(work, (std::vector<float>{4.0f, 5.0f, 6.0f, -1.0f}));

    useSlot(slot::kMstsol, "w.msk");
    tables::zgwdmstsol(2, false, err);
    ok();
    rvinc5.SolutionValuesInUse = 0;
    work.assign(4, -1.0f);
    tables::readpartmstsol(2, 2, 4, work, err);  // the last column: mstsol(:, 2, 2)
    ok();
    EXPECT_EQ(work, (std::vector<float>{10.0f, 11.0f, -1.0f, -1.0f}));
    EXPECT_EQ(rvinc5.SolutionValuesInUse, 2);
    tables::readpartmstsol(1, 2, 4, work, err);  // mstsol(:, 1, 2), read second
    ok();
    EXPECT_EQ(work, (std::vector<float>{7.0f, 8.0f, -1.0f, -1.0f}));
}

TEST_F(MemoryMovers, OneColumnOfMstsolRefusals) {
    setCounts(1, 2, 3, 1);
    rvinc5.SolutionValuesInUse = 3;
    tables::all_mstsol(3, err);
    struct Case {
        int subt, mstsl, dim;
        std::string error;
    } cases[] = {
        {1, 1, 2, "E-DimWorkArray is too small"},
        {0, 1, 3, "E-ThisSubto or ThisMSTSL out of expected range"},
        {3, 1, 3, "E-ThisSubto or ThisMSTSL out of expected range"},
        {1, 0, 3, "E-ThisSubto or ThisMSTSL out of expected range"},
        {1, 3, 3, "E-ThisSubto or ThisMSTSL out of expected range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subt) + " " + std::to_string(c.mstsl) + " " + std::to_string(c.dim));
        fresh();
        std::vector<float> work(3, -1.0f);
        tables::readpartmstsol(c.subt, c.mstsl, c.dim, work, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("ReadPartMSTSOL"));
        EXPECT_EQ(work, std::vector<float>(3, -1.0f));
    }
    // mstsol kept with one row while its slot is not in use cannot give a
    // column of three values.
    fresh();
    tables::dall_mstsol(err);
    tables::all_mstsol(1, err);
    std::vector<float> work(3, -1.0f);
    tables::readpartmstsol(1, 1, 3, work, err);
    EXPECT_EQ(err.trimmed(), "E-MSTSOL smaller than the values in use");
    EXPECT_EQ(work, std::vector<float>(3, -1.0f));
}

class SimulationWorkSet : public MemoryMovers {
protected:
    // S = 1, MBNCOL 4, MMNCOL 5; LEVELS levels values in use, 4 solution
    // values in use; every array of the set filled.
    void fill(int levels, const std::string& file = "w.smk") {
        setCounts(1, 1, 4, 5);
        useSlot(slot::kSimWork, file);
        tables::alllva(std::max(levels, 1), false, err);
        tables::allbnc(4, err);
        tables::allmnc(5, err);
        ok();
        rvinc5.LevelsValuesInUse = levels;
        rvinc5.SolutionValuesInUse = 4;
        count(rvinc5.prelev, 1.0f);
        count(rvinc5.pstlvi, 2.0f);
        count(rvinc5.endsol, 3.0f);
        count(rvinc5.pndsol, 4.0f);
        count(rvinc5.lhsmap, 5);
        count(rvinc5.cpfsol, 6.0f);
        letters(rvinc5.cpxnap);
        letters(rvinc5.cpshap);
        count(rvinc5.xshock, 7.0f);
    }
    // The arrays of the per-column group that the set holds.
    std::vector<const tables::StoreArray*> perColumn() const {
        const tables::RunTables& t = rvinc5;
        return {&t.lhsmap, &t.cpfsol, &t.cpxnap, &t.cpshap, &t.env,
                &t.bgset1, &t.sbset1, &t.xshock, &t.xshoc2, &t.xshoc3};
    }
};

TEST_F(SimulationWorkSet, RoundTrip) {
    fill(3);
    const auto prelev = valuesOf(rvinc5.prelev), pstlvi = valuesOf(rvinc5.pstlvi);
    const auto endsol = valuesOf(rvinc5.endsol), pndsol = valuesOf(rvinc5.pndsol);
    const auto lhsmap = valuesOf(rvinc5.lhsmap);
    const auto cpfsol = valuesOf(rvinc5.cpfsol);
    const auto cpxnap = textsOf(rvinc5.cpxnap), cpshap = textsOf(rvinc5.cpshap);
    tables::zgwdsimwk(5, true, err);
    ok();
    EXPECT_EQ(recordCounts("w.smk"), (std::vector<int>{3, 3, 3, 3, 4, 4, 5, 5, 5, 5}));
    EXPECT_EQ(rvinc5.prelev.size(), 1u);
    EXPECT_FALSE(rvinc5.endsol.allocated() || rvinc5.pndsol.allocated());
    for (const tables::StoreArray* a : perColumn()) EXPECT_FALSE(a->allocated());
    // colptr and shenv are not part of the set.
    EXPECT_TRUE(rvinc5.colptr.allocated() && rvinc5.shenv.allocated());

    tables::zgarsimwk(5, err);
    ok();
    EXPECT_EQ(valuesOf(rvinc5.prelev), prelev);
    EXPECT_EQ(valuesOf(rvinc5.pstlvi), pstlvi);
    EXPECT_EQ(valuesOf(rvinc5.endsol), endsol);
    EXPECT_EQ(valuesOf(rvinc5.pndsol), pndsol);
    EXPECT_EQ(valuesOf(rvinc5.lhsmap), lhsmap);
    EXPECT_EQ(valuesOf(rvinc5.cpfsol), cpfsol);
    EXPECT_EQ(textsOf(rvinc5.cpxnap), cpxnap);
    EXPECT_EQ(textsOf(rvinc5.cpshap), cpshap);
    // Those freed without saving come back allocated, zero.
    for (const tables::StoreArray* a : perColumn()) EXPECT_EQ(a->size(), 5u);
    EXPECT_EQ(valuesOf(rvinc5.xshock), std::vector<float>(5, 0.0f));
}

// With no levels values in use the levels arrays are neither written nor
// read, and come back with one element.
TEST_F(SimulationWorkSet, NoLevelsValues) {
    fill(0);
    tables::zgwdsimwk(5, true, err);
    ok();
    EXPECT_EQ(recordCounts("w.smk"), (std::vector<int>{4, 4, 5, 5, 5, 5}));
    tables::zgarsimwk(5, err);
    ok();
    EXPECT_EQ(rvinc5.prelev.size(), 1u);
    EXPECT_EQ(rvinc5.LevelsSize, 1);
    EXPECT_EQ(valuesOf(rvinc5.endsol).size(), 4u);
}

// Without WRITE the set is only freed: nothing is written.
TEST_F(SimulationWorkSet, FreedWithoutWriting) {
    fill(2);
    tables::zgwdsimwk(5, false, err);
    ok();
    EXPECT_TRUE(recordsOf("w.smk").empty());
    EXPECT_EQ(rvinc5.prelev.size(), 1u);
    EXPECT_FALSE(rvinc5.endsol.allocated() || rvinc5.lhsmap.allocated());
}

// A count read back that is not the count in use now.
TEST_F(SimulationWorkSet, CountsReadBackAreChecked) {
    struct Case {
        std::string error;
        int levels, solution, ntot;
    } cases[] = {
        {"E-NHERE,TLVAL problem", 3, 4, 5},
        {"E-NHERE,TBCOL problem", 2, 3, 5},
        {"E-NHERE,TOTCOL problem", 2, 4, 4},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fresh();
        store_testing::resetStores();
        fill(2, "w" + std::to_string(++k) + ".smk");
        tables::zgwdsimwk(5, true, err);
        ok();
        fresh();
        rvinc5.LevelsValuesInUse = c.levels;
        rvinc5.SolutionValuesInUse = c.solution;
        tables::zgarsimwk(c.ntot, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("ZGARSIMWK"));
    }
}

// A group read back while it is still allocated is refused as any
// allocation of an allocated group is.
TEST_F(SimulationWorkSet, ReadBackOverAnAllocatedSet) {
    fill(2);
    tables::zgwdsimwk(5, true, err);
    tables::allbnc(4, err);
    ok();
    tables::zgarsimwk(5, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ZGARSIMWK"));
}

}  // namespace
