// The solution settings of a simulation: start values, accuracy, method,
// step counts, subintervals and range tests.
#include "command/solution_settings.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "command/option_records.h"
#include "run_records/shared_records.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/prompted_input.h"
#include "services/strings.h"

namespace command {

using program::zgpf1;
using program::zgrcw1;
using program::zgrcw2;
using services::CharField;
using services::FixedString;

// Fetches four record limits by key and stores each where it is used: three in the shared record
// zgpf1 and the DWK record size in the caller's settings. The first failure ends the loop with the
// trace line added to ERRTXT, and the limits fetched before it stay stored.
void fetchRecordLimits(SolutionSettings& settings, CharField errtxt) {
    const struct {
        std::string_view key;
        // A reference, so the loop writes straight into zgpf1 and SETTINGS. The table being const
        // does not prevent this, since const does not reach through a reference member.
        std::int32_t& value;
    } limits[] = {
        {"mmrli", zgpf1.IntegerRecordLimit},
        {"mmrlr", zgpf1.RealRecordLimit},
        {"mmrlch", zgpf1.CharacterRecordLimit},
        {"mmrdr", settings.DwkRecordSize},
    };
    for (const auto& l : limits) {
        // Read into a local first and copied only after the failure test, so a limit that cannot
        // be fetched keeps its earlier value.
        int value = 0;
        services::qvbnf1(l.key, value, errtxt);
        if (services::failedWithTrace(errtxt, "ZGONDF")) return;
        l.value = value;
    }
}

// Puts every setting back to its member initialiser by assigning a fresh record, then resets the
// shared records. The DWK record size is carried across, so a size that fetchRecordLimits has
// stored survives the reset. Run it before takeSolutionStatements, whose "using default" paths
// report or keep whatever the settings already hold.
void setSolutionDefaults(SolutionSettings& settings) {
    // The step counts themselves are given by the steps statements.
    const std::int32_t dwk = settings.DwkRecordSize;
    const auto counts = settings.StepCounts;
    settings = SolutionSettings{};
    settings.DwkRecordSize = dwk;
    settings.StepCounts = counts;
    zgrcw1.AutomaticAccuracy = 0;
    zgrcw2.InitialValues = 'w';
    zgrcw2.UpdatedValues = 'w';
    // This member is the number of separate solutions, not a number of steps; the steps of each
    // solution are in settings.StepCounts. The two must be changed together, because readers look
    // only at the first zgpf1.StepCounts entries of the array.
    zgpf1.StepCounts = 1;
}

namespace {

// The most integers the command line's steps option is read into.
constexpr int kMostListedSteps = 20;

// One call: the steps, the sources and the settings, with the "steps ="
// statement once found.
struct SettingsRun {
    // The run owns none of these three: what the steps below decide goes directly into the
    // caller's settings and the shared records. A failure part way through therefore leaves the
    // values stored up to that point.
    StatementSteps& r;
    const SolutionSources& from;
    SolutionSettings& s;
    // The "steps =" statement taken (0: none).
    int stepsStatement = 0;

    // Reads the shared flag, so the answer is that of the present run only once automaticAccuracy
    // has stored it. With terminal input that step is not run and the flag keeps its earlier
    // value.
    bool automatic() const { return zgrcw1.AutomaticAccuracy != 0; }
    std::string_view method() const { return s.Method.trimmed(); }
    bool newton() const { return newtl.MethodIsNewton; }
    int counts() const { return zgpf1.StepCounts; }
    // K counts from 1, as in the messages and the msc option, and must not exceed counts(); with
    // counts {2, 4, 6}, count(3) is 6.
    std::int32_t count(int k) const { return s.StepCounts[static_cast<std::size_t>(k - 1)]; }

    // VALUE of a word statement, lower-cased.
    bool lowerWord(std::string_view phrase, int w, int& found, FixedString& value) {
        // False means failure, not absence: a missing statement returns true with FOUND 0 and
        // VALUE not lower-cased, so callers test FOUND before they look at VALUE.
        if (!r.word(phrase, w, found, value)) return false;
        if (found == 0) return true;
        services::zmtrcs(value, "lower", r.err);
        return r.traced();
    }
    // The excerpt of the "steps =" statement with the marker under
    // POSITION, when there is such a statement.
    bool showSteps(int position = 1) { return stepsStatement == 0 || r.showAt(stepsStatement, position); }
};

// ---- Automatic accuracy

bool accuracyFigures(SettingsRun& t) {
    // The command line wins: when its option is given, the statement is not read at all. Either
    // source then goes through the same range test. This pattern, with "say && fail" so that the
    // error follows its explanation, repeats in the steps below.
    StatementSteps& r = t.r;
    int found = 0;
    int figures = 0;
    if (t.from.options.AfGiven) {
        found = 1;
        figures = t.from.options.Af;
        if (!r.say("[Automatic accuracy figures set to %i (command line).]", " ", figures)) return false;
    } else if (!r.integer("accuracy figures =", 4, found, figures)) {
        return false;
    }
    // Nothing was given, so the default stays in the settings and the range test is skipped.
    if (found == 0) return r.say("(Using default accuracy figures value of %i.)", " ", t.s.AccuracyFigures);
    // The upper limit is looked up at run time, not fixed here; both 1 and the limit itself are
    // accepted.
    int most = 0;
    services::qvbnf1("machf", most, r.err);
    if (!r.traced()) return false;
    if (figures < 1 || figures > most) {
        return r.say(R"(\n \%\% Accuracy figures must be between 1 and %i)", " ", most) &&
               r.fail("E-Unexpected Accuracy figures");
    }
    t.s.AccuracyFigures = figures;
    return r.say("(Accuracy figures set at %i.)", " ", figures);
}

bool accuracyPercent(SettingsRun& t) {
    StatementSteps& r = t.r;
    int found = 0;
    float percent = 0.0f;
    if (t.from.options.ApGiven) {
        found = 1;
        percent = t.from.options.Ap;
        if (!r.sayReal("[Automatic accuracy percent set to %r (command line).]", " ", percent)) return false;
    } else if (!r.real("accuracy percent =", 4, found, percent)) {
        return false;
    }
    if (found == 0) return r.sayReal("(Using default accuracy percent value of %r.)", " ", t.s.AccuracyPercent);
    // Written as a negated "in range" test so that a NaN is rejected as well: it fails both
    // comparisons, whereas "below 0 or above 100" would let it pass. The end values 0 and 100 are
    // accepted.
    if (!(percent >= 0.0f && percent <= 100.0f)) {
        return r.say(R"(\n \%\% Accuracy percent must be positive and %s)", "not more than 100.") &&
               r.fail("E-Unexpected Accuracy percent");
    }
    t.s.AccuracyPercent = percent;
    return r.sayReal("(Accuracy percent set at %r.)", " ", percent);
}

bool accuracyCriterion(SettingsRun& t) {
    StatementSteps& r = t.r;
    int found = 0;
    FixedString value(kStatementNameLength);
    if (t.from.options.AcGiven) {
        found = 1;
        // Works on a copy, because the lower-casing changes the text in place. The message is
        // written before that, so it shows the option as it was typed.
        value.assign(t.from.options.Ac.view());
        if (!r.say("[Automatic accuracy criterion set to %t (command line).]", value)) return false;
        services::zmtrcs(value, "lower", r.err);
        if (!r.traced()) return false;
    } else if (!t.lowerWord("accuracy criterion =", 4, found, value)) {
        return false;
    }
    if (found == 0) return r.say("(Using default accuracy criterion DATA.)");
    const std::string_view v = value.trimmed();
    // No letter is stored for this choice: AccuracyCriterion keeps the default it came with. It
    // therefore relies on the settings having been reset before the statements are taken.
    if (v == "data") return r.say("(Accuracy criterion is DATA.)");
    if (v == "solution") {
        t.s.AccuracyCriterion = 's';
        return r.say("(Accuracy criterion is the SOLUTION.)");
    }
    if (v == "both") {
        t.s.AccuracyCriterion = 'b';
        return r.say("(Accuracy criterion is both DATA and the SOLUTION.)");
    }
    return r.say(R"( \%\% Unexpected accuracy criterion - expect %s.)", "'data', 'solution' or 'both'") &&
           r.fail("E-Unexpected accuracy criterion");
}

// Takes two independent statements: the least length, then what to do when a subinterval would be
// shorter. The second is read whether or not the first was present, and neither has a command line
// option here.
bool minimumSubinterval(SettingsRun& t) {
    StatementSteps& r = t.r;
    int found = 0;
    float length = 0.0f;
    if (!r.real("minimum subinterval length =", 5, found, length)) return false;
    if (found == 0) {
        if (!r.sayReal("(Using default minimum subinterval length of %r.)", " ", t.s.MinSubintervalLength))
            return false;
    } else if (length < 0.0f) {
        // Only negative lengths are refused; a length of zero is accepted and stored.
        return r.say(R"(\n \%\% Minimum subinterval length must be positive.)") &&
               r.fail("E-Unexpected Min subinterval length");
    } else {
        t.s.MinSubintervalLength = length;
        if (!r.sayReal("(Minimum subinterval length set at %r.)", " ", length)) return false;
    }

    FixedString value(kStatementNameLength);
    if (!t.lowerWord("minimum subinterval fails =", 5, found, value)) return false;
    // Without the statement MinSubintervalFails is left alone, so the line printed is true only
    // while the field still holds its default.
    if (found == 0) return r.say("(Will STOP %s if minimum subinterval length fails.)", "- the default -");
    const std::string_view v = value.trimmed();
    if (v == "stop") {
        t.s.MinSubintervalFails = 's';
        return r.say("(Will STOP if minimum subinterval length fails.)");
    }
    if (v == "continue") {
        t.s.MinSubintervalFails = 'c';
        return r.say("(Will CONTINUE if minimum subinterval length fails.)");
    }
    return r.say(R"( \%\% Unexpected "minimum subinterval fails =" value - %s.)", "expect 'stop' or 'continue'") &&
           r.fail("E-Unexpected min subint fails value");
}

// Takes the range test of updated values, whose default depends on automatic accuracy. It must
// therefore run after automaticAccuracy has stored the flag, and it runs whether that flag is on
// or off.
bool rangeTestUpdatedValues(SettingsRun& t) {
    StatementSteps& r = t.r;
    constexpr std::string_view kBoth = "(Will range test both updated and extrapolated values.)";
    constexpr std::string_view kWarn = "(Range test of updated or extrapolated values will %s.)";
    constexpr std::string_view kWarnWord = "produce warnings";
    // The default is stored before the statement is read, replacing the 'w' of
    // setSolutionDefaults: 'b' (both) with automatic accuracy, 'w' (warnings) without. A missing
    // statement then needs only its message.
    zgrcw2.UpdatedValues = t.automatic() ? 'b' : 'w';
    FixedString value(kStatementNameLength);
    int found = 0;
    if (!t.lowerWord("range test updated values =", 6, found, value)) return false;
    if (found == 0) return t.automatic() ? r.say(kBoth) : r.say(kWarn, kWarnWord);
    const struct {
        std::string_view word;
        char letter;
        std::string_view line;
    } choices[] = {
        {"updated", 'u', "(Will only range test updated values.)"},
        {"extrapolated", 'e', "(Will only range test extrapolated updated values.)"},
        {"both", 'b', kBoth},
        {"no", 'n', "(Will range test neither updated nor extrapolated values.)"},
        {"warn", 'w', kWarn},
    };
    // Words are compared whole, after lower-casing, so "Both" matches but "bo" does not. The loop
    // leaves at the first match, and falling out of it means that the word is unknown.
    for (const auto& c : choices) {
        if (value.trimmed() != c.word) continue;
        zgrcw2.UpdatedValues = c.letter;
        // The extra text is passed for every choice, but only the "warn" line has a %s to put it
        // in.
        return r.say(c.line, kWarnWord);
    }
    return r.say(R"( \%\% Unexpected "range test updated values =" value.)") &&
           r.say(R"(\n   Expect 'updated', 'extrapolated', 'both', %s.)", "'none' or 'warn'") &&
           r.fail("E-Unexpected range test upd values");
}

bool automaticAccuracy(SettingsRun& t) {
    StatementSteps& r = t.r;
    bool on = false;
    if (t.from.options.AaGiven) {
        if (!r.say("[Doing automatic accuracy (command line)]")) return false;
        on = true;
    } else if (!r.yesNo("automatic accuracy", on, "Automatic accuracy testing will be done",
                        "Automatic accuracy testing will not be done")) {
        return false;
    }
    // Stored before the steps below, because rangeTestUpdatedValues chooses its default from this
    // flag, as do the later checks of method, steps and subintervals.
    zgrcw1.AutomaticAccuracy = on ? 1 : 0;
    // The four run from left to right and stop at the first failure. With automatic accuracy off
    // none of them runs, so their statements are not read here.
    if (on && !(accuracyFigures(t) && accuracyPercent(t) && accuracyCriterion(t) && minimumSubinterval(t)))
        return false;
    return rangeTestUpdatedValues(t);
}

// ---- The method

// The method letter: from the command line, the statement or the terminal.
bool methodLetter(SettingsRun& t, char& letter) {
    StatementSteps& r = t.r;
    // The terminal offers only four methods and a blank for the default. The path method and
    // Newton's method can be chosen only with a Command file, and the command line's method option
    // is likewise looked at only then.
    if (!t.from.CommandFile) {
        if (!r.say(R"(\n Which method?  Johansen [j], Euler [e], midpoint [m],\n%s)", "   or (the default) Gragg [G]"))
            return false;
        FixedString answer(1);
        services::ansck(answer, "jemg ", r.err);
        if (!r.traced()) return false;
        letter = answer[0] == ' ' ? 'g' : answer[0];
        return true;
    }
    if (t.from.options.MethGiven) {
        // A capital first letter names the same method.
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(t.from.options.Meth[0])));
        return r.say(R"([Method is "%t" (command line)])", t.from.options.Meth);
    }
    // Set before the statement is looked for. FOUND is not tested afterwards, so this is what
    // gives Gragg's method when there is no "method =" statement.
    letter = 'g';
    int found = 0;
    return r.choice("method =", 3, "jemgpn", found, letter);
}

// Johansen's method: one 1-step Euler solution, never with automatic
// accuracy.
bool johansen(SettingsRun& t) {
    // Fills in the fixed solution itself, since the caller returns straight afterwards and reads
    // no steps or subintervals statement. The settings are stored before the check, so they are in
    // place even when it fails.
    StatementSteps& r = t.r;
    zgpf1.StepCounts = 1;
    t.s.StepCounts[0] = 1;
    t.s.Method.assign("euler");
    if (t.from.CommandFile && !r.say(R"(\n (Using Johansen's method.))")) return false;
    // Automatic accuracy works from three solutions with different step counts, as checkSteps
    // demands, and this method has just one.
    if (!t.automatic()) return true;
    return r.say(R"( \%\% Automatic accuracy cannot be used %s)", "with Johansen's method") &&
           r.fail("E-Johansen and auto accuracy inconsistent");
}

// ---- The Newton statements

bool newtonShock(SettingsRun& t) {
    // The statement is looked for under every method, so that one given without Newton's method is
    // reported as an error and not passed over silently. The same holds for both statements of
    // newtonSteps.
    StatementSteps& r = t.r;
    FixedString value(kStatementNameLength);
    int found = 0;
    if (!r.word("newton shock =", 4, found, value)) return false;
    if (found == 1) {
        if (!t.newton()) {
            return r.say(R"(\n \%\% For Command file statement newton shock =...")") &&
                   r.say("     method must be newton.") && r.fail("E - wrong method for newton shock command");
        }
        // Only the first letter counts, in either case: "Yes", "y" and "YES" all give 'c'. The
        // cast to unsigned char is needed because tolower is undefined for negative char values.
        const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
        if (first == 'y') {
            newtc = 'c';
        } else if (first == 'n') {
            newtc = 'u';
        } else {
            return r.say(R"(\n \%\% Expect yes or no after "newton shock =" )") &&
                   r.fail("E-Newton shock not = yes/no");
        }
    }
    // Other methods get no message and leave newtc as it was. For Newton's method without the
    // statement, the line below reports the value newtc already holds.
    if (!t.newton()) return true;
    return r.say(newtc == 'c' ? "   (Newton correction added to shocks for each euler step.)"
                              : "   (Usual shocks for each euler step.)");
}

// Takes the corrections after each Euler step first and the extra ones at the end second. The
// order matters, because the check of the second adds the two numbers.
bool newtonSteps(SettingsRun& t) {
    StatementSteps& r = t.r;
    int found = 0;
    int value = 0;
    if (!r.integer("newton steps-per-euler =", 4, found, value)) return false;
    if (found == 1) {
        if (!t.newton()) {
            return r.say(R"(\n \%\% For Command file statement %s)", R"("newton steps-per-euler =...")") &&
                   r.say("     method must be newton.") &&
                   r.fail("E - wrong method for newton step-per-euler command");
        }
        newti.StepsPerEuler = value;
        if (value < 0) {
            return r.say(R"(\n \%\% Newton steps-per-euler must > or = 0.)") &&
                   r.fail("E-Unexpected Newton steps-per-euler");
        }
        if (!r.say("   (Newton steps-per-euler set at %i.)", " ", value)) return false;
    } else if (t.newton() && !r.say("   (Using default Newton steps-per-euler of %i.)", " ", newti.StepsPerEuler)) {
        return false;
    }

    if (!r.integer("newton extra-steps-at-end =", 4, found, value)) return false;
    if (found == 1) {
        if (!t.newton()) {
            return r.say(R"(\n \%\% For CMF statement newton extra-steps-at-end =...")") &&
                   r.say("     method must be newton.") &&
                   r.fail(R"(E - wrong method for "newton extra-steps-at-end" command)");
        }
        newti.ExtraStepsAtEnd = value;
        // The extra number may be negative as long as the total after the last step is not. With 3
        // per step, -2 passes (1 left) and -4 fails (-1). The sum is formed in 64 bits, so two
        // large values cannot overflow.
        if (static_cast<std::int64_t>(value) + newti.StepsPerEuler < 0) {
            return r.say(R"(\n \%\% Newton steps after final step must be > or = 0.)") &&
                   r.fail("E-Unexpected Newton extra-steps-at-end");
        }
        if (!r.say("   (Newton extra-steps-at-end set at %i.)", " ", value)) return false;
    } else if (t.newton() &&
               !r.say("   (Using default Newton extra-steps-at-end of %i.)", " ", newti.ExtraStepsAtEnd)) {
        return false;
    }

    // The NWT choice, from the menu or the Command file, cannot be combined with "method =
    // newton". It is tested after both statements, so an error in one of those is reported first.
    if (t.newton() && (newtl.ChosenAtMenu || newtl.ChosenInCommandFile)) {
        return r.say(R"(\n \%\% NWT = yes ; or NWT option can not be used %s)",
                     R"(with "method = newton" statement.)") &&
               r.fail("E-NWT not needed with method=newton");
    }
    return true;
}

// ---- The step counts

// The "steps =" statement, or the default counts of automatic accuracy.
bool stepsStatement(SettingsRun& t) {
    StatementSteps& r = t.r;
    // The statement's number is kept in the run, not in a local, so that checkSteps can later show
    // the same statement with its marker through showSteps.
    if (!r.next("steps =", t.stepsStatement)) return false;
    const int nstat = t.stepsStatement;
    if (nstat == 0) {
        if (t.automatic()) {
            zgpf1.StepCounts = kMostStepCounts;
            // These defaults satisfy the later checks: there are as many as automatic accuracy
            // needs, they increase, and all are even, as Gragg's and the midpoint method require.
            t.s.StepCounts = {2, 4, 6};
            return true;
        }
        return r.say(R"(\n \%\% Number of steps has not been specified.)") &&
               r.say(R"(\n (Put a statement of the form)") &&
               r.say(R"(\n  "steps = ... ;"\n%s)", " in your Command file.)") &&
               r.fail("E-Number of steps not specified");
    }
    FixedString word(kStatementNameLength);
    int kafter = 0;
    int count = 0;
    // The words after "steps =" up to the ";".
    if (!r.wordFrom(nstat, 1, 2, word, kafter)) return false;
    while (word.trimmed() != ";") {
        // Column of the word's first character, for the marker under the statement. KAFTER is the
        // position just after the word, so a word "12" with KAFTER 11 begins at 9.
        const int at = kafter - static_cast<int>(word.trimmed().size());
        ++count;
        // Must come before the value is stored: it keeps the index COUNT - 1 inside the array. One
        // number too many fails here without being converted.
        if (count > kMostStepCounts) {
            return r.showAt(nstat, at) &&
                   r.say(R"( \%\% At most %i separate solutions are allowed.)", " ", kMostStepCounts) &&
                   r.fail("E-Too many solutions requested");
        }
        bool valid = false;
        int steps = 0;
        services::qvctip(word.trimmed(), valid, steps, r.err);
        if (!r.traced()) return false;
        if (!valid) {
            return r.showAt(nstat, at) && r.say(R"( \%\% Integer number of steps expected but not found.)") &&
                   r.fail("E-integer steps expected");
        }
        t.s.StepCounts[static_cast<std::size_t>(count - 1)] = steps;
        if (!r.wordFrom(nstat, kafter, 0, word, kafter)) return false;
    }
    // The first word was already the ";", as in "steps = ;". The marker goes under the ";" itself,
    // one place before KAFTER.
    if (count == 0) {
        return r.showAt(nstat, kafter - 1) && r.say(R"( \%\% No step numbers present.)") &&
               r.fail("E-No step numbers");
    }
    // Set only once the whole list has been read, although the array entries were overwritten one
    // by one. After a failure the count and the entries may therefore not belong together.
    zgpf1.StepCounts = count;
    return true;
}

// The command line's steps or msc option.
bool commandLineSteps(SettingsRun& t) {
    // Changes the counts that stepsStatement has already stored, so it must run after that and
    // before checkSteps, which then tests the result. When both options are given, steps is used
    // and msc is ignored.
    StatementSteps& r = t.r;
    const ProgramOptions& o = t.from.options;
    if (o.StepsGiven) {
        std::array<int, kMostListedSteps> values{};
        int n = 0;
        bool ok = false;
        services::qvpli(o.Steps.view(), kMostListedSteps, n, values, ok, r.err);
        if (!r.traced()) return false;
        // The buffer has room for more numbers than are allowed, so a list of, say, five can be
        // read and then refused here. This test also keeps the copy below within StepCounts.
        if (!ok || n > kMostStepCounts) return r.fail(R"(E-Expect up to 3 integers after "-steps=" on command line)");
        zgpf1.StepCounts = n;
        std::copy_n(values.begin(), n, t.s.StepCounts.begin());
        return r.say(" [Steps set as %t (from command line).]", o.Steps);
    }
    if (!o.MscGiven) return true;
    const std::string_view choice = o.Msc.trimmed();
    if (choice.empty()) return r.fail("E-No values after -msc= on command line");
    // Each digit names one of the step counts given, in increasing order.
    const bool single = choice.size() == 1 && choice[0] >= '1' && choice[0] - '0' <= t.counts();
    // The pairs accepted are 12, 13 and 23, each only if the counts it names exist; "21", "11" and
    // "123" are refused. Since the digits rise, counts that were in increasing order stay so.
    const bool pair = choice == "12" ? t.counts() >= 2 : (choice == "13" || choice == "23") && t.counts() >= 3;
    if (!single && !pair) {
        return r.fail(std::string(R"(E-Unexpected value after "msc=" on command line:)") + std::string(choice));
    }
    std::array<std::int32_t, kMostStepCounts> kept{};
    // Gathers the chosen counts at the front. With {2, 4, 6}, "13" gives {2, 6, 0} and two
    // solutions, and "2" gives {4, 0, 0} and one. The zeros lie beyond the new number of solutions
    // and are not read as counts.
    for (std::size_t i = 0; i < choice.size(); ++i) kept[i] = t.count(choice[i] - '0');
    t.s.StepCounts = kept;
    zgpf1.StepCounts = static_cast<std::int32_t>(choice.size());
    if (single) return r.say(" [Doing a single %i-step solution (from command line).]", " ", kept[0]);
    return r.sayInts(" [Doing %i and %i-step solutions (from command line).]", " ", kept[0], kept[1]);
}

// The step counts in increasing order, and all even or all odd for the
// methods that need it: the first check that fails.
enum class StepsFault { None, NotIncreasing, MixedParity };
// The whole list is tested for order before parity is looked at, so {4, 3} is reported as not
// increasing although its parity is mixed too. Equal neighbours also count as not increasing. The
// method must already be stored in the settings.
StepsFault stepsFault(const SettingsRun& t) {
    const bool parity = t.method() == "gragg" || t.method() == "midpt";
    for (int k = 2; k <= t.counts(); ++k)
        if (t.count(k) <= t.count(k - 1)) return StepsFault::NotIncreasing;
    for (int k = 2; k <= t.counts(); ++k)
        if (parity && (t.count(k) - t.count(1)) % 2 != 0) return StepsFault::MixedParity;
    return StepsFault::None;
}

// Checks the final counts, whichever source gave them, and reports what will be solved. PATH skips
// the two checks tied to the "steps =" statement, which is not read for that method.
bool checkSteps(SettingsRun& t, bool path) {
    StatementSteps& r = t.r;
    if (!path) {
        // Tested after the command line has had its say, so an msc option that keeps one or two of
        // three counts is refused here when automatic accuracy is on.
        if (t.automatic() && t.counts() != kMostStepCounts) {
            return t.showSteps() &&
                   r.say(R"( \%\% Three different step numbers are required if \n%s)",
                         "  you specify step numbers and automatic accuracy.") &&
                   r.fail("E-Unexpected number of steps specified");
        }
        int second = 0;
        // stepsStatement has taken the first such statement, so finding another here means that
        // the Command file has two.
        if (!r.next("steps =", second)) return false;
        if (second != 0) {
            return r.say(R"(\n \%\% Only one "steps = ... ;" statement is allowed %s)", "in a Command file.") &&
                   r.fail("E-Two 'STEPS =' statements");
        }
    }
    t.s.Extrapolate = t.counts() > 1;
    // Newton's method needs a line of its own, because the settings hold it as "euler" and
    // printing the Method text would name the wrong one.
    if (!(t.newton() ? r.say(R"(\n (Method is newton.)") : r.say(R"(\n (Method is %t.))", t.s.Method)))
        return false;
    if (t.newton() && t.counts() > 1) {
        return t.showSteps() &&
               r.say(R"( \%\% For Newton's method, only one number %s not %i.)", " after steps is allowed,",
                     t.counts()) &&
               r.fail("E-Newton's method and nmstsl > 1");
    }
    switch (t.counts() >= 2 ? stepsFault(t) : StepsFault::None) {
        case StepsFault::NotIncreasing:
            return t.showSteps() && r.say(R"( \%\% Numbers of steps must be in increasing order.)") &&
                   r.fail("E-Step numbers not in increasing order");
        case StepsFault::MixedParity:
            return t.showSteps() &&
                   r.say(R"( \%\% For this method, all step numbers %s)", "must be even or all must be odd.") &&
                   r.fail("E-Step numbers inconsistent");
        case StepsFault::None: break;
    }
    if (t.counts() == 1) {
        // say takes the text first and the number second, whatever order their places have in the
        // format: here the number is printed before the method's name.
        if (!r.say(" (Doing a single %i-step %t solution.)", t.s.Method, t.count(1))) return false;
        if (t.newton() && !(r.say(" (Each euler step followed by %i newton corrections,", " ", newti.StepsPerEuler) &&
                            r.say("  with %i extra newton corrections after the last step.)", " ",
                                  newti.ExtraStepsAtEnd)))
            return false;
    } else if (t.counts() == 3) {
        // sayInts takes one text and two integers, so the first of the three counts is turned into
        // text to fit.
        const std::string first = services::digitsOf(t.count(1), r.err);
        if (!r.traced()) return false;
        if (!r.sayInts(" (Extrapolating from %s, %i and %i-step solutions.)", first, t.count(2), t.count(3)))
            return false;
    } else if (t.counts() == 2) {
        if (!r.sayInts(" (Extrapolating from %i and %i-step solutions.)", " ", t.count(1), t.count(2))) return false;
    }
    return true;
}

// Runs last because its check needs the final number of solutions. With nothing given, only
// automatic accuracy sets a value; otherwise zgpf1.Subintervals is left as it was.
bool subintervals(SettingsRun& t, bool path) {
    StatementSteps& r = t.r;
    int found = 0;
    int n = 0;
    if (t.from.options.SiGiven) {
        found = 1;
        n = t.from.options.Si;
        if (!r.say("[Using %i subintervals (command line)]", " ", n)) return false;
    } else if (!r.integer("subintervals =", 3, found, n)) {
        return false;
    }
    if (found == 0) {
        if (!t.automatic()) return true;
        zgpf1.Subintervals = 2;
        return r.say("(Setting 2 subintervals initially, by default.)");
    }
    if (n < 1) {
        return r.say(R"(\n \%\% Error in "subintervals =" statement in Command file:)") &&
               r.say(R"(\n  Number of subintervals must be at least 1.)") && r.fail("E-Subinterval number problem");
    }
    zgpf1.Subintervals = n;
    // More than one subinterval needs an extrapolation or the path method. Thus 4 subintervals
    // with "steps = 2 4 6" pass, and with "steps = 6" fail; a single one is accepted with a single
    // solution, without a message.
    if (t.counts() >= 2 || path) return r.say(R"(\n (Number of subintervals is %i.))", " ", n);
    if (n < 2) return true;
    return r.say(R"(\n \%\% You have specified %i subintervals but are only\n%s.)",
                 "    doing a single multi-step calculation", n) &&
           r.say(R"(\n  You must extrapolate from 2 or 3 multi-step \n%s.)",
                 "   calculations when you specify more than one subinterval") &&
           r.fail("E-Subinterval/steps problem");
}

// ---- The terminal dialogue of the steps

bool stepsFromTerminal(SettingsRun& t) {
    // Asks until the answers are usable, beginning again from the first question each time. It
    // fills the same fields as the Command file route and makes its own checks, since checkSteps
    // is not called for terminal input.
    StatementSteps& r = t.r;
    for (;;) {
        if (!r.say(R"(\n Do you want to do\n%s)", "    a single multi-step solution [s], or") ||
            !r.say(R"(    two or more followed by an extrapolation [E] ?\n%s)", "  (Extrapolation [E] is the default.)"))
            return false;
        FixedString answer(1);
        services::ansck(answer, " se", r.err);
        if (!r.traced()) return false;
        // Every other accepted answer, the blank included, means extrapolation, the default named
        // in the question.
        if (answer[0] == 's') {
            t.s.Extrapolate = false;
            if (!r.say(R"(\n How many steps ?)")) return false;
            int steps = 0;
            services::qvinim(steps, 1, r.err);
            if (!r.traced()) return false;
            zgpf1.StepCounts = 1;
            t.s.StepCounts[0] = steps;
            return true;
        }
        t.s.Extrapolate = true;
        if (!r.say(R"(\n  How many multi-step solutions (max is %i).)", " ", kMostStepCounts)) return false;
        int n = 0;
        services::qvbet(2, kMostStepCounts, n, r.err);
        if (!r.traced() || !r.say(R"(\n Numbers of steps in EACH one? )")) return false;
        // Set before the numbers are checked, because stepsFault takes the number of entries to
        // compare from here.
        zgpf1.StepCounts = n;
        services::qvinia(kMostStepCounts, t.s.StepCounts, 1, n, 1, r.err);
        if (!r.traced()) return false;

        std::string_view fault;
        const auto first = t.s.StepCounts.begin();
        // stepsFault only compares counts with one another and would accept {0, 2, 4}, so the
        // lower limit is tested separately. Only the N entries just read are looked at.
        if (std::any_of(first, first + n, [](std::int32_t c) { return c < 1; })) {
            fault = " Each answer must be at least one.";
        } else {
            const StepsFault f = stepsFault(t);
            if (f == StepsFault::MixedParity) fault = " For this method, all must be even or all must be odd.";
            if (f == StepsFault::NotIncreasing) fault = R"(\n Numbers of steps must be in increasing order.)";
        }
        if (fault.empty()) return true;
        if (!r.say(fault)) return false;
        // Asking again makes sense only in recovery mode; otherwise the first bad answer ends the
        // run set-up with an error, after its reason has been printed.
        if (!t.from.Recovery) return r.fail("E-Unexpected input in non-recovery mode");
        if (!r.say("  Please enter the information again.")) return false;
    }
}

}  // namespace

// Takes the settings in an order that matters: automatic accuracy, then the method, then steps and
// subintervals, each of which depends on those before it. It returns nothing, so a failure shows
// only in the error text held by STEPS, which the caller must test.
void takeSolutionStatements(StatementSteps& steps, const SolutionSources& from, SolutionSettings& settings) {
    SettingsRun t{steps, from, settings};
    if (from.CommandFile) {
        if (!steps.yesNo("scale equations", settings.ScaleEquations, "The equations will be scaled before solving",
                         "The equations will not be scaled before solving") ||
            !automaticAccuracy(t))
            return;
    }
    char letter = 'g';
    if (!methodLetter(t, letter)) return;
    const struct {
        char letter;
        // The word is what later steps see as the method. Newton's method shares "euler" with
        // Euler's and is told apart only by newtl.MethodIsNewton, and a blank means the same as
        // 'g'.
        std::string_view word;
    } methods[] = {{'g', "gragg"}, {' ', "gragg"}, {'e', "euler"}, {'m', "midpt"}, {'p', "path"}, {'n', "euler"}};
    const auto* method = std::find_if(std::begin(methods), std::end(methods),
                                      [&](const auto& m) { return m.letter == letter; });
    // 'j' has no row in the table on purpose: Johansen's method fixes its own steps and ends the
    // work here.
    if (method == std::end(methods)) {
        johansen(t);
        return;
    }
    settings.Method.assign(method->word);
    // These flags must be set before newtonShock and newtonSteps, which reject their statements
    // unless the method is Newton's. FROM passes the choice on to the caller too.
    if (letter == 'n') {
        newtl.MethodIsNewton = true;
        newtl.CorrectionAdded = false;
        from.newton = true;
    }
    if (!from.CommandFile) {
        stepsFromTerminal(t);
        return;
    }
    const bool path = letter == 'p';
    // The path method has a fixed single 1-step solution, so neither the Newton statements nor
    // "steps =" are read for it.
    if (path) {
        zgpf1.StepCounts = 1;
        settings.StepCounts[0] = 1;
    } else if (!newtonShock(t) || !newtonSteps(t) || !stepsStatement(t)) {
        return;
    }
    // The command line's counts replace the earlier ones first, so that the checks and the
    // subinterval rule apply to what will really be solved.
    if (commandLineSteps(t) && checkSteps(t, path)) subintervals(t, path);
}

// Takes the range test of initial values, with the default depending on the automatic accuracy
// flag, so takeSolutionStatements must have run before. The default is stored first and stands if
// the statement is missing or cannot be read. Failures are left in the error text of STEPS.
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
        steps.fail("E-Unexpected range test initial values");
    }
}

}  // namespace command
