// The projection mapping's values (zgpmp, caller "rv": into the integer
// store from the coefficient's start), against a plain loop storing the
// same values into the same store as zgpmp's loop did before it checked
// each value, without its check points:
//  - a product of 10^8 x 1 elements onto its first set;
//  - a product of 10^4 x 10^4 elements onto its first set and onto its
//    second.
// Each time is the median of several rounds after a warm-up round, the
// rounds of the two taken in turn. Target: each at most 1.2 times its
// anchor (the check points cost nothing to speak of).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "statements/set_mapping_store.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

constexpr int kMeasuredRounds = 7;  // after one warm-up round
constexpr double kTarget = 1.2;
constexpr std::int32_t kValues = 100000000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "projection_bench: %s\n", what.c_str());
    std::exit(1);
}

// Sets 1 (FIRST) and 2 (SECOND) and their product 3 (PRODUCT); integer
// coefficient 1 over the product, at the start of the integer store, which
// holds the values of the largest product.
void setTables() {
    services::FixedString err = services::newErrorText();
    tables::allst("p", 3, err);
    tables::allcs(1, err);
    tables::allcss(1, err);
    tables::allicm("p", kValues, err);
    if (services::isError(err)) fail("allocation: " + std::string(err.trimmed()));
    tables::RunTables& r = tables::rvinc5;
    r.NUMST = 3;
    r.stnm(1).assign("FIRST");
    r.stnm(2).assign("SECOND");
    r.stnm(3).assign("PRODUCT");
    tables::ModelTables& m = tables::rvinc1;
    m.NUMCS = 1;
    m.csnam(1).assign("MAP");
    m.cstp(1).assign("i");
    m.csnind(1) = 1;
    m.csstnp(1) = 1;
    m.cspostsim(1).assign("n");
    m.cswkst(1) = 1;
    m.csstn(1) = 3;
    m.NCSSTN = 1;
}

// A Statement file of projection records of coefficient 1 onto set
// CODOMAIN, one for each round, opened on a new unit.
int projectionFile(const std::string& path, int codomain) {
    auxwrite::RecordList records;
    for (int round = 0; round <= kMeasuredRounds; ++round) {
        using auxwrite::integer;
        records.push_back(auxwrite::dataRecord({integer(1), integer(3), integer(1), integer(2), integer(codomain)}));
    }
    services::FixedString err = services::newErrorText();
    auxwrite::writeStatementFile(records, path, err);
    int unit = 0;
    services::qvunit("new", unit, err);
    if (services::isError(err)) fail("Statement file: " + std::string(err.trimmed()));
    if (platform::openFile(unit, path, platform::FileKind::Unformatted, platform::OpenStatus::Old) != 0)
        fail("opening the Statement file");
    return unit;
}

void bench(const char* what, std::int32_t first, std::int32_t second, int codomain) {
    tables::RunTables& r = tables::rvinc5;
    r.ssz(1) = first;
    r.ssz(2) = second;
    r.ssz(3) = first * second;
    const std::string path = "projection_bench.axs";
    const int unit = projectionFile(path, codomain);
    const std::span<std::int32_t> store = tables::rvinc4.icmem.values().first(static_cast<std::size_t>(first) * second);
    services::FixedString err = services::newErrorText();
    const auto ours = [&] {
        statements::zgpmp("rv", unit, true, err);
        if (services::isError(err)) fail("zgpmp: " + std::string(err.trimmed()));
    };
    // The values as the loop of zgpmp stored them before it had a check
    // point for each value (its check for each element of the second factor
    // left out); what it reads taken by value, so that its stores cannot
    // change it.
    const auto anchor = [store, first, second, codomain] {
        std::size_t c = 0;
        for (std::int64_t i2 = 1; i2 <= second; ++i2)
            for (std::int64_t i1 = 1; i1 <= first; ++i1)
                store[c++] = static_cast<std::int32_t>(codomain == 1 ? i1 : i2);
    };
    ours();
    std::vector<std::int32_t> made(store.begin(), store.end());
    anchor();
    if (!std::equal(made.begin(), made.end(), store.begin())) fail(std::string(what) + ": values unlike the anchor's");
    made = {};
    const auto [a, b] = bench_rounds::mediansInTurn(kMeasuredRounds, ours, anchor);
    platform::closeUnit(unit);
    std::remove(path.c_str());
    bench_rounds::report(what, a, b, kTarget);
    std::fflush(stdout);
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);
    platform::console::Capture quiet;
    setTables();
    bench_rounds::heading("The projection mapping's values against a plain loop", kMeasuredRounds);
    bench("zgpmp, 10^8 x 1 onto the first set", kValues, 1, 1);
    bench("zgpmp, 10^4 x 10^4 onto the first set", 10000, 10000, 1);
    bench("zgpmp, 10^4 x 10^4 onto the second set", 10000, 10000, 2);
    return 0;
}
