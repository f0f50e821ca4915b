// The settings of the approximate and accurate complementarity runs, and
// the closure lists of the accurate run.
#include "solve/complementarity_runs.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>

#include "closure/component_status.h"
#include "run_records/shared_records.h"
#include "services/error_return.h"
#include "services/formatter.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

// Switches a simulation's settings between an approximate Euler run and the accurate run, and
// turns marks on single components into closure lists. The two kinds of run share keptRunSettings:
// zgcppr fills it on the first approximate attempt and reads it back for the accurate run, so that
// attempt must come first or the accurate run gets zeros and false flags. The method, solution
// count, step counts and automatic accuracy come back from the program's shared records instead.
// zgcpep does not use this state; it counts the marks per variable, then has ssctl build each
// list.
constexpr std::string_view kRunSettingsTrace = "ZGCPPR";
constexpr std::string_view kAccurateClosureTrace = "ZGCPEP";
constexpr std::string_view kComplementarity = "complementarity";
constexpr std::string_view kWhenComplementarities = "   when model contains complementarities";

// The user's settings kept by the first approximate run for the accurate
// run.
struct KeptRunSettings {
    std::int32_t count1 = 0;
    std::int32_t count2 = 0;
    bool flag1 = false;
    bool flag2 = false;
    // The sum of the user's step counts over the solutions in use, which is the approximate run's
    // step count when none is given.
    std::int32_t stepTotal = 0;
};
// One copy for the whole program, kept between calls.
KeptRunSettings keptRunSettings;

// Counts the components of each variable marked MARK in MARKS (the
// letters allowed are MARK and OTHER; when OTHERCOUNTS is given, the OTHER
// letters are counted there). Any other letter fails with WHAT and it.
bool countMarks(const tables::TextArray<1>& marks, std::int32_t ncvc, std::span<const std::int32_t> cvcncp, char mark,
                char other, std::span<std::int32_t> counts, std::span<std::int32_t> otherCounts, std::string_view what,
                CharField errtxt) {
    const std::span<const char> letters = marks.chars();
    // The letters of all variables stand one after another, so P runs on from variable to
    // variable. With component counts 2 and 3, the first variable has letters 0 and 1, the second
    // 2 to 4.
    std::int64_t p = 0;
    for (std::int32_t v = 0; v < ncvc; ++v) {
        std::int32_t ours = 0;
        std::int32_t theirs = 0;
        for (std::int32_t k = 0; k < cvcncp[v]; ++k, ++p) {
            // A place past the end of the marks reads as a blank, which then fails as an
            // unexpected letter instead of being read out of bounds.
            const char c = p < static_cast<std::int64_t>(letters.size()) ? letters[p] : ' ';
            if (c == mark) {
                ++ours;
            } else if (c == other) {
                ++theirs;
            } else {
                services::failHere(errtxt, std::string(what) + c, kAccurateClosureTrace, true);
                return false;
            }
        }
        // Stored variable by variable, so after a failure the counts of earlier variables are
        // already set.
        counts[v] = ours;
        if (!otherCounts.empty()) otherCounts[v] = theirs;
    }
    return true;
}

}  // namespace

// The solution-method word whose first four characters FIRST4 are: the
// kept characters name the method uniquely, and the method word itself is
// what the run's tests compare.
std::string_view methodWordOf(std::string_view first4) {
    // The words differ in their first letter, so even one kept character picks at most one of
    // them; "eule" gives "euler".
    static constexpr std::array<std::string_view, 4> kMethodWords = {"euler", "gragg", "midpt", "path"};
    const std::string_view kept = services::trimRight(first4);
    for (std::string_view word : kMethodWords)
        if (!kept.empty() && word.substr(0, kept.size()) == kept) return word;
    // This view is onto the caller's characters, which must outlive its use.
    return first4;
}

void zgcppr(std::string_view which, std::int32_t approxSteps, bool option, CharField method, std::int32_t,
            std::int32_t& solutions, std::int32_t, std::span<std::int32_t> stepCounts, std::int32_t& count1,
            std::int32_t& count2, std::int32_t& autoAcc, std::int32_t& further, bool tested1, bool tested2, bool& flag1,
            bool& flag2, bool levels, bool fromEquationsAndBcv, std::int32_t attempt, CharField errtxt) {
    KeptRunSettings& kept = keptRunSettings;
    if (services::trimRight(which) == "approx") {
        // The refusals and the saving belong to the first attempt only. Later attempts may be
        // handed the settings imposed below, and saving those would lose the user's own.
        if (attempt == 1) {
            if (fromEquationsAndBcv) {
                services::qvto1(R"(\n \%\% Cannot use existing Equations and BCV file\n%t.)", kWhenComplementarities, 0,
                                errtxt);
                if (failedWithTrace(errtxt, kRunSettingsTrace)) return;
                services::failHere(errtxt, "E-Using old Eq/BCV not allowed with complementarities", kRunSettingsTrace,
                                   false);
                return;
            }
            if (!levels) {
                services::qvto2(R"(\n \%\% You must calculate levels results \n%s.)",
                                R"(\n  Remove "levels results = no ;" statement from CMF file.)",
                                kWhenComplementarities, " ", 0, 0, errtxt);
                if (failedWithTrace(errtxt, kRunSettingsTrace)) return;
                services::failHere(errtxt, "E-Ignoring levels results not allowed with complementarities",
                                   kRunSettingsTrace, false);
                return;
            }
            // A negative solution count becomes 0 and a large one is cut to the table's size, so
            // the sum stays inside it. Three solutions of 4, 6 and 8 steps give 18.
            const std::size_t used = std::min(static_cast<std::size_t>(std::max(solutions, 0)), stepCounts.size());
            kept = {count1, count2, flag1, flag2,
                    std::accumulate(stepCounts.begin(), stepCounts.begin() + static_cast<std::ptrdiff_t>(used), 0)};
        }
        // From here the caller's settings are overwritten, which is why they had to be saved
        // above.
        method.assign("euler");
        solutions = 1;
        if (!option) count1 = 1;
        // With a saved sum of 18, APPROXSTEPS 0 gives 18 steps and APPROXSTEPS 5 gives 5.
        const std::int32_t steps = approxSteps >= 1 ? approxSteps : kept.stepTotal;
        if (!stepCounts.empty()) stepCounts[0] = steps;
        autoAcc = 0;
        count2 = 0;
        // The two flags can be cleared here but not turned on. Each depends on the other's number:
        // FLAG1 on TESTED2, FLAG2 on TESTED1.
        flag1 = flag1 && (tested2 || option);
        flag2 = flag2 && (tested1 || option);
        services::qvto1(R"(\n ===> Beginning approximate %t run (%i-step Euler).)", kComplementarity, steps, errtxt);
        failedWithTrace(errtxt, kRunSettingsTrace);
        return;
    }
    if (services::trimRight(which) == "accurate") {
        // The shared record holds only the start of the word, so the full method word is rebuilt
        // for later comparisons.
        method.assign(methodWordOf(program::cpch1.view()));
        solutions = program::cpin1.Count;
        // Copies no more entries than the shorter table has; any further entries of STEPCOUNTS
        // keep their values.
        std::copy_n(program::cpin1.Steps.begin(), std::min(program::cpin1.Steps.size(), stepCounts.size()),
                    stepCounts.begin());
        autoAcc = program::cplog4 ? 1 : 0;
        count1 = kept.count1;
        count2 = kept.count2;
        flag1 = kept.flag1;
        flag2 = kept.flag2;
        further = 0;
        services::qvto(R"(\n ===> Beginning accurate complementarity calculation.\n)", errtxt);
        failedWithTrace(errtxt, kRunSettingsTrace);
        return;
    }
    services::failHere(errtxt, "E-Unexpected WHICH", kRunSettingsTrace, true);
}

void zgcpep(std::int32_t, const tables::TextArray<1>& cpxnap, const tables::TextArray<1>& cpshap, std::int32_t,
            std::int32_t ncvc, std::span<const std::int32_t> cvcncp, std::int32_t mmlist, std::span<std::int32_t> excmp,
            std::span<std::int32_t> endcmp, std::int32_t& texlst, std::span<std::int32_t> exlst, std::int32_t& tendlst,
            std::span<std::int32_t> endlst, std::span<std::int32_t> shcomp, std::int32_t& tshlst,
            std::span<std::int32_t> shlst, std::int32_t, std::int32_t, CharField errtxt) {
    // The largest variable count that all four tables can hold. A negative NCVC, or one of 9 when
    // a table has 8 entries, comes out changed and is refused, since countMarks indexes the tables
    // without a test of its own.
    const std::int32_t n = std::clamp<std::int32_t>(
        ncvc, 0, static_cast<std::int32_t>(std::min({cvcncp.size(), excmp.size(), endcmp.size(), shcomp.size()})));
    if (n != ncvc) {
        services::failHere(errtxt, "E-NCVC beyond the closure tables", kAccurateClosureTrace, true);
        return;
    }
    // One pass fills both counts, because every component must be either exogenous or endogenous.
    // It must come before the ssctl calls, which are given these counts.
    if (!countMarks(cpxnap, ncvc, cvcncp, 'x', 'n', excmp, endcmp, "E-Unexpected CPXNAP character ", errtxt)) return;
    // A view onto the marks, not a copy.
    const std::string_view xn(cpxnap.chars().data(), cpxnap.chars().size());
    closure::ssctl('x', 1, xn, ncvc, cvcncp, 0, excmp, mmlist, "MMLIST", 0, exlst, texlst, errtxt);
    if (failedWithTrace(errtxt, kAccurateClosureTrace)) return;
    closure::ssctl('n', 1, xn, ncvc, cvcncp, 0, endcmp, mmlist, "MMLIST", 0, endlst, tendlst, errtxt);
    if (failedWithTrace(errtxt, kAccurateClosureTrace)) return;
    // The empty span says that the count of components not shocked is not wanted.
    if (!countMarks(cpshap, ncvc, cvcncp, 'y', 'n', shcomp, {}, "E-Unexpected CPSHAP character ", errtxt)) return;
    const std::string_view yn(cpshap.chars().data(), cpshap.chars().size());
    closure::ssctl('y', 1, yn, ncvc, cvcncp, 0, shcomp, mmlist, "MMLIST", 0, shlst, tshlst, errtxt);
    failedWithTrace(errtxt, kAccurateClosureTrace);
}

}  // namespace solve
