// The solution settings of a simulation: start values and range tests.
#include "command/solution_settings.h"

#include "program/records/shared_records.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/strings.h"

namespace command {

using program::zgpf1;
using program::zgrcw1;
using program::zgrcw2;
using services::CharField;
using services::FixedString;

// Each limit is fetched into a local and stored only if the fetch succeeded. A failure at the
// third key therefore leaves the first two limits already updated and the other two as they were.
void fetchRecordLimits(SolutionSettings& settings, CharField errtxt) {
    const struct {
        std::string_view key;
        std::int32_t& value;
    } limits[] = {
        {"mmrli", zgpf1.IntegerRecordLimit},
        {"mmrlr", zgpf1.RealRecordLimit},
        {"mmrlch", zgpf1.CharacterRecordLimit},
        {"mmrdr", settings.DwkRecordSize},
    };
    // The table's entries hold references, so storing through the const entry still changes the
    // shared record or settings.
    for (const auto& l : limits) {
        int value = 0;
        services::qvbnf1(l.key, value, errtxt);
        if (services::failedWithTrace(errtxt, "ZGONDF")) return;
        l.value = value;
    }
}

void setSolutionDefaults(SolutionSettings& settings) {
    // The step counts themselves are given by the steps statements.
    const std::int32_t dwk = settings.DwkRecordSize;
    // The whole struct is reset in one assignment, so what must outlive it is saved here and put
    // back: the step counts, and the record size that fetchRecordLimits stores.
    const auto counts = settings.StepCounts;
    settings = SolutionSettings{};
    settings.DwkRecordSize = dwk;
    settings.StepCounts = counts;
    zgrcw1.AutomaticAccuracy = 0;
    zgrcw2.InitialValues = 'w';
    zgrcw2.UpdatedValues = 'w';
    // This is how many step counts there are, not the counts kept in settings.
    zgpf1.StepCounts = 1;
}

void takeSolutionStatements(StatementSteps&, SolutionSettings&) {}

// Call this after setSolutionDefaults, which would overwrite the result with 'w' and clears the
// automatic accuracy read here. The default is stored first, so it stands when the statement is
// absent or its value is unexpected. A valid statement overrides it: "NO" gives 'n' even with
// automatic accuracy.
void rangeTestInitialValues(StatementSteps& steps) {
    const bool automatic = zgrcw1.AutomaticAccuracy != 0;
    zgrcw2.InitialValues = automatic ? 'y' : 'w';
    constexpr std::string_view kYes = "(Will range test initial values.)";
    constexpr std::string_view kWarn = "(Range test of initial values will produce warnings.)";
    FixedString value(kStatementNameLength);
    int found = 0;
    if (!steps.word("range test initial values =", 6, found, value)) return;
    if (found == 0) {
        steps.say(automatic ? kYes : kWarn);
        return;
    }
    services::zmtrcs(value, "lower", steps.err);
    if (!steps.traced()) return;
    const std::string_view v = value.trimmed();
    if (v == "yes") {
        zgrcw2.InitialValues = 'y';
        steps.say(kYes);
    } else if (v == "no") {
        zgrcw2.InitialValues = 'n';
        steps.say("(Will not range test initial values.)");
    } else if (v == "warn") {
        zgrcw2.InitialValues = 'w';
        steps.say(kWarn);
    } else if (steps.say(R"( \%\% Unexpected "range test initial values =" value.\n %s.)",
                         "   Expect 'yes' or 'no' or 'warn'")) {
        // Reached only when say returned true for the explanation.
        steps.fail("E-Unexpected range test initial values");
    }
}

}  // namespace command
