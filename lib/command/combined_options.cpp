// The run's options combined with the model; closure, shock and subtotal
// statements looked for.
#include "command/combined_options.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "command/statement_accessors.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;
using services::zeroBased;

namespace {

// The "to do" total of one kind of action: 0 when the action is switched
// off, else the model's own count plus those the extra statements added.
int actionsToDo(bool switchedOff, int toDo, int now, int atReading) {
    if (switchedOff) return 0;
    return services::clampToInt(static_cast<std::int64_t>(toDo) + (static_cast<std::int64_t>(now) - atReading));
}

// The first untaken statement of STORE that begins with one of PHRASES,
// tried in order, now marked taken; 0 when there is none.
bool firstOf(std::initializer_list<std::string_view> phrases, StatementStore& store, int& nstat,
             std::string_view trace, CharField errtxt) {
    nstat = 0;
    for (const std::string_view phrase : phrases) {
        cmgnck(phrase, nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, errtxt);
        if (failedWithTrace(errtxt, trace)) return false;
        if (nstat != 0) return true;
    }
    return true;
}

// Marks statement N of STORE untaken again.
void untake(StatementStore& store, int nstat) {
    std::int32_t& start = store.cmst[zeroBased(nstat)];
    start = std::abs(start);
}

// True when the statement TEXT has "rate" (any case) directly before a "%"
// from its fifth character on.
bool rateBeforePercent(std::string_view text) {
    constexpr std::string_view rate = "rate";
    for (std::size_t i = rate.size(); i < text.size(); ++i) {
        if (text[i] == '%' && services::equalIgnoringCase(text.substr(i - rate.size(), rate.size()), rate))
            return true;
    }
    return false;
}

// The words read from a statement are cut to this length.
constexpr std::size_t kOptionWordLength = 128;

}  // namespace

void zgpop(bool& equations, bool& doingDisplays, bool& doingWrites, bool& simulation, bool& updates,
           bool& doingAssertions, bool complementarities, bool neq, bool nds, bool nwr, bool noSimulation,
           bool nud, char echoLetter, bool& finalUpdates, bool& echoAll, bool& eqnosim, bool nas,
           int displaysNow, int displaysAtReading, int& displaysToDo, int writesNow, int writesAtReading,
           int& writesToDo, int assertionsNow, int assertionsAtReading, int& assertionsToDo, int transfers,
           CharField errtxt) {
    const std::string_view name = "ZGPOP";
    displaysToDo = actionsToDo(nds, displaysToDo, displaysNow, displaysAtReading);
    doingDisplays = displaysToDo > 0;
    writesToDo = actionsToDo(nwr, writesToDo, writesNow, writesAtReading);
    doingWrites = !nwr && (writesToDo > 0 || transfers > 0);
    assertionsToDo = actionsToDo(nas, assertionsToDo, assertionsNow, assertionsAtReading);
    doingAssertions = assertionsToDo > 0;

    equations = equations && !neq;
    simulation = equations && simulation && !noSimulation;
    updates = updates && equations && !noSimulation;
    finalUpdates = updates && !nud;

    // A blank letter echoes everything in a run without a simulation and
    // nothing in a simulation.
    echoAll = simulation ? echoLetter == 'y' : echoLetter != 'n';

    if (equations && !simulation) eqnosim = true;

    if (simulation && complementarities && !finalUpdates) {
        services::qvto1(R"(\n \%\% You must do final updates for models containing %t.)",
                        "Complementarity statements", 0, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::qvto1(R"(\n   [Remove "nud = yes ;" from %t.])", "your Command file if it is there", 0, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::failHere(errtxt, "E-Must do final updates when are complementarities", name, false);
    }
}

void zgclos(bool& closure, bool& shocks, bool& levelsOrRate, StatementStore& store, CharField errtxt) {
    const std::string_view name = "ZGCLOS";
    levelsOrRate = false;
    int nstat = 0;
    if (!firstOf({"exogenous", "endogenous", "modify", "rest", "swap", "use", "take"}, store, nstat, name, errtxt))
        return;
    if (nstat == 0) {
        closure = false;
        shocks = false;
        return;
    }
    untake(store, nstat);
    closure = true;

    if (!firstOf({"final_level", "change", "percent_change"}, store, nstat, name, errtxt)) return;
    if (nstat != 0) {
        levelsOrRate = true;
        untake(store, nstat);
        shocks = true;
        return;
    }

    // The "shock" statements, until one gives its shock as a rate; those
    // looked at stay taken until all are untaken below.
    while (!levelsOrRate) {
        if (!firstOf({"shock"}, store, nstat, name, errtxt)) return;
        if (nstat == 0) break;
        const std::string_view text = detail::statementText(nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst,
                                                            store.cmen, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        levelsOrRate = rateBeforePercent(text);
    }
    FixedString first(kOptionWordLength);
    for (int n = 1; n <= store.ncm; ++n) {
        if (store.cmst[zeroBased(n)] > 0) continue;
        int kafter = 0;
        cmgnwc(first, n, 1, kafter, 0, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (services::equalIgnoringCase(first.trimmed(), "shock")) untake(store, n);
    }

    if (!firstOf({"shock", "ashock"}, store, nstat, name, errtxt)) return;
    shocks = nstat != 0;
    if (shocks) untake(store, nstat);
}

void zgcsbt(bool cmfin, bool simpart, StatementStore& store, int& nsubto, std::span<const std::int32_t> debug,
            CharField errtxt) {
    const std::string_view name = "ZGCSBT";
    constexpr int kCountFlag = 81;
    nsubto = 0;
    if (!cmfin || !simpart) return;
    FixedString first(kOptionWordLength);
    for (int n = 1; n <= store.ncm; ++n) {
        if (store.cmst[zeroBased(n)] < 0) continue;
        int kafter = 0;
        cmgnwc(first, n, 1, kafter, 0, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (first.trimmed() == "subtotal") ++nsubto;
    }
    if (debug.size() >= static_cast<std::size_t>(kCountFlag) && debug[zeroBased(kCountFlag)] == 1) {
        services::qvto1(" NSUBTO=%i", " ", nsubto, errtxt);
        failedWithTrace(errtxt, name);
    }
}

}  // namespace command
