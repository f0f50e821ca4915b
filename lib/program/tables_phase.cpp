// The model's tables from the Auxiliary files.
#include "program/tables_phase.h"

#include <algorithm>
#include <span>
#include <string>

#include "command/combined_options.h"
#include "command/complementarity_tolerances.h"
#include "command/run_files.h"
#include "command/statement_store.h"
#include "extra/extra_statements.h"
#include "extra/token_stream.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "tables/set_elements.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tables/table_file.h"

namespace program {

namespace {

int tableUnit() { return command::runFileUnit(command::unit::kAuxTable); }

// The fixed room added for the extra statements' sets and subsets and for
// further actions and logical files.
constexpr std::int64_t kMoreSets = 50;
constexpr std::int64_t kMoreActions = 100;
constexpr std::int64_t kMoreFiles = 3;
// The first size of the set-mapping value store.
constexpr std::int64_t kSetMappingValues = 100;

// A check of the program flags in the Statement file's head failed with
// TEXT: put down to that file.
void headFlagsFailure(std::string_view text) {
    // The text has to be in place before the report, which works on the same error text. The
    // function does not end the run itself: the caller chooses between ownError and internalError.
    errorText().assign(text);
    services::reportFileContents(command::runFileUnit(command::unit::kAuxStatement), "the program flags of its head",
                                 errorText());
}

// The counts of the Statement file's head that say how many DISPLAYs,
// WRITEs and ASSERTIONs the program can carry out (a count below 1
// switches those actions off) must be those of the actions the Table file
// lists: a damaged count would pass them over without a word.
void checkActionCounts() {
    // Called right after zgrxt1 has read the action list and before the extra statements are
    // taken, so that only the model's own actions are compared with the head.
    const tables::RunTables& r = tables::rvinc5;
    AuxiliaryHead& h = head();
    int displays = 0, writes = 0, assertions = 0;
    // The number of references belonging to the actions already passed. csrig holds the references
    // of all actions one after another, so the first one of the current action is at references +
    // 1.
    std::int64_t references = 0;
    for (int i = 1; i <= r.NUMIG; ++i) {
        const std::string_view code = r.igtp(i).view();
        if (code == "ds") ++displays;
        if (code == "wr") ++writes;
        // An assertion is a formula whose first reference is -100.
        if (code == "fm" && r.ncsrig(i) >= 1 && r.csrig(references + 1) == -100) ++assertions;
        // Added after the tests, so the offset still points at the current action while it is
        // looked at. With 3 references for the first action and 2 for the second, the offsets are
        // 0, 3 and 5, and the second action starts at csrig(4).
        references += r.ncsrig(i);
    }
    const struct {
        std::string_view what;
        std::int32_t count;
        int actions;
    } counts[] = {{"DISPLAY", h.capability(2), displays},
                  {"WRITE", h.capability(3), writes},
                  {"ASSERTION", h.Assertions, assertions}};
    for (const auto& c : counts) {
        // The comparison is exact in both directions: a head that says 2 WRITEs against a list of
        // 3 is refused, and so is 3 against 2. The first kind that differs ends the run.
        if (c.count == c.actions) continue;
        const std::string what(c.what);
        services::qvto2(R"(\n \%\% The Statement file says the program can carry out)",
                        R"(\n  %i )" + what + "s; the Table file lists %i " + what + " actions.", " ", " ", c.count,
                        c.actions, errorText());
        checkCall();
        services::reportFilesDisagree(command::runFileUnit(command::unit::kAuxStatement), tableUnit(),
                                      "the counts of the Statement file's head", "", errorText());
        ownError(std::string(errorText().trimmed()));
    }
}

}  // namespace

void readStatementHead() {
    tables::zgraxs(command::runFileUnit(command::unit::kAuxStatement), kAuxiliaryVersion, head(),
                   m().switches.CPAPPROX, errorText());
    checkCall();

    // A damaged file can give a negative count; each that sizes a table is
    // refused with its own check label.
    const tables::ModelTables& t = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const AuxiliaryHead& h = head();
    // The order of this list fixes the check labels: the first count is tested as "E 2 110" and
    // the twentieth as "E 2 129". An entry put in the middle would shift the label of each one
    // after it.
    const std::array<std::int32_t, 20> counts = {
        t.CondensedCount, h.CondensedArguments, t.NUMBVC, h.BacksolvedArguments, r.NUMIG,  h.NUMRIG,  h.NUMCMV,
        t.NUMCS,          t.NUMVC,              t.NUMEQ,  h.NUMFL,               r.NUMST,  r.NUMSS,   t.NUMRD,
        r.NUMWR,          t.NVCSTN,             t.NEQSTN, t.NCSSTN,              r.NUMTR,  tables::rvcomp.NUMCP};
    int position = 110;
    for (const std::int32_t count : counts) {
        // Zero passes, since a model may lack a kind of item; tableSizes later raises such a size
        // to 1.
        services::tstlei(0, count, "E 2 " + std::to_string(position++), errorText());
        if (!services::isError(errorText())) continue;
        services::reportFileContents(command::runFileUnit(command::unit::kAuxStatement), "the head of the file",
                                     errorText());
        ownError(std::string(errorText().trimmed()));
    }

    // The model's switches as the head gives them.
    RunSwitches& s = m().switches;
    s.SIMPOSS = h.flag(headFlag::kSimulationPart);
    // Wanting a simulation starts out equal to being able to do one. completeTables hands both
    // switches to zgpop together with the user's options.
    s.SIMWANT = s.SIMPOSS;
    s.Equations = s.SIMPOSS;
    s.Updates = h.flag(headFlag::kUpdates);
    s.DISPTODO = h.flag(headFlag::kDisplays);
    s.WRITETODO = h.flag(headFlag::kWrites);
    s.ASSERTTODO = h.flag(headFlag::kAssertions);
}

// The sizes are worked out in 64 bits, so adding several 32-bit counts cannot overflow. They are
// narrowed only in allocateTables, through allocatable.
TableSizes tableSizes() {
    const tables::ModelTables& t = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const AuxiliaryHead& h = head();
    const ExtraStatementCounts& x = m().extra;
    const bool simposs = m().switches.SIMPOSS;
    const bool simwant = m().switches.SIMWANT;
    using W = std::int64_t;
    // Gives the count when the model has a simulation part and 1 otherwise, so the variable and
    // equation tables exist in both cases.
    const auto simulated = [simposs](W n) { return simposs ? n : W{1}; };
    TableSizes sizes{};
    sizes[size::kLinks] = h.NUMCMV;
    sizes[size::kActions] = W{x.NEXIG} + r.NUMIG + kMoreActions;
    // With 2 extra sets, 40 references in the model, 1 extra write and 3 extra displays, this is 4
    // + 40 + 1 + 3 = 48.
    sizes[size::kActionCoefficients] = 2 * W{x.NEXST} + h.NUMRIG + x.NEXWR + x.NEXDS;
    sizes[size::kSets] = W{x.NEXST} + r.NUMST + kMoreSets;
    sizes[size::kSubsets] = W{x.NEXSS} + r.NUMSS + kMoreSets;
    sizes[size::kCoefficients] = t.NUMCS;
    sizes[size::kCspos] = t.NUMCS;
    sizes[size::kCoefficientSets] = t.NCSSTN;
    sizes[size::kWrites] = W{r.NUMWR} + x.NEXWR;
    sizes[size::kTransfers] = W{r.NUMTR} + x.NEXTR;
    sizes[size::kReads] = t.NUMRD;
    // The spare entries matter beyond the files themselves: moveUpdatedDataLetter needs one entry
    // after the last logical file.
    sizes[size::kFiles] = W{h.NUMFL} + x.NEXFL + kMoreFiles;
    sizes[size::kVariables] = simulated(t.NUMVC);
    sizes[size::kVariableSets] = simulated(t.NVCSTN);
    sizes[size::kEquations] = simulated(t.NUMEQ);
    sizes[size::kEquationSets] = simulated(t.NEQSTN);
    sizes[size::kCondensed] = simulated(t.CondensedCount);
    sizes[size::kBacksolved] = simulated(t.NUMBVC);
    // These two sizes follow SIMWANT, unlike the ones above, which follow SIMPOSS. When
    // allocateTables asks, both still hold the one value readStatementHead gave them.
    sizes[size::kCondensedSets] = simwant ? W{h.CondensedArguments} : W{1};
    sizes[size::kBacksolvedSets] = simwant ? W{h.BacksolvedArguments} : W{1};
    sizes[size::kComplementarities] = tables::rvcomp.NUMCP;
    sizes[size::kSetMappings] = kSetMappingValues;
    // No table gets a size of 0 or less; a model without transfers, for instance, still gets one
    // entry.
    for (W& n : sizes) n = std::max<W>(n, 1);
    return sizes;
}

void allocateTables() {
    RunSwitches& s = m().switches;
    // Kept before the user's options reach SIMWANT in completeTables, so the answer of the head
    // alone stays available.
    s.SimWantInHead = s.SIMWANT;
    const tables::ModelTables& t = tables::rvinc1;
    // A model without equations or without variables has no closure to describe, so the files that
    // depend on one are switched off whatever the options asked for.
    if (t.NUMEQ == 0 || t.NUMVC == 0) {
        m().settings.ClosureInformationFile = false;
        m().settings.SviFile = false;
    }

    const TableSizes sizes = tableSizes();
    const auto n = [&sizes](int k) { return allocatable(sizes[static_cast<std::size_t>(k)]); };
    // Checks after each single allocation, so the first failure leaves at once and its text is not
    // overwritten by a later call. The allocators that take a further argument are written out
    // with a check of their own.
    const auto call = [](auto allocate, int size) {
        allocate(size, errorText());
        checkCall();
    };
    call(tables::allcmv, n(size::kLinks));
    call(tables::allig, n(size::kActions));
    call(tables::allrig, n(size::kActionCoefficients));
    tables::allst("p", n(size::kSets), errorText());
    checkCall();
    tables::allss("p", n(size::kSubsets), errorText());
    checkCall();
    call(tables::allcs, n(size::kCoefficients));
    if (s.ZGRUN) {
        // As many as allcs recorded.
        if (cspos.allocated()) cspos.release();
        // This must stay after the allcs call, which sets MMNCS. The array reports failure by a
        // status and not through errorText(), hence allocationError in place of checkCall.
        const int status = cspos.allocate({std::max(t.MMNCS, 1)});
        if (status != platform::kStatusOk) allocationError(status);
    }
    call(tables::allcss, n(size::kCoefficientSets));
    call(tables::allwr, n(size::kWrites));
    call(tables::alltr, n(size::kTransfers));
    call(tables::allrd, n(size::kReads));
    call(tables::allfl, n(size::kFiles));
    call(tables::allvc, n(size::kVariables));
    call(tables::allvcs, n(size::kVariableSets));
    call(tables::alleq, n(size::kEquations));
    call(tables::alleqs, n(size::kEquationSets));
    call(tables::allcvc, n(size::kCondensed));
    call(tables::allbvc, n(size::kBacksolved));
    call(tables::allcvs, n(size::kCondensedSets));
    call(tables::allbvs, n(size::kBacksolvedSets));
    tables::zgalcp("p", n(size::kComplementarities), errorText());
    checkCall();
    if (s.ZGRUN) {
        tables::allsmv("p", n(size::kSetMappings), errorText());
        checkCall();
    }
}

// Needs the tables of allocateTables, since the first call already works on the logical file
// entries up to MMNFL.
void startTablesPhase() {
    tables::RunTables& r = tables::rvinc5;
    tables::zgiafs(r.MMNFL, r.afs, r.fltempcopy, errorText());
    checkCall();

    RunSwitches& s = m().switches;
    s.TABLESDONE = true;
    command::zgslc1.Open = false;
    command::zgslc1.Written = false;

    const AuxiliaryHead& h = head();
    const bool lowMemory = h.flag(headFlag::kLowMemory);
    // A low-memory model is refused further down in any case; this earlier test gives the clash
    // with the scheme its own message and ends through ownError instead of internalError.
    if (lowMemory && zgtpri.Scheme) {
        headFlagsFailure("E-LOWMEM and RUNTSS incompatible");
        ownError(std::string(errorText().trimmed()));
    }
    // A consistent head has switches 9 and 13 off, and the Equations file flag and switch 14 on.
    // One deviation is enough, but it counts only for a model with a simulation part.
    const bool simulationInconsistent =
        h.flag(headFlag::kLowMemorySwitch9) || h.flag(headFlag::kLowMemorySwitch13) ||
        !h.flag(headFlag::kEquationsFile) || !h.flag(headFlag::kSimulationSwitch14);
    if (lowMemory || (s.SIMPOSS && simulationInconsistent)) {
        headFlagsFailure("E-Program flag inconsistency");
        internalError(std::string(errorText().trimmed()));
    }

    s.SimWantForSetUp = s.SIMWANT;

    rvzdi.ZeroByZero = 0.0f;
    rvzdi.NonzeroByZero = 0.0f;
    zgpf1.DeleteSolutionFile = false;
    command::RunFileNames& names = m().run.names;
    names.EquationsLength = 1;
    names.DisplayLength = 1;
    names.SolutionLength = 1;
    tables::rvinc1.SCSHM = 0;
    s.LaterPassPlanned = false;
    s.AllValuesInRange = true;
}

void readTableFile() {
    services::qvseha("off", errorText());
    checkCall();
    const AuxiliaryHead& h = head();
    const int unit = tableUnit();
    // A nonzero debug flag 26 passes over the comparison of creation stamps between the two
    // Auxiliary files.
    if (services::debugFlag(26) == 0) {
        // The Table file's stamp stands for the program's own.
        services::FixedString stamp(kCreationStampLength);
        tables::zgcaxd(m().Caller.view(), h.CreationStamp.view(), stamp.field(), unit, stamp.view(), errorText());
        checkCall();
    }

    std::int32_t ranges = 0;
    services::FixedString longName(70);
    {
        services::FileBeingRead blame(unit, "header 'TPCR'", errorText());
        headerarray::getimc(unit, "TPCR", std::span<int>(&ranges, 1), 1, 1, 1, 1, longName.field(), errorText());
        // Reported before checkCall, because a failed read leaves for the error end there and the
        // file and header must be in the text by then.
        blame.report();
    }
    checkCall();
    tables::rvinc1.NumValueRanges = ranges;
    // At least one entry is allocated, even when the file lists no value ranges.
    tables::alcsvr(std::max<std::int32_t>(ranges, 1), errorText());
    checkCall();

    services::FixedString stamp(kCreationStampLength);
    tables::zgrxt1(unit, m().Caller.view(), stamp.field(), h.NUMRIG, h.NUMFL, m().NUCS, errorText());
    checkCall();
    checkActionCounts();
    // The second part of the tables is read for a model that can simulate, and also for one that
    // has variables but no equations.
    if (m().switches.SIMPOSS || h.flag(headFlag::kVariablesWithoutEquations)) {
        tables::zgrxt2(unit, m().Caller.view(), h.flag(headFlag::kSimulationPart), h.flag(headFlag::kCondensation),
                       h.NUMCMV, errorText());
        checkCall();
    }
    if (tables::rvcomp.NUMCP > 0) {
        command::zgcpbt(m().settings.CommandFileInput, command::qvcm, errorText());
        checkCall();
    }

    const tables::ModelTables& t = tables::rvinc1;
    if (!zgtpri.Scheme) {
        // The entry at NUMCS + 1 lies one past the last coefficient, so it gives the extent of the
        // whole store without a loop over the coefficients.
        services::incpar(t.ucwkst(t.NUMCS + 1), tables::rvinc7.DUCMEM, "DUCMEM", errorText());
        checkCall();
    }

    tables::RunTables& r = tables::rvinc5;
    // The set elements are read once the other tables are in. El2Unit is passed along because the
    // same unit serves zgpeac and zgtem later.
    tables::zgrfe(unit, r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, m().El2Unit, errorText());
    checkCall();
    // Ends the stretch begun by the "off" at the top, now that the reading of the Table file is
    // over.
    services::qvseha("on", errorText());
    checkCall();

    if (!zgprei.SchemeInForce) {
        for (int i = t.NUMCS; i >= 1; --i) {
            std::int64_t values = 1;
            // Multiplies all seven dimensions, so an unused one has to count as 1: a 0 would make
            // the whole product 0. The product is kept in 64 bits, so allocatable sees the full
            // number.
            for (int k = 1; k <= 7; ++k) values *= t.csdim(i, k);
            // The position of the coefficient's last value. One of 3 by 4 that starts at 101 has
            // 12 values and ends at 112.
            const std::int64_t last = t.cswkst(i) + values - 1;
            services::incpar(allocatable(last), tables::rvinc4.DRCMEM, "DRCMEM", errorText());
            checkCall();
        }
    }
}

// fludst holds one letter for each logical file and, right behind the last, the letter for the
// updated data. When extra statements add files, that last letter must move to the new end. If
// none were added, it is already in place.
void moveUpdatedDataLetter() {
    const AuxiliaryHead& h = head();
    if (h.NUMFL <= h.NUMFLCopy) return;
    tables::RunTables& r = tables::rvinc5;
    // The extra statements keep within the room the tables were given.
    services::tstlei(h.NUMFL + 1, r.MMNFL, "E 1 110", errorText());
    if (services::isError(errorText())) internalError(std::string(errorText().trimmed()));
    // The letter is copied before the loop, which overwrites its old place. With 4 files grown to
    // 6, entry 5 goes to entry 7, and then entries 5 and 6 become "n".
    r.fludst(h.NUMFL + 1).assign(r.fludst(h.NUMFLCopy + 1).view());
    for (int i = h.NUMFLCopy + 1; i <= h.NUMFL; ++i) r.fludst(i).assign("n");
}

void takeExtraStatements() {
    bool& exsOpen = command::runFileFlag(command::flag::kExsOpen);
    // Both flags are cleared before the early return, so a run without a Command file shows no
    // extra statements and no open file for them.
    exsOpen = false;
    m().switches.EXSACTS = false;
    if (!m().settings.CommandFileInput) return;
    // The store in which each write or display is recorded for its records.
    extra::TokenStore tokens;
    extra::ExtraTables extraTables{tables::rvinc5, tables::rvinc1, command::qvcm, head().NUMFL, head().NUMRIG,
                                   head().Count9, tokens};
    extra::zgpeac(command::runFileUnit(command::unit::kExs), exsOpen, m().switches.EXSACTS,
                  head().flag(headFlag::kExtraStatements), extraTables, true, m().El2Unit, errorText());
    checkCall();
    const tables::RunTables& r = tables::rvinc5;
    // The start of the subset after the last, less one, is the last mapping position in use: if
    // the next would start at 16, NSSMP is 15. It is set after zgpeac so that subsets from extra
    // statements are included.
    zgtpsi.NSSMP = r.ssmpst(r.NUMSS + 1) - 1;
    moveUpdatedDataLetter();
}

void deleteElementScratchFile() {
    int& unit = m().El2Unit;
    // A unit of 0 means there is no scratch file, so the function may be called at any time and
    // more than once.
    if (unit == 0) return;
    // The error text being handled lets the close go on quietly whatever
    // fails.
    if (platform::unitConnected(unit)) services::clfile(unit, "delete", errorText());
    // The unit is given back with an error text of its own, so that a failure already held in
    // errorText() is neither changed nor in the way.
    services::FixedString own = services::newErrorText();
    services::qvunit("end", unit, own);
    unit = 0;
}

void completeTables() {
    tables::RunTables& r = tables::rvinc5;
    // Runs after the extra statements, which still use the scratch file, and with NUMST as they
    // left it.
    tables::zgtem(r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, m().El2Unit, errorText());
    checkCall();
    // The EL2 file is deleted and its unit given back.
    m().El2Unit = 0;

    RunSwitches& s = m().switches;
    command::OptionSettings& o = m().settings;
    AuxiliaryHead& h = head();
    CapabilityCounts& c = m().capabilities;
    // The capability counts are copied from the head first, because zgpop takes them together with
    // the user's options to settle which actions remain.
    c.Equations = h.capability(1);
    c.Displays = h.capability(2);
    c.Writes = h.capability(3);
    c.Assertions = h.AssertionsCopy2;
    bool echoAll = false;
    command::zgpop(s.SIMPOSS, s.DISPTODO, s.WRITETODO, s.SIMWANT, s.Updates, s.ASSERTTODO, tables::rvcomp.NUMCP > 0,
                   o.NoEquations, o.NoDisplays, o.NoWrites, o.NoSimulation, o.NoFinalUpdates, o.EchoAllActivity,
                   s.FinalUpdates, echoAll, o.EquationsWithoutSimulation, o.NoAssertions, h.Count9, h.Count9Copy,
                   c.Displays, r.NUMWR, h.NUMWRCopy, c.Writes, h.Assertions, h.AssertionsCopy, c.Assertions, r.NUMTR,
                   errorText());
    checkCall();
    // Taken again from SIMPOSS, since readStatementHead set it before zgpop had applied the
    // options. The two copies for the passes below likewise keep the settled values.
    s.Equations = s.SIMPOSS;
    s.EchoAll = echoAll;
    s.WriteToDoForPasses = s.WRITETODO;
    s.DispToDoForPasses = s.DISPTODO;

    tables::zgmels(r.MMNST, r.NUMST, r.stelst, errorText());
    checkCall();
}

// Each step feeds the next: the head gives the counts, the counts give the sizes, and the tables
// must exist before the file is read into them. Extra statements come after the model's own
// entries and use the spare room. startUp must have run, as the open units and the extra counts
// come from it.
void modelTables() {
    readStatementHead();
    allocateTables();
    startTablesPhase();
    readTableFile();
    takeExtraStatements();
    completeTables();
}

}  // namespace program
