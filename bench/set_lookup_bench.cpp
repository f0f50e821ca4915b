// Element lookups of the set readers against the standard containers:
//  - zgssel checking a subset of 50 000 elements against a superset of
//    100 000, next to a std::unordered_map<std::string, int> built from
//    the superset's upper-cased names and looked up with the subset's
//    upper-cased names;
//  - zgelpr naming the product of two sets of 1000 elements each in the
//    element table, next to inserting the same million upper-cased
//    12-character names into a std::unordered_set<std::string>.
// Each time is the median of several rounds after a warm-up round, the
// rounds of the two taken in turn. Target: each at most 3 times its
// anchor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/rounds.h"
#include "platform/console.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "tables/derived_sets.h"
#include "tables/set_records.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace {

constexpr int kMeasuredRounds = 7;  // after one warm-up round
constexpr double kTarget = 3.0;
constexpr int kSuperset = 100000;
constexpr int kSubset = 50000;
constexpr int kFactor = 1000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "set_lookup_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string upper(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return s;
}

void report(const char* what, double ours, double theirs) { bench_rounds::report(what, ours, theirs, kTarget); }

// The superset (set 1): "e1" to "e100000"; the subset (set 2): every
// second element in upper case, from the last to the first.
void subsetTables() {
    services::FixedString err = services::newErrorText();
    tables::allst("p", 4, err);
    tables::allel("p", kSuperset + kSubset + 2 * kFactor + kFactor * kFactor, err);
    if (services::isError(err)) fail("allocation");
    tables::RunTables& r = tables::rvinc5;
    r.stnm(1).assign("BIG");
    r.stnm(2).assign("SMALL");
    r.elad(1) = 1;
    r.ssz(1) = kSuperset;
    for (int k = 1; k <= kSuperset; ++k) tables::rvinc3.stel(k).assign("e" + std::to_string(k));
    r.elad(2) = kSuperset + 1;
    r.ssz(2) = kSubset;
    for (int k = 1; k <= kSubset; ++k)
        tables::rvinc3.stel(kSuperset + k).assign("E" + std::to_string(2 * (kSubset - k + 1)));
}

void benchSubset() {
    subsetTables();
    const tables::RunTables& r = tables::rvinc5;
    std::vector<std::int32_t> map(kSubset, 0);
    services::FixedString err = services::newErrorText();
    const auto ours = [&] {
        tables::zgssel(2, 1, kSubset, map, tables::rvinc3.MMEL, tables::rvinc3.stel, r.MMNST, r.stnm, r.ssz, r.elad,
                       err);
        if (services::isError(err)) fail("zgssel: " + std::string(err.trimmed()));
    };
    std::vector<std::int32_t> anchorMap(kSubset, 0);
    const auto anchor = [&] {
        std::unordered_map<std::string, int> index;
        index.reserve(kSuperset);
        for (int k = 1; k <= kSuperset; ++k) index.emplace(upper(std::string(tables::rvinc3.stel(k).view())), k);
        for (int k = 1; k <= kSubset; ++k) {
            const auto it = index.find(upper(std::string(tables::rvinc3.stel(kSuperset + k).view())));
            anchorMap[static_cast<std::size_t>(k - 1)] = it == index.end() ? 0 : it->second;
        }
    };
    ours();
    anchor();
    const auto [a, b] = bench_rounds::mediansInTurn(kMeasuredRounds, ours, anchor);
    if (map != anchorMap || map[0] != kSuperset) fail("zgssel found other positions than the anchor");
    report("zgssel, 50 000 of 100 000 elements", a, b);
}

void benchProduct() {
    services::FixedString err = services::newErrorText();
    tables::RunTables& r = tables::rvinc5;
    const int s = kSuperset + kSubset + 1;
    const int t = s + kFactor;
    const int p = t + kFactor;
    r.stnm(3).assign("SECTOR");
    r.stnm(4).assign("REGION");
    for (int k = 0; k < kFactor; ++k) {
        tables::rvinc3.stel(s + k).assign("sec" + std::to_string(k));
        tables::rvinc3.stel(t + k).assign("reg" + std::to_string(k));
    }
    bool distinct = false;
    services::FixedString sElement(12), tElement(12);
    int i = 0, j = 0;
    const auto ours = [&] {
        tables::zgelpr(0, tables::rvinc3.MMEL, tables::rvinc3.stel, r.stnm(3).view(), r.stnm(4).view(), "P", s, t, p,
                       kFactor, kFactor, distinct, sElement, tElement, i, j, err);
        if (services::isError(err)) fail("zgelpr: " + std::string(err.trimmed()));
    };
    ours();
    if (!distinct) fail("zgelpr found a repeat");
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(kFactor) * kFactor);
    for (int k = 0; k < kFactor * kFactor; ++k) {
        std::string name(tables::rvinc3.stel(p + k).view());
        for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        names.push_back(name);
    }
    std::size_t inserted = 0;
    const auto anchor = [&] {
        std::unordered_set<std::string> set;
        set.reserve(names.size());
        for (const std::string& name : names) set.insert(name);
        inserted = set.size();
    };
    anchor();
    const auto [a, b] = bench_rounds::mediansInTurn(kMeasuredRounds, ours, anchor);
    if (inserted != names.size()) fail("the anchor found a repeat");
    report("zgelpr, product of 1000 x 1000 elements", a, b);
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);
    platform::console::Capture quiet;
    bench_rounds::heading("Element lookups of the set readers against the standard containers", kMeasuredRounds);
    benchSubset();
    benchProduct();
    return 0;
}
