// The movers of the memory-sharing work files.
#include "tables/memory_movers.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "headerarray/work_records.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/line_writer.h"
#include "stores/group_allocation.h"
#include "stores/memory_work_files.h"
#include "stores/run_tables.h"

namespace tables {

namespace {

using services::CharField;
using services::failedWithTrace;

// The Use flag of a slot tells whether its arrays have a work file at all, and Unit is the file's
// unit. Most movers below return at once when Use is false, but some still free or print, as noted
// there.
const MemoryWorkFile& workFile(int n) { return zgmemwf.workFile(n); }

// The record limits of the one-array work records, fetched by name.
struct RecordLimits {
    // One limit for each kind of value, since real, integer and character records are written by
    // different routines. The limits matter for writing only; the readers are not given them.
    int reals = 0;
    int integers = 0;
    int texts = 0;
};

bool fetchLimit(std::string_view key, int& limit, std::string_view name, CharField errtxt) {
    services::qvbnf1(key, limit, errtxt);
    return !failedWithTrace(errtxt, name);
}

bool fetchLimits(RecordLimits& l, std::string_view name, CharField errtxt) {
    return fetchLimit("mmrlr", l.reals, name, errtxt) && fetchLimit("mmrli", l.integers, name, errtxt) &&
           fetchLimit("mmrlch", l.texts, name, errtxt);
}

// A work file holds one save at a time. Both saving and restoring start from the front, so a new
// save replaces the former one.
bool rewound(int unit, std::string_view name, CharField errtxt) {
    services::qvrew(unit, errtxt);
    return !failedWithTrace(errtxt, name);
}

// One column of a two- or three-dimensional real array: the values of the
// first index for the given others; empty when the array has no such
// column, so that a writer or reader given the column's extent refuses it.
std::span<float> column(const NumberArray<float, 2>& a, std::int64_t j) {
    // The first index varies fastest, so column J starts (J - 1) x rows values in: with 100 rows,
    // column 3 starts at offset 200.
    if (j < 1 || j > a.extent(2)) return {};
    const auto rows = static_cast<std::size_t>(a.extent(1));
    return {a.data() + services::zeroBased(j) * rows, rows};
}
std::span<float> column(const NumberArray<float, 3>& a, std::int64_t j, std::int64_t k) {
    // The second index varies next. With 100 rows and extent(2) = 3, column (2, 3) is number 1 + 3
    // x 2 = 7 counted from 0 and starts at offset 700.
    if (j < 1 || j > a.extent(2) || k < 1 || k > a.extent(3)) return {};
    const auto rows = static_cast<std::size_t>(a.extent(1));
    const auto n = static_cast<std::size_t>(services::zeroBased(j) + a.extent(2) * services::zeroBased(k));
    return {a.data() + n * rows, rows};
}

// A text array as the readers fill it.
template <std::size_t Length>
headerarray::CharArrayRef moverTexts(const TextArray<Length>& a) {
    return {a.chars().data(), Length, a.size()};
}

// Values 1 to N of an array declared with DIM values, written within
// LIMIT; false after a failure, with NAME's trace.
bool put(int unit, int dim, std::span<const float> a, int n, int limit, std::string_view name,
         CharField errtxt) {
    // Only values 1 to N go to the file, not the whole declared array. The overloads differ in the
    // kind of value alone, so that the movers can treat mixed groups alike.
    headerarray::wr1r1(unit, dim, a, 1, n, limit, errtxt);
    return !failedWithTrace(errtxt, name);
}
bool put(int unit, int dim, std::span<const std::int32_t> a, int n, int limit, std::string_view name,
         CharField errtxt) {
    headerarray::wr1i1(unit, dim, a, 1, n, limit, errtxt);
    return !failedWithTrace(errtxt, name);
}
bool put(int unit, int dim, services::CharArrayView a, int n, int limit, std::string_view name,
         CharField errtxt) {
    headerarray::wr1c1(unit, dim, a, 1, n, limit, errtxt);
    return !failedWithTrace(errtxt, name);
}

// The next saved array into an array declared with DIM values; N := the
// count read.
bool get(int unit, int dim, std::span<float> a, int& n, std::string_view name, CharField errtxt) {
    // The count comes from the file, so N is overwritten. A caller that passes a shared count has
    // it replaced by the saved one; a caller that wants to compare must pass a separate variable.
    headerarray::rd1r1(unit, dim, a, 1, n, errtxt);
    return !failedWithTrace(errtxt, name);
}
bool get(int unit, int dim, std::span<std::int32_t> a, int& n, std::string_view name, CharField errtxt) {
    headerarray::rd1i1(unit, dim, a, 1, n, errtxt);
    return !failedWithTrace(errtxt, name);
}
bool get(int unit, int dim, headerarray::CharArrayRef a, int& n, std::string_view name, CharField errtxt) {
    headerarray::rd1c1(unit, dim, a, 1, n, errtxt);
    return !failedWithTrace(errtxt, name);
}

// True when METHOD keeps the lstsol columns: "gragg" or "midpt".
bool keepsLastSolutions(std::string_view method) {
    // Trailing blanks are ignored, letter case is not. The answer must be the same when the
    // solutions are saved and when they are restored, or the lstsol columns are left out on one
    // side.
    const std::string_view m = services::trimRight(method);
    return m == "gragg" || m == "midpt";
}

// The number of columns of lstsol, and of mstsol for each multi-step
// solution: one per subtotal and one more.
std::int64_t subtotalColumns() { return static_cast<std::int64_t>(rvinc5.SubtotalCount) + 1; }

// Writes every value mstsol holds to the terminal, five a line.
bool printMstsol(std::string_view name, CharField errtxt) {
    const NumberArray<float, 3>& a = rvinc5.mstsol;
    // The whole allocated array is printed, not only the values in use, and its size is cut to the
    // range of int that the writer takes.
    const int n = services::clampToInt(static_cast<std::int64_t>(a.size()));
    services::qvtoar('t', 0, n, a.values(), 1, n, 1, errtxt);
    return !failedWithTrace(errtxt, name);
}

// Calls STEP with the per-column arrays of the simulation work set, each
// with N values: the four saved ones first, then those freed without
// saving.
template <class Step>
bool withPerColumnArrays(std::int64_t n, Step step) {
    // Allocation and release both go through this one list, so the two cannot get out of step when
    // an array is added. N is the extent for allocation; for release any value will do, and 0 is
    // passed. The last six arrays come back allocated but without their former values.
    RunTables& t = rvinc5;
    return step({{t.lhsmap, {n}}, {t.cpfsol, {n}}, {t.cpxnap, {n}}, {t.cpshap, {n}}, {t.env, {n}},
                 {t.bgset1, {n}}, {t.sbset1, {n}}, {t.xshock, {n}}, {t.xshoc2, {n}}, {t.xshoc3, {n}}});
}

// The four levels arrays.
std::array<const NumberArray<float>*, 4> levelsArrays() {
    // The order here is the order of the arrays on the work file, for the writer and the reader
    // alike.
    const RunTables& t = rvinc5;
    return {&t.prelev, &t.pstlev, &t.prelvi, &t.pstlvi};
}

// A count read back that differs from the count expected.
bool countMismatch(int read, int expected, std::string_view text, std::string_view name, CharField errtxt) {
    // True means failure here, the opposite of put and get.
    if (read == expected) return false;
    services::failHere(errtxt, text, name, true);
    return true;
}

// For a group whose slot SLOT is in use: frees it (FREE), allocates it
// (ALLOCATE) with its values in use INUSE (at least 1) and, given a
// READER, reads it back; NAME's trace on a failure.
void reallocate(int slot, void (*free)(CharField), void (*allocate)(int, CharField), int inUse,
                void (*reader)(CharField), std::string_view name, CharField errtxt) {
    // Freeing discards what the group holds, so values still needed must have been saved before.
    // INUSE was copied at the call, so the new size does not depend on what FREE does to the
    // shared count. With 0 values in use the arrays still get room for 1.
    if (!workFile(slot).Use) return;
    free(errtxt);
    if (failedWithTrace(errtxt, name)) return;
    allocate(std::max(inUse, 1), errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // Without a reader the arrays have their new size but not their old values.
    if (reader == nullptr) return;
    reader(errtxt);
    failedWithTrace(errtxt, name);
}

}  // namespace

// Saves the values of vnfga in use and leaves the array allocated; zgarfga does the freeing and
// reallocating afterwards.
void zgwfga(CharField errtxt) {
    constexpr std::string_view name = "ZGWFGA";
    const MemoryWorkFile& f = workFile(slot::kFga);
    if (!f.Use) return;
    int limit = 0;
    if (!fetchLimit("mmrlch", limit, name, errtxt)) return;
    if (!rewound(f.Unit, name, errtxt)) return;
    const RunTables& t = rvinc5;
    // The result can be ignored because this is the last step, and put has already added the trace
    // on a failure.
    put(f.Unit, t.DVNFGA, t.vnfga.view(), t.FgaValuesInUse, limit, name, errtxt);
}

// Reads back what zgwfga saved. The array must already have room for it, which zgarfga sees to,
// and FgaValuesInUse is set to the count found on the file.
void zgrfga(CharField errtxt) {
    constexpr std::string_view name = "ZGRFGA";
    const MemoryWorkFile& f = workFile(slot::kFga);
    if (!f.Use) return;
    if (!rewound(f.Unit, name, errtxt)) return;
    RunTables& t = rvinc5;
    get(f.Unit, t.DVNFGA, moverTexts(t.vnfga), t.FgaValuesInUse, name, errtxt);
}

// READ chooses between bringing the saved values back and only resizing the array to the count in
// use.
void zgarfga(bool read, CharField errtxt) {
    reallocate(slot::kFga, dalfga, allfga, rvinc5.FgaValuesInUse, read ? zgrfga : nullptr, "ZGARFGA", errtxt);
}

// Saves the six arrays of the group one after another, each with the same count: four real, one
// integer, one character. The records are read back purely by position, so zgrmvk must follow the
// same order and kinds.
void zgwmvk(CharField errtxt) {
    constexpr std::string_view name = "ZGWMVK";
    const MemoryWorkFile& f = workFile(slot::kMv);
    if (!f.Use) return;
    RecordLimits l;
    if (!fetchLimits(l, name, errtxt)) return;
    if (!rewound(f.Unit, name, errtxt)) return;
    const RunTables& t = rvinc5;
    const int n = t.MvValuesInUse;
    for (const NumberArray<float>* a : {&t.mvmaxp, &t.mvmaxc, &t.mvmeap, &t.mvmeac})
        if (!put(f.Unit, t.DIMMV, a->values(), n, l.reals, name, errtxt)) return;
    if (!put(f.Unit, t.DIMMV, t.mvsint.values(), n, l.integers, name, errtxt)) return;
    put(f.Unit, t.DIMMV, t.mvxtpc.view(), n, l.texts, name, errtxt);
}

void zgrmvk(CharField errtxt) {
    constexpr std::string_view name = "ZGRMVK";
    const MemoryWorkFile& f = workFile(slot::kMv);
    if (!f.Use) return;
    if (!rewound(f.Unit, name, errtxt)) return;
    RunTables& t = rvinc5;
    // Each read sets MvValuesInUse anew. All six arrays were saved with one count, so it ends at
    // the value it had when they were saved.
    for (const NumberArray<float>* a : {&t.mvmaxp, &t.mvmaxc, &t.mvmeap, &t.mvmeac})
        if (!get(f.Unit, t.DIMMV, a->values(), t.MvValuesInUse, name, errtxt)) return;
    if (!get(f.Unit, t.DIMMV, t.mvsint.values(), t.MvValuesInUse, name, errtxt)) return;
    get(f.Unit, t.DIMMV, moverTexts(t.mvxtpc), t.MvValuesInUse, name, errtxt);
}

void zgarmv(bool read, CharField errtxt) {
    reallocate(slot::kMv, dallmv, allmv, rvinc5.MvValuesInUse, read ? zgrmvk : nullptr, "ZGARMV", errtxt);
}

void zgwdmv(CharField errtxt) {
    constexpr std::string_view name = "ZGWDMV";
    // The save comes first, and a failure returns before the release, so the values are then still
    // in memory. When the slot has no work file the save does nothing, but the release is still
    // called.
    zgwmvk(errtxt);
    if (failedWithTrace(errtxt, name)) return;
    dallmv(errtxt);
    failedWithTrace(errtxt, name);
}

// Frees and reallocates the solution arrays at MBNCOL values and, with READ, restores what
// zgwdsol1 saved. METHOD must be the one given to zgwdsol1, since it decides whether lstsol takes
// part. OUT is set only when values are read.
void zgarsol1(bool read, int& out, std::string_view method, CharField errtxt) {
    constexpr std::string_view name = "ZGARSOL1";
    const MemoryWorkFile& f = workFile(slot::kSol1);
    if (!f.Use) return;
    const bool lastSolutions = keepsLastSolutions(method);
    RunTables& t = rvinc5;
    dall_sol1(errtxt);
    if (failedWithTrace(errtxt, name)) return;
    all_sol1(t.MBNCOL, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (lastSolutions) {
        dall_lstsol(errtxt);
        if (failedWithTrace(errtxt, name)) return;
        all_lstsol(t.MBNCOL, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    if (!read) return;
    // The order is that of zgwdsol1: fulsol, cpmsol, then lstsol a column at a time. With 2
    // subtotals lstsol has 3 columns, so 5 saved arrays are read.
    if (!rewound(f.Unit, name, errtxt)) return;
    if (!get(f.Unit, t.MBNCOL, t.fulsol.values(), out, name, errtxt)) return;
    if (!get(f.Unit, t.MBNCOL, t.cpmsol.values(), out, name, errtxt)) return;
    if (!lastSolutions) return;
    for (std::int64_t s = 1; s <= subtotalColumns(); ++s)
        if (!get(f.Unit, t.MBNCOL, column(t.lstsol, s), out, name, errtxt)) return;
}

// Saves the first N values of each solution array and then frees the arrays.
void zgwdsol1(int n, std::string_view method, CharField errtxt) {
    constexpr std::string_view name = "ZGWDSOL1";
    const MemoryWorkFile& f = workFile(slot::kSol1);
    const bool lastSolutions = keepsLastSolutions(method);
    const RunTables& t = rvinc5;
    if (f.Use) {
        int limit = 0;
        if (!fetchLimit("mmrlr", limit, name, errtxt)) return;
        if (!rewound(f.Unit, name, errtxt)) return;
        if (!put(f.Unit, t.MBNCOL, t.fulsol.values(), n, limit, name, errtxt)) return;
        if (!put(f.Unit, t.MBNCOL, t.cpmsol.values(), n, limit, name, errtxt)) return;
        if (lastSolutions) {
            for (std::int64_t s = 1; s <= subtotalColumns(); ++s)
                if (!put(f.Unit, t.MBNCOL, column(t.lstsol, s), n, limit, name, errtxt)) return;
        }
    }
    // The release is outside the test of Use, so it happens with or without a work file. It must
    // follow all the writes, which take their values from these arrays.
    dall_sol1(errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!lastSolutions) return;
    dall_lstsol(errtxt);
    failedWithTrace(errtxt, name);
}

void zgarmstsol(bool read, int& out, bool print, CharField errtxt) {
    constexpr std::string_view name = "ZGARMSTSOL";
    const MemoryWorkFile& f = workFile(slot::kMstsol);
    RunTables& t = rvinc5;
    if (f.Use) {
        // zgwdmstsol leaves a small mstsol allocated, so it has to be freed before the full size
        // is allocated.
        dall_mstsol(errtxt);
        if (failedWithTrace(errtxt, name)) return;
        all_mstsol(t.MBNCOL, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (read) {
            if (!rewound(f.Unit, name, errtxt)) return;
            // Subtotal columns form the outer loop and multi-step solutions the inner one, as in
            // zgwdmstsol and readpartmstsol. Changing the nesting in one place would put values
            // into the wrong columns without any error from the counts.
            for (std::int64_t s = 1; s <= subtotalColumns(); ++s)
                for (std::int64_t m = 1; m <= t.MultiStepCount; ++m)
                    if (!get(f.Unit, t.MBNCOL, column(t.mstsol, s, m), out, name, errtxt)) return;
        }
    }
    // Printing does not depend on the work file: without one, mstsol is printed as it stands in
    // memory.
    if (print) printMstsol(name, errtxt);
}

void zgwdmstsol(int n, bool print, CharField errtxt) {
    constexpr std::string_view name = "ZGWDMSTSOL";
    // Printing comes before the save and the release, while mstsol still has all its values, and
    // is done even when the slot has no work file.
    if (print && !printMstsol(name, errtxt)) return;
    const MemoryWorkFile& f = workFile(slot::kMstsol);
    if (!f.Use) return;
    RunTables& t = rvinc5;
    int limit = 0;
    if (!fetchLimit("mmrlr", limit, name, errtxt)) return;
    if (!rewound(f.Unit, name, errtxt)) return;
    // The declared size is taken from the array itself, so it agrees with the length of the spans
    // that column returns.
    const auto rows = services::clampToInt(t.mstsol.extent(1));
    for (std::int64_t s = 1; s <= subtotalColumns(); ++s)
        for (std::int64_t m = 1; m <= t.MultiStepCount; ++m)
            if (!put(f.Unit, rows, column(t.mstsol, s, m), n, limit, name, errtxt)) return;
    dall_mstsol(errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // mstsol is kept allocated at its smallest size rather than left without memory. zgarmstsol
    // brings it back to MBNCOL values.
    all_mstsol(1, errtxt);
    failedWithTrace(errtxt, name);
}

// Fetches a single column of mstsol into WORK, so a caller can go through the solutions one by one
// without the full array in memory.
void readpartmstsol(int subt, int mstsl, int dim, std::span<float> work, CharField errtxt) {
    constexpr std::string_view name = "ReadPartMSTSOL";
    RunTables& t = rvinc5;
    // WORK receives each column passed over on the way, not just the wanted one, so it must hold a
    // full column in use.
    if (dim < t.SolutionValuesInUse) {
        services::failHere(errtxt, "E-DimWorkArray is too small", name, true);
        return;
    }
    if (subt < 1 || subt > subtotalColumns() || mstsl < 1 || mstsl > t.MultiStepCount) {
        services::failHere(errtxt, "E-ThisSubto or ThisMSTSL out of expected range", name, true);
        return;
    }
    const MemoryWorkFile& f = workFile(slot::kMstsol);
    if (f.Use) {
        if (!rewound(f.Unit, name, errtxt)) return;
        for (std::int64_t s = 1; s <= subtotalColumns(); ++s)
            for (std::int64_t m = 1; m <= t.MultiStepCount; ++m) {
                // The file can only be read forwards, so earlier columns are read into WORK and
                // overwritten. With 3 multi-step solutions, SUBT = 2 and MSTSL = 1, three columns
                // are passed over and the fourth is kept. The file is left in mid-course, which
                // does no harm to the other movers because they rewind first.
                if (!get(f.Unit, dim, work, t.SolutionValuesInUse, name, errtxt)) return;
                if (s == subt && m == mstsl) return;
            }
        return;
    }
    // The column in memory; mstsol is at its full size whenever its work
    // file is not in use.
    const std::span<const float> wanted = column(t.mstsol, subt, mstsl);
    // A negative count would turn into a huge one as std::size_t, so it is raised to 0 first, and
    // then nothing is copied.
    const auto n = static_cast<std::size_t>(std::max(t.SolutionValuesInUse, 0));
    // DIM is only what the caller declares; the copy relies on the actual length of WORK, which is
    // therefore tested here too.
    if (wanted.size() < n || work.size() < n) {
        services::failHere(errtxt, "E-MSTSOL smaller than the values in use", name, true);
        return;
    }
    std::copy_n(wanted.begin(), n, work.begin());
}

// Undoes zgwdsimwk: the levels arrays, the two solution arrays and the per-column arrays are given
// their full size and refilled in the order they were saved. NTOT must be the value passed when
// saving.
void zgarsimwk(int ntot, CharField errtxt) {
    constexpr std::string_view name = "ZGARSIMWK";
    const MemoryWorkFile& f = workFile(slot::kSimWork);
    if (!f.Use) return;
    RunTables& t = rvinc5;
    if (!rewound(f.Unit, name, errtxt)) return;

    alllva(std::max(t.LevelsValuesInUse, 1), false, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The counts read go into a local variable, so the shared counts stay as they are and can be
    // compared with those on the file.
    int n = 0;
    // With no levels values zgwdsimwk writes no levels records. Reading here regardless would take
    // the records of endsol instead.
    if (t.LevelsValuesInUse > 0) {
        for (const NumberArray<float>* a : levelsArrays()) {
            if (!get(f.Unit, t.LevelsSize, a->values(), n, name, errtxt)) return;
            if (countMismatch(n, t.LevelsValuesInUse, "E-NHERE,TLVAL problem", name, errtxt)) return;
        }
    }

    if (!allocateOrReport({{t.endsol, {t.MBNCOL}}, {t.pndsol, {t.MBNCOL}}}, name, errtxt)) return;
    for (const NumberArray<float>* a : {&t.endsol, &t.pndsol}) {
        if (!get(f.Unit, t.MBNCOL, a->values(), n, name, errtxt)) return;
        if (countMismatch(n, t.SolutionValuesInUse, "E-NHERE,TBCOL problem", name, errtxt)) return;
    }

    const auto allocate = [&](ArrayGroup group) { return allocateOrReport(group, name, errtxt); };
    // The arrays are allocated at MMNCOL values, while only the first NTOT of them are on the file
    // and are checked below.
    if (!withPerColumnArrays(t.MMNCOL, allocate)) return;
    if (!get(f.Unit, t.MMNCOL, t.lhsmap.values(), n, name, errtxt)) return;
    if (countMismatch(n, ntot, "E-NHERE,TOTCOL problem", name, errtxt)) return;
    if (!get(f.Unit, t.MMNCOL, t.cpfsol.values(), n, name, errtxt)) return;
    if (countMismatch(n, ntot, "E-NHERE,TOTCOL problem", name, errtxt)) return;
    // These two hold characters, so they are read after the integer and real arrays through the
    // text overload.
    for (const TextArray<1>* a : {&t.cpxnap, &t.cpshap}) {
        if (!get(f.Unit, t.MMNCOL, moverTexts(*a), n, name, errtxt)) return;
        if (countMismatch(n, ntot, "E-NHERE,TOTCOL problem", name, errtxt)) return;
    }
}

// Saves and frees one group after the other. With WRITE false the arrays are freed without saving;
// zgarsimwk reads in any case, so the file must then still hold the values from an earlier save.
void zgwdsimwk(int ntot, bool write, CharField errtxt) {
    constexpr std::string_view name = "ZGWDSIMWK";
    const MemoryWorkFile& f = workFile(slot::kSimWork);
    if (!f.Use) return;
    RunTables& t = rvinc5;
    RecordLimits l;
    if (write) {
        if (!fetchLimits(l, name, errtxt)) return;
        if (!rewound(f.Unit, name, errtxt)) return;
        if (t.LevelsValuesInUse > 0) {
            for (const NumberArray<float>* a : levelsArrays())
                if (!put(f.Unit, t.LevelsSize, a->values(), t.LevelsValuesInUse, l.reals, name, errtxt)) return;
        }
    }
    // This call cuts the levels arrays to one value, so their values and LevelsSize must have been
    // used for the writing above before it. zgarsimwk enlarges them with the same routine.
    alllva(1, false, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    if (write) {
        for (const NumberArray<float>* a : {&t.endsol, &t.pndsol})
            if (!put(f.Unit, t.MBNCOL, a->values(), t.SolutionValuesInUse, l.reals, name, errtxt)) return;
    }
    // Memory is given back as soon as a group is on the file, before the next one is written. A
    // failed write returns first and leaves its group allocated.
    if (!releaseOrReport({{t.endsol}, {t.pndsol}}, name, errtxt)) return;

    if (write) {
        // lhsmap is integer and comes before the real cpfsol; zgarsimwk reads in this order. The
        // other six arrays of the list are not written, so their values are lost with the release.
        if (!put(f.Unit, t.MMNCOL, t.lhsmap.values(), ntot, l.integers, name, errtxt)) return;
        if (!put(f.Unit, t.MMNCOL, t.cpfsol.values(), ntot, l.reals, name, errtxt)) return;
        for (const TextArray<1>* a : {&t.cpxnap, &t.cpshap})
            if (!put(f.Unit, t.MMNCOL, a->view(), ntot, l.texts, name, errtxt)) return;
    }
    withPerColumnArrays(0, [&](ArrayGroup group) { return releaseOrReport(group, name, errtxt); });
}

}  // namespace tables
