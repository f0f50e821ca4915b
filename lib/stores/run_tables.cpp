// The allocate and free routines of the run tables.
#include "stores/run_tables.h"

#include <algorithm>

#include "stores/group_allocation.h"

namespace tables {

namespace {

// One more than N, in 64 bits.
std::int64_t plusOne(std::int64_t n) { return n + 1; }

}  // namespace

// Set numbers start at 1 and a count of zero still gets a table: N = 0 or less gives one row and
// MMNST = 1, while N = 40 gives 40 rows.
void allst(std::string_view action, int n, services::CharField errtxt) {
    constexpr std::string_view name = "ALLST";
    RunTables& t = rvinc5;
    const std::int32_t rows = std::max(n, 1);
    const ArrayGroup group = {
        {t.ssz, {rows}},    {t.szub, {rows}},   {t.stist, {rows}},  {t.elad, {rows}},
        {t.stiscn, {rows}}, {t.stiecn, {rows}}, {t.stisin, {rows}}, {t.stiein, {rows}},
        {t.sttp, {rows}},   {t.stelst, {rows}}, {t.stnm, {rows}},   {t.stlb, {rows}},
        {t.stistm, {rows}}, {t.stelhd, {rows}}, {t.stelfn, {rows}}, {t.stpostsim, {rows}},
    };
    // This comes before MMNST is changed, so a call that stops here leaves the recorded capacity
    // as it was.
    if (!startAllocation(action, "dp", rows, group, name, errtxt)) return;
    t.MMNST = rows;
    if (!allocateOrReport(group, name, errtxt)) return;
    // -1 marks a set's size as not yet known, so that it can't be mistaken for an empty set of
    // size 0.
    t.ssz.fill(-1);
}

// Nothing here frees earlier tables, and StoreArray::allocate refuses an array that is already
// allocated, so the group must be unallocated when this is called.
void allfl(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMNFL = n;
    if (!allocateOrReport(
            {
                {t.afn, {n, 9}},    {t.afs, {n, 9}},    {t.fltyp, {n}},  {t.flfm, {n}},
                {t.fludst, {n}},    {t.flstat, {n}},    {t.flspsp, {n}}, {t.fllnam, {n}},
                {t.flanam, {n}},    {t.fltoo, {n}},     {t.flrls, {n}},  {t.flsm, {n}},
                {t.fludh1, {n}},    {t.flntru, {n}},    {t.fltempcopy, {n}},
            },
            "ALLFL", errtxt))
        return;
    t.flrls.fill(0);
}

void allss(std::string_view action, int n, services::CharField errtxt) {
    constexpr std::string_view name = "ALLSS";
    RunTables& t = rvinc5;
    // N is taken as given, without the minimum of one row that allst applies. With N = 5, ssmpst
    // has 6 entries and the other arrays 5.
    const ArrayGroup group = {
        {t.ssios, {n}},  {t.ssltsn, {n}}, {t.ssbgsn, {n}},    {t.ssmpst, {plusOne(n)}},
        {t.ssenfn, {n}}, {t.ssenhd, {n}}, {t.sspostsim, {n}},
    };
    if (!startAllocation(action, "dp", n, group, name, errtxt)) return;
    t.MMNSS = n;
    if (!allocateOrReport(group, name, errtxt)) return;
    // Not the closing entry ssmpst(N+1).
    t.ssios.fill(-9653, 1, n);
    // With N = 5, entries 1 to 5 are marked and entry 6 keeps the value the allocation gave it.
    t.ssmpst.fill(-9653, 1, n);
}

void allwr(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMNWR = n;
    allocateOrReport({{t.wrfln, {n}}, {t.wrhd, {n}}, {t.wrvltp, {n}}}, "ALLWR", errtxt);
}

void alltr(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMNTR = n;
    allocateOrReport({{t.trfln1, {n}}, {t.trfln2, {n}}, {t.trhd, {n}}}, "ALLTR", errtxt);
}

void allig(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMNIG = n;
    allocateOrReport({{t.ncsrig, {n}}, {t.igtp, {n}}, {t.doig, {n}}, {t.igpostsim, {n}}}, "ALLIG",
                     errtxt);
}

// The size is separate from that of allig because csrig holds coefficient references, not one row
// per action.
void allrig(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.DCSRIG = n;
    allocateOrReport({{t.csrig, {n}}}, "ALLRIG", errtxt);
}

void allsh(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMSHK = n;
    allocateOrReport({{t.shock, {n}}}, "ALLSH", errtxt);
}

void allmli(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMLIST = n;
    allocateOrReport({{t.exlst, {n}}, {t.endlst, {n}}, {t.shlst, {n}}, {t.sblist, {n}}}, "ALLMLI",
                     errtxt);
}

// The solution columns start at 0, as the allocation gives them.
void allbnc(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MBNCOL = n;
    allocateOrReport({{t.endsol, {n}}, {t.pndsol, {n}}}, "ALLBNC", errtxt);
}

// MBNCOL keeps its last value after the free, so it doesn't tell whether the columns exist;
// allocated() on the arrays does.
void dallbnc(services::CharField) { releaseWhenAllocated({{rvinc5.endsol}, {rvinc5.pndsol}}); }

void allmnr(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.MMNROW = n;
    // SubtotalCount is read at this moment and must be set beforehand: with S = 2 there are 3
    // columns, and a later change of S doesn't resize cumcol. The sum is made in 64 bits, so it
    // can't overflow the 4-byte count.
    allocateOrReport({{t.cumcol, {n, plusOne(t.SubtotalCount)}}}, "ALLMNR", errtxt);
}

// lhsmap and cpfsol start at 0 and cpxnap and cpshap blank, as the
// allocation gives them.
void allmnc(int n, services::CharField errtxt) {
    // shenv takes its second extent from SubtotalCount, which must therefore be set before the
    // call. With N = 4 and S = 2, colptr has 5 entries and shenv is 4 by 3.
    RunTables& t = rvinc5;
    t.MMNCOL = n;
    allocateOrReport(
        {
            {t.colptr, {plusOne(n)}}, {t.xshock, {n}}, {t.xshoc2, {n}}, {t.xshoc3, {n}},
            {t.lhsmap, {n}},          {t.env, {n}},    {t.shenv, {n, plusOne(t.SubtotalCount)}},
            {t.bgset1, {n}},          {t.sbset1, {n}}, {t.cpxnap, {n}}, {t.cpshap, {n}},
            {t.cpfsol, {n}},
        },
        "ALLMNC", errtxt);
}

void allsrw(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    const ArrayGroup group = {{t.simrw, {n}}};
    // The release makes repeated calls possible, since an allocated array can't be allocated
    // again. The old values are gone even if the new allocation then fails.
    releaseWhenAllocated(group);
    t.SimrwSize = n;
    allocateOrReport(group, "ALLSRW", errtxt);
}

// The levels arrays are 0 whether or not INIT asks for it: their memory
// comes zeroed.
void alllva(int n, bool, services::CharField errtxt) {
    RunTables& t = rvinc5;
    const ArrayGroup group = {{t.prelev, {n}}, {t.pstlev, {n}}, {t.prelvi, {n}}, {t.pstlvi, {n}}};
    // Zero values depend on this release: a block kept from an earlier call would still hold that
    // call's levels.
    releaseWhenAllocated(group);
    t.LevelsSize = n;
    allocateOrReport(group, "ALLLVA", errtxt);
}

void allfga(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.DVNFGA = n;
    allocateOrReport({{t.vnfga, {n}}}, "ALLFGA", errtxt);
}

void dalfga(services::CharField) { releaseWhenAllocated({{rvinc5.vnfga}}); }

// The reals and mvsint start at 0 and mvxtpc blank, as the allocation
// gives them.
void allmv(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.DIMMV = n;
    allocateOrReport({{t.mvmaxp, {n}},
                      {t.mvmaxc, {n}},
                      {t.mvmeap, {n}},
                      {t.mvmeac, {n}},
                      {t.mvsint, {n}},
                      {t.mvxtpc, {n}}},
                     "ALLMV", errtxt);
}

void dallmv(services::CharField) {
    RunTables& t = rvinc5;
    releaseWhenAllocated(
        {{t.mvmaxp}, {t.mvmaxc}, {t.mvmeap}, {t.mvmeac}, {t.mvsint}, {t.mvxtpc}});
}

void all_levres(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.DLEVRES = n;
    allocateOrReport({{t.levres, {n}}}, "ALL_LEVRES", errtxt);
}

void dall_levres(services::CharField) { releaseWhenAllocated({{rvinc5.levres}}); }

// fulsol and cpmsol start at 0, as the allocation gives them.
void all_sol1(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    // As no size is recorded, the extent has to be asked of the arrays themselves.
    allocateOrReport({{t.fulsol, {n}}, {t.cpmsol, {n}}}, "ALL_SOL1", errtxt);
}

void dall_sol1(services::CharField) { releaseWhenAllocated({{rvinc5.fulsol}, {rvinc5.cpmsol}}); }

void all_lstsol(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    // Unlike most capacities here, the size is set only after success, so a failure leaves
    // LstsolSize at its earlier value.
    if (!allocateOrReport({{t.lstsol, {n, plusOne(t.SubtotalCount)}}}, "ALL_LSTSOL", errtxt)) return;
    t.LstsolSize = n;
}

void dall_lstsol(services::CharField) { releaseWhenAllocated({{rvinc5.lstsol}}); }

// mstsol starts at 0, as the allocation gives it.
void all_mstsol(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    // Both SubtotalCount and MultiStepCount must be set first. N = 100, S = 2 and M = 3 give 100 x
    // 3 x 3 = 900 values.
    if (!allocateOrReport({{t.mstsol, {n, plusOne(t.SubtotalCount), t.MultiStepCount}}},
                          "ALL_MSTSOL", errtxt))
        return;
    t.MstsolSize = n;
}

void dall_mstsol(services::CharField) {
    releaseWhenAllocated({{rvinc5.mstsol}});
    // This is done even when mstsol was not allocated, so the recorded size is 0 after each call.
    rvinc5.MstsolSize = 0;
}

void all_scal(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    const ArrayGroup group = {{t.rscal, {n}}, {t.cscal, {n}}};
    releaseWhenAllocated(group);
    t.ScaleSize = n;
    allocateOrReport(group, "ALL_SCAL", errtxt);
}

void all_sim1(int n, services::CharField errtxt) {
    constexpr std::string_view name = "ALL_SIM1";
    RunTables& t = rvinc5;
    // The work extents are computed in 64 bits: at N = 300000000, 9N is 2700000000, beyond the
    // 4-byte range.
    const std::int64_t n64 = n;
    // rhs is sized by MMNROW, not N, so allmnr must have recorded the row count before this runs.
    const ArrayGroup first = {
        {t.rhs, {t.MMNROW}}, {t.itrefy, {n}}, {t.itrefr, {n}},
        {t.itrfar, {n}},     {t.itrfdr, {n}}, {t.iww, {9 * n64}},
    };
    // itrefy stands for the whole set, because ikeep1 is allocated only after the first group
    // succeeds. If ikeep1 failed last time, releaseGroup still frees the other arrays; its
    // not-allocated status is deliberately of no account here.
    if (t.itrefy.allocated()) releaseGroup({{t.rhs}, {t.itrefy}, {t.itrefr}, {t.itrfar}, {t.itrfdr},
                                            {t.iww}, {t.ikeep1}});
    if (!allocateOrReport(first, name, errtxt)) return;
    // N = 1000 gives 10007. The size is recorded before the attempt; should that fail, the first
    // group stays allocated until the next call releases it.
    t.Ikeep1Size = 10 * n64 + 7;
    allocateOrReport({{t.ikeep1, {t.Ikeep1Size}}}, name, errtxt);
}

// There is no release first, so a second allocation needs dall_newterr before it.
void all_newterr(int n, services::CharField errtxt) {
    RunTables& t = rvinc5;
    t.NewtErrSize = n;
    allocateOrReport({{t.NewtErr, {n}}}, "ALL_NewtErr", errtxt);
}

void dall_newterr(services::CharField) { releaseWhenAllocated({{rvinc5.NewtErr}}); }

}  // namespace tables
