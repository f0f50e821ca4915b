// The model pulsar's formula routines. Every intermediate is a 4-byte real
// and the model's code is compiled without contraction into fused
// multiply-adds, so each value is exactly the one the formula's single
// precision steps give. Denominators and numerators are compared with
// "equal" and "not equal" only, which raise no flag for a value that is
// not a number.
#include "pulsar/model/formulas.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "services/arithmetic.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "statements/arithmetic_reports.h"

namespace pulsar {

using services::CharField;

namespace {

// The argument sets of all four arrays of the formulas.
constexpr std::array<int, 3> kArgumentSets{12, 1, 1};

// A formula's name in trace lines and its two texts for the reports of
// arithmetic problems.
struct FormulaTexts {
    std::string_view trace;
    std::string_view before;
    std::string_view after;
};
constexpr FormulaTexts kTmskL{"S00001", R"( before calculating formula for coefficient "TMSK_L")",
                              R"( while calculating formula for coefficient "TMSK_L")"};
constexpr FormulaTexts kTmskHat{"S00002", R"( before calculating formula for coefficient "TMSK_HAT")",
                                R"( while calculating formula for coefficient "TMSK_HAT")"};
static_assert(kTmskL.before.size() == 52 && kTmskL.after.size() == 51);
static_assert(kTmskHat.before.size() == 54 && kTmskHat.after.size() == 53);

// The divisions by zero of one formula.
struct ZeroDivides {
    std::int32_t zeros = 0;
    std::int32_t nonzeros = 0;
};

// X / Y, or the default that replaces a division by zero, counted.
inline float divided(float x, float y, const float& zeroByZero, const float& nonzeroByZero, ZeroDivides& counts) {
    if (y != 0.0f) return x / y;
    if (x == 0.0f) {
        ++counts.zeros;
        return zeroByZero;
    }
    ++counts.nonzeros;
    return nonzeroByZero;
}

// The sizes of the argument sets; every array of ARRAYS must have exactly
// these extents before the loops use them (a check of the model's own
// arrays against the set tables, an internal error when it fails).
bool argumentSizes(int mmnst, const SetNumbers& ssz, std::initializer_list<const RealArray*> arrays,
                   std::array<std::int64_t, 3>& n, std::string_view trace, CharField errmes) {
    const std::int64_t sets = std::min<std::int64_t>(mmnst, static_cast<std::int64_t>(ssz.size()));
    services::tstleiWide(kArgumentSets[0], sets, "E 1 110", errmes);
    for (std::size_t d = 0; d < n.size() && !services::isError(errmes); ++d) {
        n[d] = std::max(ssz(kArgumentSets[d]), 0);
    }
    const std::int64_t values = n[0] * n[1] * n[2];
    for (const RealArray* a : arrays) {
        if (values == 0 || services::isError(errmes)) break;
        static constexpr std::array<std::string_view, 3> kLabels{"E 1 120", "E 1 130", "E 1 140"};
        for (int d = 1; d <= 3 && !services::isError(errmes); ++d) {
            services::tsteqiWide(a->extent(d), n[static_cast<std::size_t>(d - 1)],
                                 kLabels[static_cast<std::size_t>(d - 1)], errmes);
        }
    }
    if (!services::isError(errmes)) return true;
    services::qvpger(0);
    services::peret(trace);
    return false;
}

// The steps of a formula routine around its loops: the arithmetic
// problems before, the pass plan, the zero-divide counts, the report of
// an arithmetic error of the formula's operations (none in this model's
// formulas) and the problems after. ELEMENT computes element (i, j, k).
template <class Element>
void formula(const FormulaTexts& texts, bool echord, char plan, int mmnst, const SetNumbers& ssz,
             std::initializer_list<const RealArray*> arrays, const float& zeroByZero, const float& nonzeroByZero,
             Element element, CharField errmes) {
    const int ier = 0;
    services::qvaprw(texts.before, " ", errmes);
    if (services::failedWithTrace(errmes, texts.trace)) return;
    if (plan == 'n') return;

    ZeroDivides counts;
    std::array<std::int64_t, 3> n{};
    if (!argumentSizes(mmnst, ssz, arrays, n, texts.trace, errmes)) return;
    for (std::int64_t k = 1; k <= n[2]; ++k)
        for (std::int64_t j = 1; j <= n[1]; ++j)
            for (std::int64_t i = 1; i <= n[0]; ++i) element(i, j, k, counts);

    if (ier == 0 && echord) {
        statements::zmedz(counts.zeros, zeroByZero, counts.nonzeros, nonzeroByZero, "fm", errmes);
        if (services::failedWithTrace(errmes, texts.trace)) return;
    }
    if (ier != 0) {
        statements::zgier("fm", ier, errmes);
        services::peret(texts.trace);
        return;
    }
    services::qvaprw(texts.after, " ", errmes);
    services::failedWithTrace(errmes, texts.trace);
}

}  // namespace

void s00001(int, const tables::TextArray<1>&, bool echord, int mmnst, const SetNumbers& ssz, const SetNumbers&,
            const SetNumbers&, const SetNumbers&, const tables::TextArray<12>&, int, const tables::TextArray<12>&,
            const SetNumbers&, char plan, const RealArray& c00023, const RealArray& c00024, const RealArray& c00025,
            const float& zeroByZero, const float& nonzeroByZero, CharField errmes) {
    formula(kTmskL, echord, plan, mmnst, ssz, {&c00023, &c00024, &c00025}, zeroByZero, nonzeroByZero,
            [&](std::int64_t i, std::int64_t j, std::int64_t k, ZeroDivides& counts) {
                const float x = c00024(i, j, k);
                const float y = c00023(i, j, k);
                c00025(i, j, k) = divided(x, y, zeroByZero, nonzeroByZero, counts);
            },
            errmes);
}

void s00002(int, const tables::TextArray<1>&, bool echord, int mmnst, const SetNumbers& ssz, const SetNumbers&,
            const SetNumbers&, const SetNumbers&, const tables::TextArray<12>&, int, const tables::TextArray<12>&,
            const SetNumbers&, char plan, const RealArray& c00025, const RealArray& c00026, const float& zeroByZero,
            const float& nonzeroByZero, CharField errmes) {
    formula(kTmskHat, echord, plan, mmnst, ssz, {&c00025, &c00026}, zeroByZero, nonzeroByZero,
            [&](std::int64_t i, std::int64_t j, std::int64_t k, ZeroDivides& counts) {
                const float t = c00025(i, j, k);
                const float x = 1.0f - t;
                const float q = divided(x, t, zeroByZero, nonzeroByZero, counts);
                c00026(i, j, k) = 100.0f * q;
            },
            errmes);
}

}  // namespace pulsar
