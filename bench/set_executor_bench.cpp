// The set executor forming sets from the names of two others, against the
// standard containers:
//  - the union of two sets of 100 000 names each, half of them shared
//    (the second set's in upper case), next to building a
//    std::unordered_set<std::string> of the first set's upper-cased names
//    and looking the second's up;
//  - the complement of a subset of 100 000 names in a set of 200 000, next
//    to the same with the subset's names in the container and the set's
//    looked up.
// Each time is the median of several rounds after a warm-up round, the
// rounds of the two taken in turn. Target: each at most 3 times its
// anchor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "bench/rounds.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run_records/shared_records.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "statements/set_executor.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

constexpr int kMeasuredRounds = 7;  // after one warm-up round
constexpr double kTarget = 3.0;
constexpr int kOperand = 100000;
constexpr int kWhole = 200000;
constexpr int kPart = 100000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "set_executor_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string upper(std::string_view text) {
    std::string s(services::trimRight(text));
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return s;
}

void report(const char* what, double ours, double theirs) { bench_rounds::report(what, ours, theirs, kTarget); }

// Sets 1 and 2: the union's operands; 3 and 4: the complement's (4 every
// second element of 3); 5 the union, 6 the complement.
int stored = 0;
void operand(int set, const std::string& name, const std::vector<std::string>& names) {
    tables::RunTables& r = tables::rvinc5;
    r.stnm(set).assign(name);
    r.ssz(set) = static_cast<std::int32_t>(names.size());
    r.szub(set) = r.ssz(set);
    r.elad(set) = stored + 1;
    for (const std::string& n : names) tables::rvinc3.stel(++stored).assign(n);
}

void setTables() {
    services::FixedString err = services::newErrorText();
    tables::allst("p", 6, err);
    tables::allel("p", 2 * kOperand + kWhole + kPart + 2 * kOperand + kWhole, err);
    tables::allss("p", 1, err);
    tables::allssm("p", 1, err);
    if (services::isError(err)) fail("allocation");
    tables::rvinc5.NUMST = 6;
    // NAME followed by the digits of NUMBER.
    const auto named = [](char name, int number) { return std::string(1, name).append(std::to_string(number)); };
    std::vector<std::string> a, b, whole, part;
    for (int k = 0; k < kOperand; ++k) {
        a.push_back(named('n', k));
        b.push_back(named('N', k + kOperand / 2));
    }
    for (int k = 0; k < kWhole; ++k) whole.push_back(named('e', k));
    for (int k = 0; k < kPart; ++k) part.push_back(named('E', 2 * k));
    operand(1, "A", a);
    operand(2, "B", b);
    operand(3, "WHOLE", whole);
    operand(4, "PART", part);
    // The sets formed, named as their SET records name them.
    tables::rvinc5.stnm(5).assign("FORMED");
    tables::rvinc5.stnm(6).assign("FORMED");
    program::zgprei.PreliminaryPass = true;
    program::zgtpei.Scheme = true;
    program::zgtpei.AllStores = true;
}

// Rounds SET records of set NUMBER formed with ELST/SETCND from FIRST and
// SECOND, each after its tag, in a Statement file opened on a new unit.
int statementFile(const std::string& path, int number, char elst, char setcnd, int first, int second, int size) {
    auxwrite::RecordList records;
    for (int round = 0; round <= kMeasuredRounds; ++round) {
        records.push_back(auxwrite::tag("st"));
        records.push_back(auxwrite::setRecord({.number = number, .name = "FORMED", .size = size, .sizeStatus = 'e',
                                               .elementStatus = elst, .condition = setcnd, .firstCompared = first,
                                               .secondCompared = second}));
    }
    services::FixedString err = services::newErrorText();
    auxwrite::writeStatementFile(records, path, err);
    int unit = 0;
    services::qvunit("new", unit, err);
    if (services::isError(err)) fail("Statement file");
    if (platform::openFile(unit, path, platform::FileKind::Unformatted, platform::OpenStatus::Old) != 0) {
        fail("opening the Statement file");
    }
    return unit;
}

// One SET action on UNIT forming set NUMBER afresh, the element table used
// up to the operands.
void form(int unit, int number) {
    tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& m = tables::rvinc1;
    for (int s = 5; s <= 6; ++s) {
        r.ssz(s) = -1;
        r.elad(s) = 0;
    }
    r.szub(number) = kWhole;
    program::zgtpei.TPSTEL = stored;
    services::FixedString err = services::newErrorText();
    int setno = number, lfnord = 0;
    statements::zgst("zg", unit, setno, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm, r.stelst, r.sttp,
                     r.MMNFL, r.afn, r.afs, lfnord, 1, 0, false, m.MMNCS, m.cswkst, m.cspostsim, m.MMNVC, m.vcwkst,
                     tables::rvinc6.DSSMP, tables::rvinc6.ssmp, r.MMNSS, r.ssmpst, true, err);
    if (services::isError(err)) fail("zgst: " + std::string(err.trimmed()));
}

// Looks the names of set LOOKED up in a container of set INDEXED's names.
std::size_t anchor(int indexed, int looked) {
    const tables::RunTables& r = tables::rvinc5;
    std::unordered_set<std::string> names;
    names.reserve(static_cast<std::size_t>(r.ssz(indexed)));
    for (int k = 0; k < r.ssz(indexed); ++k) names.insert(upper(tables::rvinc3.stel(r.elad(indexed) + k).view()));
    std::size_t found = 0;
    for (int k = 0; k < r.ssz(looked); ++k) {
        found += names.count(upper(tables::rvinc3.stel(r.elad(looked) + k).view()));
    }
    return found;
}

void bench(const char* what, int unit, int number, int indexed, int looked, std::int32_t size) {
    std::size_t found = 0;
    form(unit, number);
    found = anchor(indexed, looked);
    const auto [a, b] = bench_rounds::mediansInTurn(
        kMeasuredRounds, [&] { form(unit, number); }, [&] { found = anchor(indexed, looked); });
    if (tables::rvinc5.ssz(number) != size) fail(std::string(what) + ": unexpected size");
    if (found == 0) fail("the anchor found nothing");
    report(what, a, b);
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);
    platform::console::Capture quiet;
    setTables();
    const int unionFile = statementFile("set_executor_bench_union.axs", 5, 'U', 'u', 1, 2, kWhole);
    const int complementFile = statementFile("set_executor_bench_complement.axs", 6, 'C', 'c', 3, 4, kWhole);
    bench_rounds::heading("The set executor against the standard containers", kMeasuredRounds);
    bench("zgst, union of 100 000 and 100 000 names", unionFile, 5, 1, 2, kOperand + kOperand / 2);
    bench("zgst, complement of 100 000 in 200 000", complementFile, 6, 4, 3, kWhole - kPart);
    std::remove("set_executor_bench_union.axs");
    std::remove("set_executor_bench_complement.axs");
    return 0;
}
