// Range tests. Every number of the action's records that indexes a table,
// and the number of values the records describe, is checked before it is
// used; the comparisons are quiet, so a value that is not a number fails
// no test and raises no floating-point flag.
#include "statements/range_tests.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "command/run_files.h"
#include "services/assertions.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/strings.h"
#include "statements/component_names.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/value_stores.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;

namespace {

constexpr std::string_view kRangeTestTrace = "ZGPCUV";
constexpr std::string_view kCompareTrace = "ZGCUV";
constexpr int kMostArguments = 7;
constexpr std::size_t kBoundLength = 20;
using tables::kNameLength;
// The test record: 4 unused characters, the moment, the operator, the
// bound, the coefficient number and the number of arguments.
constexpr std::size_t kTestRecordLength = 4 + 1 + 2 + kBoundLength + 4 + 4;
// The debug option that counts and shows every failing value.
constexpr int kShowEveryFailure = 76;

struct TestRecord {
    char moment = ' ';
    std::string op;
    std::string bound;
    std::int32_t csno = 0;
    std::int32_t narg = 0;
    std::array<std::int32_t, kMostArguments> sets{};
    std::string name;
    bool excludeInitial = false;
};

// A breach of a check of the records: a damaged file, reported by the
// check and the trace, without the internal-error advice.
bool recordWithin(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
                  std::string_view highLabel, CharField errmes) {
    return tables::detail::within(value, low, high, lowLabel, highLabel, kRangeTestTrace, errmes);
}

// Reads the test record and the argument record, checking the numbers of
// arguments and of their sets and the coefficient number.
bool readRangeRecords(int axsun, int numst, std::int64_t coefficients, const tables::NumberArray<std::int32_t>& ssz,
                 TestRecord& r, CharField errmes) {
    tables::detail::RecordFields test;
    if (!test.read(axsun, kTestRecordLength, kRangeTestTrace, errmes)) return false;
    r.moment = test.text(1)[0];
    r.op = std::string(test.text(2));
    r.bound = std::string(test.text(kBoundLength));
    r.csno = test.integer();
    r.narg = test.integer();
    if (!recordWithin(r.narg, 0, kMostArguments, "E 3 110", "E 3 120", errmes)) return false;

    const auto narg = static_cast<std::size_t>(r.narg);
    tables::detail::RecordFields arguments;
    if (!arguments.read(axsun, 4 + 4 * narg + kNameLength + 4, kRangeTestTrace, errmes)) return false;
    for (std::size_t k = 0; k < narg; ++k) r.sets[k] = arguments.integer();
    r.name = std::string(arguments.text(kNameLength));
    r.excludeInitial = arguments.logical();

    const std::int64_t sets = std::min<std::int64_t>(numst, static_cast<std::int64_t>(ssz.size()));
    for (std::size_t k = 0; k < narg; ++k) {
        if (!recordWithin(r.sets[k], 1, sets, "E 3 130", "E 3 140", errmes)) return false;
    }
    return recordWithin(r.csno, 1, coefficients, "E 3 150", "E 3 160", errmes);
}

// The number of values an array of SIZES holds, held at LIMIT + 1 when it
// is larger than LIMIT.
std::int64_t valueCount(const std::array<std::int64_t, 7>& sizes, std::int64_t limit) {
    std::int64_t count = 1;
    for (std::int64_t s : sizes) {
        if (s <= 0) return 0;
        count = count > limit / s ? limit + 1 : count * s;
    }
    return std::min(count, limit + 1);
}

// The index of the first value of VALUES from FROM on that fails the test
// KIND against BOUND ('g' GE, 'G' GT, 'l' LE, 'L' LT), or VALUES.size()
// when none does: the test is chosen once for the whole scan. The
// comparisons are quiet: a value that is not a number fails none.
std::size_t nextFailure(char kind, std::span<const float> values, std::size_t from, float bound) {
    auto scan = [&](auto failing) {
        for (std::size_t k = from; k < values.size(); ++k)
            if (failing(values[k])) return k;
        return values.size();
    };
    switch (kind) {
        case 'g': return scan([bound](float v) { return std::isless(v, bound); });
        case 'G': return scan([bound](float v) { return std::islessequal(v, bound); });
        case 'l': return scan([bound](float v) { return std::isgreater(v, bound); });
        default: return scan([bound](float v) { return std::isgreaterequal(v, bound); });
    }
}

// The comparison's letter: 'g' GE, 'G' GT, 'l' LE, 'L' LT; blank for
// another operator.
char operatorKind(std::string_view op) {
    if (op == "GE") return 'g';
    if (op == "GT") return 'G';
    if (op == "LE") return 'l';
    if (op == "LT") return 'L';
    return ' ';
}

// The word, the count and the number to show of the values of MOMENT, and
// the warning text of a failure.
struct Moment {
    std::string_view word;
    std::int32_t& count;
    std::int32_t limit;
    std::string_view warning;
};

Moment momentOf(char moment, program::RangeTestCounts& c) {
    if (moment == 's') return {"initial", c.InitialCount, c.InitialLimit, "W-Initial value out of range"};
    if (moment == 'u') return {"updated", c.UpdatedCount, c.UpdatedLimit, "W-Updated value out of range"};
    return {"extrapolated", c.ExtrapolatedCount, c.ExtrapolatedLimit, "W-Extrapolated value out of range"};
}

bool debugSet(const RangeTestSettings& settings, int n) {
    const auto at = static_cast<std::size_t>(n - 1);
    return at < settings.debug.size() && settings.debug[at] == 1;
}

// Writes the test line and the failing component COMPONENT with VALUE.
bool show(std::string_view word, std::string_view name, std::string_view op, std::string_view bound, int csno,
          std::int64_t component, float value, CharField errmes) {
    const std::string line = std::string(R"(\n \%\% Test that )") + std::string(word) + " values of %t %t %t fails since";
    services::qvtog('t', 0, line, R"(\x)", R"(\x)", name, op, bound, 0, 0, 0.0f, 0.0f, errmes);
    if (failedWithTrace(errmes, kCompareTrace)) return false;
    services::FixedString printable(kComponentNameLength);
    int length = 0;
    zgcvac("cs", csno, true, static_cast<std::int32_t>(component), {}, ",", true, printable, length, errmes);
    if (failedWithTrace(errmes, kCompareTrace)) return false;
    services::qvtog('t', 0, "   %t=%r", R"(\x)", R"(\x)", printable.view().substr(0, static_cast<std::size_t>(length)),
                    " ", " ", 0, 0, value, 0.0f, errmes);
    return !failedWithTrace(errmes, kCompareTrace);
}

}  // namespace

void zgcuv(std::string_view op, std::string_view bound, std::string_view name, int csno, char moment,
           const std::array<std::int64_t, 7>& sizes, std::span<const float> values, const RangeTestSettings& settings,
           CharField errmes) {
    bool valid = false;
    float limit = 0.0f;
    services::qvchtr(bound, valid, limit, errmes);
    if (failedWithTrace(errmes, kCompareTrace)) return;
    if (!valid) {
        failHere(errmes, "E-Not a real", kCompareTrace, true);
        return;
    }
    const char kind = operatorKind(op);
    if (kind == ' ') {
        failHere(errmes, "E-Unexpected OP:" + std::string(op), kCompareTrace, true);
        return;
    }
    if (moment != 's' && moment != 'u' && moment != 'e') {
        failHere(errmes, "E-Unexpected WHEN", kCompareTrace, true);
        return;
    }
    const auto held = static_cast<std::int64_t>(values.size());
    const std::int64_t count = valueCount(sizes, held);
    services::tstleiWide(count, held, "E 1 110", errmes);
    if (services::isError(errmes)) {
        services::qvpger(0);
        services::peret(kCompareTrace);
        return;
    }

    const bool automatic = settings.counts.AutomaticAccuracy != 0;
    const bool everyFailure = debugSet(settings, kShowEveryFailure);
    const Moment m = momentOf(moment, settings.counts);
    std::int64_t failures = 0;
    const std::span<const float> tested = values.first(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::size_t k = nextFailure(kind, tested, 0, limit); k < tested.size();
         k = nextFailure(kind, tested, k + 1, limit)) {
        const std::int64_t c = static_cast<std::int64_t>(k) + 1;
        const float value = tested[k];
        ++failures;
        if (moment != 's' && failures > 1 && !everyFailure) continue;
        m.count += 1;
        bool shown = true;
        if (!automatic) {
            errmes.assign(m.warning);
            shown = m.count <= m.limit || everyFailure;
        }
        if (shown && !show(m.word, name, op, bound, csno, c, value, errmes)) return;
    }

    if (failures == 0) {
        settings.subintervalAccepted = true;
        return;
    }
    const char initial = settings.initialValues;
    const char updated = settings.updatedValues;
    const bool warningOnly = (moment == 's' && initial == 'w') ||
                             (moment == 'u' && (updated == 'w' || updated == 'e')) ||
                             (moment == 'e' && (updated == 'w' || updated == 'u'));
    if (!warningOnly) {
        settings.valuesInRange = false;
        if (automatic) settings.subintervalAccepted = false;
    }
    if (automatic && moment != 's' && settings.subintervalLength <= settings.minimumLength &&
        settings.accuracyLetter == 'c') {
        settings.subintervalAccepted = true;
        services::qvto("(But continuing since subinterval length is minimum.)", errmes);
        if (failedWithTrace(errmes, kCompareTrace)) return;
    }
    if (settings.subintervalAccepted) return;
    if (moment == 'u') services::qvto(R"( Redoing this subinterval.\n)", errmes);
    if (moment == 'e') services::qvto(" (Will redo this subinterval.)", errmes);
    failedWithTrace(errmes, kCompareTrace);
}

void zgpcuv(std::string_view caller, int pass, int solution, int attempt, int axsun, std::span<const float> values,
            int numcs, const tables::TextArray<12>& csnam, const tables::TextArray<1>& cspostsim, int numst,
            const tables::NumberArray<std::int32_t>& ssz, bool postsimpass3, const RangeTestSettings& settings,
            CharField errmes) {
    // 1. The caller and its tag.
    const std::string_view code = services::trimRight(caller);
    if (code != "zg" && code != "rv") {
        failHere(errmes, "E-Unexpected CALLER", kRangeTestTrace, true);
        return;
    }
    // A failure from here on is put down to the records of the test.
    services::FileBeingRead blame(axsun, "the records of a range test", errmes);
    if (code == "zg" && !tables::detail::readTag(axsun, "cv", "E-Unexpected ACTP", kRangeTestTrace, errmes)) return;

    // 2. The records.
    const std::int64_t coefficients = std::min({std::int64_t{numcs}, static_cast<std::int64_t>(csnam.size()),
                                                static_cast<std::int64_t>(cspostsim.size())});
    TestRecord r;
    if (!readRangeRecords(axsun, numst, coefficients, ssz, r, errmes)) return;
    std::array<std::int64_t, 7> sizes{1, 1, 1, 1, 1, 1, 1};
    for (int k = 0; k < r.narg; ++k) sizes[static_cast<std::size_t>(k)] = std::max(ssz(r.sets[static_cast<std::size_t>(k)]), 0);

    // 3. Whether the test applies now.
    const char postsim = cspostsim(r.csno).view()[0];
    bool applies = true;
    if (r.moment == 's') {
        if (postsim == 'n') {
            applies = pass == 1 && solution == 1 && attempt == 1;
        } else if (postsim == 'y') {
            applies = postsimpass3;
        } else {
            failHere(errmes, std::string("E-Unexpected CSPOSTSIM value:") + postsim, kRangeTestTrace, true);
            return;
        }
        if (r.excludeInitial || settings.initialValues == 'n') applies = false;
    } else if (r.moment == 'u') {
        applies = settings.updatedValues != 'n';
    } else {
        failHere(errmes, "E-Unexpected WHEN", kRangeTestTrace, true);
        return;
    }
    if (!applies) {
        settings.subintervalAccepted = true;
        return;
    }

    // 4. and 5. The message, and the coefficient by its name.
    if (r.moment == 's') {
        services::qvto1(" (Checking that values of '%t' are in the required range.)", r.name, 0, errmes);
        if (failedWithTrace(errmes, kRangeTestTrace)) return;
    }
    if (!services::checkNameRead("coefficient", r.name, false, kRangeTestTrace, errmes)) return;
    bool found = false;
    int position = 0;
    services::gicfd(r.name, static_cast<int>(coefficients), csnam.view(), 1, static_cast<int>(coefficients), found,
                    position, errmes);
    if (failedWithTrace(errmes, kRangeTestTrace)) return;
    if (!found) {
        failHere(errmes, "E-Unknown coefficient " + std::string(services::trimRight(r.name)), kRangeTestTrace, true);
        return;
    }
    // The record's coefficient number is that of its name in the tables.
    if (position != r.csno) {
        services::qvto2(R"(\n \%\% Coefficient %i is "%t" in the tables,)",
                        R"(\n  but the records of the range test name "%t".)", csnam(r.csno).trimmed(), r.name,
                        r.csno, 0, errmes);
        if (failedWithTrace(errmes, kRangeTestTrace)) return;
        blame.none();
        services::reportFilesDisagree(axsun, command::runFileUnit(command::unit::kAuxTable),
                                      "the records of a range test", kRangeTestTrace, errmes);
        return;
    }

    // 6. The values (a post-simulation coefficient of the "rv" caller: from
    // the post-simulation store), which must hold those the records
    // describe; then the comparisons. The verdict that every value is in
    // range is never set back here: only a failure at a fatal level
    // changes it.
    if (code == "rv" && postsim == 'y') {
        const tables::NumberArray<float>& store = tables::psimmod2.rcmemps;
        const std::int64_t start = r.csno <= static_cast<std::int64_t>(tables::rvinc1.cswkst.size())
                                       ? tables::rvinc1.cswkst(r.csno)
                                       : 0;
        values = start >= 1 && start <= static_cast<std::int64_t>(store.size())
                     ? std::span<const float>(store.values()).subspan(static_cast<std::size_t>(start - 1))
                     : std::span<const float>();
    }
    const auto held = static_cast<std::int64_t>(values.size());
    services::tstleiWide(valueCount(sizes, held), held, "E 3 170", errmes);
    if (failedWithTrace(errmes, kRangeTestTrace)) return;
    zgcuv(r.op, r.bound, r.name, r.csno, r.moment, sizes, values, settings, errmes);
    failedWithTrace(errmes, kRangeTestTrace);
}

}  // namespace statements
