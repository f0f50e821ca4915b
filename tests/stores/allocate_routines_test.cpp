// The allocate and free routines of the run tables, the model tables and
// the value stores: the groups they allocate with their extents, the sizes
// they record, the actions "p", "d" and "?", their start values and their
// failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/stores/store_fixture.h"

namespace {

using services::CharField;
using tables::rvinc1;
using tables::rvinc5;
using tables::StoreArray;

// One array of a group with the extents it should have.
struct Shape {
    // Points at a member of the global tables and owns nothing, so a check reads the state the
    // array has at that moment, not when the Shape was made.
    const StoreArray* array;
    // Braces such as {n} name only the first extent. The others take the defaults of Extents, and
    // expectShapes checks those as well.
    tables::Extents extents;
};
using Shapes = std::vector<Shape>;

// A negative size is expected to give an array of extent 0 that still counts as allocated. With N
// = -2, an extent of n + 1 is -1 and is checked as 0.
std::int64_t atLeastZero(std::int64_t e) { return std::max<std::int64_t>(e, 0); }

// Expects every array of SHAPES allocated with its extents.
void expectShapes(const Shapes& shapes) {
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        // A StoreArray is not asked for its name, so a failure is located by the array's place in
        // the list, counted from 1.
        SCOPED_TRACE("array " + std::to_string(k + 1));
        const Shape& s = shapes[k];
        // ASSERT leaves only this function. The other arrays of the group are then not checked,
        // but the calling test goes on with its next statement.
        ASSERT_TRUE(s.array->allocated());
        EXPECT_EQ(s.array->extent(1), atLeastZero(s.extents.first));
        EXPECT_EQ(s.array->extent(2), atLeastZero(s.extents.second));
        EXPECT_EQ(s.array->extent(3), atLeastZero(s.extents.third));
    }
}

bool noneAllocated(const Shapes& shapes) {
    // One array still allocated makes this false, so a group that was only partly freed does not
    // pass.
    return std::none_of(shapes.begin(), shapes.end(), [](const Shape& s) { return s.array->allocated(); });
}

// The run's subtotal count S, multi-step solutions M and row count, which
// some extents take.
constexpr int kSubtotals = 2;
constexpr int kMultiSteps = 3;
// Kept in MMNROW, which has two parts here: it is the size that ALLMNR records and the extent that
// ALL_SIM1 gives to rhs.
constexpr int kRows = 5;

// Must run before a routine that takes an extent from these counts: cumcol, shenv and lstsol use
// the subtotal count plus 1, mstsol uses the multi-step count too, and rhs uses the row count.
void setRunCounts() {
    rvinc5.SubtotalCount = kSubtotals;
    rvinc5.MultiStepCount = kMultiSteps;
    rvinc5.MMNROW = kRows;
}

// ---- The routines that take only sizes

enum class Record { Before, AfterSuccess, None };

// One row of the table that drives the tests: how to call a routine, where it records its size and
// which arrays should stand afterwards. A new routine needs only a new row to be covered by the
// tests that loop over the table.
struct SizedRoutine {
    // The name that the failure report shows for the routine. It is also the key by which
    // sizedRoutine finds a row, so it has to be unique.
    std::string trace;
    // A plain function pointer. Routines with further arguments, such as alllva and alloir, are
    // fitted to it by lambdas without captures.
    void (*call)(int, CharField);
    // Tells what a failed second call leaves behind: with Before the new size is already recorded,
    // with AfterSuccess the old one is still there.
    Record record;
    // Reads the recorded size when called, widened to 64 bits. It is null for the rows with
    // Record::None, so it must be tested before use.
    std::int64_t (*recorded)();
    // True when a second call replaces the group. When false, a second call without freeing in
    // between is an allocation failure.
    bool freesFirst;
    // Takes N in 64 bits so that expected extents such as 10 * n + 7 are worked out without
    // overflow.
    Shapes (*shapes)(std::int64_t n);
    // The size recorded for N, when it is not N.
    std::int64_t (*recordedFor)(std::int64_t n) = nullptr;
};

// The table is built on first use and lives until the program ends, so references to its rows, as
// sizedRoutine returns them, stay valid.
const std::vector<SizedRoutine>& sizedRoutines() {
    static const std::vector<SizedRoutine> routines = {
        {"ALLFL", tables::allfl, Record::Before, [] { return std::int64_t{rvinc5.MMNFL}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& t = rvinc5;
             // afn and afs hold nine entries for each of the N files, the file being the first
             // index. OtherStartValues reads afn(i, 9), the last of them.
             return {{&t.afn, {n, 9}},    {&t.afs, {n, 9}},    {&t.fltyp, {n}},  {&t.flfm, {n}},
                     {&t.fludst, {n}},    {&t.flstat, {n}},    {&t.flspsp, {n}}, {&t.fllnam, {n}},
                     {&t.flanam, {n}},    {&t.fltoo, {n}},     {&t.flrls, {n}},  {&t.flsm, {n}},
                     {&t.fludh1, {n}},    {&t.flntru, {n}},    {&t.fltempcopy, {n}}};
         }},
        {"ALLWR", tables::allwr, Record::Before, [] { return std::int64_t{rvinc5.MMNWR}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.wrfln, {n}}, {&rvinc5.wrhd, {n}}, {&rvinc5.wrvltp, {n}}}; }},
        {"ALLTR", tables::alltr, Record::Before, [] { return std::int64_t{rvinc5.MMNTR}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.trfln1, {n}}, {&rvinc5.trfln2, {n}}, {&rvinc5.trhd, {n}}}; }},
        {"ALLIG", tables::allig, Record::Before, [] { return std::int64_t{rvinc5.MMNIG}; }, false,
         [](std::int64_t n) -> Shapes {
             return {{&rvinc5.ncsrig, {n}}, {&rvinc5.igtp, {n}}, {&rvinc5.doig, {n}}, {&rvinc5.igpostsim, {n}}};
         }},
        {"ALLRIG", tables::allrig, Record::Before, [] { return std::int64_t{rvinc5.DCSRIG}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.csrig, {n}}}; }},
        {"ALLSH", tables::allsh, Record::Before, [] { return std::int64_t{rvinc5.MMSHK}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.shock, {n}}}; }},
        {"ALLMLI", tables::allmli, Record::Before, [] { return std::int64_t{rvinc5.MMLIST}; }, false,
         [](std::int64_t n) -> Shapes {
             return {{&rvinc5.exlst, {n}}, {&rvinc5.endlst, {n}}, {&rvinc5.shlst, {n}}, {&rvinc5.sblist, {n}}};
         }},
        {"ALLBNC", tables::allbnc, Record::Before, [] { return std::int64_t{rvinc5.MBNCOL}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.endsol, {n}}, {&rvinc5.pndsol, {n}}}; }},
        {"ALLMNR", tables::allmnr, Record::Before, [] { return std::int64_t{rvinc5.MMNROW}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.cumcol, {n, kSubtotals + 1}}}; }},
        {"ALLMNC", tables::allmnc, Record::Before, [] { return std::int64_t{rvinc5.MMNCOL}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& t = rvinc5;
             // colptr has one entry more than there are columns: N = 3 gives 4, N = 0 gives 1 and
             // N = -2 gives 0. shenv has a second extent of kSubtotals + 1 = 3.
             return {{&t.colptr, {n + 1}}, {&t.xshock, {n}}, {&t.xshoc2, {n}},  {&t.xshoc3, {n}},
                     {&t.lhsmap, {n}},     {&t.env, {n}},    {&t.shenv, {n, kSubtotals + 1}},
                     {&t.bgset1, {n}},     {&t.sbset1, {n}}, {&t.cpxnap, {n}},  {&t.cpshap, {n}},
                     {&t.cpfsol, {n}}};
         }},
        {"ALLSRW", tables::allsrw, Record::Before, [] { return std::int64_t{rvinc5.SimrwSize}; }, true,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.simrw, {n}}}; }},
        {"ALLLVA", [](int n, CharField e) { tables::alllva(n, false, e); }, Record::Before,
         [] { return std::int64_t{rvinc5.LevelsSize}; }, true,
         [](std::int64_t n) -> Shapes {
             // The lambda above passes false for init. LevelsAreZeroWithAndWithoutInit covers both
             // values of that argument.
             return {{&rvinc5.prelev, {n}}, {&rvinc5.pstlev, {n}}, {&rvinc5.prelvi, {n}}, {&rvinc5.pstlvi, {n}}};
         }},
        {"ALLFGA", tables::allfga, Record::Before, [] { return std::int64_t{rvinc5.DVNFGA}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.vnfga, {n}}}; }},
        {"ALLMV", tables::allmv, Record::Before, [] { return std::int64_t{rvinc5.DIMMV}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& t = rvinc5;
             return {{&t.mvmaxp, {n}}, {&t.mvmaxc, {n}}, {&t.mvmeap, {n}},
                     {&t.mvmeac, {n}}, {&t.mvsint, {n}}, {&t.mvxtpc, {n}}};
         }},
        {"ALL_LEVRES", tables::all_levres, Record::Before, [] { return std::int64_t{rvinc5.DLEVRES}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.levres, {n}}}; }},
        {"ALL_SOL1", tables::all_sol1, Record::None, nullptr, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.fulsol, {n}}, {&rvinc5.cpmsol, {n}}}; }},
        {"ALL_LSTSOL", tables::all_lstsol, Record::AfterSuccess, [] { return std::int64_t{rvinc5.LstsolSize}; },
         false, [](std::int64_t n) -> Shapes { return {{&rvinc5.lstsol, {n, kSubtotals + 1}}}; }},
        {"ALL_MSTSOL", tables::all_mstsol, Record::AfterSuccess, [] { return std::int64_t{rvinc5.MstsolSize}; },
         false, [](std::int64_t n) -> Shapes { return {{&rvinc5.mstsol, {n, kSubtotals + 1, kMultiSteps}}}; }},
        {"ALL_SCAL", tables::all_scal, Record::Before, [] { return std::int64_t{rvinc5.ScaleSize}; }, true,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.rscal, {n}}, {&rvinc5.cscal, {n}}}; }},
        {"ALL_SIM1", tables::all_sim1, Record::Before, [] { return rvinc5.Ikeep1Size; }, true,
         [](std::int64_t n) -> Shapes {
             auto& t = rvinc5;
             // rhs follows the row count and not N. For N = 3 the expected extents are 5 for rhs,
             // 27 for iww and 37 for ikeep1; for N = -2 iww and ikeep1 come to -18 and -13 and are
             // checked as 0.
             return {{&t.rhs, {kRows}},     {&t.itrefy, {n}}, {&t.itrefr, {n}},          {&t.itrfar, {n}},
                     {&t.itrfdr, {n}},      {&t.iww, {9 * n}}, {&t.ikeep1, {10 * n + 7}}};
         },
         [](std::int64_t n) { return 10 * n + 7; }},
        {"ALL_NewtErr", tables::all_newterr, Record::Before, [] { return std::int64_t{rvinc5.NewtErrSize}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc5.NewtErr, {n}}}; }},

        {"ALLCS", tables::allcs, Record::Before, [] { return std::int64_t{rvinc1.MMNCS}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& m = rvinc1;
             // ucwkst alone has an extra entry at the end, and csdim has seven entries for each
             // coefficient. The recorded size stays N.
             return {{&m.csnind, {n}}, {&m.csstnp, {n}}, {&m.cswkst, {n}}, {&m.csdim, {n, 7}},
                     {&m.ucwkst, {n + 1}}, {&m.dwkpos, {n}}, {&m.csdif, {n}}, {&m.csow, {n}},
                     {&m.csmpdm, {n}}, {&m.csmpcd, {n}}, {&m.cstp, {n}}, {&m.csas, {n}},
                     {&m.csnam, {n}}, {&m.csiufm, {n}}, {&m.cssmch, {n}}, {&m.cscalc, {n}},
                     {&m.csnud, {n}}, {&m.cslb, {n}}, {&m.csvrp, {n}}, {&m.cspostsim, {n}}};
         }},
        {"ALLCSS", tables::allcss, Record::Before, [] { return std::int64_t{rvinc1.MMCSTN}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.csstn, {n}}}; }},
        {"ALCSVR", tables::alcsvr, Record::Before, [] { return std::int64_t{rvinc1.CsvrstSize}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.csvrst, {n}}}; }},
        {"ALLRD", tables::allrd, Record::Before, [] { return std::int64_t{rvinc1.MMNRD}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& m = rvinc1;
             return {{&m.rdfln, {n}},  {&m.rddrls, {n}},   {&m.rdcsn, {n}},  {&m.rdlnm, {n}},
                     {&m.rdtxor, {n}}, {&m.rdarg, {n, 7}}, {&m.rdinit, {n}}, {&m.rdhd, {n}}};
         }},
        {"ALLVC", tables::allvc, Record::Before, [] { return std::int64_t{rvinc1.MMNVC}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& m = rvinc1;
             // vcnind and vcwkst are one longer than the other arrays, so for N = 0 they still
             // have one element while the rest are empty.
             return {{&m.vcnind, {n + 1}}, {&m.vcstnp, {n}}, {&m.ncp, {n}},      {&m.vcwkst, {n + 1}},
                     {&m.colbf, {n}},      {&m.ncsmvc, {n}}, {&m.vcdim, {n, 7}}, {&m.vcnam, {n}},
                     {&m.vcpgch, {n}},     {&m.vcstat, {n}}, {&m.smnd, {n}},     {&m.vctp, {n}},
                     {&m.vclb, {n}},       {&m.vclev, {n}},  {&m.vclevc, {n}}};
         }},
        {"ALLVCS", tables::allvcs, Record::Before, [] { return std::int64_t{rvinc1.MMVSTN}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.vcstn, {n}}}; }},
        {"ALLEQ", tables::alleq, Record::Before, [] { return std::int64_t{rvinc1.EqSize}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& m = rvinc1;
             return {{&m.eqnind, {n}}, {&m.eqstnp, {n}}, {&m.neq, {n}},  {&m.rowbf, {n}},
                     {&m.eqpgch, {n}}, {&m.eqstat, {n}}, {&m.eqlb, {n}}, {&m.eqnam, {n}}};
         }},
        {"ALLEQS", tables::alleqs, Record::Before, [] { return std::int64_t{rvinc1.EqstnSize}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.eqstn, {n}}}; }},
        {"ALLCVC", tables::allcvc, Record::Before, [] { return std::int64_t{rvinc1.CvcSize}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& m = rvinc1;
             return {{&m.cvcncp, {n}}, {&m.cvcnin, {n}}, {&m.excmp, {n}},  {&m.endcmp, {n}},
                     {&m.shcomp, {n}}, {&m.oncomp, {n}}, {&m.colbfc, {n}}, {&m.cvcnam, {n}},
                     {&m.ovname, {n}}, {&m.cvctp, {n}},  {&m.cvclvn, {n}}};
         }},
        {"ALLBVC", tables::allbvc, Record::Before, [] { return std::int64_t{rvinc1.BvcSize}; }, false,
         [](std::int64_t n) -> Shapes {
             auto& m = rvinc1;
             return {{&m.bvcncp, {n}}, {&m.bvcnin, {n}}, {&m.bvcnam, {n}}, {&m.bvctp, {n}},
                     {&m.vclvc1, {n}}, {&m.sbcomp, {n}}, {&m.bvclvn, {n}}};
         }},
        {"ALLCVS", tables::allcvs, Record::Before, [] { return std::int64_t{rvinc1.CvcstnSize}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.cvcstn, {n}}}; }},
        {"ALLBVS", tables::allbvs, Record::Before, [] { return std::int64_t{rvinc1.BvcstnSize}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.bvcstn, {n}}}; }},
        {"ALLCMV", tables::allcmv, Record::Before, [] { return std::int64_t{rvinc1.CsmvcSize}; }, false,
         [](std::int64_t n) -> Shapes { return {{&rvinc1.csmvc, {n}}}; }},
        // The four sizes of alloir are given as N, N+1, N+2 and N+3.
        {"ALLOIR", [](int n, CharField e) { tables::alloir(n, n + 1, n + 2, n + 3, e); }, Record::Before,
         [] { return std::int64_t{rvinc1.RvopSize}; }, false,
         [](std::int64_t n) -> Shapes {
             // Unequal sizes show whether each argument reaches its own array. N = -2 passes -2,
             // -1, 0 and 1, so only rvic gets an element. The recorded size that is checked is the
             // first argument, that of rvop.
             return {{&rvinc1.rvop, {n}}, {&rvinc1.rvint, {n + 1}}, {&rvinc1.rvrc, {n + 2}}, {&rvinc1.rvic, {n + 3}}};
         }},

        {"ALLSMR", tables::allsmr, Record::Before, [] { return std::int64_t{tables::simres0.DSMRES}; }, false,
         [](std::int64_t n) -> Shapes { return {{&tables::simres0.simres, {n}}}; }},
        {"ALL_SMVLST", tables::all_smvlst, Record::None, nullptr, false,
         [](std::int64_t n) -> Shapes { return {{&tables::smvlst0.smvlst, {n}}}; }},
        {"ALLMCO", tables::allmco1, Record::Before, [] { return std::int64_t{tables::rvinc5b.MMCOMP}; }, true,
         [](std::int64_t n) -> Shapes {
             auto& w = tables::rvinc5b;
             // The expected trace name of this row is ALLMCO although the function is allmco1: the
             // table holds what the report prints, not the C++ name.
             return {{&w.lrw, {n}}, {&w.adr, {n}}, {&w.icn, {n}}, {&w.ent, {n}}};
         }},
    };
    return routines;
}

// Lets one test loop over many routines: restart gives each turn stores without allocated arrays
// and the same run counts, so no turn depends on the one before.
class AllocateRoutines : public store_testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Comes after the base class has set up the stores, so that the counts are in place when
        // the test body starts.
        setRunCounts();
    }
    // Needed before each first allocation, since most routines fail when their group is still
    // allocated from an earlier turn.
    void restart() {
        store_testing::resetStores();
        // The counts have to be set again after every reset. ALLMNR, for one, records its N in
        // MMNROW, and without this line that number would become the extent of rhs in ALL_SIM1.
        setRunCounts();
        fresh();
    }
};

TEST_F(AllocateRoutines, SizesAllocateTheGroupAndAreRecordedAsGiven) {
    for (const SizedRoutine& r : sizedRoutines()) {
        // A usual size, an empty one and a negative one. With -2 even the arrays of n + 1 elements
        // come out below zero, so the clamping to 0 is exercised for them too.
        for (int n : {3, 0, -2}) {
            SCOPED_TRACE(r.trace + " with " + std::to_string(n));
            restart();
            r.call(n, err);
            ASSERT_EQ(err.trimmed(), "");
            // A successful allocation writes nothing to the terminal.
            EXPECT_EQ(cap.out(), "");
            expectShapes(r.shapes(n));
            // ALL_SOL1 and ALL_SMVLST record no size and have a null pointer here.
            if (r.recorded) {
                // The size is recorded unclamped: -2 stays -2 although the arrays have extent 0.
                // ALL_SIM1 records the length of ikeep1 instead, so 3, 0 and -2 give 37, 7 and
                // -13.
                EXPECT_EQ(r.recorded(), r.recordedFor ? r.recordedFor(n) : n);
            }
        }
    }
}

TEST_F(AllocateRoutines, ASecondAllocationFailsUnlessTheRoutineFreesFirst) {
    for (const SizedRoutine& r : sizedRoutines()) {
        SCOPED_TRACE(r.trace);
        restart();
        // The first size is 3 and the second 4, so the extents and the recorded size each tell
        // which of the two calls they come from.
        r.call(3, err);
        ASSERT_EQ(err.trimmed(), "");
        fresh();
        r.call(4, err);
        // These routines give the new group without an error. Each of them has a recorder, so
        // recorded is called without the null test used above.
        if (r.freesFirst) {
            ASSERT_EQ(err.trimmed(), "");
            expectShapes(r.shapes(4));
            // For ALL_SIM1 the expected value is 10 * 4 + 7 = 47; for the others it is 4.
            EXPECT_EQ(r.recorded(), r.recordedFor ? r.recordedFor(4) : 4);
            continue;
        }
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        // The whole report is compared, not just a line of it. The first argument is true for a
        // failed allocation and false for a failed freeing, and the status tells an array already
        // allocated from memory that could not be had.
        EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAlreadyAllocated, r.trace));
        // The arrays keep their extents; the size is recorded all the same,
        // unless the routine records it only after success.
        expectShapes(r.shapes(3));
        // Plain 4 is right here without recordedFor, because the only row that sets it, ALL_SIM1,
        // frees first and has left the loop body above.
        if (r.record == Record::Before) {
            EXPECT_EQ(r.recorded(), 4);
        } else if (r.record == Record::AfterSuccess) {
            // ALL_LSTSOL and ALL_MSTSOL still show the size of the first call, so for these two
            // the recorded size agrees with the extents after a failure.
            EXPECT_EQ(r.recorded(), 3);
        }
    }
}

// ---- The routines that take an action

struct ActionRoutine {
    std::string trace;
    // The action comes first. Trailing blanks are ignored, but otherwise the whole text must
    // match, as UnexpectedActionsChangeNothing shows.
    void (*call)(std::string_view, int, CharField);
    // Accepts "?".
    bool keeps;
    // Set in every row of this table, so the tests call it without testing for null.
    std::int64_t (*recorded)();
    Shapes (*shapes)(std::int64_t n);
    // The size is at least 1, as extent and as recorded size.
    bool atLeastOne = false;
};

// Rows that leave out the last field take any size as given. Only ALLST and ALLEL ask for at least
// 1.
const std::vector<ActionRoutine>& actionRoutines() {
    static const std::vector<ActionRoutine> routines = {
        {"ALLST", tables::allst, false, [] { return std::int64_t{rvinc5.MMNST}; },
         [](std::int64_t n) -> Shapes {
             auto& t = rvinc5;
             return {{&t.ssz, {n}},    {&t.szub, {n}},   {&t.stist, {n}},  {&t.elad, {n}},
                     {&t.stiscn, {n}}, {&t.stiecn, {n}}, {&t.stisin, {n}}, {&t.stiein, {n}},
                     {&t.sttp, {n}},   {&t.stelst, {n}}, {&t.stnm, {n}},   {&t.stlb, {n}},
                     {&t.stistm, {n}}, {&t.stelhd, {n}}, {&t.stelfn, {n}}, {&t.stpostsim, {n}}};
         },
         true},
        {"ALLSS", tables::allss, false, [] { return std::int64_t{rvinc5.MMNSS}; },
         [](std::int64_t n) -> Shapes {
             auto& t = rvinc5;
             // ssmpst has one entry more than there are subsets, which closes the layout. MMNSS
             // records N without it.
             return {{&t.ssios, {n}},  {&t.ssltsn, {n}}, {&t.ssbgsn, {n}},    {&t.ssmpst, {n + 1}},
                     {&t.ssenfn, {n}}, {&t.ssenhd, {n}}, {&t.sspostsim, {n}}};
         }},
        {"ALLEL", tables::allel, false, [] { return std::int64_t{tables::rvinc3.MMEL}; },
         [](std::int64_t n) -> Shapes { return {{&tables::rvinc3.stel, {n}}}; }, true},
        {"ALLSSM", tables::allssm, false, [] { return std::int64_t{tables::rvinc6.DSSMP}; },
         [](std::int64_t n) -> Shapes { return {{&tables::rvinc6.ssmp, {n}}}; }},
        {"ZGALCP", tables::zgalcp, false, [] { return std::int64_t{tables::rvcomp.CompSize}; },
         [](std::int64_t n) -> Shapes {
             auto& c = tables::rvcomp;
             // In cpint and cpreal the component is the second index, so N is the second extent
             // there. For N = -3 cpint is checked as 11 by 0.
             return {{&c.cpint, {11, n}}, {&c.cpreal, {2, n}}, {&c.cpchar, {n}}, {&c.cpeactol, {n}},
                     {&c.cpbactol, {n}}};
         }},
        {"ALLCOW", tables::allcow, false, [] { return std::int64_t{tables::rvinc8.RcowSize}; },
         [](std::int64_t n) -> Shapes { return {{&tables::rvinc8.rcow, {n}}}; }},
        {"ALLRCM", tables::allrcm, true, [] { return std::int64_t{tables::rvinc4.DRCMEM}; },
         [](std::int64_t n) -> Shapes { return {{&tables::rvinc4.rcmem, {n}}}; }},
        {"ALLICM", tables::allicm, true, [] { return std::int64_t{tables::rvinc4.DICMEM}; },
         [](std::int64_t n) -> Shapes { return {{&tables::rvinc4.icmem, {n}}}; }},
        {"ALLRCMPS", tables::allrcmps, true, [] { return std::int64_t{tables::psimmod2.DRCMEMPS}; },
         [](std::int64_t n) -> Shapes { return {{&tables::psimmod2.rcmemps, {n}}}; }},
        {"ALLICMPS", tables::allicmps, true, [] { return std::int64_t{tables::psimmod2.DICMEMPS}; },
         [](std::int64_t n) -> Shapes { return {{&tables::psimmod2.icmemps, {n}}}; }},
        {"ALLUCM", tables::allucm, true, [] { return std::int64_t{tables::rvinc7.DUCMEM}; },
         [](std::int64_t n) -> Shapes { return {{&tables::rvinc7.ucmem, {n}}}; }},
    };
    return routines;
}

// What N becomes as extent and recorded size.
std::int64_t sizeFor(const ActionRoutine& r, std::int64_t n) { return r.atLeastOne ? std::max<std::int64_t>(n, 1) : n; }

TEST_F(AllocateRoutines, AllocateAndReallocate) {
    for (const ActionRoutine& r : actionRoutines()) {
        SCOPED_TRACE(r.trace);
        // For ALLST and ALLEL the sizes 0 and -3 both become 1. The other routines record 0 and -3
        // as they are and allocate empty arrays.
        for (int n : {4, 0, -3}) {
            SCOPED_TRACE(n);
            restart();
            r.call("p", n, err);
            ASSERT_EQ(err.trimmed(), "");
            expectShapes(r.shapes(sizeFor(r, n)));
            EXPECT_EQ(r.recorded(), sizeFor(r, n));
        }
        // "d" frees and allocates again, larger or smaller; trailing blanks
        // do not count.
        for (int n : {6, 2}) {
            // The first turn frees what "p" with -3 left behind. Arrays of extent 0 count as
            // allocated, so this "d" succeeds. Both sizes here are above 0, so sizeFor is not
            // needed.
            fresh();
            r.call("d  ", n, err);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(cap.out(), "");
            expectShapes(r.shapes(n));
            EXPECT_EQ(r.recorded(), n);
        }
    }
}

// The size is recorded before the allocation is tried, so after the failure the recorded 7 no
// longer matches the arrays, which still have the extents for 4. Code that reads a recorded size
// must have checked the error first.
TEST_F(AllocateRoutines, AllocatingTwiceFailsAndRecordsTheSecondSize) {
    for (const ActionRoutine& r : actionRoutines()) {
        SCOPED_TRACE(r.trace);
        restart();
        r.call("p", 4, err);
        ASSERT_EQ(err.trimmed(), "");
        fresh();
        r.call("p", 7, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAlreadyAllocated, r.trace));
        expectShapes(r.shapes(4));
        EXPECT_EQ(r.recorded(), 7);
    }
}

// "d" needs an allocated group, unlike the separate free routines, which accept one that is not
// there.
TEST_F(AllocateRoutines, FreeingAGroupNeverAllocatedFails) {
    for (const ActionRoutine& r : actionRoutines()) {
        SCOPED_TRACE(r.trace);
        restart();
        r.call("d", 4, err);
        EXPECT_EQ(err.trimmed(), "E-Deallocation error");
        EXPECT_EQ(textLines(), store_testing::memoryReport(false, platform::kStatusNotAllocated, r.trace));
        EXPECT_TRUE(noneAllocated(r.shapes(4)));
        // The failed freeing ends the call before the new size is recorded, so the 4 does not
        // appear.
        EXPECT_EQ(r.recorded(), 0);
    }
}

TEST_F(AllocateRoutines, UnexpectedActionsChangeNothing) {
    for (const ActionRoutine& r : actionRoutines()) {
        // Capitals and a leading blank are refused, and "pp" and "dp" show that the first letter
        // alone does not decide.
        std::vector<std::string> actions = {"x", "D", "P", "pp", " p", "", "dp"};
        // Only the five value stores with keeps set know "?"; for the other routines it is one
        // more unexpected action.
        if (!r.keeps) actions.push_back("?");
        for (const std::string& action : actions) {
            SCOPED_TRACE(r.trace + " '" + action + "'");
            restart();
            // A group of 3 is allocated first, so that an unexpected action with size 8 would be
            // noticed if it freed, replaced or resized anything.
            r.call("p", 3, err);
            ASSERT_EQ(err.trimmed(), "");
            fresh();
            r.call(action, 8, err);
            EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
            EXPECT_TRUE(advised());
            EXPECT_TRUE(traced(r.trace));
            // The error text is also shown on the terminal, in brackets and indented, after the
            // advice on internal errors.
            EXPECT_TRUE(hasLine("   (E-Unexpected ACTION)"));
            expectShapes(r.shapes(3));
            EXPECT_EQ(r.recorded(), sizeFor(r, 3));
        }
    }
}

// ---- "?": the value stores that executors ask for a least size

struct KeptStore {
    // The name of the store, used only to label failures of this test. It is not the trace name of
    // the routine.
    std::string trace;
    void (*call)(std::string_view, int, CharField);
    std::int32_t (*recorded)();
    std::int64_t (*extent)();
    // Writes 7 into the first element, so the store must have at least one element. marked then
    // tells whether the same contents are still there.
    void (*mark)();
    bool (*marked)();
};

// The same five stores whose rows in actionRoutines have keeps set; a store that gains the "?"
// action belongs in both tables.
const KeptStore kKept[] = {
    {"rcmem", tables::allrcm, [] { return tables::rvinc4.DRCMEM; }, [] { return tables::rvinc4.rcmem.extent(); },
     [] { tables::rvinc4.rcmem(1) = 7; }, [] { return tables::rvinc4.rcmem(1) == 7; }},
    {"icmem", tables::allicm, [] { return tables::rvinc4.DICMEM; }, [] { return tables::rvinc4.icmem.extent(); },
     [] { tables::rvinc4.icmem(1) = 7; }, [] { return tables::rvinc4.icmem(1) == 7; }},
    {"rcmemps", tables::allrcmps, [] { return tables::psimmod2.DRCMEMPS; },
     [] { return tables::psimmod2.rcmemps.extent(); }, [] { tables::psimmod2.rcmemps(1) = 7; },
     [] { return tables::psimmod2.rcmemps(1) == 7; }},
    {"icmemps", tables::allicmps, [] { return tables::psimmod2.DICMEMPS; },
     [] { return tables::psimmod2.icmemps.extent(); }, [] { tables::psimmod2.icmemps(1) = 7; },
     [] { return tables::psimmod2.icmemps(1) == 7; }},
    {"ucmem", tables::allucm, [] { return tables::rvinc7.DUCMEM; }, [] { return tables::rvinc7.ucmem.extent(); },
     [] { tables::rvinc7.ucmem(1) = 7; }, [] { return tables::rvinc7.ucmem(1) == 7; }},
};

// "?" gives the size as a minimum. Starting from 5, the requests 5, 2, 0 and -4 are already met,
// and only 9 makes the routine allocate again.
TEST_F(AllocateRoutines, KeepWhenLargeEnough) {
    for (const KeptStore& s : kKept) {
        SCOPED_TRACE(s.trace);
        restart();
        // Not allocated yet: "?" allocates.
        s.call("?", 5, err);
        // No "d" or "p" has to come before "?", while "d" on a store not yet allocated is an
        // error.
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(s.extent(), 5);
        EXPECT_EQ(s.recorded(), 5);
        s.mark();
        // Large enough: nothing changes, the recorded size included.
        for (int n : {5, 2, 0, -4}) {
            s.call("?", n, err);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(cap.out(), "");
            EXPECT_EQ(s.extent(), 5);
            EXPECT_EQ(s.recorded(), 5);
            // Extent and size alone could not tell a kept store from one freed and allocated again
            // with 5 elements; the mark can.
            EXPECT_TRUE(s.marked());
        }
        // Larger: allocated afresh with the new size.
        s.call("?", 9, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(s.extent(), 9);
        EXPECT_EQ(s.recorded(), 9);
        // The old values are not carried over when the store grows, so a caller of "?" must fill
        // it again. Growth that keeps values is the business of allsmv.
        EXPECT_FALSE(s.marked());
    }
}

// ---- The free routines

struct FreeRoutine {
    std::string name;
    // Takes no size and no action. The group to free is fixed by the routine itself.
    void (*free)(CharField);
    // The trace name of the routine that allocates the group.
    std::string allocator;
};

// Pairs each free routine with the row of sizedRoutines that knows its arrays, so the list of
// arrays is kept in one place.
const FreeRoutine kFreeRoutines[] = {
    {"dallbnc", tables::dallbnc, "ALLBNC"},         {"dalfga", tables::dalfga, "ALLFGA"},
    {"dallmv", tables::dallmv, "ALLMV"},            {"dall_levres", tables::dall_levres, "ALL_LEVRES"},
    {"dall_sol1", tables::dall_sol1, "ALL_SOL1"},   {"dall_lstsol", tables::dall_lstsol, "ALL_LSTSOL"},
    {"dall_mstsol", tables::dall_mstsol, "ALL_MSTSOL"}, {"dall_newterr", tables::dall_newterr, "ALL_NewtErr"},
};

// TRACE must be the trace name of a row in the table; the spelling counts, as in ALL_NewtErr.
const SizedRoutine& sizedRoutine(const std::string& trace) {
    const auto& all = sizedRoutines();
    return *std::find_if(all.begin(), all.end(), [&](const SizedRoutine& r) { return r.trace == trace; });
}

TEST_F(AllocateRoutines, FreeRoutinesFreeOnceAndThenDoNothing) {
    for (const FreeRoutine& r : kFreeRoutines) {
        SCOPED_TRACE(r.name);
        const SizedRoutine& allocator = sizedRoutine(r.allocator);
        restart();
        allocator.call(3, err);
        ASSERT_EQ(err.trimmed(), "");
        expectShapes(allocator.shapes(3));
        // The first turn frees the group and the second finds nothing to free. Both must end
        // without an error and without output.
        for (int call = 1; call <= 2; ++call) {
            r.free(err);
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(cap.out(), "");
            EXPECT_TRUE(noneAllocated(allocator.shapes(3)));
        }
        // Allocated again after freeing.
        allocator.call(2, err);
        // None of these allocators frees first, so success here proves that the group was really
        // given back.
        ASSERT_EQ(err.trimmed(), "");
        expectShapes(allocator.shapes(2));
    }
    // dall_mstsol also sets the recorded size to 0.
    tables::all_mstsol(4, err);
    tables::dall_mstsol(err);
    // Succeeds only because the call before it freed the array; the recorded size then has to come
    // back from 0 to 4.
    tables::all_mstsol(4, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(rvinc5.MstsolSize, 4);
    tables::dall_mstsol(err);
    EXPECT_EQ(rvinc5.MstsolSize, 0);
}

// ---- Start values

TEST_F(AllocateRoutines, SetsStartAsUnknownAndSubsetsAtTheMarker) {
    tables::allst("p", 0, err);
    ASSERT_EQ(err.trimmed(), "");
    // The requested 0 became one set, so ssz(1) and stnm(1) exist and can be read below.
    EXPECT_EQ(rvinc5.MMNST, 1);
    EXPECT_EQ(rvinc5.ssz(1), -1);
    // A set name is 12 characters long and starts as blanks.
    EXPECT_EQ(rvinc5.stnm(1).view(), std::string(12, ' '));

    tables::allst("d", 4, err);
    // A value other than the start value, so that the check after the next "d" shows that all
    // entries are set again and nothing is carried over.
    rvinc5.ssz(2) = 10;
    tables::allst("d", 5, err);
    ASSERT_EQ(err.trimmed(), "");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(rvinc5.ssz(i), -1) << i;

    for (const char* action : {"p", "d"}) {
        SCOPED_TRACE(action);
        // In the second turn the arrays of the first are still there, with 3 + 1 = 4 entries in
        // ssmpst. The 5 makes sure that the 0 expected below comes from the new allocation.
        if (*action == 'd') rvinc5.ssmpst(4) = 5;
        tables::allss(action, 3, err);
        ASSERT_EQ(err.trimmed(), "");
        for (int i = 1; i <= 3; ++i) {
            // The marker goes into ssios and into the first N entries of ssmpst, while ssltsn
            // starts at 0.
            EXPECT_EQ(rvinc5.ssios(i), -9653) << i;
            EXPECT_EQ(rvinc5.ssmpst(i), -9653) << i;
            EXPECT_EQ(rvinc5.ssltsn(i), 0) << i;
        }
        // Not the entry that closes the layout.
        EXPECT_EQ(rvinc5.ssmpst(4), 0);
    }
}

TEST_F(AllocateRoutines, OtherStartValues) {
    tables::allfl(2, err);
    tables::allrd(2, err);
    tables::allbnc(2, err);
    // allmnc and all_mstsol take extents from the run counts that the fixture has set, so they can
    // be called here without further preparation.
    tables::allmnc(2, err);
    tables::allmv(2, err);
    tables::all_sol1(2, err);
    tables::all_mstsol(2, err);
    tables::all_smvlst(3, err);
    ASSERT_EQ(err.trimmed(), "");
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(rvinc5.flrls(i), 0);
        // Looks at the last of the nine names of each file, a text of 512 characters, to show that
        // the blanks reach the end of the array.
        EXPECT_EQ(rvinc5.afn(i, 9).view(), std::string(512, ' '));
        EXPECT_FALSE(rvinc5.flsm(i));
        EXPECT_EQ(rvinc1.rddrls(i), 0);
        EXPECT_EQ(rvinc5.endsol(i), 0.0f);
        EXPECT_EQ(rvinc5.pndsol(i), 0.0f);
        EXPECT_EQ(rvinc5.lhsmap(i), 0);
        EXPECT_EQ(rvinc5.cpfsol(i), 0.0f);
        EXPECT_EQ(rvinc5.cpxnap(i)[0], ' ');
        EXPECT_EQ(rvinc5.cpshap(i)[0], ' ');
        for (float v : {rvinc5.mvmaxp(i), rvinc5.mvmaxc(i), rvinc5.mvmeap(i), rvinc5.mvmeac(i)}) EXPECT_EQ(v, 0.0f);
        EXPECT_EQ(rvinc5.mvsint(i), 0);
        EXPECT_EQ(rvinc5.mvxtpc(i)[0], ' ');
        EXPECT_EQ(rvinc5.fulsol(i), 0.0f);
        EXPECT_EQ(rvinc5.cpmsol(i), 0.0f);
    }
    // Runs over the whole store, whatever its shape: here 2 * 3 * 3 = 18 values.
    for (float v : rvinc5.mstsol) EXPECT_EQ(v, 0.0f);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(tables::smvlst0.smvlst(i), -1);

    // Element names blank, mappings 0, also when allocated again.
    tables::allel("p", 0, err);
    EXPECT_EQ(tables::rvinc3.MMEL, 1);
    EXPECT_EQ(tables::rvinc3.stel(1).view(), std::string(12, ' '));
    // The text and, below, the 9 in ssmp are there to be lost: "d" must give start values again
    // and not the old contents.
    tables::rvinc3.stel(1).assign("old");
    tables::allel("d", 2, err);
    tables::allssm("p", 2, err);
    tables::rvinc6.ssmp(2) = 9;
    tables::allssm("d", 2, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc3.stel(1).view(), std::string(12, ' '));
    EXPECT_EQ(tables::rvinc6.ssmp(2), 0);
}

TEST_F(AllocateRoutines, LevelsAreZeroWithAndWithoutInit) {
    // Both values of init are expected to give the same zeros. The second turn needs no reset
    // because alllva frees its arrays first.
    for (bool init : {true, false}) {
        SCOPED_TRACE(init);
        tables::alllva(3, init, err);
        ASSERT_EQ(err.trimmed(), "");
        // Spoils two of the four arrays, so that zeros after the next call cannot be left over
        // from the first one.
        for (int i = 1; i <= 3; ++i) rvinc5.prelev(i) = rvinc5.pstlvi(i) = 4.0f;
        tables::alllva(2, init, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(rvinc5.LevelsSize, 2);
        for (int i = 1; i <= 2; ++i)
            for (float v : {rvinc5.prelev(i), rvinc5.pstlev(i), rvinc5.prelvi(i), rvinc5.pstlvi(i)})
                EXPECT_EQ(v, 0.0f);
    }
}

// ---- The step-solve arrays, in two steps

TEST_F(AllocateRoutines, StepSolveArraysInTwoSteps) {
    auto& t = rvinc5;
    // The recorded size is 10 * -1 + 7 = -3, while ikeep1 itself is allocated with extent 0.
    tables::all_sim1(-1, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(t.Ikeep1Size, -3);
    EXPECT_EQ(t.ikeep1.extent(), 0);
    {
        // The seventh request, ikeep1's, fails: the first six stay, and the
        // size has been recorded.
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 7});
        fresh();
        // Frees the group of the call above and then asks for rhs, the four arrays of N elements
        // and iww, which makes six requests before ikeep1's.
        tables::all_sim1(4, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAllocFailed, "ALL_SIM1"));
        // 10 * 4 + 7 = 47 is the length ikeep1 should have had. The size therefore does not prove
        // that the array is there.
        EXPECT_EQ(t.Ikeep1Size, 47);
        // 9 * 4 = 36. These arrays are not given back on failure, unlike in the other groups
        // tested for failed requests below.
        EXPECT_EQ(t.iww.extent(), 36);
        EXPECT_EQ(t.rhs.extent(), kRows);
        EXPECT_FALSE(t.ikeep1.allocated());
    }
    {
        // Without ikeep1 the rest is freed first all the same.
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 1});
        fresh();
        // The request that fails is now the very first, that for rhs, so nothing of the group is
        // left after the call.
        tables::all_sim1(5, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_FALSE(t.rhs.allocated());
        EXPECT_FALSE(t.itrefy.allocated());
        // The size is recorded between the two steps. This call ended in the first step, so 47
        // from the call before still stands and not 10 * 5 + 7 = 57.
        EXPECT_EQ(t.Ikeep1Size, 47);
    }
    fresh();
    // The routine also recovers from a group of which nothing is allocated: its freeing does not
    // fail on missing arrays, unlike the action "d".
    tables::all_sim1(5, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(t.Ikeep1Size, 57);
    EXPECT_EQ(t.ikeep1.extent(), 57);
}

// ---- Failed allocations, once for each form

TEST_F(AllocateRoutines, AFailedAllocationLeavesNoArrayOfTheGroup) {
    platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 3});
    // With an action: the third of seven arrays fails.
    tables::allss("p", 4, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAllocFailed, "ALLSS"));
    // The size is recorded although no array stands.
    EXPECT_EQ(rvinc5.MMNSS, 4);
    // ssios and ssltsn had been allocated when the third request failed, and the routine gave them
    // back. The group is thus either whole or absent, and a later "p" is possible.
    EXPECT_FALSE(rvinc5.ssios.allocated());
    EXPECT_FALSE(rvinc5.ssltsn.allocated());
    EXPECT_FALSE(rvinc5.ssbgsn.allocated());

    // Size only.
    platform::setAllocationOverride({.byteLimit = std::nullopt, .failRequest = 5});
    fresh();
    // One of the middle requests of a group of twenty arrays fails; the arrays had before it must
    // be freed again here too.
    tables::allcs(4, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ALLCS"));
    EXPECT_EQ(rvinc1.MMNCS, 4);
    EXPECT_FALSE(rvinc1.csnind.allocated());
    EXPECT_FALSE(rvinc1.csdim.allocated());

    // "d": the old group is gone, the new one could not be had.
    platform::clearAllocationOverride();
    fresh();
    // Has to succeed, so that the "d" that follows has a group to free and its failure can only
    // come from the new allocation.
    tables::allel("p", 3, err);
    ASSERT_EQ(err.trimmed(), "");
    platform::setAllocationOverride({.byteLimit = std::nullopt, .failRequest = 1});
    fresh();
    tables::allel("d", 5, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ALLEL"));
    // Records 5 with no array behind it: the old 3 names are lost and cannot be had back after
    // this failure.
    EXPECT_EQ(tables::rvinc3.MMEL, 5);
    EXPECT_FALSE(tables::rvinc3.stel.allocated());

    // Recorded only after success: the size stays.
    platform::setAllocationOverride({.byteLimit = std::nullopt, .failRequest = 1});
    fresh();
    tables::all_lstsol(6, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ALL_LSTSOL"));
    // Still the start value, since no allocation of lstsol has succeeded in this test.
    EXPECT_EQ(rvinc5.LstsolSize, 0);

    // Freed first: the old array is gone too.
    platform::clearAllocationOverride();
    fresh();
    tables::allsrw(2, err);
    ASSERT_EQ(err.trimmed(), "");
    platform::setAllocationOverride({.byteLimit = std::nullopt, .failRequest = 1});
    fresh();
    tables::allsrw(3, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    // The new size 3 replaces the 2 of the freed array, although the allocation failed.
    EXPECT_EQ(rvinc5.SimrwSize, 3);
    EXPECT_FALSE(rvinc5.simrw.allocated());
}

TEST_F(AllocateRoutines, ExtentsBeyondMemoryAreAllocationFailures) {
    // The largest size an int argument can carry here, 2147483647.
    constexpr int huge = std::numeric_limits<std::int32_t>::max();
    // afn alone would take almost 10 terabytes: sizes are worked out in 64
    // bits, so it is refused rather than taken as a small wrapped size.
    {
        // The limit is 4 GiB. afn needs 2147483647 * 9 * 512 = 9895604645376 bytes, while the same
        // product cut to 32 bits is 4294962688, just below the limit, and would have been let
        // through.
        platform::AllocationOverride hook({.byteLimit = std::uint64_t{1} << 32, .failRequest = 0});
        tables::allfl(huge, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAllocFailed, "ALLFL"));
        EXPECT_EQ(rvinc5.MMNFL, huge);
        EXPECT_FALSE(rvinc5.afn.allocated());
    }
    // More elements than 64 bits count.
    rvinc5.SubtotalCount = huge - 1;
    // With the subtotal count at huge - 1, the second extent is exactly huge and adding 1 does not
    // overflow an int. The three extents multiply to about 2 to the power 93, so the count has to
    // be checked before it is used.
    rvinc5.MultiStepCount = huge;
    fresh();
    tables::all_mstsol(huge, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ALL_MSTSOL"));
    EXPECT_FALSE(rvinc5.mstsol.allocated());
    // all_mstsol records its size only after success, so the huge N does not appear.
    EXPECT_EQ(rvinc5.MstsolSize, 0);
}

// ---- The set-mapping values, which grow keeping those in use

class SetMappingValues : public store_testing::StoreTest {
protected:
    // A short name for the global store that allsmv works on, so writes through s are what the
    // routine sees.
    tables::SetMappingValues& s = tables::zgsmvl;
};

TEST_F(SetMappingValues, GrowingKeepsTheValuesInUse) {
    tables::allsmv("p", 4, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(s.StmvalSize, 4);
    // Fills three of the four elements with 10, 20 and 30.
    for (int i = 1; i <= 3; ++i) s.stmval(i) = 10 * i;
    // U is the number of values in use. allsmv reads it to know how many leading elements to carry
    // over, so it must be set before the call that grows the array.
    s.U = 3;

    // Not larger than the recorded size: nothing happens.
    for (int n : {4, 2, -1}) {
        // Here "d" means at least this size: unlike in the other routines it never shrinks the
        // array, and it keeps the contents.
        tables::allsmv("d", n, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(s.StmvalSize, 4);
        EXPECT_EQ(s.stmval.extent(), 4);
    }
    tables::allsmv("d", 9, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(s.StmvalSize, 9);
    EXPECT_EQ(s.stmval.extent(), 9);
    // 10, 20 and 30 have come through the temporary array into the larger one.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.stmval(i), 10 * i);
    // Everything after the U values in use starts at 0, the added elements included.
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(s.stmval(i), 0);

    // None in use: simply allocated again.
    s.U = 0;
    tables::allsmv("d", 12, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(s.stmval.extent(), 12);
    // The 10 that stood here is gone because U was 0: only the count protects values, not their
    // presence in the array.
    EXPECT_EQ(s.stmval(1), 0);
}

TEST_F(SetMappingValues, OtherLettersDoNothing) {
    tables::allsmv("p", 2, err);
    ASSERT_EQ(err.trimmed(), "");
    // The routines with an action table report such letters as an error; allsmv ignores them
    // without a word. Size 8 is larger than 2, so an action wrongly taken for "d" would show in
    // the extent.
    for (const char* action : {"x", "D", "?", "pp", "dd", ""}) {
        tables::allsmv(action, 8, err);
        EXPECT_EQ(err.trimmed(), "") << action;
        EXPECT_EQ(cap.out(), "") << action;
        EXPECT_EQ(s.StmvalSize, 2) << action;
        EXPECT_EQ(s.stmval.extent(), 2) << action;
    }
    // "p" again is an allocation failure, as for every store.
    tables::allsmv("p", 3, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(traced("ALLSMV"));
}

TEST_F(SetMappingValues, FailuresWhileGrowing) {
    tables::allsmv("p", 2, err);
    s.stmval(1) = 5;
    // One value in use makes the routine go through the temporary array, which the two failures
    // below depend on.
    s.U = 1;
    {
        // The temporary array cannot be had: nothing changes.
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 1});
        tables::allsmv("d", 6, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_TRUE(traced("ALLSMV"));
        EXPECT_EQ(s.StmvalSize, 2);
        // The temporary array is asked for before the old one is freed and before the size is
        // recorded, so a failure at this point loses nothing.
        EXPECT_EQ(s.stmval(1), 5);
    }
    {
        // The larger array cannot be had after the smaller temporary one.
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 2});
        fresh();
        tables::allsmv("d", 6, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        // By now the old array had been freed and the size 6 recorded. The value in use is lost,
        // and the caller is left with a size but no array.
        EXPECT_EQ(s.StmvalSize, 6);
        EXPECT_FALSE(s.stmval.allocated());
    }
    // Growing an array that is not allocated is a freeing failure.
    fresh();
    // The size must be above the recorded 6. With 6 or less the routine would return without
    // trying to free anything, and there would be no error.
    tables::allsmv("d", 8, err);
    EXPECT_EQ(err.trimmed(), "E-Deallocation error");
    EXPECT_EQ(textLines(), store_testing::memoryReport(false, platform::kStatusNotAllocated, "ALLSMV"));
}

TEST_F(SetMappingValues, ACountInUseBeyondTheArrayKeepsOnlyWhatItHolds) {
    tables::allsmv("p", 2, err);
    s.stmval(1) = 1;
    s.stmval(2) = 2;
    // Far more than the two elements there are. The copy has to be limited by the extent of the
    // array as well as by U, or it would read past the end.
    s.U = 50;
    tables::allsmv("d", 3, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(s.stmval(1), 1);
    EXPECT_EQ(s.stmval(2), 2);
    // The added element is 0, so no more than the two existing values were copied.
    EXPECT_EQ(s.stmval(3), 0);
}

}  // namespace
