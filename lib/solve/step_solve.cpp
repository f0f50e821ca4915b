// The step solve: the columns of a step scaled, solved with refinement,
// checked and unscaled, one after another, with the arithmetic-problem
// reports around each and the CPU times.
#include "solve/step_solve.h"

#include <algorithm>
#include <string>

#include "services/arithmetic.h"
#include "services/assertions.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"
#include "solve/lu_flags.h"
#include "lu/one_based.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kStepTrace = "ZGS3C";
constexpr std::string_view kColumnsTrace = "ZGS1C";

// The length of a column's label and of the place texts of the
// arithmetic-problem reports.
constexpr std::size_t kColumnLabelLength = 64;
constexpr std::size_t kPlaceTextLength = 132;

// The label of the cumulative column, also that of every unscaled check.
constexpr std::string_view kCumulativeLabel = "Cumulative solution";

// Debug flag: print the residual statistics and check the unscaled problem.
constexpr int kResidualStatistics = 10;

// The work array of the solves with BR48 factors holds this many times N
// (JOB 2 and 4: 3N + N and 2N of scratch).
constexpr std::int64_t kBr48WorkPerEquation = 6;

// Flag N of the step's debug flags.
std::int32_t stepFlag(const StepArrays& s, int n) {
    return static_cast<std::size_t>(n) <= s.debg.size() ? s.debg[static_cast<std::size_t>(n - 1)] : 0;
}

// Multiplies rows 1 to N of columns 1 to nsubto+1 of COLUMNS (leading
// dimension LD) by the scale factors of their equations.
void scaleColumns(const StepArrays& s, std::span<float> columns, std::int32_t ld) {
    for (std::int32_t j = 0; j <= s.nsubto; ++j) {
        float* column = columns.data() + static_cast<std::ptrdiff_t>(j) * ld;
        for (std::int32_t i = 0; i < s.lhs.totrow; ++i) column[i] *= s.rscal[static_cast<std::size_t>(i)];
    }
}

// The CPU clock in seconds into T; false after its failure.
bool readCpu(float& t, CharField errmes) {
    services::qvcpu(t, errmes);
    return !failedWithTrace(errmes, kColumnsTrace);
}

// Prints the CPU time of TEMPLATE (one %r) when CPU times are reported.
bool reportCpu(std::string_view text, float seconds, CharField errmes) {
    services::qvtog('t', 0, text, R"(\x)", R"(\x)", " ", " ", " ", 0, 0, seconds, 0.0f, errmes);
    return !failedWithTrace(errmes, kColumnsTrace);
}

// Reports the arithmetic problems raised so far, WHEN ("before" or
// "while") calculating the column LABEL.
bool reportArithmetic(std::string_view when, std::string_view label, CharField errmes) {
    services::FixedString place(kPlaceTextLength);
    place.assign(std::string(when) + " calculating " + std::string(label));
    services::qvaprw(place, " ", errmes);
    return !failedWithTrace(errmes, kColumnsTrace);
}

// Solves the columns of one slab and announces it with DONE.
bool solveSlab(StepArrays& s, std::span<float> columns, std::int32_t ld, std::string_view done, CharField errmes) {
    if (s.scaleq) scaleColumns(s, columns, ld);
    zgs1c(s, columns, ld, errmes);
    if (failedWithTrace(errmes, kStepTrace)) return false;
    services::qvto(done, errmes);
    return !failedWithTrace(errmes, kStepTrace);
}

}  // namespace

void zgs1c(StepArrays& s, std::span<float> columns, std::int32_t ld, CharField errmes) {
    const std::int32_t n = s.lhs.totrow;
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    const ColumnWork work{s.itrefr, s.simrw, s.itrefy, s.itrfrd, s.itrfar};
    const ResidualWork residualWork{s.itrfrd, s.itrfar, s.simrw};
    const std::int32_t prtres = stepFlag(s, kResidualStatistics);
    float t0 = 0.0f, t1 = 0.0f;
    if (!readCpu(t0, errmes)) return;

    for (std::int32_t j = 1; j <= s.nsubto + 1; ++j) {
        services::FixedString label(kColumnLabelLength);
        if (j == s.nsubto + 1) {
            label.assign(kCumulativeLabel);
        } else {
            label.assign("Subtotal number " + services::digitsOf(j, errmes));
            if (failedWithTrace(errmes, kColumnsTrace)) return;
        }
        if (!reportArithmetic("before", label.trimmed(), errmes)) return;

        const std::span<float> column = columns.subspan(static_cast<std::size_t>(j - 1) * ld, count);
        for (float& v : column) v = -v;
        std::copy(column.begin(), column.end(), s.rhs.begin());
        if (s.itref || s.wrnens) s.lhs.liwhdr = "LIW ";
        s.lhs.posliw = 1;

        m4828i(s.lhs, s.rhs, column, work, label, s.wrnens, s.itref, s.br48, s.debg, errmes);
        if (failedWithTrace(errmes, kColumnsTrace)) return;
        if (s.lhs.use48 && s.br48.info[0] != 0) {
            pkiflg(" ", "br48c", 0, s.br48.info, " ", 0, " ", 0, " ", 0, 0, errmes);
            if (failedWithTrace(errmes, kColumnsTrace)) return;
        }
        if (!readCpu(t1, errmes)) return;
        if (s.rcpu && s.nsubto == 0 && !reportCpu(" [CPU time for BR48C/BR28I is %r seconds.]", t1 - t0, errmes))
            return;

        if (s.wrnens) {
            if (s.nsubto == 0 && !readCpu(t0, errmes)) return;
            pkrsid(s.lhs, 1, label, s.rhs, column, s.itrefr, residualWork, prtres, errmes);
            if (failedWithTrace(errmes, kColumnsTrace)) return;
            if (!readCpu(t1, errmes)) return;
            if (s.rcpu && s.nsubto == 0 &&
                !reportCpu(" [CPU time for solution accuracy check is %r seconds.]", t1 - t0, errmes))
                return;
        }
        if (s.scaleq) {
            for (std::size_t i = 0; i < count; ++i) column[i] *= s.cscal[i];
            if (s.wrnens && prtres == 1) {
                services::FixedString cumulative(kColumnLabelLength, kCumulativeLabel);
                pkrsos(s.lhs, cumulative, s.rhs, column, s.itrefr, residualWork, prtres, s.rscal, s.cscal, errmes);
                if (failedWithTrace(errmes, kColumnsTrace)) return;
            }
        }
        if (!reportArithmetic("while", label.trimmed(), errmes)) return;
    }
    if (!readCpu(t1, errmes)) return;
    if (s.rcpu && s.nsubto > 0) reportCpu(" [CPU time for solving all RH sides is %r seconds.]", t1 - t0, errmes);
}

void zgs3c(StepArrays& s, CharField errmes) {
    const std::int64_t n = s.lhs.totrow;
    // The solves with BR48 factors choose JOB 1 or 2 column by column, so
    // the work array must suit the larger before the first column.
    const std::int64_t needed = s.lhs.use48 ? kBr48WorkPerEquation * n : n;
    services::incpar(static_cast<int>(needed), static_cast<int>(s.simrw.size()), "DSIMRW", errmes);
    if (failedWithTrace(errmes, kStepTrace)) return;

    if (!solveSlab(s, s.cumcol, s.mmnrow, " (Cumulative solution obtained.)", errmes)) return;
    if (s.kstepa != 1 || s.kmstsl != 1) return;
    const std::size_t slab = static_cast<std::size_t>(s.mbncol) * static_cast<std::size_t>(s.mmsbt + 1);
    if (s.nmstsl > 1 &&
        !solveSlab(s, s.mstsol.subspan(slab, slab), s.mbncol, " (Second cumulative solution obtained.)", errmes))
        return;
    if (s.nmstsl >= 3)
        solveSlab(s, s.mstsol.subspan(2 * slab, slab), s.mbncol, " (Third cumulative solution obtained.)", errmes);
}

}  // namespace solve
