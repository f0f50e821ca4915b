// Helpers of the LU solves' tests: float copies, comparisons with the dense
// double-precision solves, and a BR48C call with its work arrays sized as
// its callers size them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "lu/br48_solve.h"
#include "tests/common/lu_factors/br48_factors.h"

namespace lu_test {

inline std::vector<float> toFloats(const std::vector<double>& v) { return {v.begin(), v.end()}; }
inline std::vector<double> toDoubles(const std::vector<float>& v) { return {v.begin(), v.end()}; }

// GOT agrees with WANT to RELATIVE times the largest |WANT| (at least 1e-30).
inline ::testing::AssertionResult closeTo(const std::vector<float>& got, const std::vector<double>& want,
                                          double relative = 1e-4) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size();
    double scale = 1e-30;
    for (double w : want) scale = std::max(scale, std::fabs(w));
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!(std::fabs(got[i] - want[i]) <= relative * scale))
            return ::testing::AssertionFailure() << "entry " << i + 1 << " is " << got[i] << ", wanted " << want[i];
    return ::testing::AssertionSuccess();
}

// The controls of a BR48C call: CNTL(5) 0.5, ICNTL(9) 10, the rest 0.
struct Br48Controls {
    std::array<float, 5> cntl{0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    std::array<std::int32_t, 10> icntl{0, 0, 0, 0, 0, 0, 0, 0, 10, 0};
    Br48Controls& set(int i, std::int32_t value) {
        icntl[static_cast<std::size_t>(i - 1)] = value;
        return *this;
    }
};

// What a BR48C call left.
struct Br48Result {
    std::vector<float> x;    // the solution
    std::vector<float> rhs;  // the right-hand side as left (permuted with JOB > 1)
    std::array<float, 3> error{};
    std::int32_t info = 0;
};

// Calls BR48C on F's arrays with W and IW of exactly their least lengths;
// X starts as XSTART (zeros when empty).
inline Br48Result runBr48c(const testing_support::Br48Factors& f, std::vector<float> rhs, int job, bool trans,
                           const Br48Controls& c = {}, std::vector<float> xStart = {}) {
    Br48Result r;
    r.x = xStart.empty() ? std::vector<float>(static_cast<std::size_t>(f.n), 0.0f) : xStart;
    std::vector<float> w(static_cast<std::size_t>(solve::br48cWorkLength(f.m, f.n, trans, job)));
    std::vector<std::int32_t> iw(static_cast<std::size_t>(std::max(f.m, f.n)));
    std::array<std::int32_t, 20> info{};
    solve::BR48C(f.m, f.n, trans, job, f.la, f.a, f.irn, f.keep, c.cntl, c.icntl, rhs, r.x, r.error, w, iw, info);
    r.rhs = std::move(rhs);
    r.info = info[0];
    return r;
}

}  // namespace lu_test
