// The memory reports of a run.
#include "tables/memory_reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/strings.h"
#include "stores/memory_work_files.h"

namespace tables {

using services::CharField;

namespace {

// A megabyte here is 2^20 bytes. The factor is long double so that byte totals are scaled at full
// precision and narrowed to float only at the end.
constexpr long double kPerMegabyte = 1.0L / 1048576.0L;
// Fills the template pieces and text arguments that a line does not need.
constexpr std::string_view kNoText = R"(\x)";

// Flag numbers count from 1, so zeroBased turns 96 into the index.
bool debug96(const DebugFlags& debug) { return debug[services::zeroBased(96)] != 0; }

// R and I: the bytes of one real and of one integer.
bool byteSizes(std::int64_t& r, std::int64_t& i, CharField err) {
    int real = 0, integer = 0;
    services::qvbnf1("chprl", real, err);
    if (!services::isError(err)) services::qvbnf1("chpi", integer, err);
    r = real;
    i = integer;
    return !services::isError(err);
}

// The comparison is exact, with no trimming. The two accepted names matter later: "zg" doubles the
// DSMRES term in zgmem1, and "rv" adds the Interpreter counts in zgmem2. Any other name puts an
// error in ERR and the caller returns before it has stored a figure.
bool callerKnown(std::string_view caller, std::string_view trace, CharField err) {
    if (caller == "zg" || caller == "rv") return true;
    services::failHere(err, "E-Unexpected CALLER", trace, true);
    return false;
}

// Trailing blanks are cut first, so a blank-padded METHOD still matches. A true result makes
// zgmem1 count the larger SOL1 group and the LargestUpdated reals.
bool gragg(std::string_view method) {
    const std::string_view m = services::trimRight(method);
    return m == "gragg" || m == "midpt";
}

// A line of two template pieces with one "%i" code each, for A and B.
void figures2(std::string_view piece1, std::string_view piece2, std::int64_t a, std::int64_t b, CharField err) {
    // The figures are put into the pieces before qvto2 sees them, so its two text arguments stay
    // blank.
    services::qvto2(services::withFigures(piece1, {a}), services::withFigures(piece2, {b}), " ", " ", 0, 0, err);
}

// A one-piece line of figures, the second piece empty.
void figures(std::string_view text, std::int64_t a, std::int64_t b, CharField err) {
    // Lines with a single "%i" pass 0 as B, so withFigures then gets one figure more than the text
    // has codes.
    services::qvto2(services::withFigures(text, {a, b}), kNoText, " ", " ", 0, 0, err);
}

// The megabyte text of MB, or the internal-write failure in ERR.
bool megabytes(float mb, std::string& text, CharField err) {
    // megabyteText only returns false and knows nothing of ERR, so the failure is posted here. The
    // trace is left to the caller, which knows its own name.
    if (megabyteText(mb, text)) return true;
    services::qviwer(1, err);
    return false;
}

float megabytesOf(long double bytes) { return static_cast<float>(bytes * kPerMegabyte); }

// The megabyte figures of zgtmem.
struct MegabyteFigures {
    // Figures that do not apply keep their 0: br48a and br48b without BR48, and t0 and
    // zgmem1IfShare when the request has neither simulation nor equations.
    float noShare = 0, br48a = 0, br48b = 0, ifShare = 0;
    float luNoShare = 0, luIfShare = 0, luUse = 0;
    float t0 = 0, zgmem1IfShare = 0, totalIfShare = 0;
};

// Combines the byte counts that zgmem1 and zgmem2 left in zgmemwf with the three MMNZ counts of
// the request, so both must have run first for the figures to describe this run. With R = I = 4,
// counts {300, 1000, 200} and LHSNZBIG 400, noShare stands for 4*1000 + 4*1200 = 8800 bytes. With
// BR48 the two parts are 2400 and 6800 bytes, so ifShare stands for 6800.
MegabyteFigures megabyteFigures(const TotalMemoryRequest& q, std::int64_t R, std::int64_t I) {
    const MemoryWorkFiles& m = zgmemwf;
    // r and i are megabytes per real and per integer, so the products below are already in
    // megabytes.
    const float r = megabytesOf(R);
    const float i = megabytesOf(I);
    // zgtmem makes the same choice for the counts it prints. The two must stay in step, or the
    // printed MMNZ values would not belong to the printed megabytes.
    const std::array<std::int64_t, 3>& z = m.SharingMemory ? q.Second : q.First;
    const auto real = [](std::int64_t n) { return static_cast<float>(n); };
    MegabyteFigures f;
    f.noShare = r * real(z[1]) + i * real(z[1] + z[2]);
    f.ifShare = f.noShare;
    if (q.BR48) {
        f.br48a = r * real(z[2]) + i * real(2 * z[2]);
        f.br48b = r * real(z[0]) + i * real(q.LHSNZBIG + z[1]);
        // The larger part is taken, not the sum, because under sharing the figure is a peak.
        f.ifShare = std::max(f.br48a, f.br48b);
    }
    const float luExc = megabytesOf(m.LUSolveMemExcMMNZ);
    f.luNoShare = luExc + f.noShare;
    f.luIfShare = luExc + f.ifShare;
    f.luUse = m.SharingMemory ? f.luIfShare : f.luNoShare;
    if (q.Simulation || q.EquationsWithoutSimulation) {
        // The sum runs in bytes and is converted once. The first operand is long double, so the
        // additions that follow are not done in 64-bit integers. zgmem1 took these groups out of
        // UnShareableZGMem1, which is why they are added back here one by one.
        long double sum = static_cast<long double>(m.UnShareableZGMem1) + m.ZGMEM2Total + m.CoefficientBytes +
                          m.DIMMVMEM + m.VNFGAMEM + m.SOL1MEM + m.MSTSOLMEM;
        if (q.Simulation) sum += static_cast<long double>(m.UpdatedCoefficientBytes) + m.SimulationResultBytes;
        f.t0 = megabytesOf(sum) + f.luNoShare;
    }
    if (q.Simulation) {
        // Under sharing only the largest phase counts, and the LU solve competes with the others
        // in the outer max. With phases of 30, 50, 40 and 10 MB, an LU solve of 45 MB and 5 MB
        // unshareable, the result is 50 + 5 = 55 MB.
        const std::int64_t largest = std::max({m.FormulasMem, m.BacksolveMem, m.UpdateMem, m.ExtrapMem});
        f.zgmem1IfShare = std::max(megabytesOf(largest), f.luIfShare) + megabytesOf(m.UnShareableZGMem1);
    } else if (q.EquationsWithoutSimulation) {
        // Without a simulation, only the formulas and the LU solve compete for the peak.
        f.zgmem1IfShare = std::max(megabytesOf(m.FormulasMem), f.luIfShare) + megabytesOf(m.UnShareableZGMem1);
    }
    f.totalIfShare = f.zgmem1IfShare + megabytesOf(m.ZGMEM2Total);
    return f;
}

// Memory sharing is in effect: asked for, the coefficients shared, and the
// groups the run uses kept in their work files.
bool sharingInEffect(const TotalMemoryRequest& q) {
    MemoryWorkFiles& m = zgmemwf;
    // This is the condition under which zgmem1 sizes the FGA and MV groups by MBNCOL. Otherwise
    // they have one entry, so their work files are not required. Likewise the SOL1 and MSTSOL
    // files are required only for a simulation.
    const bool fastAccuracy = q.AutomaticAccuracy || q.Subintervals > 1;
    return m.CoefficientsShareMemory && m.SharingMemory &&
           (!q.Simulation || (m.workFile(slot::kSol1).Use && m.workFile(slot::kMstsol).Use)) &&
           (!fastAccuracy || (m.workFile(slot::kMv).Use && m.workFile(slot::kFga).Use));
}

// The detailed lines of zgtmem (debug flag 96 or a failure path); false
// after a failure, with the trace written.
bool detailedLines(const MegabyteFigures& f, const TotalMemoryRequest& q, bool sharing, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGTMEM";
    const MemoryWorkFiles& m = zgmemwf;
    // After a failed print the later ones are skipped, so ERRTXT keeps the first error and one
    // trace call after the group is enough.
    figures(" [FormulasMem=%i, LUSolveMemExcMMNZ=%i.]", m.FormulasMem, m.LUSolveMemExcMMNZ, errtxt);
    if (!services::isError(errtxt)) figures(" [BacksolveMem=%i, UpdateMem=%i.]", m.BacksolveMem, m.UpdateMem, errtxt);
    if (!services::isError(errtxt)) figures(" [ExtrapMem=%i.]", m.ExtrapMem, 0, errtxt);
    if (!services::isError(errtxt) && q.BR48) figures(" [LHSNZBIG=%i.]", q.LHSNZBIG, 0, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return false;
    // One line for qvtog: up to three template pieces and the two reals for their "%r" codes.
    // Unneeded pieces hold kNoText and an unneeded b holds 0.
    struct Reals {
        std::string_view piece1, piece2, piece3;
        float a, b;
    };
    std::vector<Reals> lines = {{" In megabytes, LUSolveMemUse_RMB = %r", kNoText, kNoText, f.luUse, 0.0F},
                                {" In megabytes, TmemUseIfShare_RMB = %r", kNoText, kNoText, f.totalIfShare, 0.0F},
                                {" In megabytes, ZGMem1UseIfShare_RMB= %r", kNoText, kNoText, f.zgmem1IfShare, 0.0F}};
    // Only with BR48 can the shared and unshared LU figures differ, so only then are both shown.
    if (q.BR48) {
        lines.insert(lines.end(), {{" In megabytes, LUSolveMemUseIfShare_RMB = %r,",
                                    R"(\n               LUSolveMemUseNoShare_RMB = %r)", kNoText, f.luIfShare,
                                    f.luNoShare},
                                   {" In megabytes, BR48AMMNZMemUseIfShare_RMB= %r",
                                    R"(\n               BR48BMMNZMemUseIfShare_RMB= %r)", kNoText, f.br48a, f.br48b},
                                   {" In megabytes, MMNZMemUseIfShare_RMB = %r,",
                                    R"(\n               MMNZMemUseNoShare_RMB = %r)", R"(\n)", f.ifShare, f.noShare}});
    }
    for (const Reals& l : lines) {
        services::qvtog('t', 0, l.piece1, l.piece2, l.piece3, " ", " ", " ", 0, 0, l.a, l.b, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return false;
    }
    if (!sharing) return true;
    // Estimates the disk space of the work files as the groups they hold plus a tenth: groups of
    // 100 MB are reported as 110.0.
    const float wf = 1.1F * (f.ifShare + megabytesOf(static_cast<long double>(m.CoefficientBytes) + m.VNFGAMEM +
                                                     m.DIMMVMEM + m.SOL1MEM + m.MSTSOLMEM));
    // An estimate of 0.1 MB or less is not worth a line, and leaving it out is not a failure.
    if (wf <= 0.1F) return true;
    char buf[64];
    // The text must be exactly 10 characters, since that is the length passed on below.
    // 100000000.0 needs 11 and is reported as an internal-write failure.
    if (std::snprintf(buf, sizeof buf, "%10.1f", static_cast<double>(wf)) != 10) {
        services::qviwer(1, errtxt);
        services::peretm(kTrace, errtxt.view());
        return false;
    }
    services::qvto2(" [Total size of work files used to share memory", " is about %t MB.]", std::string_view(buf, 10),
                    " ", 0, 0, errtxt);
    return !services::failedWithTrace(errtxt, kTrace);
}

}  // namespace

// Gives a fixed-width text: 6 characters below 9999.95 and 10 from there on. TEXT is changed only
// on success.
bool megabyteText(float mb, std::string& text) {
    char buf[64];
    int n = 0;
    std::size_t width = 0;
    if (mb < 10.0F) {
        // The trailing blank brings the 5-character number to width 6: 3.14159 gives " 3.14 ". A
        // value such as 9.999 rounds up to "10.00 " and still fits.
        n = std::snprintf(buf, sizeof buf, "%5.2f ", static_cast<double>(mb));
        // The width expected here is checked after formatting, so it must change together with the
        // format above it.
        width = 6;
    } else if (mb < 9999.95F) {
        n = std::snprintf(buf, sizeof buf, "%6.1f", static_cast<double>(mb));
        width = 6;
    } else {
        n = std::snprintf(buf, sizeof buf, "%10.1f", static_cast<double>(mb));
        width = 10;
    }
    // A width mismatch means the value did not fit, as with -12.5, whose "-12.50 " takes 7
    // characters. NaN and infinity can be padded to the right width, so they need the separate
    // finite test.
    if (n < 0 || static_cast<std::size_t>(n) != width || !std::isfinite(mb)) return false;
    text.assign(buf, width);
    return true;
}

// Works out the byte size of each array group, prints the total, and leaves in zgmemwf the group
// and phase sizes that zgtmem later combines. The total is built from the counts on its own, not
// from the group sizes, so a changed array size must be changed in both places or
// UnShareableZGMem1 goes wrong.
void zgmem1(const CoefficientMemoryRequest& q, const DebugFlags& debug, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGMEM1";
    if (!callerKnown(q.Caller, kTrace, errtxt)) return;
    std::int64_t R = 0, I = 0;
    if (!byteSizes(R, I, errtxt)) {
        services::peret(kTrace);
        return;
    }
    const bool sim = q.Simulation;
    // Shocks alone also bring in the simulation arrays, but then dlevres is 1 instead of MBNCOL.
    const bool blockB = q.Simulation || q.ShocksPresent;
    // The subtotals are held in 64 bits so that the products with S below are computed at that
    // width.
    const std::int64_t S = q.Subtotals;

    // Block A: the arrays of the condensed system.
    std::int64_t xmnrowmem = 0, xmncolmem = 0, mmlist = 0, mmlistmem = 0, mcomem = 0;
    if (q.SystemArrays) {
        // With MMNROW 100, S 2 and 4-byte reals and integers this is 100*3*4 + 4 = 1204 bytes.
        xmnrowmem = q.MMNROW * (S + 1) * R + I;
        xmncolmem = q.MMNCOL * (S + 3 * R + 2 * I + 6) + 1;
        mmlist = q.MMNCOL + 1;
        mmlistmem = 4 * mmlist * I;
        mcomem = q.MMCOMP * (3 * I + R);
    }
    // Block B: the simulation arrays.
    std::int64_t mmshk = 0, mmshkmem = 0, xbncolmem = 0, xbncolOld = 0, mstsolmem = 0, dvnfga = 0, dimmv = 0,
                 vnfgamem = 0, dimmvmem = 0, dlevres = 0, levresmem = 0, sol1mem = 0;
    if (blockB) {
        // With MMCOMP 50, MMNCOL 120 and MMNROW 100 this gives 71 entries.
        mmshk = q.MMCOMP + q.MMNCOL - q.MMNROW + 1;
        mmshkmem = mmshk * R;
        xbncolmem = 2 * q.MBNCOL * R;
        // Serves only the debug line that compares with Release 8.0; it does not enter the total.
        xbncolOld = q.MBNCOL * ((4 * (S + 1) + 13) * R + 2 * I + 28);
        mstsolmem = q.MultiStepSolutions * q.MBNCOL * (S + 1) * R;
        // One entry is kept when neither subintervals nor automatic accuracy are used, so the
        // arrays still have a size of at least that.
        dvnfga = dimmv = (q.Subintervals > 1 || q.AutomaticAccuracy) ? q.MBNCOL : 1;
        vnfgamem = 6 * dvnfga;
        // With 4-byte reals and integers an entry takes 1 + 4 + 16 = 21 bytes.
        dimmvmem = dimmv * (1 + I + 4 * R);
        dlevres = sim ? q.MBNCOL : 1;
        levresmem = dlevres * R;
        // fulsol and cpmsol take one real per column of MBNCOL; Gragg and midpoint add the S + 1
        // columns of lstsol. For S = 2 that is 5 reals instead of 2.
        sol1mem = gragg(q.Method) ? q.MBNCOL * (S + 3) * R : 2 * q.MBNCOL * R;
    }
    const std::int64_t mmlvalmem = 4 * q.TLVAL * R;
    const std::int64_t simwkmem = q.MMNCOL * (4 * R + 5 + I) + 2 * q.MBNCOL * R + mmlvalmem;
    // The row arrays depend on MMNROW only in a simulation; otherwise small fixed counts stand in.
    // With MMNROW 100, scaling and 4-byte values there are 1300 reals and 1907 integers, or 12828
    // bytes.
    const std::int64_t rowsReal = sim ? 11 * q.MMNROW + (q.Scaling ? 2 * q.MMNROW : 0) : 5;
    const std::int64_t rowsInt = sim ? 19 * q.MMNROW + 7 : 26;
    const std::int64_t sim1Mem = R * rowsReal + I * rowsInt;

    // Number of copies of the DSMRES results: two for "zg", one for "rv". It must be used alike in
    // the total, the printed Variables figure and the unshareable remainder.
    const std::int64_t k = q.Caller == "zg" ? 2 : 1;
    long double total = static_cast<long double>(R) * (q.RealPositions + 4 * q.TLVAL + rowsReal) +
                        static_cast<long double>(I) * (q.IntegerPositions + rowsInt);
    if (q.SystemArrays) {
        total += static_cast<long double>(R) * (4 * q.MMNCOL + q.MMNROW * (S + 1) + q.MMCOMP) +
                 static_cast<long double>(I) * (6 * q.MMNCOL + 5 + 3 * q.MMCOMP) + 5 * q.MMNCOL +
                 static_cast<long double>(q.MMNCOL) * (S + 1);
    }
    if (blockB) {
        // The terms in dimmv and dvnfga add up to dimmvmem and vnfgamem, so subtracting those two
        // later removes exactly what is added here. sol1mem and mstsolmem are already in bytes and
        // stand outside the product with R.
        total += static_cast<long double>(R) *
                     (static_cast<long double>(k) * q.DSMRES + q.NewtErrSize + dlevres + mmshk + 2 * q.MBNCOL +
                      4 * dimmv) +
                 sol1mem + mstsolmem + static_cast<long double>(I) * dimmv + 6 * dvnfga + dimmv;
    }
    if (sim) {
        total += static_cast<long double>(R) * q.DUCMEM;
        if (gragg(q.Method)) total += static_cast<long double>(R) * q.LargestUpdated;
    }
    MemoryWorkFiles& m = zgmemwf;
    // The fraction is cut off so that the remainder below can be worked out in whole bytes. The
    // megabyte text still uses the untruncated total.
    const std::int64_t zgmem1Total = static_cast<std::int64_t>(std::trunc(total));
    m.ZGMEM1Total = zgmem1Total;

    const std::int64_t coefficientBytes = R * q.RealPositions + I * q.IntegerPositions;
    const std::int64_t updatedBytes = sim ? R * q.DUCMEM : 0;
    const std::int64_t resultBytes = R * q.DSMRES;

    std::string mb;
    if (!megabytes(static_cast<float>(total * kPerMegabyte), mb, errtxt)) {
        services::peretm(kTrace, errtxt.view());
        return;
    }
    services::qvtog('t', 0, R"(\n Memory required for coefficient and sim-related)",
                    R"(\n  arrays (ZGMEM1 part) in this program is)", R"(\n   approximately %t MB (megabytes).)", mb,
                    " ", " ", 0, 0, 0.0F, 0.0F, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    figures2("  [This includes %i bytes for the Coefficients and", R"(\n   %i bytes for the Updated Coefficients.])",
             coefficientBytes, updatedBytes, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (sim) {
        figures("  [It also includes %i bytes for the Variables.]", R * q.DSMRES * k, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    if (q.Equations) {
        services::qvto("  [This does NOT include memory related to MMNZ,MMNZ1.]", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }

    // The group sizes are stored only after the summary lines have printed. A failed print returns
    // earlier and leaves the previous values in zgmemwf, apart from ZGMEM1Total.
    m.CoefficientBytes = coefficientBytes;
    m.UpdatedCoefficientBytes = updatedBytes;
    m.SimulationResultBytes = resultBytes;
    m.FormulasMem = coefficientBytes + updatedBytes;
    // MMNZ storage is left out because its size is not known here; zgtmem adds it from the counts
    // in its own request.
    m.LUSolveMemExcMMNZ = sim1Mem + mstsolmem;
    // This and the phase sums around it overlap on purpose, for example in mstsolmem. They are
    // compared by a maximum in megabyteFigures and must not be added together.
    m.BacksolveMem = coefficientBytes + resultBytes + dimmvmem + sol1mem + mstsolmem;
    m.SubmatricesMem = mcomem;
    m.UpdateMem = m.FormulasMem + resultBytes;
    m.ExtrapMem = vnfgamem + dimmvmem + mstsolmem;
    // What remains after the separately recorded groups are taken out. One copy of the results
    // stays in it for either caller: "zg" counted two and gives up one, "rv" counted one and gives
    // up none.
    m.UnShareableZGMem1 = zgmem1Total - coefficientBytes - updatedBytes - (k == 2 ? resultBytes : 0) - vnfgamem -
                          dimmvmem - sol1mem - mstsolmem - simwkmem - sim1Mem - mcomem;
    m.VNFGAMEM = vnfgamem;
    m.DIMMVMEM = dimmvmem;
    m.SOL1MEM = sol1mem;
    m.MSTSOLMEM = mstsolmem;

    // The figures are already stored, so without the debug flag the work is complete here.
    if (!debug96(debug)) return;
    struct Line {
        std::string_view text;
        std::int64_t a, b;
    };
    std::vector<Line> lines;
    if (q.SystemArrays) {
        lines.insert(lines.end(), {{R"(\n  [XMNROWMEM=%i (MMNROW=%i).])", xmnrowmem, q.MMNROW},
                                   {"  [XMNCOLMEM=%i (MMNCOL=%i).]", xmncolmem, q.MMNCOL},
                                   {"  [MMLISTMEM=%i (MMLIST=%i).]", mmlistmem, mmlist},
                                   {"  [MCOMEM=%i (MMCOMP=%i).]", mcomem, q.MMCOMP}});
    }
    if (blockB) {
        lines.insert(lines.end(), {{"  [XBNCOLMEM=%i (MBNCOL=%i).]", xbncolmem, q.MBNCOL},
                                   {"  [XBNCOLMEM was %i for Release 8.0.]", xbncolOld, 0},
                                   {"  [MMSHKMEM=%i (MMSHK=%i).]", mmshkmem, mmshk},
                                   {"  [DIMMVMEM=%i (DIMMV=%i).]", dimmvmem, dimmv},
                                   {"  [VNFGAMEM=%i (DVNFGA=%i).]", vnfgamem, dvnfga},
                                   {"  [LEVRESMEM is %i (DLEVRES=%i).]", levresmem, dlevres},
                                   {"  [SOL1MEM is %i (MBNCOL=%i).]", sol1mem, q.MBNCOL},
                                   {"  [MSTSOLMEM is %i (MBNCOL=%i).]", mstsolmem, q.MBNCOL}});
    }
    lines.insert(lines.end(), {{"  [MMLVALMEM is %i (TLVAL=%i).]", mmlvalmem, q.TLVAL},
                               {"  [SIMWKMEM is %i.]", simwkmem, 0},
                               {"  [FormulasMem is %i, LUSolveMemExcMMNZ is %i.]", m.FormulasMem, m.LUSolveMemExcMMNZ},
                               {"  [BacksolveMem is %i, UpdateMem is %i.]", m.BacksolveMem, m.UpdateMem},
                               {"  [ExtrapMem is %i, UnShareableZGMem1 is %i.]", m.ExtrapMem, m.UnShareableZGMem1},
                               {"  [SubmatricesMem is %i, Sim1Mem is %i.]", m.SubmatricesMem, sim1Mem}});
    // Stops at the first line that fails, with the error left in ERRTXT.
    for (const Line& l : lines) {
        figures(l.text, l.a, l.b, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
}

// Adds up the arrays sized by the table counts, stores the sum as ZGMEM2Total for zgtmem, and
// prints it. The sum is stored before printing, so it stands even when a print fails.
void zgmem2(std::string_view caller, bool equations, bool simulation, const TableMemoryCounts& c,
            const DebugFlags& /*debug*/, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGMEM2";
    if (!callerKnown(caller, kTrace, errtxt)) return;
    std::int64_t R = 0, I = 0;
    if (!byteSizes(R, I, errtxt)) {
        services::peret(kTrace);
        return;
    }
    // One item of a kind takes words integers and bytes single bytes; counted tells whether this
    // run has that kind at all. With 4-byte integers, 10 sets take 10 * (8*4 + 104) = 1360 bytes.
    struct Entry {
        std::int64_t count, words, bytes;
        bool counted;
    };
    const Entry entries[] = {
        {c.NUMCMV, 1, 0, true},
        {c.Actions, 1, 3, true},
        {c.ActionCoefficientRefs, 1, 0, true},
        {c.Sets, 8, 104, true},
        {c.Subsets, 4, 0, true},
        {c.NUMCS, 16, 96, true},
        {c.NCSSTN, 1, 0, true},
        {c.Writes, 1, 4, true},
        {c.NUMRD, 10, 72, true},
        {c.LogicalFiles, 2, 1231, true},
        {c.NUMVC, 14, 114, equations},
        {c.NVCSTN, 1, 0, equations},
        {c.NUMEQ, 4, 102, equations},
        {c.NEQSTN, 1, 0, equations},
        {c.CondensedVariables, 7, 31, equations},
        {c.BacksolvedVariables, 3, 29, simulation},
        {c.CondensedArguments, 1, 0, simulation},
        {c.BacksolvedArguments, 1, 0, simulation},
    };
    std::int64_t W = 0, Q = 0, B = 0;
    for (const Entry& e : entries) {
        if (!e.counted) continue;
        W += e.count * e.words;
        B += e.count * e.bytes;
    }
    if (caller == "rv") {
        // The Interpreter counts are numbered from 1, like the debug flags.
        const auto member = [&c](int n) { return c.Interpreter[services::zeroBased(n)]; };
        // With P 10 and members 6, 7, 2 and 4 equal to 20, 30, 5 and 7, this adds 10*50 + 12 = 512
        // integers. Member 5 equal to 3 gives 3*11 = 33 reals.
        W += c.P * (member(6) + member(7)) + member(2) + member(4);
        Q = member(5) * (c.P + 1);
        B += 2 * member(1);
    }
    const std::int64_t total = I * W + R * Q + B;
    zgmemwf.ZGMEM2Total = total;
    services::qvto2(R"(\n Memory required for arrays whose size is \n%s)",
                    services::withFigures(R"(\n  (the ZGMEM2 part) in this program is %i bytes.)", {total}),
                    "   determined by the ZEMLO file and condensation", " ", 0, 0, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (equations) {
        services::qvto("  [This does NOT include memory related to MMNZ,MMNZ1.]", errtxt);
        // Called for the trace alone; nothing follows, so its result is not needed.
        services::failedWithTrace(errtxt, kTrace);
    }
}

// Prints the overall total from the figures left by zgmem1 and zgmem2. It may also be called with
// an error already in ERRTXT, in which case it prints the detailed lines too and hands that error
// back at the end.
void zgtmem(const TotalMemoryRequest& q, const DebugFlags& debug, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGTMEM";
    std::string kept;
    if (errtxt.startsWith('E')) {
        // At most 70 characters are kept. ERRTXT is then blanked, since the error tests after the
        // prints would otherwise take the old error for a new one and stop the report.
        kept = std::string(errtxt.view().substr(0, std::min<std::size_t>(70, errtxt.size())));
        errtxt.fill(' ');
    }
    const bool detailed = debug96(debug) || !kept.empty();
    std::int64_t R = 0, I = 0;
    if (!byteSizes(R, I, errtxt)) {
        services::peret(kTrace);
        return;
    }
    const MegabyteFigures f = megabyteFigures(q, R, I);
    const bool sharing = sharingInEffect(q);
    const std::array<std::int64_t, 3>& z = zgmemwf.SharingMemory ? q.Second : q.First;

    std::string totalText, t0Text;
    // The unshared total needs its own text only when sharing is in effect, for the comparison
    // line further down. Otherwise it is itself the main figure.
    if (!megabytes(sharing ? f.totalIfShare : f.t0, totalText, errtxt) ||
        (sharing && !megabytes(f.t0, t0Text, errtxt))) {
        services::peretm(kTrace, errtxt.view());
        return;
    }
    services::qvtog('t', 0, R"(\n Total memory used %s is approximately %t megabytes.)", kNoText, kNoText,
                    "so far for all arrays", totalText, " ", 0, 0, 0.0F, 0.0F, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // withFigures fills the two "%i" codes. The two "%t" codes are left for qvto2, which gets
    // "memory relating" and the MMNZ2 count in that order.
    const std::string sizes =
        services::withFigures(R"( [This includes %t to \b MMNZ=%i, MMNZ1=%i and MMNZ2=%t.])", {z[0], z[1]});
    services::qvto2(sizes, kNoText, "memory relating", std::to_string(z[2]), 0, 0, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::qvto1(" [Add about %s for the memory used by the code.]", "5-10 megabytes", 0, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (sharing) {
        services::qvtog('t', 0, " [If memory sharing was not %s %t megabytes.]", kNoText, kNoText,
                        "being used, this would be approx", t0Text, " ", 0, 0, 0.0F, 0.0F, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }

    if (detailed && !detailedLines(f, q, sharing, errtxt)) return;
    // The caller's error goes back only after the last print. An earlier return leaves the error
    // of the failed print in ERRTXT instead.
    if (!kept.empty()) errtxt.assign(kept);
}

}  // namespace tables
