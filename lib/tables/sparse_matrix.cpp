// The sparse-matrix store: start sizes, allocation, growth and shrinking.
#include "tables/sparse_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "command/statement_accessors.h"
#include "headerarray/work_records.h"
#include "platform/io_status.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "stores/group_allocation.h"
#include "stores/memory_work_files.h"
#include "stores/sparse_matrix.h"

namespace tables {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kNone = R"(\x)";
// Sizes are computed in 64 bits, but the work file routines take element counts as int;
// allocateArrays refuses anything larger, which keeps their narrowing casts exact.
constexpr std::int64_t kLargestExtent = std::numeric_limits<std::int32_t>::max();

// A growth factor as a fraction, so that a size times it is truncated
// exactly.
struct Factor {
    // The default is the factor 1, which leaves a size unchanged.
    std::int64_t num = 1;
    std::int64_t den = 1;
};

// trunc(F x N), in extended precision.
std::int64_t times(Factor f, std::int64_t n) {
    // The product is formed before the division, so 11/10 of 10 is 110/10 = 11 exactly, where a
    // rounded 1.1 might truncate to 10. A fractional result goes down: 6/5 of 7 is 8.4, giving 8.
    return static_cast<std::int64_t>(std::trunc(static_cast<long double>(n) * f.num / f.den));
}

// ---- The three arrays

enum Member { kCoef = 0, kRow = 1, kCol = 2 };
// The work file is sequential, so arrays must be read back in the order they were written. The
// lists of growing arrays are built from this order and used for both.
constexpr std::array<Member, 3> kSavingOrder{kCoef, kRow, kCol};

// The cast brings the coefficient array and the index arrays to their common base, so that one
// expression can return any of them for allocating, releasing or asking the size.
StoreArray& arrayOf(Member m) {
    SparseMatrixStore& s = zgmnz;
    return m == kCoef ? static_cast<StoreArray&>(s.eqcoef) : m == kRow ? s.eqrow : s.eqcol;
}
// The numbering of the extents does not follow that of the members: MMNZ1 belongs to the
// coefficients, MMNZ to the rows and MMNZ2 to the columns. A Sizes list written by hand must
// therefore be in the order MMNZ1, MMNZ, MMNZ2.
std::int64_t& extentOf(Member m) {
    SparseMatrixStore& s = zgmnz;
    return m == kCoef ? s.MMNZ1 : m == kRow ? s.MMNZ : s.MMNZ2;
}

// Sizes of the three arrays, indexed by Member.
using Sizes = std::array<std::int64_t, 3>;

// Allocates the arrays of WHICH (in that order) with SIZES, all or none;
// a size beyond the 4-byte range cannot be had.
int allocateArrays(const std::vector<Member>& which, const Sizes& sizes) {
    // Holds what this call has allocated so far, so that a failure part way releases just those
    // arrays.
    std::vector<Member> done;
    for (const Member m : which) {
        const std::int64_t n = sizes[m];
        // A size beyond the limit counts as an ordinary failed allocation, so a caller that tries
        // several factors simply goes on to the next smaller one.
        const int status = n > kLargestExtent ? platform::kStatusAllocFailed : arrayOf(m).allocate({n});
        if (status != platform::kStatusOk) {
            for (const Member d : done) arrayOf(d).release();
            return status;
        }
        done.push_back(m);
    }
    return platform::kStatusOk;
}
// The recorded extents MMNZ, MMNZ1 and MMNZ2 are left as they are; the caller sets them once new
// arrays are in place.
void releaseArrays(const std::vector<Member>& which) {
    for (const Member m : which) arrayOf(m).release();
}

// A line with the routine's name (%t), two sizes (%i) and a third size
// (%t, as digits).
bool sizesLine(std::string_view text, std::string_view name, std::int64_t a, std::int64_t b, std::int64_t c,
               std::string_view trace, CharField err) {
    services::qvtog('t', 0, services::withFigures(text, {a, b}), kNone, kNone, name, std::to_string(c), " ", 0, 0,
                    0.0F, 0.0F, err);
    return !failedWithTrace(err, trace);
}

bool tryFailed(std::string_view name, int t, std::string_view trace, CharField err) {
    services::qvto1("(%t - TRY %i did not work)", name, t, err);
    return !failedWithTrace(err, trace);
}

// Used when a probe succeeded and was released, but the allocation meant to stay then failed. No
// smaller size is tried after this; the callers return with the error set.
void reallocationFailed(int status, std::string_view trace, CharField err) {
    services::qvto(R"(\n ** Reallocation failed.)", err);
    reportAllocationFailure(status, trace, err);
}

// ---- The work file "qvxxx.w5k"

class WorkFile {
public:
    // Only a view of the trace name is kept, so the text must outlive the object; the callers pass
    // string constants.
    explicit WorkFile(std::string_view trace) : trace_(trace) {}
    // A file left open by a failure is closed with delete and its unit
    // given back.
    ~WorkFile() {
        // Unit 0 means that no unit was obtained or that close has already run, so there is
        // nothing to undo.
        if (unit_ == 0) return;
        // Cleaning up uses an error text of its own, so that the failure that led here stays in
        // the caller's.
        services::FixedString quiet = services::newErrorText();
        // The unit can be held without an open file, when opening failed after qvuni2 had supplied
        // it; then only the unit is given back.
        if (open_) services::clfile(unit_, "delete", quiet);
        services::qvunit("end", unit_, quiet);
    }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    bool open(CharField err) {
        services::FixedString description(6, "NZWKUN");
        // The unit goes straight into the member, so that the destructor returns it even if the
        // next step fails.
        services::qvuni2("new", unit_, description, err);
        if (failedWithTrace(err, trace_)) return false;
        services::opflpn(unit_, "qvxxx.w5k", "new", "unformatted", open_, err);
        if (failedWithTrace(err, trace_)) return false;
        // An open that leaves the flag false without setting an error text is still turned into a
        // failure.
        if (open_) return true;
        services::failHere(err, "E-Unable to open work file", trace_, false);
        return false;
    }
    // Writes the first N values of array M.
    bool save(Member m, std::int64_t n, CharField err) {
        // The cast is exact because N is at most the extent of an array that allocateArrays has
        // accepted.
        const int count = static_cast<int>(n);
        if (m == kCoef) {
            int limit = 0;
            services::qvbnf1("mmrlr", limit, err);
            if (!services::isError(err))
                headerarray::wr1r1(unit_, count, zgmnz.eqcoef.values(), 1, count, limit, err);
        } else {
            int limit = 0;
            services::qvbnf1("mmrli", limit, err);
            const NumberArray<std::int32_t>& a = m == kRow ? zgmnz.eqrow : zgmnz.eqcol;
            if (!services::isError(err)) headerarray::wr1i1(unit_, count, a.values(), 1, count, limit, err);
        }
        return !failedWithTrace(err, trace_);
    }
    // Needed between the last save and the first restore, as both work from the file's current
    // position.
    bool rewind(CharField err) {
        services::qvrew(unit_, err);
        return !failedWithTrace(err, trace_);
    }
    // Reads the next saved array into the front of array M; the count read
    // must be EXPECTED, else PROBLEM.
    bool restore(Member m, std::int64_t expected, std::string_view problem, CharField err) {
        // The array must already have its new extent: its size is given to the reader as the room
        // available, while EXPECTED is the number of values saved earlier, which may be smaller.
        int n = 0;
        StoreArray& a = arrayOf(m);
        const int dim = static_cast<int>(a.size());
        // An array shrunk to nothing has nothing to take back.
        if (dim == 0 && expected == 0) return true;
        if (m == kCoef) {
            headerarray::rd1r1(unit_, dim, zgmnz.eqcoef.values(), 1, n, err);
        } else {
            headerarray::rd1i1(unit_, dim, (m == kRow ? zgmnz.eqrow : zgmnz.eqcol).values(), 1, n, err);
        }
        if (failedWithTrace(err, trace_)) return false;
        // A different count would mean that the arrays were not read back in the order or with the
        // lengths they were saved, so the values in the array cannot be relied on.
        if (n == expected) return true;
        services::failHere(err, problem, trace_, true);
        return false;
    }
    // Closes the file with delete and gives its unit back.
    bool close(CharField err) {
        // The open flag and the unit number are both cleared here, whatever the outcome, so that
        // the destructor does not close the file a second time.
        open_ = false;
        services::clfile(unit_, "delete", err);
        if (!services::isError(err)) services::qvunit("end", unit_, err);
        unit_ = 0;
        return !failedWithTrace(err, trace_);
    }

private:
    std::string_view trace_;
    // 0 while no unit is held.
    int unit_ = 0;
    bool open_ = false;
};

// The count checks of the read-back, by member.
struct Problems {
    // Indexed by Member, like Sizes; an entry may be blank for an array that the caller does not
    // restore.
    std::array<std::string_view, 3> text;
};

// Reads the saved arrays of WHICH back (in saving order) and closes the
// work file.
bool restoreAll(WorkFile& file, const std::vector<Member>& which, const Sizes& old, const Problems& p,
                CharField err) {
    // WHICH must be the list used for saving, in the same order, and OLD the counts written, not
    // the new extents. After a failure the file stays open here, and the destructor of WorkFile
    // deletes it.
    if (!file.rewind(err)) return false;
    for (const Member m : which)
        if (!file.restore(m, old[m], p.text[m], err)) return false;
    return file.close(err);
}

// ---- zgsvramnz

bool compressionOff() { return services::trimRight(services::qvbas1.CompressBR48.view()) != "yes"; }
// Changes the run's own setting and not a local flag, so later calls of zgsvramnz find compression
// on and no longer turn to it as a way out.
void compressionOn() { services::qvbas1.CompressBR48.assign("yes"); }

// The factors of the tries and the reduction of a try that worked, by the
// growth rate.
bool growthFactors(bool probe, std::vector<Factor>& factors, Factor (*&reduce)(Factor), std::string_view trace,
                   CharField err) {
    // By default a size that worked is used unreduced; "veryfast" keeps this.
    reduce = [](Factor f) { return f; };
    // Without probing there is one try, at exactly the size needed.
    if (!probe) {
        factors = {{1, 1}};
        return true;
    }
    const std::string_view rate = services::trimRight(services::qvbas1.IncreaseMMNZRateBR48.view());
    if (rate == "slow") {
        factors = {{1, 1}};
    } else if (rate == "medium") {
        // The factors fall from try to try and end with 1, the try at the bare size needed. The
        // callers rely on the first being the largest.
        factors = {{6, 5}, {11, 10}, {21, 20}, {1, 1}};
        // Halfway between the factor and 1: a probe that worked at 6/5 leads to 11/10, and one at
        // 11/10 to 21/20.
        reduce = [](Factor f) { return Factor{f.num + f.den, 2 * f.den}; };
    } else if (rate == "fast") {
        factors = {{13, 10}, {6, 5}, {11, 10}, {1, 1}};
        // Keeps five sixths of the surplus: 13/10 becomes 75/60, that is 1.25, and 6/5 becomes
        // 35/30, about 1.17.
        reduce = [](Factor f) { return Factor{5 * f.num + f.den, 6 * f.den}; };
    } else if (rate == "veryfast") {
        factors = {{3, 2}, {27, 20}, {23, 20}, {1, 1}};
    } else {
        services::failHere(err, "E-Unexpected value of IncreaseMMNZRateBR48: " + std::string(rate), trace, true);
        return false;
    }
    return true;
}

// The sizes of a try: the growing arrays at F x NEEDED (NEEDED itself on
// the last try), never below what they hold; the others as they are.
Sizes trySizes(const std::vector<Member>& growing, const Sizes& old, std::int64_t size) {
    Sizes s = old;
    // The maximum matters on the later tries: with 1100 held and 1000 needed, a try at 13/10 gives
    // 1300, but the last try would give 1000, too little for the values to be read back, so 1100
    // is kept.
    for (const Member m : growing) s[m] = std::max(old[m], size);
    return s;
}

}  // namespace

void zgsnz(std::string_view caller, bool br48, std::int64_t& mmnzStart, std::int64_t& mmnz1Start,
           std::int64_t& mmnz2Start, command::StatementStore& store, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSNZ";
    const std::string_view code = services::trimRight(caller);
    if (code != "zg" && code != "rv" && code != "pk") {
        services::failHere(errtxt, "E-Unexpected CALLER: " + std::string(caller), kTrace, true);
        return;
    }
    // -1 stands for a start size that was not given, and all three stay so when commands do not
    // come from a command file.
    mmnzStart = mmnz1Start = mmnz2Start = -1;
    bool fromCommandFile = false;
    services::qvcmdf(fromCommandFile, errtxt);
    if (failedWithTrace(errtxt, kTrace) || !fromCommandFile) return;

    command::StatementStore& q = store;
    // Looks up one phrase with an integer after it. V is written only when the phrase is found, so
    // the -1 set above survives a missing statement; a false result means an error, not an absent
    // phrase.
    const auto value = [&](std::string_view phrase, bool& found, std::int64_t& v) {
        int f = 0, i = 0;
        float r = 0.0F;
        services::FixedString unused(1);
        command::cmpsc(phrase, "i", 5, f, unused, i, r, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, q.ncm, errtxt);
        found = f == 1;
        if (found) v = i;
        return !failedWithTrace(errtxt, kTrace);
    };
    bool given2 = false, given1 = false, given0 = false;
    // For "pk" no MMNZ2 statement is looked up, so given2 stays false and that size is derived
    // from the others below.
    if (code != "pk" && !value("start with MMNZ2 =", given2, mmnz2Start)) return;
    if (!value("start with MMNZ1 =", given1, mmnz1Start)) return;
    std::int64_t v = 0;
    if (!value("start with MMNZ =", given0, v)) return;
    if (given0) {
        mmnzStart = v;
        // MMNZ1 may not start below MMNZ: with MMNZ 500 and MMNZ1 300 given, MMNZ1 becomes 500. If
        // MMNZ1 was not given, its -1 gives way to 500 as well.
        mmnz1Start = std::max(mmnz1Start, v);
    }
    if (given0 || given1 || given2) {
        // Done before the sizes are levelled below, so with BR48, MMNZ 500 and MMNZ1 800, MMNZ2
        // becomes 500 although MMNZ then rises to 800.
        if (!given2) mmnz2Start = br48 ? mmnzStart : mmnz1Start;
        if (command::zg48or) {
            if (given2) {
                services::qvto1(R"(\n(Ignoring "start with mmnz2" statement since %t.))",
                                "are using original BR48 routines", 0, errtxt);
                if (failedWithTrace(errtxt, kTrace)) return;
            }
            // Replaces both a given and a derived MMNZ2 by the larger of the other two.
            mmnz2Start = std::max(mmnz1Start, mmnzStart);
        }
        // With BR48 the row and coefficient arrays start at one common size, the larger of the
        // two; otherwise the coefficient and column arrays do, and MMNZ keeps its own value.
        // Without BR48, MMNZ 500 alone gives 500 for all three.
        if (br48) {
            mmnzStart = mmnz1Start = std::max(mmnzStart, mmnz1Start);
        } else {
            mmnz1Start = mmnz2Start = std::max(mmnz1Start, mmnz2Start);
        }
        if (code == "pk") {
            services::qvto2(services::withFigures(R"(\n (Starting with MMNZ=%i, MMNZ1=%i.))", {mmnzStart, mmnz1Start}),
                            kNone, " ", " ", 0, 0, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
        } else {
            const std::string_view text = zgmemwf.SharingMemory
                                              ? R"(\n (Will start with MMNZ=%i, MMNZ1=%i, MMNZ2=%t.))"
                                              : R"(\n (Starting with MMNZ=%i, MMNZ1=%i, MMNZ2=%t.))";
            services::qvto2(services::withFigures(text, {mmnzStart, mmnz1Start}), kNone,
                            std::to_string(mmnz2Start), " ", 0, 0, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
        }
    }
    // The phrases understood have been dealt with by now; a "start with" statement still found
    // here is shown and ends in an error. NSTAT 0 means that there is none.
    int nstat = 0;
    command::cmgnck("start with", nstat, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, q.ncm, errtxt);
    if (failedWithTrace(errtxt, kTrace) || nstat == 0) return;
    // The sign of the stored start is dropped before it serves as a position in the command text.
    const std::int64_t first = std::llabs(static_cast<std::int64_t>(q.cmst(nstat)));
    command::cmsep("sm", q.MMCM, nstat, q.cmst, q.cmen, q.MMCMCH, static_cast<int>(first), q.cmch, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::qvto(R"(\n Unexpected statement.)", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::failHere(errtxt, R"(E-Unexpected "start with" statement)", kTrace, false);
}

// N1, N2 and N3 are the sizes wanted for MMNZ, MMNZ1 and MMNZ2. Action "p" allocates without
// releasing anything first; "d" and "e" release the old arrays, whose values are not saved. Only
// "e" tries for more than was asked.
void allmnz2(std::string_view action, std::int64_t n1, std::int64_t n2, std::int64_t n3, CharField errtxt) {
    constexpr std::string_view kTrace = "ALLMNZ2";
    const std::string_view letter = services::trimRight(action);
    if (letter != "p" && letter != "d" && letter != "e") {
        services::failHere(errtxt, "E-Unexpected ACTION", kTrace, true);
        return;
    }
    SparseMatrixStore& s = zgmnz;
    if (letter != "p" && !releaseOrReport({{s.eqrow}, {s.eqcoef}, {s.eqcol}}, kTrace, errtxt)) return;
    if (n1 > n2) {
        services::failHere(errtxt, "E-MMNZ/MMNZ1 problem", kTrace, true);
        return;
    }
    pknznx = false;
    services::qvtog('t', 0,
                    services::withFigures(R"((ALLMNZ2 - ACTION="%s", N1=%i, N2=%i, N3=%t, MNZNOX is FALSE))", {n1, n2}),
                    kNone, kNone, action, std::to_string(n3), " ", 0, 0, 0.0F, 0.0F, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    const std::vector<Member> all{kRow, kCol, kCoef};
    // The sizes are put in Member order, coefficients first, which is why N2 comes before N1.
    const auto sizesAt = [&](Factor f) { return Sizes{times(f, n2), times(f, n1), times(f, n3)}; };
    std::vector<Factor> probes;
    // For "p" and "d" the list stays empty, so the loop below runs once, at the exact sizes.
    if (letter == "e" && !pknznx) probes = {{6, 5}, {11, 10}, {21, 20}};
    Sizes sizes{n2, n1, n3};
    // One round more than there are probes: the extra one is the last try, without a factor.
    for (std::size_t t = 0; t <= probes.size(); ++t) {
        const bool last = t == probes.size();
        sizes = last ? Sizes{n2, n1, n3} : sizesAt(probes[t]);
        if (!sizesLine("%t. Trying MMNZ=%i, MMNZ1=%i, MMNZ2=%t", "ALLMNZ2", sizes[kRow], sizes[kCoef], sizes[kCol],
                       kTrace, errtxt))
            return;
        int status = allocateArrays(all, sizes);
        if (status != platform::kStatusOk) {
            // Only a failure at the exact sizes is an error; a failed probe leads to the next
            // smaller factor.
            if (last) {
                reportAllocationFailure(status, kTrace, errtxt);
                return;
            }
            if (!tryFailed("ALLMNZ2", static_cast<int>(t) + 1, kTrace, errtxt)) return;
            continue;
        }
        // A successful probe shows what can be had, but only half of the surplus is kept, which
        // leaves some memory for others. With N2 = 1000, a probe at 1200 is released and 1100
        // allocated.
        if (!last) {
            releaseArrays(all);
            const Factor f = probes[t];
            sizes = sizesAt({f.num + f.den, 2 * f.den});
            if (!sizesLine("%t. Trying (to be used) MMNZ=%i, MMNZ1=%i, MMNZ2=%t", "ALLMNZ2", sizes[kRow],
                           sizes[kCoef], sizes[kCol], kTrace, errtxt))
                return;
            status = allocateArrays(all, sizes);
            if (status != platform::kStatusOk) {
                reallocationFailed(status, kTrace, errtxt);
                return;
            }
        }
        break;
    }
    // The extents are recorded only now that all three arrays exist at these sizes.
    s.MMNZ = sizes[kRow];
    s.MMNZ1 = sizes[kCoef];
    s.MMNZ2 = sizes[kCol];
    if (letter == "p") return;
    services::qvto2(services::withFigures("(Reallocated MMNZ=%i, MMNZ1=%i, MMNZ2=%t)", {s.MMNZ, s.MMNZ1}), kNone,
                    std::to_string(s.MMNZ2), " ", 0, 0, errtxt);
    failedWithTrace(errtxt, kTrace);
}

// Gives the column array the same size as the coefficient array.
void allmnz(std::string_view action, std::int64_t n1, std::int64_t n2, CharField errtxt) {
    allmnz2(action, n1, n2, n2, errtxt);
    failedWithTrace(errtxt, "ALLMNZ");
}

// The arrays to be enlarged are written to a work file, released, allocated anew and filled again,
// so old and new copies never need memory together. COMPRESSION comes back true when, instead,
// compression was turned on and the extents stayed as they were. DOWHICH "fr" leaves the column
// array alone, "3" covers all three.
void zgsvramnz(std::string_view routine, std::string_view dowhich, bool probe, std::int64_t needed,
               bool& compression, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSVRAMNZ";
    const std::string_view which = services::trimRight(dowhich);
    compression = false;
    if (which != "3" && which != "fr") {
        services::failHere(errtxt, "E-Unexpected DOWHICH: " + std::string(dowhich), kTrace, true);
        return;
    }
    const bool all3 = which == "3";
    SparseMatrixStore& s = zgmnz;
    const bool br48ag = services::trimRight(routine) == "br48ag";
    // Giving up early applies only to routine "br48ag" while compression is still off; debug
    // option 138 suppresses it.
    if (!services::debugOn(138) && br48ag && compressionOff()) {
        std::string_view reason;
        // Failures of the first two probe sizes are added up over all calls, so three of them can
        // come from different calls.
        if (s.FailedTries[0] + s.FailedTries[1] >= 3) {
            reason = "Looks like cannot increase MMNZ etc much more";
        } else if (s.IncreaseCount > 3) {
            // The count is above 3 once four increases have succeeded, so the fifth request is the
            // first to be turned down for this reason.
            reason = "Have increased MMNZ etc a few times before";
        }
        if (!reason.empty()) {
            // Nothing has been saved or released yet, so the arrays and their values stay
            // untouched.
            compressionOn();
            services::qvtog('t', 0, R"(\n \%\%INFORMATION. %t. So, \n%t,)",
                            R"(\n    are turning on compression within BR48AG and\n%t.)", kNone, reason,
                            "     instead of increasing MMNZ etc", "     continuing with the same MMNZ etc values", 0,
                            0, 0.0F, 0.0F, errtxt);
            compression = true;
            failedWithTrace(errtxt, kTrace);
            return;
        }
    }
    std::vector<Factor> factors;
    Factor (*reduce)(Factor) = nullptr;
    if (!growthFactors(probe, factors, reduce, kTrace, errtxt)) return;

    // The front factor is the largest, so this is the biggest size that may be tried.
    const std::int64_t largest = times(factors.front(), needed);
    const Sizes old{s.MMNZ1, s.MMNZ, s.MMNZ2};
    std::vector<Member> growing;
    // An array is chosen if it is smaller than the largest try, even if it already holds the size
    // needed: with 1000 needed and a factor of 13/10, an array of 1100 takes part and one of 1300
    // does not.
    for (const Member m : kSavingOrder)
        if (old[m] < largest && (m != kCol || all3)) growing.push_back(m);

    WorkFile file(kTrace);
    if (!file.open(errtxt)) return;
    // All the values must be on file before the release, since from there until restoreAll the
    // file holds the only copy.
    for (const Member m : growing)
        if (!file.save(m, old[m], errtxt)) return;
    releaseArrays(growing);

    const auto announce = [&](std::string_view three, std::string_view two, const Sizes& z) {
        if (all3) return sizesLine(three, "ZGSVRAMNZ", z[kRow], z[kCoef], z[kCol], kTrace, errtxt);
        services::qvto2(services::withFigures(two, {z[kRow], z[kCoef]}), kNone, "ZGSVRAMNZ", " ", 0, 0, errtxt);
        return !failedWithTrace(errtxt, kTrace);
    };
    Sizes sizes = old;
    bool grown = false;
    int lastStatus = platform::kStatusOk;
    for (std::size_t t = 0; t < factors.size(); ++t) {
        const bool last = t + 1 == factors.size();
        // The last try takes NEEDED itself. Without probing the first try is also the last.
        sizes = trySizes(growing, old, last ? needed : times(factors[t], needed));
        if (!announce("  [%t. Trying MMNZ=%i, MMNZ1=%i, MMNZ2=%t.]", "  [%t. Trying MMNZ=%i, MMNZ1=%i.]", sizes))
            return;
        lastStatus = allocateArrays(growing, sizes);
        if (lastStatus != platform::kStatusOk) {
            // GROWN stays false, which leads to the fallback below.
            if (last) break;
            // Counted by position in the list of tries; the early check above uses these counts in
            // later calls. A failed last try is not counted.
            if (t < s.FailedTries.size()) ++s.FailedTries[t];
            if (!tryFailed("ZGSVRAMNZ", static_cast<int>(t) + 1, kTrace, errtxt)) return;
            continue;
        }
        // The probe is given up and a reduced size allocated for use: at rate "fast" with 1000
        // needed, 1300 is tried and 1250 kept.
        if (!last) {
            releaseArrays(growing);
            sizes = trySizes(growing, old, times(reduce(factors[t]), needed));
            if (!announce("  [%t. Trying (to be used) MMNZ=%i, MMNZ1=%i, MMNZ2=%t.]",
                          "  [%t. Trying (to be used) MMNZ=%i, MMNZ1=%i.]", sizes))
                return;
            const int status = allocateArrays(growing, sizes);
            if (status != platform::kStatusOk) {
                reallocationFailed(status, kTrace, errtxt);
                return;
            }
        }
        grown = true;
        break;
    }
    const Problems problems{{"E-NHERE1,CoefDimOrig problem", "E-NHERE2,RowDimOrig problem",
                             "E-NHERE3,ColDimOrig problem"}};
    if (!grown) {
        // Turning to compression is possible only for "br48ag" with compression still off, and
        // debug option 134 rules it out; otherwise the failed allocation is the error.
        if (services::debugOn(134) || !br48ag || !compressionOff()) {
            reportAllocationFailure(lastStatus, kTrace, errtxt);
            return;
        }
        // Compression instead: the arrays back at their old extents, with
        // their values.
        const int status = allocateArrays(growing, old);
        if (status != platform::kStatusOk) {
            reportAllocationFailure(status, kTrace, errtxt);
            return;
        }
        // OLD serves here as both the extents and the counts to read, so the arrays end as they
        // were before the call.
        if (!restoreAll(file, growing, old, problems, errtxt)) return;
        compressionOn();
        services::qvto1(R"(\n \%\%INFORMATION. Could not increase MMNZ etc because\n%t.)",
                        "     of insufficient memory", 0, errtxt);
        if (!services::isError(errtxt))
            services::qvto1(R"(\n  Instead turning on compression within BR48AG and\n%t.)",
                            "     continuing with the same MMNZ etc values", 0, errtxt);
        compression = true;
        failedWithTrace(errtxt, kTrace);
        return;
    }
    // Feeds the early check at the top, which stops asking for more memory after several
    // increases.
    ++s.IncreaseCount;
    // Sizes of arrays that did not take part were copied from OLD and are unchanged by this.
    s.MMNZ = sizes[kRow];
    s.MMNZ1 = sizes[kCoef];
    s.MMNZ2 = sizes[kCol];
    if (!announce("  [%t. Reallocated MMNZ=%i, MMNZ1=%i, MMNZ2=%t.]", "  [%t. Reallocated MMNZ=%i, MMNZ1=%i.]", sizes))
        return;
    // The saved values return to the front of the longer arrays; the entries gained are not filled
    // here. A failure is passed on in ERRTXT.
    restoreAll(file, growing, old, problems, errtxt);
}

// Enlarges each array by a given amount, with no probing and no fallback to compression. An amount
// of zero or less leaves its array alone.
void zgsvramnzxx(std::int64_t increaseMmnz1, std::int64_t increaseMmnz, std::int64_t increaseMmnz2,
                 CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSVRAMNZXX";
    SparseMatrixStore& s = zgmnz;
    const Sizes old{s.MMNZ1, s.MMNZ, s.MMNZ2};
    const Sizes increase{increaseMmnz1, increaseMmnz, increaseMmnz2};
    std::vector<Member> growing;
    for (const Member m : kSavingOrder)
        if (increase[m] > 0) growing.push_back(m);
    if (growing.empty()) return;

    WorkFile file(kTrace);
    if (!file.open(errtxt)) return;
    for (const Member m : growing)
        if (!file.save(m, old[m], errtxt)) return;
    // All the growing arrays are released before the first is allocated, so that each can use the
    // memory the others held.
    releaseArrays(growing);
    constexpr std::array<std::string_view, 3> kNames{"MMNZ1", "MMNZ", "MMNZ2"};
    // The allocation order differs from the saving order, which does no harm: the values are read
    // back only after the loop, by the list GROWING.
    for (const Member m : {kCol, kCoef, kRow}) {
        if (increase[m] <= 0) continue;
        const std::string by = "  [%t. Increasing " + std::string(kNames[m]) + " by %i.]";
        const std::string from = "  [%t. Increasing " + std::string(kNames[m]) + " from %i to %i.]";
        services::qvto2(services::withFigures(by, {increase[m]}), kNone, "ZGSVRAMNZ", " ", 0, 0, errtxt);
        if (!services::isError(errtxt))
            services::qvto2(services::withFigures(from, {old[m], old[m] + increase[m]}), kNone, "ZGSVRAMNZ", " ", 0,
                            0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        Sizes sizes = old;
        // Only the entry of the array being allocated is changed, as allocateArrays looks at no
        // other.
        sizes[m] = old[m] + increase[m];
        const int status = allocateArrays({m}, sizes);
        if (status != platform::kStatusOk) {
            reportAllocationFailure(status, kTrace, errtxt);
            return;
        }
        extentOf(m) = sizes[m];
    }
    restoreAll(file, growing, old, {{"E-NHERE1,MMNZ1Orig problem", "E-NHERE2,MMNZOrig problem",
                                     "E-NHERE3,MMNZ2Orig problem"}},
               errtxt);
}

// Cuts the column array down to its first NEWVALUE entries; the rows, the coefficients and their
// extents are not touched.
void zgsvraeqcol(std::int64_t newValue, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSVRAEQCOL";
    SparseMatrixStore& s = zgmnz;
    const std::int64_t old = s.MMNZ2;
    // Only shrinking is allowed, down to 0 at the least; a larger value would save more entries
    // than the array has.
    if (newValue < 0 || newValue > old) {
        services::failHere(errtxt, "E-NewValue,DimOrig problem", kTrace, true);
        return;
    }
    WorkFile file(kTrace);
    // Saving only the first NEWVALUE values is what drops the rest.
    if (!file.open(errtxt) || !file.save(kCol, newValue, errtxt)) return;
    releaseArrays({kCol});
    services::qvto2(services::withFigures("  [%t. Reallocating MMNZ2 from %i down to %i.]", {old, newValue}), kNone,
                    "ZGSVRAEQCOL", " ", 0, 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    // Serves twice: as the new extent to allocate and as the count to expect on reading back,
    // which are the same here.
    Sizes sizes{s.MMNZ1, s.MMNZ, newValue};
    const int status = allocateArrays({kCol}, sizes);
    if (status != platform::kStatusOk) {
        reportAllocationFailure(status, kTrace, errtxt);
        return;
    }
    s.MMNZ2 = newValue;
    // Only the column entry of the problem texts can be used, so the other two are blank. With
    // NEWVALUE 0 restore reads nothing, and the file is just closed.
    restoreAll(file, {kCol}, sizes, {{"", "", "E-NHERE,NewValue problem"}}, errtxt);
}

}  // namespace tables
