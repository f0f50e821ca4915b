// The count of a Command file's extra statements (zgcexs) over a store whose
// one "xset" statement lists 50 000 elements, then 100 000: the words of
// such a statement are read one after another, so the larger list should
// take about twice the time of the smaller.
//
// Each time is the median of several rounds after a warm-up round, the
// rounds of the two taken in turn. Target: the larger at most 2.5 times
// the smaller (2 for work in proportion to the list, 4 for work in
// proportion to its square).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/rounds.h"
#include "command/statement_store.h"
#include "command/statement_templates.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "tests/command/store_fixture.h"

namespace {

constexpr int kMeasuredRounds = 7;  // after one warm-up round
constexpr double kTarget = 2.5;
constexpr int kSmaller = 50000;
constexpr int kLarger = 100000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "extra_count_bench: %s\n", what.c_str());
    std::exit(1);
}

// The count over STORE; it must find the one "xset" statement, implying
// no subsets.
void count(const command::StatementStore& store) {
    services::FixedString err = services::newErrorText();
    int nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
    command::zgcexs(true, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, nexfl, nexst,
                    nexss, nexwr, nexds, nexig, nextr, services::kDebugFlagCount, services::zgdebg, err);
    if (services::isError(err)) fail("zgcexs: " + std::string(err.trimmed()));
    if (nexst != 1 || nexss != 0 || nexig != 1) fail("zgcexs counted other statements than the one xset");
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);
    bench_rounds::heading("The count of extra statements over one xset statement listing " + std::to_string(kSmaller) +
                              " and " + std::to_string(kLarger) + " elements",
                          kMeasuredRounds);
    const command::StatementStore smaller = testing_support::listingStore(kSmaller);
    const command::StatementStore larger = testing_support::listingStore(kLarger);
    count(smaller);
    count(larger);
    const auto [large, small] =
        bench_rounds::mediansInTurn(kMeasuredRounds, [&] { count(larger); }, [&] { count(smaller); });
    const double ratio = large / small;
    std::printf("  zgcexs   %d elements %8.2f ms   %d elements %8.2f ms   ratio %.2f (target at most %.1f: %s)\n",
                kSmaller, small * 1e3, kLarger, large * 1e3, ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
    return 0;
}
