// Fuzz target of the readers of the Auxiliary files.
//
// The first byte of an input selects what the rest is:
//  - 'a' (and every byte not named below): a Statement file, whose head is
//    read by zgraxs;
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
//    on the file) is passed over as a success.
// The tables are allocated from the counts before each input, as the main
// program allocates them, and freed after it; the files are closed and
// their units given back. An input passes when every call ends in success
// or in an "E-" text; anything else (a crash, a hang, a leak, a sanitizer
// report or another text) fails. The terminal is silenced.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "program/records/auxiliary_head.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "tables/stores/model_tables.h"
#include "tables/stores/run_tables.h"
#include "tables/stores/value_stores.h"
#include "tables/table_file.h"
#include "tests/models/table_setup.h"
#include "tests/models/test_models.h"

namespace {

using fuzz_harness::fail;
using fuzz_harness::inputPath;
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

// Connects the file NAME on a unit of the pool, unformatted, old.
int openOld(const std::string& name) {
    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    if (services::isError(err)) fail("qvunit", err.trimmed());
    if (platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old) != 0)
        fail("open", name);
    return unit;
}

void closeAndGiveBack(int unit) {
    platform::closeUnit(unit);
    FixedString err = services::newErrorText();
    services::qvunit("end", unit, err);
}

void freeTables() {
    test_models::freeModelTables();
    program::auxiliaryHead = program::AuxiliaryHead{};
}

// Reads the Statement file's head.
void readHead() {
    const int unit = openOld(inputPath());
    FixedString err = services::newErrorText();
    bool runSwitch = true;
    tables::zgraxs(unit, program::kAuxiliaryVersion, program::auxiliaryHead, runSwitch, err);
    check("zgraxs", err);
    closeAndGiveBack(unit);
    freeTables();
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
            FixedString e2 = services::newErrorText();
            tables::zgrxt2(unit, "zg", counts.simulation, counts.condensation, program::auxiliaryHead.NUMCMV, e2);
            check("zgrxt2", e2);
        }
    }
    closeAndGiveBack(unit);
    freeTables();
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
