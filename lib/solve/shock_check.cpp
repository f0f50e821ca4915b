// The shock partition over subintervals and the shock check.
#include "solve/shock_check.h"

#include <cmath>
#include <string>
#include <vector>

#include "closure/component_lists.h"
#include "closure/component_status.h"
#include "headerarray/record_blocks.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "statements/component_names.h"
#include "tables/memory_movers.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

// Passed to failedWithTrace and peretm beside ERRTXT, so that an error raised in the partition can
// be told from one raised in the check that calls it.
constexpr std::string_view kPartitionTrace = "ZGCPSI";
constexpr std::string_view kShockCheckTrace = "ZGCSHS";
// The blanks that begin the records of the shock value blocks.
constexpr std::string_view kShockBlockBlanks = "    ";
// The variable whose components are never compared.
constexpr std::string_view kNewtonVariable = "$del_Newton";

// The tolerances of the check: a ratio test within E of the shock value,
// or, for a shock value below kSmallShock in size, a difference test
// within D.
constexpr float kSmallShock = 0.0002f;
// Relative to the shock value, so the width of the band grows with the shock: 0.05 either side of
// a shock of 5, but 0.5 either side of a shock of 50.
constexpr float kRatioTolerance = 0.01f;
constexpr float kDifferenceTolerance = 0.0002f;
// Close to the spacing of float values around 1 (about 1.2E-7), so with flag 198 a ratio test
// passes little more than a difference in the last bits. The switch point kSmallShock stays the
// same with either pair of tolerances.
constexpr float kTightRatioTolerance = 1.0e-7f;
constexpr float kTightDifferenceTolerance = 2.0e-11f;
// Fractions of the whole shock from which a subinterval is the last.
constexpr float kLastSubintervalFraction = 0.999995f;

// Debug flags: 123 print mstsol on its way; 139 each compared component;
// 192 the largest error; 197 every problem (not only the first) recorded
// and printed; 198 the tight tolerances; 199 the overwritten values.
constexpr int kPrintMstsolFlag = 123;
constexpr int kEachComponentFlag = 139;
constexpr int kLargestErrorFlag = 192;
constexpr int kEveryProblemFlag = 197;
constexpr int kTightTolerancesFlag = 198;
constexpr int kOverwriteFlag = 199;

using closure::ComponentList;

// The component list under HEADER of the shock work file.
bool readShockList(int unit, std::string_view header, std::span<const std::int32_t> ncomp, std::int32_t mmlist,
                   ComponentList& out, CharField errtxt) {
    // The size of out.counts sets how many variables are read, so OUT must already be built for
    // the condensed variables, with room for MMLIST entries. A false return means ERRTXT already
    // carries the trace and the caller need only stop.
    closure::rptrd(unit, header, true, "4b", static_cast<int>(out.counts.size()), ncomp, out.counts, out.length, mmlist,
                   "MMLIST", out.list, errtxt);
    return !failedWithTrace(errtxt, kShockCheckTrace);
}

// The letters "y" (in the list) and "n" of every component of the
// condensed-variable list.
bool marksOf(const ComponentList& l, std::span<const std::int32_t> ncomp, std::int64_t total, std::string& marks,
             CharField errtxt) {
    // At least one letter is kept even when there are no components, so the field handed to ssltc
    // is never of length zero. The letters run variable after variable in condensed order, which
    // is why zgcshs can find component k of a variable at componentOffset + k - 1.
    marks.assign(static_cast<std::size_t>(std::max<std::int64_t>(total, 1)), 'n');
    closure::ssltc('y', 'n', l.counts, l.list, ncomp, static_cast<int>(total), static_cast<int>(l.counts.size()),
                   static_cast<int>(marks.size()), 1, CharField(marks), errtxt);
    return !failedWithTrace(errtxt, kShockCheckTrace);
}

// The text of an integer, for the lines of the record.
std::string figures(std::int32_t n) { return std::to_string(n); }

// One failed comparison.
struct ShockProblem {
    // Numbered from 1 among all NUMVC variables, not among the condensed ones, because
    // recordProblem passes it to zgcvac to build the name.
    std::int32_t variable = 0;
    std::int32_t component = 0;
    bool shocked = false;
    // Tells how to read error: true for |1 - solval/shval|, false for an absolute difference,
    // which for an unshocked component is just |solval|.
    bool ratio = false;
    float error = 0.0f;
    float shval = 0.0f;
    float solval = 0.0f;
};

// Records PROBLEM in shsolcheck1 and shsolcheck2 (the first of the run,
// or every one with debug flag 197) and counts it; with flag 197 prints
// it at once.
bool recordProblem(const ShockProblem& problem, std::string_view when, std::int32_t subinterval, std::int32_t kmstsl,
                   CharField errtxt) {
    // The name is built before deciding whether the problem is recorded, so a failure to name the
    // component stops the check even for a problem that would merely be counted.
    services::FixedString name(statements::kComponentNameLength);
    int length = 0;
    statements::zgcvac("va", problem.variable, true, problem.component, {}, ",", true, name.field(), length, errtxt);
    if (failedWithTrace(errtxt, kShockCheckTrace)) return false;
    const bool everyProblem = services::debugOn(kEveryProblemFlag);
    // Problem stays 0 until something has been recorded, so without flag 197 the text and
    // ErrorSize remain those of the first failure, however many follow. With the flag they are
    // overwritten and end up describing the latest one.
    if (program::shsolcheck1.Problem == 0 || everyProblem) {
        auto& lines = program::shsolcheck2;
        const bool endOfSolution = when == "endmstsl";
        lines[0].assign(" %%  There was a problem accumulating the results for");
        lines[1].assign(
            " " + std::string(name.view().substr(0, static_cast<std::size_t>(std::max(length, 0)))) +
            (problem.shocked ? " (which is a shocked component)." : " which is exogenous and not shocked."));
        lines[2].assign(" This happened in subinterval number " + figures(subinterval) + (endOfSolution ? "" : "."));
        // The line on the kind of error follows the last line used: index 3 normally, index 4 when
        // the line about the multi-step solution has been put in. That extra line also carries the
        // full stop left off the subinterval line.
        int next = 3;
        if (endOfSolution)
            lines[next++].assign("    at the end of multi-step solution number " + figures(kmstsl) + ".");
        lines[static_cast<std::size_t>(next)].assign(problem.ratio ? " [Error reported is a ratio.]"
                                                                   : " [Error reported is a difference.]");
        program::shsolcheck1.ErrorSize = problem.error;
        program::shsolcheck1.Problem = 1;
    }
    // Counted whether or not the text was recorded. zgcshs takes the difference of this count
    // across a call to report what that call found, so the increment must stay outside the
    // condition above.
    ++program::shsolcheck1.Problems;
    if (!everyProblem) return true;
    for (const services::FixedString& line : program::shsolcheck2) {
        if (line.trimmed().empty()) continue;
        services::qvto1("%t", line.view(), 0, errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return false;
    }
    services::qvtog('t', 0, " [Size of error is %r.]", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, problem.error, 0.0f,
                    errtxt);
    if (failedWithTrace(errtxt, kShockCheckTrace)) return false;
    if (problem.shocked) {
        services::qvtog('t', 0, "SHVAL=%r, SOLVAL=%r", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, problem.shval,
                        problem.solval, errtxt);
    } else {
        services::qvtog('t', 0, "SOLVAL=%r", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, problem.solval, 0.0f, errtxt);
    }
    return !failedWithTrace(errtxt, kShockCheckTrace);
}

// An internal error of the shock check.
void shockCheckFailure(std::string_view text, CharField errtxt) {
    services::failHere(errtxt, text, kShockCheckTrace, true);
}

}  // namespace

// Positions the shock work file after the header record HEADER and reads
// the block of values into SHOCK (MMSHK values), NREAD of them.
bool readShockWorkValues(int unit, std::string_view header, std::int32_t mmshk, std::int32_t& nread, std::span<float> shock,
                     std::string_view trace, CharField errtxt) {
    // The unit is not rewound here: zgcpsi rewinds it before calling, while zgcshs calls straight
    // after reading the two component lists. The count goes through a local int, so NREAD keeps
    // its old value when either step fails.
    services::FixedString work(header.size());
    services::posfil(unit, header, work.field(), errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::FixedString buffer(kShockBlockBlanks.size());
    int read = 0;
    headerarray::r1r1bd(unit, mmshk, "MMSHK", shock, 1, read, kShockBlockBlanks, buffer.field(), errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    nread = read;
    return true;
}

// Turns the whole shocks under SHOC, in place in SHOCK, into the shocks for a share S of the way,
// starting where a share C is already done. The values lie variable after variable, counts[v] of
// them for variable v, so a running offset finds them. With C 0 and S the share done so far the
// result is the cumulative shock, which zgcshs uses for endsol. After an error part of SHOCK may
// already be converted.
void zgcpsi(int unit, std::int32_t nvar, std::span<const std::int32_t> counts, std::string_view types,
            std::int32_t mmshk, std::int32_t& nread, std::span<float> shock, double c, double s, std::int32_t,
            std::int32_t, CharField errtxt) {
    services::qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, kPartitionTrace)) return;
    if (!readShockWorkValues(unit, "SHOC", mmshk, nread, shock, kPartitionTrace, errtxt)) return;
    std::int64_t k = 0;
    for (std::int32_t v = 0; v < nvar; ++v) {
        const std::int32_t n = v < static_cast<std::int32_t>(counts.size()) ? counts[v] : 0;
        const char type = v < static_cast<std::int32_t>(types.size()) ? types[v] : ' ';
        // A variable beyond the end of TYPES gets a blank and is refused here too. The test comes
        // before the values are looked at, so a variable with no shocks must also have a known
        // type. Values of type 'n' pass through as read.
        if (type != 'p' && type != 'c' && type != 'n') {
            errtxt.assign("E-Cannot shock this type of variable");
            services::peretm(kPartitionTrace, errtxt);
            return;
        }
        // Values beyond those read are left to the final count check.
        const std::int64_t last = std::min<std::int64_t>(k + n, nread);
        for (std::int64_t i = k; i < last; ++i) {
            const double x = shock[static_cast<std::size_t>(i)];
            if (type == 'p') {
                // The whole change X is a percentage of the starting level, but the result must be
                // a percentage of the level reached after the share C. With X 10, C 0.5 and S 0.5
                // the level has grown from 100 to 105, and the shock is 100 * 10 * 0.5 / 105 =
                // 4.762, since 1.05 * 1.04762 = 1.10. The divisor is zero when the level has
                // fallen to nothing, as with X -200 and C 0.5.
                const double denominator = 100.0 + c * x;
                if (denominator == 0.0) {
                    services::qvto2(R"(\n Error partitioning shock.)",
                                    R"(\n Levels value is zero before this subinterval.)", " ", " ", 0, 0, errtxt);
                    if (failedWithTrace(errtxt, kPartitionTrace)) return;
                    errtxt.assign("E-Partition shock error");
                    services::peretm(kPartitionTrace, errtxt);
                    return;
                }
                shock[static_cast<std::size_t>(i)] = static_cast<float>(100.0 * x * s / denominator);
            } else if (type == 'c') {
                // An ordinary change adds up over the subintervals, so its share does not depend
                // on C: a change of 8 with S 0.25 gives 2 wherever the subinterval lies.
                shock[static_cast<std::size_t>(i)] = static_cast<float>(x * s);
            }
        }
        // Advances by the full count even when fewer values were read, so a shortage shows up
        // below: counts adding up to 7 against 5 values read leave k at 7 and the comparison with
        // NREAD fails.
        k += n;
    }
    services::tsteqiWide(k, nread, "E 1 150", errtxt);
    if (services::isError(errtxt)) services::peretm(kPartitionTrace, errtxt);
}

// Compares the solution with the shocks it should reproduce. "endmstsl" looks at one multi-step
// solution in mstsol, "endint" and "end" at the accumulated results in endsol. The starting
// closure is read from the work file, the expected shocks are read or computed, and then one walk
// over the variables keeps the positions in the solution, the marks and the shocks in step. A
// failed comparison is counted in shsolcheck1 and does not itself put an error in ERRTXT, so a
// caller must look there as well.
void zgcshs(std::string_view when, int unit, std::int32_t kmstsl, std::int32_t subinterval, bool, double before,
            double fraction, CharField errtxt) {
    const std::string_view called = services::trimRight(when);
    if (called != "endmstsl" && called != "end" && called != "endint") {
        shockCheckFailure("E-Unexpected WhenCalled:" + std::string(when), errtxt);
        return;
    }
    const bool endOfSolution = called == "endmstsl";
    // The margin absorbs rounding in the fractions: 0.666666 before and 0.333333 now give
    // 0.999999, which counts as the end. "endmstsl" is never last, because it checks the solution
    // of a single subinterval and not the accumulated total.
    const bool last =
        called == "end" || (called == "endint" && before + fraction >= static_cast<double>(kLastSubintervalFraction));
    const tables::ModelTables& t = tables::rvinc1;
    tables::RunTables& r = tables::rvinc5;
    const std::int32_t ncvc = t.CondensedCount;
    // These bounds come before the span below is formed and before the walk indexes the tables by
    // variable number; a count larger than its table would make both read past the end.
    if (!services::tstleiAdvised(ncvc, static_cast<std::int64_t>(t.cvcncp.size()), "E 1 110", kShockCheckTrace,
                                 errtxt) ||
        !services::tstleiAdvised(ncvc, static_cast<std::int64_t>(t.excmp.size()), "E 1 120", kShockCheckTrace,
                                 errtxt) ||
        !services::tstleiAdvised(t.NUMVC, static_cast<std::int64_t>(t.ncp.size()), "E 1 130", kShockCheckTrace, errtxt))
        return;
    const std::span<const std::int32_t> ncomp(t.cvcncp.data(), static_cast<std::size_t>(std::max(ncvc, 0)));
    std::int64_t total = 0;
    for (std::int32_t n : ncomp) total += n;

    // The lists of the starting closure, read with the echo of reads off.
    ComponentList origEx(ncvc, r.MMLIST);
    ComponentList origSh(ncvc, r.MMLIST);
    {
        // The current echo setting is saved first, because it has to be put back on the way out
        // whether or not the lists could be read.
        services::FixedString echo(5);
        services::qveha(echo.field(), errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
        services::qvseha("off", errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
        services::qvrew(unit, errtxt);
        bool read = !failedWithTrace(errtxt, kShockCheckTrace);
        read = read && readShockList(unit, "OREX", ncomp, r.MMLIST, origEx, errtxt);
        read = read && readShockList(unit, "SHCK", ncomp, r.MMLIST, origSh, errtxt);
        // After a failed read the echo is restored with a throwaway error text, so that the call
        // cannot disturb the message already in ERRTXT.
        services::FixedString unused = services::newErrorText();
        services::qvseha(echo.trimmed(), read ? errtxt : unused.field());
        if (!read || failedWithTrace(errtxt, kShockCheckTrace)) return;
    }

    // The shock values this check expects.
    std::vector<float> useShock(static_cast<std::size_t>(std::max(r.MMSHK, 1)));
    std::int32_t shocks = 0;
    const bool accurateRun = program::cplog1.AccurateRun;
    // At the end the accumulated result should equal the whole shock, so the values under SHOC are
    // compared as read, without the rounding of a partition.
    if (last) {
        if (!readShockWorkValues(unit, "SHOC", r.MMSHK, shocks, useShock, kShockCheckTrace, errtxt)) return;
    } else if (endOfSolution && accurateRun) {
        if (!readShockWorkValues(unit, "SHCI", r.MMSHK, shocks, useShock, kShockCheckTrace, errtxt)) return;
    } else {
        const std::span<const char> types = t.cvctp.chars();
        // At the end of a multi-step solution the expected value is the shock of this subinterval
        // alone; otherwise it is the total so far, measured from the start. For a percentage shock
        // of 10 with 0.5 before and a fraction of 0.25, the first case gives 250 / 105 = 2.381 and
        // the second 100 * 10 * 0.75 / 100 = 7.5.
        const double c = endOfSolution ? before : 0.0;
        const double s = endOfSolution ? fraction : before + fraction;
        zgcpsi(unit, ncvc, origSh.counts, std::string_view(types.data(), types.size()), r.MMSHK, shocks, useShock, c, s,
               0, 0, errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
    }

    // The lists this check uses: the closure in use in the accurate
    // complementarity run's solutions, else the starting closure.
    ComponentList useEx(ncvc, r.MMLIST);
    ComponentList useSh(ncvc, r.MMLIST);
    // The lists must match the source of the values: useShock holds one value per component
    // shocked in the list in use, and shockIndex is counted along that same list. The values under
    // SHCI go with the lists of the run tables, the others with the lists read from the file.
    if (endOfSolution && accurateRun) {
        closure::eqptr(ncvc, t.excmp.values(), r.TEXLST, r.exlst.values(), useEx.counts, useEx.length, useEx.list);
        closure::eqptr(ncvc, t.shcomp.values(), r.TSHLST, r.shlst.values(), useSh.counts, useSh.length, useSh.list);
    } else {
        closure::eqptr(ncvc, origEx.counts, origEx.length, origEx.list, useEx.counts, useEx.length, useEx.list);
        closure::eqptr(ncvc, origSh.counts, origSh.length, origSh.list, useSh.counts, useSh.length, useSh.list);
    }
    std::string origExMarks;
    std::string origShMarks;
    std::string useShMarks;
    if (!marksOf(origEx, ncomp, total, origExMarks, errtxt) || !marksOf(origSh, ncomp, total, origShMarks, errtxt) ||
        !marksOf(useSh, ncomp, total, useShMarks, errtxt))
        return;

    int mstsolValues = 0;
    const bool printMstsol = services::debugOn(kPrintMstsolFlag);
    if (endOfSolution) {
        tables::zgarmstsol(true, mstsolValues, printMstsol, errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
    }

    const bool tight = services::debugOn(kTightTolerancesFlag);
    const float e = tight ? kTightRatioTolerance : kRatioTolerance;
    const float d = tight ? kTightDifferenceTolerance : kDifferenceTolerance;
    // Problems runs on from call to call, so its value here is needed to tell how many were found
    // by this one.
    const std::int32_t problemsBefore = program::shsolcheck1.Problems;
    float largestError = 0.0f;
    std::int64_t solutionPosition = 0;
    std::int64_t componentOffset = 0;
    std::int64_t shockIndex = 0;
    std::int32_t cv = 0;
    // The smaller of the space held and the values in use bounds each position before it is read,
    // so a mismatch between the tables ends in an error message instead of a read outside the
    // array.
    const std::int64_t solutionEntries =
        endOfSolution ? std::min<std::int64_t>(r.mstsol.extent(1), r.SolutionValuesInUse)
                      : std::min<std::int64_t>(static_cast<std::int64_t>(r.endsol.size()), r.SolutionValuesInUse);
    // Also guards the solution number, since kmstsl is used directly as the third index of mstsol.
    // For endsol there is no such index and the flag is simply true.
    const bool mstsolColumn =
        !endOfSolution || (r.mstsol.extent(2) >= 1 && kmstsl >= 1 && kmstsl <= r.mstsol.extent(3));
    bool walked = true;
    for (std::int32_t v = 1; v <= t.NUMVC && walked; ++v) {
        const char status = t.vcstat(v)[0];
        if (status == 'c') {
            ++cv;
            if (cv > ncvc) {
                shockCheckFailure("E-SOLSKIP/TBCOL problem", errtxt);
                walked = false;
                break;
            }
            const std::int32_t n = ncomp[static_cast<std::size_t>(cv - 1)];
            // A variable is compared when its exogenous count is above zero both in the starting
            // closure and in the tables now. When it is not, the loop still runs over its
            // components to keep shockIndex right.
            const bool tested = origEx.counts[static_cast<std::size_t>(cv - 1)] > 0 && t.excmp(cv) > 0;
            const bool newton = services::trimRight(t.cvcnam(cv).view()) == kNewtonVariable;
            for (std::int32_t k = 1; k <= n; ++k) {
                const std::size_t mark = static_cast<std::size_t>(componentOffset + k - 1);
                // Must come before the skip below: a shocked component that is not tested still
                // owns a value in useShock, and passing over it without counting would pair the
                // later components with the wrong shocks.
                if (useShMarks[mark] == 'y') ++shockIndex;
                if (!tested) continue;
                const std::int64_t position = solutionPosition + k;
                if (position > solutionEntries || !mstsolColumn) {
                    shockCheckFailure("E-SOLSKIP/TBCOL problem", errtxt);
                    walked = false;
                    break;
                }
                const float solval = endOfSolution ? r.mstsol(position, 1, kmstsl) : r.endsol(position);
                ShockProblem problem{v, k};
                bool failed = false;
                // Which components are compared follows the starting closure, although the index
                // into the values follows the list in use. A component neither shocked nor
                // exogenous at the start reaches no test and cannot fail.
                if (origShMarks[mark] == 'y') {
                    if (shockIndex < 1 || shockIndex > shocks) {
                        shockCheckFailure("E-SHKPOS/UseTShock problem", errtxt);
                        walked = false;
                        break;
                    }
                    const float shval = useShock[static_cast<std::size_t>(shockIndex - 1)];
                    problem.shocked = true;
                    problem.shval = shval;
                    problem.solval = solval;
                    if (services::debugOn(kEachComponentFlag)) {
                        services::qvtog('t', 0, "%t. %t, component %i. SHVAL=%r, SOLVAL=%r", R"(\x)", R"(\x)",
                                        kShockCheckTrace, t.cvcnam(cv).view(), " ", k, 0, shval, solval, errtxt);
                        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
                    }
                    if (!newton) {
                        // A shock of zero takes this branch, which also keeps it away from the
                        // division below. A shock of 0.0001 with a solution of 0.00035 differs by
                        // 0.00025 and fails at the normal tolerance of 0.0002.
                        if (std::fabs(shval) < kSmallShock) {
                            problem.error = std::fabs(solval - shval);
                            failed = problem.error > d;
                        } else {
                            problem.ratio = true;
                            problem.error = std::fabs(1.0f - solval / shval);
                            // For a negative shock LOW is the end nearer zero, so the comparisons
                            // swap: a shock of -5 gives LOW -4.95 and HIGH -5.05, and a solution
                            // of -4.9 fails because it is above LOW. Using the positive form for
                            // both signs would reject every solution of a negative shock.
                            const float low = (1.0f - e) * shval;
                            const float high = (1.0f + e) * shval;
                            failed = shval > 0.0f ? (solval < low || solval > high) : (solval > low || solval < high);
                            // Ratio errors count here even when they pass; difference errors are
                            // added further down and only for failures.
                            largestError = std::max(largestError, problem.error);
                        }
                    }
                } else if (origExMarks[mark] == 'y') {
                    problem.solval = solval;
                    problem.error = std::fabs(solval);
                    // An exogenous component that is not shocked must not move at all, so the test
                    // is for exact zero and no tolerance applies.
                    failed = solval != 0.0f;
                }
                if (failed) {
                    largestError = std::max(largestError, problem.error);
                    if (!recordProblem(problem, called, subinterval, kmstsl, errtxt)) return;
                }
                // Done after the comparison, so the error is judged on the computed value and
                // endsol then carries the exact shock. It covers each shocked component reached
                // here, including those of $del_Newton, which are not compared, and those that
                // have just failed.
                if (problem.shocked && called == "end") {
                    if (services::debugOn(kOverwriteFlag)) {
                        services::qvtog('t', 0, " [%t. Overwriting ENDSOL value=%r",
                                        R"(\n            with Shock value=%r.])", R"(\x)", t.cvcnam(cv).view(), " ",
                                        " ", 0, 0, solval, problem.shval, errtxt);
                        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
                    }
                    r.endsol(position) = problem.shval;
                }
            }
            componentOffset += n;
        }
        // Variables of status 'b' take up room in the solution though they are not condensed
        // variables with shocks, so they move this position but neither cv nor componentOffset.
        // Other statuses take up none.
        if (status == 'c' || status == 'b') solutionPosition += t.ncp(v);
    }
    if (!walked) return;

    if (endOfSolution) {
        tables::zgwdmstsol(mstsolValues, printMstsol, errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
    }

    // If the walk has used more or fewer shocks than were read, or a different number of solution
    // values, the comparisons above may have paired the wrong entries, so this is an internal
    // error and not one more failed comparison.
    if (shockIndex != shocks) return shockCheckFailure("E-SHKPOS/UseTShock problem", errtxt);
    if (solutionPosition != r.SolutionValuesInUse) return shockCheckFailure("E-SOLSKIP/TBCOL problem", errtxt);
    if (origEx.entriesPassedOver(ncomp) != origEx.length)
        return shockCheckFailure("E-OrigExLstSkip/TOrigExLst problem", errtxt);
    if (useSh.entriesPassedOver(ncomp) != useSh.length)
        return shockCheckFailure("E-UseShLstSkip/UseTShLst problem", errtxt);
    if (origSh.entriesPassedOver(ncomp) != origSh.length)
        return shockCheckFailure("E-OrigShLstSkip/TOrigShLst problem", errtxt);
    if (services::debugOn(kLargestErrorFlag)) {
        services::qvtog('t', 0, "[%t. Maximum error SOLVAL/SHVAL from 1 is %r.]", R"(\x)", R"(\x)", kShockCheckTrace,
                        " ", " ", 0, 0, largestError, 0.0f, errtxt);
        if (failedWithTrace(errtxt, kShockCheckTrace)) return;
    }
    const std::int32_t found = program::shsolcheck1.Problems - problemsBefore;
    if (found > 0) {
        services::qvtog('t', 0, " [Information only. Found %i new fatal errors in routine %t.",
                        R"(\n   On this call, WhenCalled=%t, KMSTSL=%i.])", R"(\x)", kShockCheckTrace, called, " ",
                        found, kmstsl, 0.0f, 0.0f, errtxt);
        failedWithTrace(errtxt, kShockCheckTrace);
    }
}

}  // namespace solve
