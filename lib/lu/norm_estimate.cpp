// The 1-norm estimator and the machine constants.
//
// The estimator climbs from the vector of equal entries through the
// vertices of the unit ball of the 1-norm: each product B*X gives a sign
// vector, the product of the transpose with it names the unit vector of the
// steepest ascent, and the climb stops when the signs repeat, when the
// largest entry stays where it was, or after five products with unit
// vectors. A last product with a vector of alternating signs and growing
// sizes guards against matrices for which the climb stalls early; the
// larger of the two values is the estimate, which never exceeds the norm.
#include "lu/norm_estimate.h"

#include <cmath>
#include <string>

#include "services/fixed_text.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/run_end.h"
#include "services/strings.h"
#include "lu/blas.h"
#include "lu/one_based.h"

namespace solve {

namespace {

// The state of the estimate in progress, kept between the calls.
struct EstimateState {
    int jump = 1;  // the step to resume (1 to 5)
    int iter = 0;  // the number of products with unit vectors so far, plus 1
    int j = 0;     // the position of the last unit vector
};
EstimateState estimate;

// The most products with unit vectors before the alternative vector.
constexpr int kMostIterations = 5;

// +1 for a value of at least 0, -1 for a negative one.
float signOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// X := the unit vector of position J; asks for B*X.
void askUnitVector(OneBased<float> x, std::int32_t n, std::int32_t& kase) {
    for (std::int32_t i = 1; i <= n; ++i) x(i) = 0.0f;
    x(estimate.j) = 1.0f;
    kase = 1;
    estimate.jump = 3;
}

// X and ISGN := the signs of X; asks for transpose(B)*X, to be taken up
// at step NEXT.
void askTransposed(OneBased<float> x, OneBased<std::int32_t> isgn, std::int32_t n, std::int32_t& kase, int next) {
    for (std::int32_t i = 1; i <= n; ++i) {
        x(i) = signOf(x(i));
        isgn(i) = static_cast<std::int32_t>(x(i));
    }
    kase = 2;
    estimate.jump = next;
}

// The estimate from V, then X := the alternative vector; asks for B*X.
void askAlternative(OneBased<float> x, OneBased<float> v, std::int32_t n, float& est,
                    std::int32_t& kase) {
    est = 0.0f;
    for (std::int32_t i = 1; i <= n; ++i) est += std::fabs(v(i));
    float sign = 1.0f;
    for (std::int32_t i = 1; i <= n; ++i) {
        x(i) = sign * (1.0f + static_cast<float>(i - 1) / static_cast<float>(n - 1));
        sign = -sign;
    }
    kase = 1;
    estimate.jump = 5;
}

// The position of the first largest absolute value of X.
std::int32_t largestAt(OneBased<float> x, std::int32_t n) {
    return isamax_(n, x.from(1).data(), 1);
}

// Ends the run after an out-of-range constant number: the line on the
// terminal, then the error end.
[[noreturn]] void constantOutOfRange(std::int32_t inum, std::string_view routine) {
    services::qvtowe('t', 0, 'a',
                     " INUM =" + services::rightJustifiedOrStars(inum, 3) + " OUT OF RANGE IN " +
                         std::string(routine) + ". EXECUTION TERMINATED.");
    services::FixedString err = services::newErrorText();
    err.assign("E-INUM OUT OF RANGE IN " + std::string(routine));
    services::qvstop(err);
}

}  // namespace

void BC41A(std::int32_t n, std::int32_t& kase, std::span<float> xs, float& est, std::span<float> vs,
           std::span<std::int32_t> isgns) {
    if (n < 1) {
        kase = -1;
        return;
    }
    OneBased x(xs), v(vs);
    OneBased isgn(isgns);
    if (kase == 0) {
        for (std::int32_t i = 1; i <= n; ++i) x(i) = 1.0f / static_cast<float>(n);
        kase = 1;
        estimate.jump = 1;
        return;
    }
    switch (estimate.jump) {
        case 1:  // X holds B times the vector of equal entries.
            if (n == 1) {
                v(1) = x(1);
                est = std::fabs(v(1));
                kase = 0;
                return;
            }
            askTransposed(x, isgn, n, kase, 2);
            return;
        case 2:  // X holds the transpose times the sign vector.
            estimate.j = largestAt(x, n);
            estimate.iter = 2;
            askUnitVector(x, n, kase);
            return;
        case 3: {  // X holds B times the unit vector.
            for (std::int32_t i = 1; i <= n; ++i) v(i) = x(i);
            bool repeated = true;
            for (std::int32_t i = 1; i <= n; ++i)
                if (static_cast<std::int32_t>(signOf(x(i))) != isgn(i)) repeated = false;
            if (repeated) {
                askAlternative(x, v, n, est, kase);
                return;
            }
            askTransposed(x, isgn, n, kase, 4);
            return;
        }
        case 4: {  // X holds the transpose times the new sign vector.
            const std::int32_t jlast = estimate.j;
            estimate.j = largestAt(x, n);
            if (std::fabs(x(jlast)) != std::fabs(x(estimate.j)) && estimate.iter < kMostIterations) {
                ++estimate.iter;
                askUnitVector(x, n, kase);
                return;
            }
            askAlternative(x, v, n, est, kase);
            return;
        }
        default: {  // X holds B times the alternative vector.
            float sum = 0.0f;
            for (std::int32_t i = 1; i <= n; ++i) sum += std::fabs(x(i));
            const float temp = 2.0f * sum / static_cast<float>(3 * n);
            if (temp > est) {
                for (std::int32_t i = 1; i <= n; ++i) v(i) = x(i);
                est = temp;
            }
            kase = 0;
            return;
        }
    }
}

float BD05A(std::int32_t inum) {
    // Decimal constants converted to single precision: entries 1, 2, 4 and 5
    // lie slightly off the exact limits of the format.
    static constexpr float kConstants[] = {1.19210E-07f, 5.96047E-08f, 1.40130E-45f, 1.17550E-38f,
                                           3.40281E+38f};
    if (inum < 1 || inum > 5) constantOutOfRange(inum, "BD05A");
    return kConstants[services::zeroBased(inum)];
}

double BD05AD(std::int32_t inum) {
    static constexpr double kConstants[] = {2.22044604925032E-16, 1.11022302462517E-16, 4.9E-324,
                                            2.22507385850721E-308, 1.79769313486231E+308};
    if (inum < 1 || inum > 5) constantOutOfRange(inum, "BD05AD");
    return kConstants[services::zeroBased(inum)];
}

}  // namespace solve
