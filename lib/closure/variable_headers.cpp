// The variable headers of Solution-type files and the Environment file.
#include "closure/variable_headers.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "closure/component_lists.h"
#include "closure/set_headers.h"
#include "closure/solution_arrays.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "tables/set_records.h"
#include "stores/store_array.h"

namespace closure {

using services::CharArrayView;
using services::CharField;
using services::zeroBased;

namespace {

// Writes the variable tables of Solution-type files through SolutionArrays writers. The three
// basic writers each open their own writer on the unit, give up when it does not start, and
// otherwise write their arrays in a fixed order. The selecting routine packs the chosen variables
// into temporary copies and hands these to two of those writers, while the Environment writer runs
// the model, variable and component list writers in turn. Failures travel in the error text, which
// has to be tested after a call before the next step may run.
constexpr std::string_view kWrvarsTrace = "WRVARS";
constexpr std::string_view kWrvcalTrace = "WRVCAL";
constexpr std::string_view kWrvcstTrace = "WRVCST";
constexpr std::string_view kZgwcvaTrace = "ZGWCVA";
constexpr std::string_view kWren4Trace = "WREN4";
constexpr int kVariableNameLength = 15;
constexpr int kVariableLabelLength = 80;

// BASE followed by the qualifier of the selection letter WHICH; a letter
// other than "c", "b" and "?" is an internal error of TRACE.
bool qualifiedLongName(std::string_view base, char which, std::string_view trace, std::string& longName,
                       CharField err) {
    // The base is stored before the letter is looked at, so "?" leaves it as it stands. With "c",
    // "Names of the variables" becomes "Names of the variables (condensed only)".
    longName = base;
    switch (which) {
        case 'c':
            longName += " (condensed only)";
            return true;
        case 'b':
            longName += " (condensed+backsolved)";
            return true;
        case '?':
            return true;
        default:
            return failInternal(std::string("E-Unexpected WhichVar:") + which, trace, err);
    }
}

}  // namespace

void wrvars(int unit, std::string_view style, char which, int /*nvdim*/, int nvar, CharArrayView names,
            std::span<const int> ncomp, CharField errtxt) {
    SolutionArrays out(unit, style, kWrvarsTrace, errtxt);
    if (!out.start()) return;
    std::string longName;
    // Long names are built for "ha" alone, so the selection letter is checked in that write type
    // only.
    if (out.ha() && !qualifiedLongName("Names of the variables", which, kWrvarsTrace, longName, errtxt)) return;
    // The chain stops at the first array that fails. Its result is dropped because the caller
    // learns of a failure from the error text.
    out.texts("VARS", "VARS", names, nvar, kVariableNameLength, longName) &&
        out.integers("VNCP", "", ncomp, nvar, "Number of components of variables at header VARS");
}

void wrvcal(int unit, std::string_view style, char which, int nvar, std::span<const int> nargs, int argdim,
            std::span<const int> argsets, CharArrayView labels, CharField errtxt) {
    constexpr std::string_view trace = kWrvcalTrace;
    // The sum of the argument counts, not ARGDIM, decides how many argument sets are written;
    // ARGDIM is only the upper bound. Counts 2, 0 and 1 give a total of 3, so ARGDIM must be at
    // least 3.
    int total = 0;
    services::inttot(nvar, nvar, nargs, total, errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    services::tstlei(total, argdim, "E 1 110", errtxt);
    if (services::failedWithAdvice(errtxt, trace)) return;
    // The writer is made only after the total has passed its test, so a refused total writes none
    // of the three arrays.
    SolutionArrays out(unit, style, trace, errtxt);
    if (!out.start()) return;
    std::string countsName, setsName, labelsName;
    // All three names are built before the first array goes out, so an unexpected letter cannot
    // leave some of the arrays written and others not.
    if (out.ha() &&
        (!qualifiedLongName("VCNIND - number of arguments for variables", which, trace, countsName, errtxt) ||
         !qualifiedLongName("VCSTN - arguments for variables", which, trace, setsName, errtxt) ||
         !qualifiedLongName("VCLB - labelling information for variables", which, trace, labelsName, errtxt)))
        return;
    out.integers("VCNA", "VCNA", nargs, nvar, countsName) && out.integers("VCAR", "VCAR", argsets, total, setsName) &&
        out.texts("VCLB", "VCLB", labels, nvar, kVariableLabelLength, labelsName);
}

void wrvcst(int unit, std::string_view style, int nvar, CharArrayView status, CharField errtxt) {
    SolutionArrays out(unit, style, kWrvcstTrace, errtxt);
    if (!out.start()) return;
    out.texts("VCST", "VCST", status, nvar, 1,
              "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]");
}

void zgwcva(char action, int unit, std::string_view style, int nvar, CharArrayView status,
            std::span<const int> nargs, std::span<const int> argsets, CharArrayView labels, bool renumber, int nset,
            CharArrayView stpostsim, CharField errtxt) {
    constexpr std::string_view trace = kZgwcvaTrace;
    // ACTION is later passed to wrvcal as the selection letter. The "?" that wrvcal would take is
    // refused here, since it selects no variables.
    if (action != 'c' && action != 'b') {
        failInternal("E-Unexpected ACTION", trace, errtxt);
        return;
    }
    // These tests must come before the first use of the tables, which are indexed up to NVAR. The
    // argument-set list has no test here, because the length it needs depends on the counts; the
    // copying loop guards it instead.
    for (const std::size_t size : {status.count, nargs.size(), labels.count})
        if (!services::tstleiAdvised(nvar, static_cast<std::int64_t>(size), "E 1 150", trace, errtxt)) return;
    // Only the first character of a status counts. A variable with neither letter is left out
    // under both actions.
    const auto selected = [&](int i) {
        const char letter = status.element(zeroBased(i))[0];
        return letter == 'c' || (action == 'b' && letter == 'b');
    };

    // The selected variables and their arguments, counted first.
    std::int64_t variables = 0;
    std::int64_t arguments = 0;
    for (int i = 1; i <= nvar; ++i) {
        if (!selected(i)) continue;
        ++variables;
        arguments += nargs[zeroBased(i)];
    }
    // An empty selection is an error, and so is NVAR 0, which ends here too.
    if (variables == 0) {
        failInternal("E-Unexpected TempNUMVC", trace, errtxt);
        return;
    }

    // Their tables, copied. The running position in the argument-set list
    // advances over every variable; an argument beyond the list is not
    // copied, and the counts then disagree.
    tables::NumberArray<std::int32_t> countCopy, setCopy, numbers;
    tables::NumberArray<char> labelCopy, statusCopy;
    // The group ties each array to its size, so one call allocates them all and one releases them.
    // Text arrays hold the variables times the text length in characters, and the renumbering
    // table has entries only when RENUMBER is on.
    const tables::ArrayGroup copies{{countCopy, {variables}},
                                    {setCopy, {std::max<std::int64_t>(arguments, 0)}},
                                    {labelCopy, {variables * static_cast<std::int64_t>(labels.length)}},
                                    {statusCopy, {variables * static_cast<std::int64_t>(status.length)}},
                                    {numbers, {renumber ? nset : 0}}};
    if (!allocateCopies(copies, trace, errtxt)) return;
    std::size_t copiedVariables = 0;
    std::int64_t copiedArguments = 0;
    std::int64_t position = 0;
    const auto listLength = static_cast<std::int64_t>(argsets.size());
    // With counts 2, 1, 3, statuses c, b, c and ACTION "c", 2 variables and 5 arguments are
    // expected. The first variable copies entries 0 and 1, the second is skipped but moves the
    // position from 2 to 3, and the third copies entries 3 to 5.
    for (int i = 1; i <= nvar; ++i) {
        const std::size_t k = zeroBased(i);
        // A negative count is taken as 0 here, so the position never moves backwards.
        const std::int64_t n = std::max(nargs[k], 0);
        if (selected(i)) {
            countCopy[copiedVariables] = nargs[k];
            textIn(labelCopy, labels.length, copiedVariables).assign(labels.element(k));
            textIn(statusCopy, status.length, copiedVariables).assign(status.element(k));
            ++copiedVariables;
            // The three bounds keep the loop within this variable's stretch, within the list, and
            // within the room allocated for the copy.
            for (std::int64_t a = position; a < position + n && a < listLength && copiedArguments < arguments; ++a)
                setCopy[static_cast<std::size_t>(copiedArguments++)] = argsets[static_cast<std::size_t>(a)];
        }
        position += n;
    }
    // A list that is too short shows up here: if 5 arguments were counted but the list ended after
    // 4 of them, the copy holds 4 and nothing is written.
    if (static_cast<std::int64_t>(copiedVariables) != variables || copiedArguments != arguments) {
        failInternal("E-Count problem", trace, errtxt);
        return;
    }

    if (renumber) {
        if (!services::tstleiAdvised(nset, static_cast<std::int64_t>(stpostsim.count), "E 1 160", trace, errtxt))
            return;
        // The table is indexed by old set number. With 4 sets of which the second is marked
        // post-simulation, sets 1, 3 and 4 become 1, 2 and 3.
        tables::zgords(0, nset, stpostsim, numbers.values(), errtxt);
        if (services::failedWithTrace(errtxt, trace)) return;
        // Both range tests must precede the lookup, because the set number is the index into a
        // table of NSET entries. Only the copy is changed; the caller's list keeps its numbers.
        for (std::int32_t& set : setCopy.values()) {
            if (!services::tstleiAdvised(1, set, "E 2 170", trace, errtxt) ||
                !services::tstleiAdvised(set, nset, "E 2 180", trace, errtxt))
                return;
            set = numbers[zeroBased(set)];
        }
    }

    // The narrowing is harmless, as the number selected cannot exceed NVAR.
    const int count = static_cast<int>(variables);
    wrvcal(unit, style, action, count, countCopy.values(), static_cast<int>(arguments), setCopy.values(),
           textsIn(labelCopy, labels.length), errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    // Under "c" each selected variable has the letter "c", so the status would tell a reader
    // nothing.
    if (action == 'b') {
        wrvcst(unit, style, count, textsIn(statusCopy, status.length), errtxt);
        if (services::failedWithTrace(errtxt, trace)) return;
    }
    releaseCopies(copies, trace, errtxt);
}

void wren4(int unit, std::string_view name, int version, std::string_view ident, int nvar, CharArrayView names,
           std::span<const int> ncomp, std::span<const int> exoCounts, std::span<const int> endoCounts, int listdim,
           int exoLength, std::span<const int> exoList, int endoLength, std::span<const int> endoList,
           CharField errtxt) {
    // The write type is fetched once and used for all four parts, which keeps the file in a single
    // type.
    const std::string_view style = services::qvbas1.SolutionWriteStyle.view();
    wmodel(unit, style, name, version, ident, errtxt);
    if (services::failedWithTrace(errtxt, kWren4Trace)) return;
    // The "?" keeps the long names free of a qualifier, since here all NVAR variables are written.
    wrvars(unit, style, '?', nvar, nvar, names, ncomp, errtxt);
    if (services::failedWithTrace(errtxt, kWren4Trace)) return;
    // Both component lists are checked against the same capacity LISTDIM, while each has its own
    // length.
    wrptr(unit, "OREX", style, "Exogenous components", nvar, nvar, exoCounts, exoLength, listdim, exoList, errtxt);
    if (services::failedWithTrace(errtxt, kWren4Trace)) return;
    wrptr(unit, "ORND", style, "Endogenous components", nvar, nvar, endoCounts, endoLength, listdim, endoList,
          errtxt);
    services::failedWithTrace(errtxt, kWren4Trace);
}

}  // namespace closure
