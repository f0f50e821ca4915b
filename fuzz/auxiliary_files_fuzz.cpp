// Fuzz target of the readers of the Auxiliary files.
//
// The first byte of an input selects what the rest is:
//  - 'a' (and every byte not named below): a Statement file, whose head is
//    read by zgraxs as the main program reads it, with the checks of its
//    counts; the sizes of the tables are then worked out from them and the
//    tables allocated when every size is at most 10000 (larger sizes pass
//    as a success);
//  - 'b': a Table file, read by zgcaxd (with the stamp of the test models
//    and with another) and then by zgrxt1 and zgrxt2, with the counts of
//    the small test model (its Statement file, written by the writer, read
//    by zgraxs once at start-up) and both program flags set;
//  - 'c': a Table file whose counts come first: 18 two-byte little-endian
//    signed counts (actions, their coefficient entries, coefficients,
//    their argument entries, sets, subsets, logical files, READs,
//    TRANSFERs, WRITEs, variables, their argument entries,
//    coefficient-to-variable links, equations, their argument entries,
//    complementarities, condensed and backsolved variables) and one byte
//    of flags (bit 0: the simulation part, bit 1: the condensation types);
//    an input with a count above 1000 (or a value-range count above 1000
//    on the file) is passed over as a success; once zgrxt1 has read the
//    file of a 'b' or 'c' input, the pass planner makes the plans of the
//    preliminary pass and of the first full pass with and without the
//    value files from the tables as read;
//  - 'd': the record part of a Statement file (what follows "BCBC"), read
//    group by group with the small test model's tables (caller "zg", the
//    preliminary-pass scheme on, pass 0) until the first error or the end
//    of the file: a tag "st" by zgrsti and then the set executor zgst, a
//    tag "ss" by zgniss, zgiss or zgssc as the model's subsets 1 to 4 are
//    read (N, N, I, C), later subsets by the three readers in turn; a tag
//    "cv" by the range test zgpcuv (pass 1 of solution 1, the tests of
//    initial values fatal, of updated values warnings) over a fixed array
//    of 12 values, the size of the model's VAL(COM, REG);
//  - 'f': SET records without tags, each carried out by zgst with the
//    caller "rv", until the first error or the end of the file;
//  - 'd' and 'f' then read the same bytes as READ, WRITE and DISPLAY
//    groups, carried out by zgscrs (caller "zg" for 'd', "rv" for 'f')
//    until the first error or the end of the file: once on the
//    preliminary pass with the plan "n" everywhere (records consumed
//    only), once on pass 1 with the plan "y" and a fixed data file. Every
//    file the tables name then (the logical files, the RDT file, the
//    stored input that answers the terminal, the Display file) lies in a
//    folder of the private folder that is emptied after the input; the
//    files written (the first logical files after the data file, in the
//    column written) are there, empty, before the groups are carried out, so that
//    due writes reach the text, GAMS and Header Array writers;
//  - 'd' and 'f' last read the same bytes as projection-mapping actions,
//    carried out by zgpmp (caller "zg" for 'd', "rv" for 'f') on the
//    example's tables, its sets at their full sizes and its coefficients
//    allocated in the test model, until the first error or the end of the
//    file: once on the preliminary pass, once on the first full pass;
//  - 'e': a Header Array data file, read by zgssen (header "SRNO", a subset
//    of 2 elements of a set of 4, room for 8), by zgrmpe (the whole
//    mapping of COM into ALLT at "MAPS", then the subset MARG of COM
//    through its map at "MAPN") and by zgst forming the names of set NMRG
//    from header "NAMS" (a SET record of kind "r" written here).
//  - 'g': an EXS file of extra actions, read by the main program's
//    extra-action loop with the example's tables (its Auxiliary files
//    written at start-up from the model's description) on the preliminary
//    pass and again on pass 1, until "dn", the first error or the end of
//    the file. Every file name of the tables, and the Display file, lie
//    in a folder of the private folder that is emptied after the input;
// While the set executor runs, allocations above 64 MB are refused, so the
// sizes an input gives end in "E-Insufficient memory".
// The tables are allocated from the counts before each input (for 'd' and
// 'e' read from the small model's files, with its element names and the
// places of its subset maps), as the main
// program allocates them, and freed after it; the files are closed and
// their units given back. An input passes when every call ends in success
// or in an "E-" text (the range test also in a "W-" text); anything else (a crash, a hang, a leak, a sanitizer
// report or another text) fails. The terminal is silenced.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "fuzz/model_loading.h"
#include "platform/memory.h"
#include "statements/range_tests.h"
#include "statements/read_write_executor.h"
#include "statements/set_executor.h"
#include "statements/set_mapping_store.h"
#include "headerarray/real_write.h"
#include "command/run_files.h"
#include "services/open_files.h"
#include "services/close_files.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/description.h"
#include "tools/auxwrite/records.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "command/run_files.h"
#include "program/extra_action_loop.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "program/pass_planner.h"
#include "command/option_records.h"
#include "run_records/auxiliary_head.h"
#include "program/tables_phase.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/unit_pool.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "tables/auxiliary_files.h"
#include "tables/set_elements.h"
#include "tables/set_mappings.h"
#include "tables/set_records.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "stores/work_arrays.h"
#include "tables/table_file.h"
#include "tests/models/table_setup.h"
#include "tests/common/test_model.h"
#include "tests/models/test_models.h"

namespace {

using fuzz_harness::closeAndGiveBack;
using fuzz_harness::fail;
using fuzz_harness::inputPath;
using fuzz_harness::openOld;
using services::FixedString;

// The largest count an input may give.
constexpr std::int32_t kMostCount = 1000;
constexpr std::size_t kCounts = 18;

// Ends the run unless ERR holds success or an "E-" text.
void check(std::string_view what, const FixedString& err) {
    const std::string_view text = err.trimmed();
    if (!text.empty() && !text.starts_with("E-")) fail(what, text);
}

// The counts the readers of the Table file take, in the order of a 'c' input.
struct Counts {
    std::array<std::int32_t, kCounts> n{};
    bool simulation = true;
    bool condensation = true;

    // Puts the counts where zgraxs leaves them.
    void apply() const {
        tables::ModelTables& m = tables::rvinc1;
        tables::RunTables& r = tables::rvinc5;
        program::AuxiliaryHead& h = program::auxiliaryHead;
        h = program::AuxiliaryHead{};
        r.NUMIG = n[0];
        h.NUMRIG = n[1];
        m.NUMCS = n[2];
        m.NCSSTN = n[3];
        r.NUMST = n[4];
        r.NUMSS = n[5];
        h.NUMFL = n[6];
        m.NUMRD = n[7];
        r.NUMTR = n[8];
        r.NUMWR = n[9];
        m.NUMVC = n[10];
        m.NVCSTN = n[11];
        h.NUMCMV = n[12];
        m.NUMEQ = n[13];
        m.NEQSTN = n[14];
        tables::rvcomp.NUMCP = n[15];
        m.CondensedCount = n[16];
        m.NUMBVC = n[17];
        h.flag(2) = simulation;
    }
    // The counts zgraxs left.
    static Counts taken() {
        const tables::ModelTables& m = tables::rvinc1;
        const tables::RunTables& r = tables::rvinc5;
        const program::AuxiliaryHead& h = program::auxiliaryHead;
        Counts c;
        c.n = {r.NUMIG,  h.NUMRIG,  m.NUMCS,  m.NCSSTN, r.NUMST, r.NUMSS,  h.NUMFL,  m.NUMRD,  r.NUMTR,
               r.NUMWR,  m.NUMVC,   m.NVCSTN, h.NUMCMV, m.NUMEQ, m.NEQSTN, tables::rvcomp.NUMCP,
               m.CondensedCount, m.NUMBVC};
        return c;
    }
};

// The small test model's counts.
Counts& modelCounts() {
    static Counts counts;
    return counts;
}

void freeTables() {
    test_models::freeModelTables();
    program::auxiliaryHead = program::AuxiliaryHead{};
}

// The largest table size the target allocates.
constexpr std::int64_t kMostSize = 10000;

// Frees what the main program allocated from a head.
void freeProgramTables() {
    freeTables();
    program::cspos = tables::NumberArray<std::int32_t>{};
    tables::zgsmvl = tables::SetMappingValues{};
}

// Reads the Statement file's head as the main program does, with its
// checks of the counts, then works out the sizes of the tables and
// allocates them when every size is at most kMostSize.
void readHead() {
    const int unit = openOld(inputPath());
    program::zgmain = program::MainProgram{};
    program::zgmain.Caller.assign("zg");
    program::qvmain1.clear();
    command::runFileUnit(command::unit::kAuxStatement) = unit;
    program::Next next = program::runBlock(program::readStatementHead, program::Next::NormalEnd);
    check("the head", program::qvmain1);
    if (next == program::Next::NormalEnd) {
        const program::TableSizes sizes = program::tableSizes();
        if (std::all_of(sizes.begin(), sizes.end(), [](std::int64_t n) { return n >= 1 && n <= kMostSize; })) {
            next = program::runBlock(program::allocateTables, program::Next::NormalEnd);
            check("the tables", program::qvmain1);
        }
    }
    closeAndGiveBack(unit);
    command::runFileUnit(command::unit::kAuxStatement) = 0;
    freeProgramTables();
}

// The pass planner on the tables as read: the plan of the preliminary pass,
// and of the first full pass with the value files (no range tests) and
// without them (the range-tested coefficients read from the Table file on
// UNIT). NUCS: the main-part count the file gave.
void planPasses(int unit, int nucs) {
    program::PlanRequest q;
    q.AuxTableUnit = unit;
    q.WRITETODO = q.DISPTODO = q.ASSERTTODO = true;
    q.MODELDISP = q.MODELWRITE = q.MODELASSERT = true;
    q.SIMPOSS = q.SIMWANT = true;
    q.NMODELACT = tables::rvinc5.NUMIG;
    q.MainPartCount = nucs;
    q.ReferencesInUse = program::auxiliaryHead.NUMRIG;
    program::zgpostsim1 = {};
    program::zgprei = {};
    program::zgprei.SchemeInForce = true;
    program::cplog1 = {};
    program::dolevl = true;
    command::zgbas1.Assertions = 'y';
    struct Plan {
        int pass;
        bool valueFiles;
        char rangeTests;
    };
    for (const Plan& plan : {Plan{0, false, 'n'}, Plan{1, true, 'n'}, Plan{1, false, 'y'}}) {
        program::zgpf1 = {};
        program::zgpf1.Pass = plan.pass;
        program::zgpf1.Solution = 1;
        program::zgpf1.Subinterval = 1;
        program::zgrcw2.InitialValues = plan.rangeTests;
        q.ValueFiles = plan.valueFiles;
        FixedString err = services::newErrorText();
        program::zgrftd(q, err);
        check("zgrftd", err);
    }
    program::zgpf1 = {};
    program::dolevl = false;
}

// Reads the Table file with COUNTS; STAMPS tells whether the stamps are
// compared first.
void readTables(const Counts& counts, bool stamps) {
    counts.apply();
    FixedString err = services::newErrorText();
    test_models::allocateModelTables(program::auxiliaryHead, err);
    check("allocate", err);
    const int unit = openOld(inputPath());
    if (!services::isError(err)) {
        // The value-range codes, sized from the file as the main program
        // sizes them.
        std::int32_t ranges = 0;
        FixedString longName(70);
        if (tables::rvinc1.NUMCS > 0) {
            headerarray::getimc(unit, "TPCR", std::span<int>(&ranges, 1), 1, 1, 1, 1, longName, err);
            check("TPCR", err);
        }
        if (!services::isError(err) && ranges <= kMostCount) {
            tables::alcsvr(std::max<std::int32_t>(ranges, 1), err);
            check("alcsvr", err);
            if (stamps) {
                for (const std::string& stamp : {test_models::kStamp, std::string("another stamp")}) {
                    FixedString axsStamp(40, stamp), axtStamp(40);
                    FixedString e = services::newErrorText();
                    tables::zgcaxd("zg", axsStamp, axtStamp, unit, axsStamp, e);
                    check("zgcaxd", e);
                }
            }
            FixedString stamp(40);
            int nucs = 0;
            FixedString e1 = services::newErrorText();
            tables::zgrxt1(unit, "zg", stamp, program::auxiliaryHead.NUMRIG, program::auxiliaryHead.NUMFL, nucs, e1);
            check("zgrxt1", e1);
            if (!services::isError(e1)) planPasses(unit, nucs);
            FixedString e2 = services::newErrorText();
            tables::zgrxt2(unit, "zg", counts.simulation, counts.condensation, program::auxiliaryHead.NUMCMV, e2);
            check("zgrxt2", e2);
        }
    }
    closeAndGiveBack(unit);
    freeTables();
}

// ---- Sets and subsets ('d', 'e') ----------------------------------------------

// The small model's files and its data file of subset numbers.
std::string& modelStem() {
    static std::string stem;
    return stem;
}

// The example's files.
std::string& exampleStem() {
    static std::string stem;
    return stem;
}

// Loads the small model's tables from its files, with the set sizes, the
// places of the subset maps (8 entries each) and the data file named as
// logical file 1.
void loadSmallModel() {
    fuzz_harness::loadModelTables(modelStem(), true);
    tables::RunTables& r = tables::rvinc5;
    // COM 3, MARG 2 (c1, c3), REG 4, SREG 2, ALLT 4 from 0, FWDT 3 from 1,
    // NMRG 1.
    const std::array<std::int32_t, 7> sizes{3, 2, 4, 2, 4, 3, 1};
    for (int i = 1; i <= 7; ++i) r.ssz(i) = sizes[static_cast<std::size_t>(i - 1)];
    r.stist(5) = 0;
    r.stist(6) = 1;
    for (int s = 1; s <= r.MMNSS; ++s) r.ssmpst(s) = 1 + 8 * (s - 1);
    tables::rvinc6.ssmp(1) = 1;
    tables::rvinc6.ssmp(2) = 3;
    r.afn(1, 1).assign(modelStem() + "_data.har");
    program::zgprei.SchemeInForce = true;
    program::zgprei.PreliminaryPass = true;
    program::zgtpei.Scheme = true;
    program::zgtpei.AllStores = true;
    program::zgtpsi.Scheme = true;
    std::int64_t used = 0;
    for (int i = 1; i <= r.NUMST; ++i) {
        if (r.elad(i) > 0) used = std::max<std::int64_t>(used, r.elad(i) + std::max(r.szub(i), 0) - 1);
    }
    program::zgtpei.TPSTEL = static_cast<std::int32_t>(used);
}

// The set executor on UNIT for set SETNO, with the caller CALLER.
void executeSet(std::string_view caller, int unit, int& setno, int rdun, int& lfnord, FixedString& err) {
    const tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& m = tables::rvinc1;
    platform::AllocationOverride cap({.byteLimit = 64u << 20});
    statements::zgst(caller, unit, setno, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm, r.stelst, r.sttp,
                     r.MMNFL, r.afn, r.afs, lfnord, 1, rdun, false, m.MMNCS, m.cswkst, m.cspostsim, m.MMNVC, m.vcwkst,
                     tables::rvinc6.DSSMP, tables::rvinc6.ssmp, r.MMNSS, r.ssmpst, true, err);
    check("zgst", err);
}

// The range test whose records stand next on UNIT, over a fixed array
// with values that fail, pass and are not numbers. An "E-" text is left in
// ERR to end the input.
void rangeTest(int unit, FixedString& err) {
    static const std::array<float, 12> values{-1.0f, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                                              2.5f,  -0.0f, 1e30f, -1e30f, 0.5f, 3.0f, -2.0f, 4.0f};
    program::RangeTestCounts counts{.InitialLimit = 3, .UpdatedLimit = 3, .ExtrapolatedLimit = 3};
    bool inRange = true;
    bool accepted = true;
    const statements::RangeTestSettings settings{.initialValues = 'y',
                                                 .updatedValues = 'w',
                                                 .counts = counts,
                                                 .debug = services::zgdebg,
                                                 .valuesInRange = inRange,
                                                 .subintervalAccepted = accepted};
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    FixedString e = services::newErrorText();
    statements::zgpcuv("zg", 1, 1, 1, unit, values, m.NUMCS, m.csnam, m.cspostsim, r.NUMST, r.ssz, false, settings, e);
    const std::string_view text = e.trimmed();
    if (!text.empty() && !text.starts_with("E-") && !text.starts_with("W-")) fail("zgpcuv", text);
    if (services::isError(e)) err.assign(text);
}

// The end of an input that loaded the small model.
void unloadSmallModel() {
    tables::rvinc3 = tables::ElementNames{};
    tables::rvinc6 = tables::SubsetMappings{};
    tables::rvinc4 = tables::CoefficientValues{};
    program::zgtpei = program::ElementStoreScheme{};
    program::zgtpsi = program::SubsetMappingScheme{};
    freeTables();
}

// Ends the run when the scratch integer array was left allocated.
void checkScratchFreed(std::string_view what) {
    if (tables::qviwk.iwork.allocated()) fail(what, "iwork left allocated");
}

// Reads the input as the record part of a Statement file.
void readSetRecords(bool tagged) {
    loadSmallModel();
    const tables::RunTables& r = tables::rvinc5;
    const tables::ElementNames& e = tables::rvinc3;
    const tables::SubsetMappings& m = tables::rvinc6;
    const int unit = openOld(inputPath());
    int rdun = 0;
    FixedString err = services::newErrorText();
    services::qvunit("new", rdun, err);
    int lfnord = 0;
    int subsets = 0;
    constexpr int kMostGroups = 200;
    for (int group = 0; group < kMostGroups && !services::isError(err); ++group) {
        if (!tagged) {
            int setno = 0;
            executeSet("rv", unit, setno, rdun, lfnord, err);
            continue;
        }
        // The tag, looked at and put back.
        std::array<char, 6> tag{};
        if (platform::readRecord(unit, tag) != 0 || platform::backspaceUnit(unit) != 0) break;
        const std::string_view code(tag.data() + 4, 2);
        if (code == "st") {
            int setno = 0, szcn = 0, iscn = 0, iecn = 0;
            tables::zgrsti("zg", unit, setno, szcn, iscn, iecn, err);
            check("zgrsti", err);
            if (services::isError(err)) break;
            executeSet("zg", unit, setno, rdun, lfnord, err);
            continue;
        }
        if (code == "cv") {
            rangeTest(unit, err);
            continue;
        }
        const int ssno = ++subsets;
        if (ssno > r.MMNSS) break;
        const int reader = ssno <= 2 ? 0 : ssno == 3 ? 1 : ssno == 4 ? 2 : (ssno - 5) % 3;
        if (code != "ss" || reader == 0) {
            tables::zgniss("zg", unit, ssno, m.DSSMP, m.ssmp, r.MMNST, r.stnm, r.ssz, r.szub, r.elad, e.MMEL, e.stel,
                           r.MMNFL, r.afn, r.afs, lfnord, 1, rdun, false, r.MMNSS, r.ssmpst, err);
            check("zgniss", err);
        } else if (reader == 1) {
            tables::zgiss("zg", unit, ssno, r.MMNSS, r.ssios, r.MMNST, r.ssz, r.stist, r.elad, e.MMEL, e.stel, false,
                          err);
            check("zgiss", err);
        } else {
            tables::zgssc("zg", unit, false, r.MMNSS, ssno, r.ssmpst, 7, 0, 0, r.MMNST, r.ssz, m.DSSMP, "DSSMP", m.ssmp,
                          err);
            check("zgssc", err);
            checkScratchFreed("zgssc");
        }
    }
    closeAndGiveBack(unit);
    closeAndGiveBack(rdun);
    unloadSmallModel();
}

// The folder of the files the read, write and display executor may open.
std::string actionFolder() { return fuzz_harness::privateFolder() + "/actions"; }

// Every actual file name of the tables, in the action folder.
void nameFilesInActionFolder() {
    tables::RunTables& r = tables::rvinc5;
    for (int f = 1; f <= r.afn.extent(1); ++f) {
        for (int c = 1; c <= r.afn.extent(2); ++c) {
            r.afn(f, c).assign(actionFolder() + "/file" + std::to_string(f) + "_" + std::to_string(c));
        }
    }
}

// Ends the run unless ERR holds success, an "E-" or a "W-" text (among
// them the writers' texts of the form "E - ...", as for an order of a text
// write that the writer does not know).
void checkAction(const FixedString& err) {
    const std::string_view text = err.trimmed();
    if (!text.empty() && !text.starts_with("E-") && !text.starts_with("E - ") && !text.starts_with("W-"))
        fail("zgscrs", text);
}

// A new file PATH opened on a unit of the pool, as a Header Array file
// (HEADERARRAY) or a text file.
int openNew(const std::string& path, bool headerArray) {
    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    bool opened = false;
    if (headerArray) {
        services::opflpn(unit, path, "new", "HEADER", opened, err);
    } else {
        services::opflpn(unit, path, "new", "formatted", opened, err);
    }
    if (!opened || services::isError(err)) fail("open", path);
    return unit;
}

// Ends the run when a scratch array (integer or real) was left allocated.
void checkWorkArraysFreed(std::string_view what) {
    checkScratchFreed(what);
    if (tables::qvrwk.rwork.allocated()) fail(what, "rwork left allocated");
}

// After the read, write and extra actions of one input: what they left in
// the shared records forgotten, the action folder removed and the model
// unloaded.
void forgetActionRun() {
    statements::gamsSetLists = statements::GamsSetLists{};
    tables::rvinc7 = tables::UpdateValues{};
    tables::psimmod2 = tables::PostSimulationValues{};
    program::zgtpri = program::CoefficientStoreScheme{};
    program::zgprei = program::PreliminaryPass{};
    std::error_code ec;
    std::filesystem::remove_all(actionFolder(), ec);
    unloadSmallModel();
}

// The input's groups carried out by zgscrs with CALLER, on the small
// model's tables: the plan "n" on the preliminary pass, then the plan "y"
// on pass 1 with the fixed data file.
void readWriteActions(std::string_view caller) {
    namespace fs = std::filesystem;
    loadSmallModel();
    std::error_code ec;
    fs::create_directories(actionFolder(), ec);
    tables::RunTables& r = tables::rvinc5;
    nameFilesInActionFolder();
    // The fixed data file: real arrays at "VAL" (3 x 4), "V002" (4) and
    // "V003" (3 x 2 x 4).
    FixedString err = services::newErrorText();
    {
        const int data = openNew(r.afn(1, 1).str(), true);
        const std::array<int, 7> first{1, 1, 1, 1, 1, 1, 1};
        std::array<float, 24> values{};
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i + 1);
        for (const auto& [header, dims] : {std::pair<std::string_view, std::array<int, 7>>{"VAL ", {3, 4, 1, 1, 1, 1, 1}},
                                           {"V002", {4, 1, 1, 1, 1, 1, 1}},
                                           {"V003", {3, 2, 4, 1, 1, 1, 1}}}) {
            headerarray::put7r(data, header, values, dims, first, dims, "Fixed data", 1000, false, err);
        }
        if (services::isError(err)) fail("the fixed data file", err.trimmed());
        closeAndGiveBack(data);
    }
    // The files written (the first few): empty.
    constexpr int kFilesMade = 8;
    const int made = std::min<int>(static_cast<int>(r.afn.extent(1)), kFilesMade);
    for (int f = 2; f <= made; ++f) closeAndGiveBack(openNew(r.afn(f, 1).str(), false));
    // The RDT file, and an empty stored input for the terminal.
    command::rdti.Unit = openNew(actionFolder() + "/run.rdt", true);
    command::rdti.InUse = true;
    const int input = openNew(actionFolder() + "/input.sti", false);
    services::qvrew(input, err);
    services::qvssti('u', input, err);
    // Value stores with room for the small model's coefficients, as the
    // preliminary pass leaves them.
    tables::allrcm("p", 64, err);
    tables::allicm("p", 64, err);
    const int display = openNew(actionFolder() + "/run.dis", false);
    int rdun = 0, wrun = 0;
    services::qvunit("new", rdun, err);
    services::qvunit("new", wrun, err);
    for (const char plan : {'n', 'y'}) {
        for (int i = 1; i <= r.MMNIG; ++i) r.doig(i)[0] = plan;
        program::zgprei.PreliminaryPass = plan == 'n';
        program::zgprei.StartPositionsGiven = plan == 'y';
        const int unit = openOld(inputPath());
        statements::ReadWriteContext context;
        context.caller = std::string(caller);
        context.recordUnit = unit;
        context.readUnit = rdun;
        context.writeUnit = wrun;
        context.displayUnit = display;
        context.files = program::auxiliaryHead.NUMFL;
        context.pass = plan == 'n' ? 0 : 1;
        context.passes = 1;
        context.firstPass = plan == 'y';
        context.progress = true;
        FixedString e = services::newErrorText();
        constexpr int kMostGroups = 200;
        for (int group = 0; group < kMostGroups && !services::isError(e); ++group) {
            platform::AllocationOverride cap({.byteLimit = 64u << 20});
            statements::zgscrs(context, e);
            checkAction(e);
            checkWorkArraysFreed("zgscrs");
        }
        closeAndGiveBack(unit);
        platform::closeUnit(rdun);
        platform::closeUnit(wrun);
    }
    services::qvssti('n', 0, err);
    closeAndGiveBack(input);
    closeAndGiveBack(command::rdti.Unit);
    command::rdti = command::RdtWorkFile{};
    closeAndGiveBack(rdun);
    closeAndGiveBack(wrun);
    closeAndGiveBack(display);
    forgetActionRun();
}

// The input's projection actions carried out by zgpmp with CALLER on the
// example's tables, every set at its full size and every coefficient
// allocated in the test model: on the preliminary pass (where the caller
// "rv" places the mappings in the integer store), then on the first full
// pass.
void projectionMappings(std::string_view caller) {
    fuzz_harness::loadModelTables(exampleStem(), true);
    tables::RunTables& r = tables::rvinc5;
    tables::ModelTables& m = tables::rvinc1;
    for (int s = 1; s <= r.NUMST; ++s) r.ssz(s) = r.szub(s);
    for (int c = 1; c <= m.NUMCS; ++c) m.cswkst(c) = 0;
    testing_support::setTestModelFromTables();
    FixedString err = services::newErrorText();
    for (int c = 1; c <= m.NUMCS; ++c) testing_support::testModel().allocate(c, r.ssz, err);
    if (services::isError(err)) fail("the example's coefficients", err.trimmed());
    for (const bool preliminary : {true, false}) {
        program::zgprei.PreliminaryPass = preliminary;
        const int unit = openOld(inputPath());
        FixedString e = services::newErrorText();
        constexpr int kMostGroups = 200;
        for (int group = 0; group < kMostGroups && !services::isError(e); ++group) {
            platform::AllocationOverride cap({.byteLimit = 64u << 20});
            statements::zgpmp(caller, unit, !preliminary, e);
            check("zgpmp", e);
        }
        closeAndGiveBack(unit);
    }
    testing_support::setTestModel({});
    tables::psimmod2 = tables::PostSimulationValues{};
    program::zgtpri = program::CoefficientStoreScheme{};
    program::zgprei = program::PreliminaryPass{};
    unloadSmallModel();
}

// Reads the input as a Header Array data file of subset numbers and set
// mappings.
void readSetData() {
    loadSmallModel();
    const tables::RunTables& r = tables::rvinc5;
    const tables::ElementNames& e = tables::rvinc3;
    r.afn(2, 1).assign(inputPath());
    FixedString err = services::newErrorText();
    int rdun = 0;
    services::qvunit("new", rdun, err);
    int lfnord = 0;
    std::array<std::int32_t, 8> map{};
    tables::zgssen(2, lfnord, 1, r.MMNFL, r.afn, r.afs, rdun, "SRNO", 2, 4, static_cast<int>(map.size()), map, err);
    check("zgssen", err);
    // COM into ALLT: whole, then MARG through its map.
    std::array<std::int32_t, 3> values{};
    const std::array<std::int32_t, 6> noChain{};
    const std::array<std::int32_t, 6> chain{1, 0, 0, 0, 0, 0};
    for (const bool subset : {false, true}) {
        FixedString e2 = services::newErrorText();
        tables::zgrmpe(2, subset ? "MAPN" : "MAPS", subset ? 2 : 3, 4, 3, "MAP", "COM", "ALLT", 0, values, 1, e.MMEL,
                       e.stel, r.elad(5), r.elad(1), subset ? 1 : 0, subset ? chain : noChain, "MARG",
                       subset ? "n" : " ", " ", 0, tables::rvinc6.ssmp, 0, r.ssmpst, r.ssios, rdun, lfnord, 1,
                       r.MMNFL, r.afn, r.afs, e2);
        check("zgrmpe", e2);
    }
    // The names of NMRG (set 7) at "NAMS", by a SET record of kind "r".
    const std::string statement = fuzz_harness::privateFolder() + "/names.axs";
    FixedString e3 = services::newErrorText();
    auxwrite::writeStatementFile({auxwrite::tag("st"), auxwrite::setRecord({.number = 7, .name = "NMRG",
                                                                              .size = r.szub(7), .sizeStatus = 'e',
                                                                              .elementStatus = 'r', .file = 2,
                                                                              .header = "NAMS"})},
                                 statement, e3);
    if (services::isError(e3)) fail("the SET record", e3.trimmed());
    const int unit = openOld(statement);
    int setno = 7;
    executeSet("zg", unit, setno, rdun, lfnord, e3);
    closeAndGiveBack(unit);
    closeAndGiveBack(rdun);
    unloadSmallModel();
}

// Reads the input as an EXS file with the extra-action loop on the
// example's tables: on the preliminary pass, then on pass 1.
void extraActions() {
    namespace fs = std::filesystem;
    fuzz_harness::loadModelTables(exampleStem(), true);
    std::error_code ec;
    fs::create_directories(actionFolder(), ec);
    tables::RunTables& r = tables::rvinc5;
    nameFilesInActionFolder();
    for (int s = 1; s <= r.MMNSS; ++s) r.ssmpst(s) = 0;
    program::zgprei.SchemeInForce = true;
    program::zgtpei.Scheme = true;
    program::zgtpsi.Scheme = true;
    FixedString err = services::newErrorText();
    program::MainProgram& m = program::zgmain;
    services::qvunit("new", m.dataUnits.RDUN, err);
    services::qvunit("new", m.dataUnits.WRUN, err);
    int& exs = command::runFileUnit(command::unit::kExs);
    exs = openOld(inputPath());
    int& display = command::runFileUnit(command::unit::kDisplay);
    display = openNew(actionFolder() + "/run.dis", false);
    m.switches.EXSACTS = true;
    for (const bool preliminary : {true, false}) {
        program::zgprei.PreliminaryPass = preliminary;
        program::zgprei.StartPositionsGiven = !preliminary;
        program::PassState& p = m.passes;
        p.FSTPAS = !preliminary;
        p.FIRSTOFSOL1 = !preliminary;
        p.SHOWNPASS = preliminary ? 0 : 1;
        p.SHOWNPASSES = 1;
        p.RDFSNO = 1;
        p.WRFSNO = preliminary ? 0 : 1;
        p.ECHORD = true;
        m.switches.WRITETODO = !preliminary;
        if (platform::rewindUnit(exs) != 0) fail("rewind", "EXS");
        program::qvmain1.clear();
        {
            platform::AllocationOverride cap({.byteLimit = 64u << 20});
            program::runBlock(program::extraActionLoop, program::Next::NormalEnd);
        }
        const FixedString& e = program::qvmain1;
        checkAction(e);
        checkWorkArraysFreed("the extra-action loop");
        if (services::isError(e)) break;
    }
    for (int* unit : {&exs, &display, &m.dataUnits.RDUN, &m.dataUnits.WRUN}) {
        if (*unit > 0) closeAndGiveBack(*unit);
        *unit = 0;
    }
    program::zgmain = program::MainProgram{};
    program::qvmain1.clear();
    forgetActionRun();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("auxiliary-files-fuzz", "input.aux");
    // The small test model's counts, from its own Statement file.
    fuzz_harness::startInput(nullptr, 0);
    const std::string stem = fuzz_harness::privateFolder() + "/small";
    FixedString err = services::newErrorText();
    test_models::writeModel(test_models::smallDataModel(), stem, err);
    if (services::isError(err)) fail("writeModel", err.trimmed());
    const int unit = openOld(stem + ".axs");
    bool runSwitch = true;
    tables::zgraxs(unit, program::kAuxiliaryVersion, program::auxiliaryHead, runSwitch, err);
    if (services::isError(err)) fail("zgraxs of the small model", err.trimmed());
    modelCounts() = Counts::taken();
    closeAndGiveBack(unit);
    freeTables();
    // The data file of the subset numbers of SREG.
    modelStem() = stem;
    const int data = openOld(stem + ".axs");
    platform::closeUnit(data);
    if (platform::openFile(data, stem + "_data.har", platform::FileKind::Unformatted, platform::OpenStatus::Replace) != 0)
        fail("open", stem + "_data.har");
    const std::array<int, 2> numbers{2, 4};
    headerarray::putiv(data, "SRNO", numbers, 2, 1, 2, 1, "subset numbers", err);
    if (services::isError(err)) fail("putiv", err.trimmed());
    closeAndGiveBack(data);
    // The example's Auxiliary files, from the model's description.
    exampleStem() = fuzz_harness::privateFolder() + "/example";
    std::ostringstream why;
    if (auxwrite::describeAndWrite(PULSAR_MODEL, exampleStem(), why) != 0) fail("the example's files", why.str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char mode = static_cast<char>(data[0]);
    ++data;
    --size;
    if (mode == 'c') {
        constexpr std::size_t kLead = kCounts * 2 + 1;
        if (size < kLead) return 0;
        Counts counts;
        for (std::size_t i = 0; i < kCounts; ++i) {
            std::int16_t v = 0;
            std::memcpy(&v, data + 2 * i, 2);
            if (v > kMostCount) return 0;
            counts.n[i] = v;
        }
        counts.simulation = (data[kLead - 1] & 1) != 0;
        counts.condensation = (data[kLead - 1] & 2) != 0;
        fuzz_harness::startInput(data + kLead, size - kLead);
        readTables(counts, false);
    } else if (mode == 'd' || mode == 'f') {
        fuzz_harness::startInput(data, size);
        readSetRecords(mode == 'd');
        readWriteActions(mode == 'd' ? "zg" : "rv");
        projectionMappings(mode == 'd' ? "zg" : "rv");
    } else if (mode == 'e') {
        fuzz_harness::startInput(data, size);
        readSetData();
    } else if (mode == 'g') {
        fuzz_harness::startInput(data, size);
        extraActions();
    } else if (mode == 'b') {
        fuzz_harness::startInput(data, size);
        readTables(modelCounts(), true);
    } else {
        fuzz_harness::startInput(data, size);
        readHead();
    }
    fuzz_harness::silence().clear();
    return 0;
}
