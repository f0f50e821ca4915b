// The preparation of the passes after the preliminary pass: the layout of
// the coefficients in the value stores, the sizes of the equation system
// and of the simulation arrays, the memory report, the arrays allocated at
// their final sizes and, when the run starts from an existing Equations
// file, that file checked against the Auxiliary files.
#include <algorithm>
#include <cstdint>

#include "command/run_files.h"
#include "headerarray/equations_file.h"
#include "program/main_records.h"
#include "program/passes.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/memory_probe.h"
#include "statements/model_interface.h"
#include "tables/memory_reports.h"
#include "tables/object_sizes.h"
#include "tables/sparse_matrix.h"
#include "tables/store_sizes.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/sparse_matrix.h"
#include "stores/value_stores.h"

namespace program {

namespace {

// Sizes the equation system and the value stores, reports the memory they need and allocates the
// work arrays to match. Control enters at prepareAfterPreliminaryPass, which hands the store sizes
// from workOutSizes to allocateWorkArrays and, for a run from Equations and BCV files, ends in
// takeEquationsFile. The steps share systemSizes and the tables records, so the sizes must be
// filled before arrays are allocated from them or a file is compared with them. Errors travel in
// errorText(), which checkCall looks at after the service calls.
std::int64_t atLeastOne(std::int64_t n) { return std::max<std::int64_t>(1, n); }
// The names are written out to six characters with a trailing blank. allocateWorkArrays asks this
// to decide on all_lstsol and allcow.
bool leapfrogMethod() { return methodIs("gragg ") || methodIs("midpt "); }

// An allocator of the run tables given N elements (checked for its range).
void allocate(void (*allocator)(int, services::CharField), std::int64_t n) {
    // The allocators take an int while sizes are worked out in 64 bits, so N passes through
    // allocatable before it is handed over.
    allocator(allocatable(n), errorText());
    checkCall();
}
// One given ACTION as well.
void allocate(void (*allocator)(std::string_view, int, services::CharField), std::string_view action,
              std::int64_t n) {
    allocator(action, allocatable(n), errorText());
    checkCall();
}

// The equation system is sized: a simulation is possible, closure
// statements are present or the SVI file is to be written.
bool systemSized() {
    // WriteSvi belongs to the run-file arguments, where setUpRunFiles puts it, and not to the
    // program's own switches in W.
    const RunSwitches& w = m().switches;
    return w.SIMPOSS || w.ClosurePresent || m().run.switches.WriteSvi;
}

// The part that each total memory report has in common. First, Second and LHSNZBIG are left to the
// caller, since they differ between the report before the nonzeros are read and those after it.
tables::TotalMemoryRequest totalMemoryRequest() {
    tables::TotalMemoryRequest q;
    q.AutomaticAccuracy = zgrcw1.AutomaticAccuracy == 1;
    q.Subintervals = zgpf1.Subintervals;
    q.Simulation = m().switches.SIMWANT;
    q.EquationsWithoutSimulation = m().settings.EquationsWithoutSimulation;
    q.BR48 = m().settings.UseBR48;
    return q;
}

// The memory report with the six sparse sizes and LHSNZBIG given as 1.
void reportMemory(const tables::StoreSizes& stores) {
    const RunSwitches& w = m().switches;
    const SystemSizes& z = systemSizes;
    // The coefficient and table reports depend on the scheme; the total at the end is asked for in
    // either case.
    if (zgprei.SchemeInForce) {
        tables::CoefficientMemoryRequest q;
        q.Caller = m().Caller.view();
        q.Simulation = w.SIMWANT;
        q.ShocksPresent = w.ShocksPresent;
        q.Method = m().run.settings.Method.view();
        q.Equations = w.Equations;
        q.SystemArrays = w.ClosurePresent || w.Equations || m().run.switches.WriteSvi;
        q.Scaling = m().run.settings.ScaleEquations;
        q.RealPositions = zgtpri.RealPositions;
        q.IntegerPositions = zgtpri.IntegerPositions;
        q.TLVAL = z.LevelsValues;
        q.MMNCOL = z.Columns;
        q.MMNROW = z.Rows;
        q.MMCOMP = tables::rvinc5b.MMCOMP;
        q.NewtErrSize = tables::rvinc5.NewtErrSize;
        q.DUCMEM = stores.DUCMEM;
        q.DSMRES = stores.DSMRES;
        q.MBNCOL = stores.MBNCOL;
        q.LargestUpdated = stores.Largest;
        q.Subtotals = tables::rvinc5.SubtotalCount;
        q.Subintervals = zgpf1.Subintervals;
        q.AutomaticAccuracy = zgrcw1.AutomaticAccuracy == 1;
        q.MultiStepSolutions = zgpf1.StepCounts;
        tables::zgmem1(q, services::zgdebg, errorText());
        checkCall();
        const tables::ModelTables& t = tables::rvinc1;
        const tables::RunTables& r = tables::rvinc5;
        const AuxiliaryHead& h = auxiliaryHead;
        const ExtraStatementCounts& x = m().extra;
        tables::TableMemoryCounts c;
        c.NUMCMV = h.NUMCMV;
        // Table counts and extra statements are added in 64 bits, so that two large int counts
        // cannot overflow: the cast widens the first operand before the addition.
        c.Actions = std::int64_t{r.NUMIG} + x.NEXIG;
        // An extra statement counted in NEXST weighs two references, the others one. With NUMRIG
        // 100, NEXST 2, NEXWR 3 and NEXDS 1 the count is 100 + 4 + 3 + 1 = 108.
        c.ActionCoefficientRefs = std::int64_t{h.NUMRIG} + 2 * std::int64_t{x.NEXST} + x.NEXWR + x.NEXDS;
        c.Sets = std::int64_t{r.NUMST} + x.NEXST;
        c.Subsets = std::int64_t{r.NUMSS} + x.NEXSS;
        c.NUMCS = t.NUMCS;
        c.NCSSTN = t.NCSSTN;
        c.Writes = std::int64_t{r.NUMWR} + x.NEXWR;
        c.NUMRD = t.NUMRD;
        c.LogicalFiles = std::int64_t{h.NUMFL} + x.NEXFL + 3;
        c.NUMVC = t.NUMVC;
        c.NVCSTN = t.NVCSTN;
        c.NUMEQ = t.NUMEQ;
        c.NEQSTN = t.NEQSTN;
        c.CondensedVariables = t.CondensedCount;
        c.BacksolvedVariables = t.NUMBVC;
        c.CondensedArguments = h.CondensedArguments;
        c.BacksolvedArguments = h.BacksolvedArguments;
        tables::zgmem2(m().Caller.view(), w.Equations, w.SIMWANT, c, services::zgdebg, errorText());
        checkCall();
    }
    tables::TotalMemoryRequest q = totalMemoryRequest();
    // The nonzeros of an Equations file are read only later, in takeEquationsFile, which then asks
    // for the total again with the real store sizes.
    q.First = {1, 1, 1};
    q.Second = {1, 1, 1};
    q.LHSNZBIG = 1;
    tables::zgtmem(q, services::zgdebg, errorText());
    checkCall();
}

// The sizes of the equation system, the simulation and the memory report.
tables::StoreSizes workOutSizes() {
    const RunSwitches& w = m().switches;
    tables::ModelTables& t = tables::rvinc1;
    SystemSizes& z = systemSizes;
    // Reset first, because some members are filled only under a condition: LevelsValues, for one,
    // is written only for a simulation with levels results.
    z = SystemSizes{};
    // Rows, Columns and LargestVariable come from here, and the sizes below and in
    // allocateWorkArrays are built on them.
    tables::zgapr2(m().Caller.view(), systemSized(), z.Rows, z.Columns, z.LargestVariable, errorText());
    checkCall();
    tables::StoreSizeRequest request;
    request.Caller = m().Caller.view();
    request.Pass0 = true;
    request.StartsGiven = zgprei.StartPositionsGiven;
    request.CoefficientStore = zgtpri.Scheme;
    // The same condition as "shocks" in allocateWorkArrays, which gives allbnc its full size from
    // the MBNCOL that this request returns. Change the two together.
    request.SizesWanted = w.ShocksPresent || w.SIMWANT;
    // The update store is never shared in a generated program's sizing.
    request.SharedUpdates = false;
    tables::StoreSizes stores;
    tables::zgapr3(request, stores, services::zgdebg, errorText());
    checkCall();
    z.SimulationColumns = stores.MBNCOL;
    if (w.SIMPOSS) {
        tables::zgobsz(t.NUMVC, t.vcnind, t.vcstn, t.vcpgch, t.ncp, errorText());
        checkCall();
    }
    if (w.SIMWANT) {
        tables::zgcvc("b", t.NUMBVC, t.bvcnam, t.bvcncp, errorText());
        checkCall();
    }
    if (w.SIMWANT && dolevl) {
        tables::zglevc(t.NUMBVC, t.vclvc1, z.LevelsValues, errorText());
        checkCall();
    }
    // One element unless settleLevelsAndNewton found the Newton variable; then Rows + 2, so 500
    // rows give 502. It has to be set before reportMemory, which reports it, and before
    // allocateWorkArrays, which allocates all_newterr with it.
    tables::rvinc5.NewtErrSize = static_cast<std::int32_t>(delnewtl.Member1 ? atLeastOne(allocatable(z.Rows + 2)) : 1);
    reportMemory(stores);
    return stores;
}

// The work arrays at their final sizes; one element each where they are
// not needed or live on a work file.
void allocateWorkArrays(const tables::StoreSizes& stores) {
    const RunSwitches& w = m().switches;
    const SystemSizes& z = systemSizes;
    tables::MemoryWorkFiles& files = tables::zgmemwf;
    const auto inUse = [&files](int slot) { return files.workFile(slot).Use; };
    const bool simulation = w.SIMWANT;
    const bool shocks = simulation || w.ShocksPresent;
    // One work-file slot decides for allsrw, all_sim1 and all_scal together: when it is in use,
    // all three get a single element.
    const bool sharedWork = inUse(tables::slot::kSimWork);
    // Despite its name this is a number of columns, the MBNCOL that workOutSizes stored, and not a
    // number of solution steps.
    const std::int64_t steps = z.SimulationColumns;
    if (systemSized()) {
        allocate(tables::allmnr, atLeastOne(z.Rows + 1));
        allocate(tables::all_newterr, tables::rvinc5.NewtErrSize);
        allocate(tables::allmnc, atLeastOne(z.Columns + 1));
        allocate(tables::allmli, atLeastOne(z.Columns + 1));
    }
    // Columns less Rows is what remains when each row accounts for one column. With a largest
    // variable of 20, 700 columns and 500 rows the size is 20 + 200 + 1 = 221; atLeastOne guards
    // the case where the difference is negative.
    allocate(tables::allsh, shocks ? atLeastOne(z.LargestVariable + z.Columns - z.Rows + 1) : 1);
    if (zgtpri.Scheme) {
        // The extra element is added after the lower limit, so an empty store still gets two
        // elements; allsmr below adds it before the limit and gets one. When the condition fails
        // nothing is allocated here at all.
        if (simulation && !files.FurtherSwitch1) allocate(tables::allucm, "d", atLeastOne(stores.DUCMEM) + 1);
        allocate(tables::allsmr, simulation ? atLeastOne(stores.DSMRES + 1) : 1);
        allocate(tables::allbnc, shocks ? atLeastOne(stores.MBNCOL + 1) : 1);
        const bool sol1 = simulation && !inUse(tables::slot::kSol1);
        allocate(tables::all_sol1, sol1 ? steps : 1);
        // Tied to sol1 as well as to the method, so it shrinks to one element whenever the first
        // solution array lives on its work file.
        allocate(tables::all_lstsol, sol1 && leapfrogMethod() ? steps : 1);
        allocate(tables::all_mstsol, simulation && !inUse(tables::slot::kMstsol) ? steps : 1);
        allocate(tables::all_levres, simulation ? steps : 1);
        // Five elements for each row: 500 rows give 2500.
        allocate(tables::allsrw, simulation && !sharedWork ? atLeastOne(5 * z.Rows) : 1);
        if ((leapfrogMethod() || cplog1.ApproximateRun) && simulation)
            allocate(tables::allcow, "d", atLeastOne(stores.Largest));
    }
    // cplog4 is set by keepSolutionSettings when automatic accuracy is on, so these arrays get
    // their full size then even with a single subinterval.
    const bool spread = (zgpf1.Subintervals > 1 || cplog4) && simulation;
    allocate(tables::allfga, spread && !inUse(tables::slot::kFga) ? steps : 1);
    allocate(tables::allmv, spread ? steps : 1);
    allocate(tables::all_sim1, simulation && !sharedWork ? z.Rows : 1);
    allocate(tables::all_scal, simulation && m().run.settings.ScaleEquations && !sharedWork ? z.Rows : 1);
    // An RVRUN run keeps its coefficients in one real and one integer array, sized here by the
    // positions counted. A ZGRUN run has work here only when coefficients share memory.
    if (w.RVRUN) {
        allocate(tables::allrcm, "d", atLeastOne(zgtpri.RealPositions) + 1);
        allocate(tables::allicm, "d", atLeastOne(zgtpri.IntegerPositions) + 1);
    } else if (w.ZGRUN && files.CoefficientsShareMemory) {
        const tables::RunTables& r = tables::rvinc5;
        statements::ssalac(tables::rvinc1.NUMCS, tables::rvinc1.cspostsim, r.MMNST, r.ssz, errorText());
        checkCall();
    }
}

// The run starts from an existing Equations file: every coefficient
// allocated, the file checked against the Auxiliary files and the
// sparse-matrix store sized from its nonzeros.
void takeEquationsFile() {
    const RunSwitches& w = m().switches;
    const tables::ModelTables& t = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    // An RVRUN run skips this loop, since allocateWorkArrays has already allocated allrcm and
    // allicm for it.
    if (w.ZGRUN) {
        for (int c = 1; c <= t.NUMCS; ++c) {
            statements::ssal1c(c, r.MMNST, r.ssz, errorText());
            checkCall();
        }
    }
    // Of all that rdneq returns, only variables, rows, pointers and nonzeros are used below.
    int variables = 0, vcar = 0, largest = 0, eqnm = 0, eqar = 0, rows = 0, nonzeros = 0, pointers = 0;
    int sets = 0, elements = 0, subsets = 0, ssmp = 0;
    bool stnm = false, stel = false, vclb = false, eqlb = false, subsetFound = false;
    headerarray::rdneq(command::runFileUnit(command::unit::kEquations), false, "?", variables, vcar, largest, eqnm,
                       eqar, rows, nonzeros, pointers, stnm, sets, elements, stel, vclb, eqlb, subsetFound, subsets,
                       ssmp, errorText());
    checkCall();
    // The file holds one column pointer more than the columns.
    const SystemSizes& z = systemSizes;
    // 701 pointers stand for 700 columns. The comparison needs the sizes that workOutSizes left in
    // systemSizes, and it comes before the nonzeros of the file are used to size the store.
    if (variables != t.NUMBVC || rows != z.Rows || pointers - 1 != z.Columns) {
        say2(R"(\n Is count mismatch between some features of the)",
             R"(\n  Equations file being used and the Auxiliary files.)", kNoText, kNoText);
        ownError("E-Eq file not compatible with Auxiliary files");
    }
    const bool accurate = cplog1.AccurateRun;
    // Widened before doubling: 1.5 billion nonzeros fit an int, but twice that does not.
    const std::int64_t nz = nonzeros;
    const tables::SparseStartSizes& start = tables::zgstmnz;
    if (w.SIMWANT && !accurate) {
        const std::int64_t twice = 2 * nz;
        // Twice the nonzeros or the starting size from openDataFiles, whichever is larger. With
        // 40000 nonzeros a start of 50000 gives 80000, and a start of 100000 stays 100000. The
        // other two sizes follow the same rule with their own starts.
        const std::int64_t mmnz = std::max(twice, start.MMNZ);
        tables::allmnz2("p", mmnz, std::max(twice, start.MMNZ1), std::max(twice, start.MMNZ2), errorText());
        // A plain test in place of checkCall, so that the memory report can be written while the
        // allocator's error is still pending.
        if (services::isError(errorText())) {
            // The report with the size tried, then the allocator's error.
            tables::zgmnz.MMNZ = mmnz;
            tables::TotalMemoryRequest q = totalMemoryRequest();
            q.First = {mmnz, mmnz, mmnz};
            q.Second = {mmnz, mmnz, mmnz};
            q.LHSNZBIG = zgnzbg.LHSNZBIG;
            tables::zgtmem(q, services::zgdebg, errorText());
            checkCall();
        }
        // These records are only raised here, so a larger size noted earlier survives. The maximum
        // is taken in 64 bits and narrowed afterwards.
        pknz2.MMNZ = static_cast<std::int32_t>(std::max<std::int64_t>(pknz2.MMNZ, twice));
        pknz2.MMNZ1 = static_cast<std::int32_t>(std::max<std::int64_t>(pknz2.MMNZ1, twice));
    } else if (!w.SIMWANT) {
        // Without a simulation the store gets exactly the nonzeros of the file, with no doubling
        // and no starting size.
        tables::allmnz("p", nz, nz, errorText());
        checkCall();
        pknz2.MMNZ = std::max(pknz2.MMNZ, nonzeros);
        pknz2.MMNZ1 = std::max(pknz2.MMNZ1, nonzeros);
    }
    // True for just the runs that went through one of the two allocations above. An accurate
    // simulation has allocated nothing here and so reports nothing.
    if ((w.SIMWANT && !accurate) || !w.SIMWANT) {
        const tables::SparseMatrixStore& s = tables::zgmnz;
        tables::TotalMemoryRequest q = totalMemoryRequest();
        q.First = {s.MMNZ, s.MMNZ1, s.MMNZ2};
        q.Second = {zgnzbg.MMNZ, zgnzbg.MMNZ1, zgnzbg.MMNZ2};
        q.LHSNZBIG = zgnzbg.LHSNZBIG;
        tables::zgtmem(q, services::zgdebg, errorText());
        checkCall();
    }
    if (services::debugOn(95)) {
        services::qvhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", m().switches.MemoryProbe,
                         errorText());
        checkCall();
    }
    nwnz3 = true;
}

}  // namespace

void prepareAfterPreliminaryPass() {
    const RunSwitches& w = m().switches;
    // After this pass only the post-simulation arrays are still to be allocated, so the function
    // returns early and leaves the system sizes and work arrays as they are.
    const bool afterPostSimulationPass2 = zgpostsim1.Phase && zgpostsim1.Pass2;
    if (tables::zgmemwf.CoefficientsShareMemory && zgpf1.Pass == 0) {
        statements::ssdaac(errorText());
        checkCall();
    }
    tables::zgapr1(m().Caller.view(), !afterPostSimulationPass2, zgprei.StartPositionsGiven, errorText());
    checkCall();
    if (afterPostSimulationPass2) {
        if (w.RVRUN) {
            const tables::PostSimulationValues& s = tables::psimmod2;
            // Sized from the positions that psimmod2 has counted; as with allrcm, a count of zero
            // still gives two elements.
            allocate(tables::allrcmps, "d", atLeastOne(s.RealPositionsUsed) + 1);
            allocate(tables::allicmps, "d", atLeastOne(s.IntegerPositionsUsed) + 1);
        }
        return;
    }
    // workOutSizes runs to its end, memory report included, before any work array is allocated; it
    // also fills the systemSizes that allocateWorkArrays reads.
    allocateWorkArrays(workOutSizes());
    // Last, because the file is checked against systemSizes.
    if (zgpf1.FromEquationsAndBcv) takeEquationsFile();
}

}  // namespace program
