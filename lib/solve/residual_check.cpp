// The residual check: the terms of every equation summed over the
// left-hand-side matrix (from the BR48 arrays, from coordinate form in
// memory or from the matrix work file), the residuals, the warnings about
// equations not satisfied very accurately and the statistics; the check of
// the unscaled problem.
//
// The sums of an equation are kept where the matrix delivers its terms: at
// the equation's permuted position for the BR48 factors of A, at the
// equation itself otherwise. They stay in double precision until the
// residual is formed.
#include "solve/residual_check.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/files.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "lu/one_based.h"
#include "statements/model_interface.h"
#include "stores/store_array.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kResidualTrace = "PKRSID";
constexpr std::string_view kUnscaledTrace = "PKRSOS";

// The warnings shown in full for one right-hand side.
constexpr int kResidualWarningsShown = 10;
// The length of an equation's name from the model.
constexpr std::size_t kEquationNameLength = 128;
// Names that begin so are numbers; the map of the model names them.
constexpr std::string_view kNumberedEquation = "number ";

// An equation whose right-hand side is 0 and whose largest solution value
// is at most this is not checked.
constexpr float kSmallSolutionValue = 1.0e-5f;

// True when the residual R of an equation whose terms and right-hand side
// have absolute values summing to S is large: at least 2% of S from S = 1
// on, 10% from 0.01 and 20% from 1.0E-5; never below.
bool residualTooLarge(float r, float s) {
    if (s >= 1.0f) return r >= 0.02f * s;
    if (s >= 0.01f) return r >= 0.1f * s;
    if (s >= 1.0e-5f) return r >= 0.2f * s;
    return false;
}

// The sums of the terms of each equation, at the positions where the
// matrix delivers them.
struct TermSums {
    OneBased<double> sum;
    OneBased<float> absSum;
    OneBased<float> largest;
    OneBased<const float> x;

    void add(std::int64_t pos, std::int64_t variable, float a) const {
        const float xv = x(variable);
        const double t = static_cast<double>(a) * static_cast<double>(xv);
        sum(pos) += t;
        absSum(pos) += static_cast<float>(std::fabs(t));
        if (a != 0.0f) largest(pos) = std::max(largest(pos), xv);
    }
};

// The inverse of the row permutation of the BR48 factors: INV(IKEEP1(I)) = I.
bool buildInverseRows(std::span<const std::int32_t> ikeep1, std::int32_t n, tables::NumberArray<std::int32_t>& inv,
                      std::string_view trace, CharField errtxt) {
    const int status = inv.allocate({n});
    if (status != platform::kStatusOk) {
        services::qvaerr(status, errtxt);
        services::peretm(trace, errtxt);
        return false;
    }
    const OneBased<const std::int32_t> keep(ikeep1);
    for (std::int32_t i = 1; i <= n; ++i) inv(keep(i)) = i;
    return true;
}

// Frees INV, reporting a failure.
bool freeInverseRows(tables::NumberArray<std::int32_t>& inv, std::string_view trace, CharField errtxt) {
    if (!inv.allocated()) return true;
    const int status = inv.release();
    if (status == platform::kStatusOk) return true;
    services::qvderr(status, errtxt);
    services::peretm(trace, errtxt);
    return false;
}

// Calls VISIT(equation-or-permuted-row, variable, position in eqcoef) for
// every unfactorised entry of the BR48 arrays. Of A: the permuted row
// (INV unused). Of the transpose: the equation, with the variable taken
// through INV, the inverse of the row permutation.
template <class Visit>
void forEachBr48Entry(const LhsMatrix& a, const tables::NumberArray<std::int32_t>* inv, Visit visit) {
    const std::int64_t n = a.totrow;
    const OneBased<const std::int32_t> keep(a.ikeep1);
    const OneBased<const std::int32_t> rows(a.eqrow);
    const auto entries = [&](std::int64_t j, std::int64_t first, std::int64_t end) {
        const std::int64_t stored = keep(n + j);
        for (std::int64_t k = first; k < end; ++k) {
            const std::int64_t row = rows(k);
            if (a.LUDecomposeTranspose)
                visit(stored, (*inv)(row), k);
            else
                visit(row, stored, k);
        }
    };
    for (std::int64_t j = 1; j <= n; ++j) {
        entries(j, keep(4 * n + j), keep(4 * n + j + 1));
        entries(j, keep(5 * n + 1 + j), keep(5 * n + 2 + j));
    }
}

// Ends pkrsid after a failed read of the work file on UNIT with STATUS.
void failedRead(std::int32_t unit, int status, CharField errtxt) {
    if (status == platform::kStatusEndOfFile) {
        services::qveofe(unit, errtxt);
    } else {
        services::qvrerr(unit, status, errtxt);
        errtxt.assign("E--READ ERROR");
    }
    services::peretm(kResidualTrace, errtxt);
}

// Adds the entries of the matrix work file to SUMS. The header form sets
// A.lhnzor to the count the file gives. An entry outside the matrix is
// refused (it would lie outside the work arrays).
bool addWorkFileTerms(LhsMatrix& a, const TermSums& sums, CharField errtxt) {
    const std::int32_t unit = a.swkun;
    services::qvrew(unit, errtxt);
    if (services::isError(errtxt)) {
        services::peretm(kResidualTrace, errtxt);
        return false;
    }
    std::array<char, 4> field{};
    if (a.posliw == 1) {
        services::FixedString work(a.liwhdr.size());
        services::posfil(unit, a.liwhdr, work, errtxt);
        if (services::isError(errtxt)) {
            services::peretm(kResidualTrace, errtxt);
            return false;
        }
        std::int32_t count = 0;
        const int status = platform::readRecordParts(unit, {field, platform::itemBytes(count)});
        if (status != platform::kStatusOk) {
            failedRead(unit, status, errtxt);
            return false;
        }
        a.lhnzor = count;
    }
    for (std::int32_t k = 1; k <= a.lhnzor; ++k) {
        float value = 0.0f;
        std::int32_t row = 0, col = 0;
        const int status = a.posliw == 1
                               ? platform::readRecordParts(unit, {field, platform::itemBytes(value),
                                                                  platform::itemBytes(row), platform::itemBytes(col)})
                               : platform::readRecordParts(unit, {platform::itemBytes(value), platform::itemBytes(row),
                                                                  platform::itemBytes(col)});
        if (status != platform::kStatusOk) {
            failedRead(unit, status, errtxt);
            return false;
        }
        if (row < 1 || row > a.totrow || col < 1 || col > a.totrow) {
            services::qvto2(R"(\n \%\% Entry %i of the matrix work file has row %i)", R"(\x)", " ", " ", k, row,
                            errtxt);
            if (failedWithTrace(errtxt, kResidualTrace)) return false;
            services::qvto2("    and column %i, outside the %i equations of the system.", R"(\x)", " ", " ", col,
                            a.totrow, errtxt);
            if (failedWithTrace(errtxt, kResidualTrace)) return false;
            services::failHere(errtxt, "E-Matrix work file entry out of range", kResidualTrace, true);
            return false;
        }
        sums.add(row, col, value);
    }
    return true;
}

// Warns that equation I is not satisfied very accurately: residual R, sum
// of absolute values S.
bool warnEquation(std::int32_t i, float r, float s, CharField errtxt) {
    services::FixedString name(kEquationNameLength);
    int length = 0;
    statements::qveqn1(i, name, length, errtxt);
    if (failedWithTrace(errtxt, kResidualTrace)) return false;
    const std::size_t shown = static_cast<std::size_t>(std::clamp<int>(length, 0, kEquationNameLength));
    const std::string_view text = name.view().substr(0, shown);
    services::qvtog('t', 0, R"( \%\%WARNING. Equation %t is not satisfied %s.)",
                    R"(\n (Sum of its terms is %r while\b %s is %r.))", R"(\x)", text, "very accurately",
                    "sum of their absolute values", 0, 0, r, s, errtxt);
    if (failedWithTrace(errtxt, kResidualTrace)) return false;
    services::qvto1(R"( This is serious (see section 12.6.1 of QVD-3) since it\n%s)",
                    "  means that the LHS matrix may not be really invertible.", 0, errtxt);
    if (failedWithTrace(errtxt, kResidualTrace)) return false;
    if (text.size() > kNumberedEquation.size() &&
        services::equalIgnoringCase(text.substr(0, kNumberedEquation.size()), kNumberedEquation)) {
        services::qvto1(R"( (Look at Map produced by program VESKO to see which \n%s.))", "  equation this is", 0,
                        errtxt);
        if (failedWithTrace(errtxt, kResidualTrace)) return false;
    }
    int one = 1;
    services::qvwrn("in", one);
    errtxt.assign("W-One equation is not satisfied very accurately");
    return true;
}

// The residual statistics: over all N residuals their largest and their
// sum; over the RATIOS residuals checked against a sum S that is not 0
// the largest and the sum of |r|/S.
bool printResidualStatistics(std::span<const float> r, int ratios, double largestRatio, double ratioSum,
                             CharField errtxt) {
    double largest = 0.0, sum = 0.0;
    for (float v : r) {
        largest = std::max(largest, static_cast<double>(std::fabs(v)));
        sum += std::fabs(v);
    }
    const float average = r.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(r.size()));
    services::qvtog('t', 0, R"(\n Max (absolute) residual is %r.)", R"(\n Sum of (absolute) residuals is %r.)",
                    R"(\x)", " ", " ", " ", 0, 0, static_cast<float>(largest), static_cast<float>(sum), errtxt);
    if (failedWithTrace(errtxt, kResidualTrace)) return false;
    services::qvtog('t', 0, " Average (absolute) residual is %r.", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, average,
                    0.0f, errtxt);
    if (failedWithTrace(errtxt, kResidualTrace)) return false;
    services::qvtog('t', 0, R"(\n Number of residual ratios is %i.\n Max residual )",
                    R"(ratio is %r.\n Sum of residual ratios is %r.)", R"(\x)", " ", " ", " ", ratios, 0,
                    static_cast<float>(largestRatio), static_cast<float>(ratioSum), errtxt);
    if (failedWithTrace(errtxt, kResidualTrace)) return false;
    if (ratios > 0) {
        services::qvtog('t', 0, " Average residual ratio is %r.", R"(\x)", R"(\x)", " ", " ", " ", 0, 0,
                        static_cast<float>(ratioSum / ratios), 0.0f, errtxt);
        if (failedWithTrace(errtxt, kResidualTrace)) return false;
    }
    return true;
}

}  // namespace

void pkrsid(LhsMatrix& a, std::int32_t chkeqs, std::string_view label, std::span<const float> b,
            std::span<const float> x, std::span<float> r, const ResidualWork& work, std::int32_t prtres,
            CharField errtxt) {
    const std::int32_t n = a.totrow;
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    std::fill_n(work.itrfrd.begin(), count, 0.0);
    std::fill_n(work.itrfar.begin(), count, 0.0f);
    std::fill_n(work.simrw.begin(), count, 0.0f);
    const TermSums sums{work.itrfrd, work.itrfar, work.simrw, x};

    // Where the sums of equation I lie: its permuted position for the BR48
    // factors of A.
    const bool permutedSums = a.use48 && !a.LUDecomposeTranspose;
    const OneBased<const std::int32_t> keep(a.ikeep1);
    const auto sumsOf = [&](std::int32_t i) -> std::int64_t { return permutedSums ? keep(i) : i; };

    if (a.use48) {
        tables::NumberArray<std::int32_t> inv;
        if (a.LUDecomposeTranspose && !buildInverseRows(a.ikeep1, n, inv, kResidualTrace, errtxt)) return;
        const OneBased<const float> values(std::span<const float>(a.eqcoef));
        forEachBr48Entry(a, &inv, [&](std::int64_t pos, std::int64_t variable, std::int64_t k) {
            sums.add(pos, variable, values(k));
        });
        if (!freeInverseRows(inv, kResidualTrace, errtxt)) return;
    } else if (!a.uwfref) {
        const OneBased<const float> values(std::span<const float>(a.eqcoef));
        const OneBased<const std::int32_t> cols(a.eqcol);
        const OneBased<const std::int32_t> rows(a.eqrow);
        for (std::int64_t k = 1; k <= a.lhnzor; ++k) {
            const std::int64_t at = a.lhscst + k - 1;
            sums.add(rows(k), cols(at), values(at));
        }
    } else if (!addWorkFileTerms(a, sums, errtxt)) {
        return;
    }

    const OneBased<const float> rhs(b);
    const OneBased<float> res(r);
    for (std::int32_t i = 1; i <= n; ++i)
        res(i) = static_cast<float>(static_cast<double>(rhs(i)) - sums.sum(sumsOf(i)));
    if (chkeqs == 0) return;

    int flagged = 0;
    int ratios = 0;
    double largestRatio = 0.0, ratioSum = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int64_t pos = sumsOf(i);
        if (rhs(i) == 0.0f && sums.largest(pos) <= kSmallSolutionValue) continue;
        const float s = std::fabs(rhs(i)) + sums.absSum(pos);
        const float residual = std::fabs(res(i));
        if (s != 0.0f) {
            const double ratio = static_cast<double>(residual) / static_cast<double>(s);
            ++ratios;
            largestRatio = std::max(largestRatio, ratio);
            ratioSum += ratio;
        }
        if (!residualTooLarge(residual, s)) continue;
        ++flagged;
        if (flagged == 1) {
            services::qvto1(R"(\n %t)", label, 0, errtxt);
            if (failedWithTrace(errtxt, kResidualTrace)) return;
        }
        if (flagged <= kResidualWarningsShown && !warnEquation(i, res(i), s, errtxt)) return;
    }
    if (flagged > kResidualWarningsShown) {
        services::qvto1(R"( (\%\% Another %i such warnings %s.))", "for this RHS have been suppressed",
                        flagged - kResidualWarningsShown, errtxt);
        if (failedWithTrace(errtxt, kResidualTrace)) return;
    }
    program::pkwens += flagged;
    if (prtres == 1) printResidualStatistics(r.first(count), ratios, largestRatio, ratioSum, errtxt);
}

void pkrsos(LhsMatrix& a, std::string_view label, std::span<float> b, std::span<const float> x, std::span<float> r,
            const ResidualWork& work, std::int32_t prtres, std::span<const float> rscal, std::span<const float> cscal,
            CharField errtxt) {
    const std::int32_t n = a.totrow;
    const OneBased<const float> rowScale(rscal);
    const OneBased<const float> colScale(cscal);
    const OneBased<float> values(a.eqcoef);

    // Each entry held in memory with the product of the scale factors of
    // its equation and its variable.
    tables::NumberArray<std::int32_t> inv;
    const auto scaleEntries = [&](bool divide) {
        const auto apply = [&](std::int64_t k, std::int64_t equation, std::int64_t variable) {
            const float factor = colScale(variable) * rowScale(equation);
            values(k) = divide ? values(k) / factor : values(k) * factor;
        };
        if (a.use48) {
            // The entry in permuted row p belongs to the equation at that
            // position (of A) or multiplies the variable there (of the
            // transpose).
            forEachBr48Entry(a, &inv, [&](std::int64_t pos, std::int64_t variable, std::int64_t k) {
                if (a.LUDecomposeTranspose)
                    apply(k, pos, variable);
                else
                    apply(k, inv(pos), variable);
            });
        } else if (!a.uwfref) {
            const OneBased<const std::int32_t> cols(a.eqcol);
            const OneBased<const std::int32_t> rows(a.eqrow);
            for (std::int64_t k = 1; k <= a.lhnzor; ++k) {
                const std::int64_t at = a.lhscst + k - 1;
                apply(at, rows(k), cols(at));
            }
        }
    };

    if (a.use48 && !buildInverseRows(a.ikeep1, n, inv, kUnscaledTrace, errtxt)) return;
    scaleEntries(true);
    const OneBased<float> rhs(b);
    for (std::int32_t i = 1; i <= n; ++i) rhs(i) = rhs(i) / rowScale(i);

    services::qvto(R"(\n [Above relates to scaled problem, below to original.])", errtxt);
    if (!services::isError(errtxt)) pkrsid(a, 1, label, b, x, r, work, prtres, errtxt);
    scaleEntries(false);
    if (failedWithTrace(errtxt, kUnscaledTrace)) return;
    freeInverseRows(inv, kUnscaledTrace, errtxt);
}

}  // namespace solve
