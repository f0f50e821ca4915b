// The warning counters and the end-of-run reports.
#include "run_reports/run_reports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "command/option_records.h"
#include "run_records/shared_records.h"
#include "services/constants.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/formatter.h"

namespace solve {

using program::zgrcw1;
using services::CharField;
using services::FixedString;
using services::failedWithTrace;

namespace {

// The display limit each counter starts with.
constexpr std::int32_t kShownInFull = 5;
// More warnings about equations not satisfied very accurately than this
// are fatal.
constexpr std::int32_t kMostEquationWarnings = 100;
// The number of solutions of a multi-step simulation that has face numbers.
constexpr int kSolutionsWithFaces = 3;
// A face of 3 or less means too low an accuracy.
constexpr int kHighestLowFace = 3;
// The length of the texts that name the subintervals in the final stop.
constexpr std::size_t kWhichLength = 20;

// Debug flags: go on to the end after too low an accuracy on any solution;
// never stop for too low an accuracy.
constexpr int kGoOnAfterLowAccuracy = 171;
constexpr int kNeverTooLow = 191;

bool flagSet(int n) { return services::debugFlag(n) != 0; }

// The highest score of each face, face 0 first.
constexpr std::array<int, 11> kHighestScoreOfFace = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59, 60};

// The face numbers that are not faces: none computed, and a score that
// no face has.
constexpr int kNoFace = -1;
// Both markers are negative, so zgface can test for a real face with >= 0, and each marker can
// still be told apart by its own value.
constexpr int kScoreTooLarge = -2;

// The last entry of FIGURES that is read (at most the 21st), -1 when it
// has none.
int lastEntry(std::span<const std::int32_t> figures) {
    // Entries count from 0, so a span of n entries ends at n - 1. The size becomes an int before 1
    // is taken off; subtracting from the unsigned size would wrap round for an empty span instead
    // of giving -1.
    return static_cast<int>(std::min<std::size_t>(figures.size(), kMostAccuracyFigures + 1)) - 1;
}

// The face of FIGURES, entries 0 to MACHF: the score 10 times their mean
// number of figures, rounded, placed in the table of faces. kNoFace when
// they count no value, kScoreTooLarge above the highest score.
int faceOf(std::span<const std::int32_t> figures, int machf) {
    // Both sums are 64-bit because they add up many 32-bit counts, and the second also multiplies
    // each by its number of figures.
    std::int64_t values = 0;
    std::int64_t weighted = 0;
    // Entry k holds how many values are accurate to k figures. The loop includes MACHF itself, so
    // the caller must already have made sure that the span has MACHF + 1 entries, as zgface does.
    for (int k = 0; k <= machf; ++k) {
        values += figures[static_cast<std::size_t>(k)];
        weighted += static_cast<std::int64_t>(k) * figures[static_cast<std::size_t>(k)];
    }
    // This also keeps the division below from dividing by zero.
    if (values <= 0) return kNoFace;
    // For example, 10 values with 3 figures and 10 with 4 give weighted 70 and values 20, so a
    // mean of 35; that is above 32 and not above 39, which is face 4.
    const float mean = 10.0f * static_cast<float>(weighted) / static_cast<float>(values);
    // Halves round away from zero, which matters at the edge of a face: 32.4 becomes 32 and stays
    // in face 3, which counts as too low, while 32.5 becomes 33 and reaches face 4.
    const long score = std::lround(mean);
    // The limits rise from face to face, so the first one that the score does not pass is the
    // right face. The table must stay in ascending order.
    for (std::size_t face = 0; face < kHighestScoreOfFace.size(); ++face)
        if (score <= kHighestScoreOfFace[face]) return static_cast<int>(face);
    return kScoreTooLarge;
}

}  // namespace

// Checks the options against automatic accuracy and leaves an error in ERRTXT for the first
// conflict found; with no conflict ERRTXT is not touched. The user's message is written before the
// error is set.
void zgcaa(bool newton, bool lmc, bool ecs, bool scs, bool ucs, bool finalUpdates, char sup, char ssl,
           CharField errtxt) {
    struct Refusal {
        bool applies;
        std::string_view fmt;
        std::string_view value;
        std::string_view text;
    };
    // The order decides which conflict is reported when several apply: with Newton's method and
    // SUP both chosen, only Newton's method is named. SUP and SSL count as deselected only when
    // they are exactly a lower-case 'n', so a blank is refused too.
    const Refusal refusals[] = {
        {newton, R"(\n \%\% Automatic accuracy cannot be used with %s)", "Newton's method.",
         "E-Aut acc and Newton incompatible"},
        {lmc || ecs || scs || ucs, R"(\n \%\% Automatic accuracy cannot be used with \n%s)",
         " low memory options LMC,ECS,SCS,UCS.", "E-Aut acc and low memory options incompatible"},
        {!finalUpdates, R"(\n \%\% Automatic accuracy cannot be used when %s)", "not doing final updates.",
         "E-Aut acc and NUD incompatible"},
        {sup != 'n' || ssl != 'n', R"(\n \%\% Automatic accuracy cannot be used when %s)",
         "SUP or SSL are selected.", "E-Aut acc and SUP,SSL incompatible"},
    };
    for (const Refusal& r : refusals) {
        if (!r.applies) continue;
        services::qvto1(r.fmt, r.value, 0, errtxt);
        // If writing the message itself failed, that error is kept and not replaced by the
        // refusal.
        if (failedWithTrace(errtxt, "ZGCAA")) return;
        services::failHere(errtxt, r.text, "ZGCAA", false);
        return;
    }
}

// Sets only the limits and counts, leaving the automatic-accuracy member of zgrcw1 as it was. It
// has to come after setRecordStartValues, which clears the whole record and would put the limits
// back to 0, and before any warnings are counted, since zgerwa reports these counts. It cannot
// fail, so the error text has no name.
void zgirwa(CharField) {
    zgrcw1.InitialLimit = kShownInFull;
    zgrcw1.InitialCount = 0;
    zgrcw1.UpdatedLimit = kShownInFull;
    zgrcw1.UpdatedCount = 0;
    zgrcw1.ExtrapolatedLimit = kShownInFull;
    zgrcw1.ExtrapolatedCount = 0;
    command::zgbas1.ReportedOneByOne = kShownInFull;
    command::zgbas1.FailureCount = 0;
}

void zgerwa(CharField errtxt) {
    constexpr std::string_view kTrace = "ZGERWA";
    // Summed wide, and shown as the largest count when the sum passes it.
    const std::int64_t total =
        std::int64_t{zgrcw1.InitialCount} + zgrcw1.UpdatedCount + zgrcw1.ExtrapolatedCount;
    // The range-check part and the assertion part below are independent: a run may report either,
    // both or neither.
    if (total > 0) {
        const int shown = static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
        services::qvto2(R"(\n \%\%WARNING. There have been %i range-check warnings.)",
                        R"(\n  [Search for '\%\% Test that ' in your log \n%s)",
                        "    file to see the first few of each type of these warnings.]", " ",
                        shown, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        // Counts of 2, 0 and 1 give "Initial Extrapolated" here. With all three types the text has
        // 30 characters, well within the 80 of the list.
        std::string types = " ";
        if (zgrcw1.InitialCount > 0) types += "Initial ";
        if (zgrcw1.UpdatedCount > 0) types += "Updated ";
        if (zgrcw1.ExtrapolatedCount > 0) types += "Extrapolated ";
        const FixedString list(80, types);
        services::qvto1(R"(  These warnings relate to the following types of values:\n%t)", list, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    const command::AssertionSettings& assertions = command::zgbas1;
    if (assertions.FailureCount > 0) {
        services::qvto2(R"(\n \%\%WARNING. There have been %i warnings that %s.)",
                        R"(\n  [Search for "\%\% Assertion " or "\%\% This assertion"\n%s)", "an assertion failed",
                        " in your log file to see the first few of these warnings.]", assertions.FailureCount, 0,
                        errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto2(" The values of the Coefficients and Variables involved in",
                        R"(  these assertion failures are in Header Array file\n  "%t".)", assertions.Name, " ", 0,
                        0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
}

// Judges the accuracy of a three-solution simulation. WHENCALLED "endint" and "end" compute the
// faces, report them, and then either stop or note the low accuracy in zglowacc; "veryend" gives
// the fatal error that was put off. With any other number of solutions it returns at once,
// whatever WHENCALLED says.
void zgface(std::string_view whenCalled, std::string_view caseLetter, int solutions, bool automatic,
            int subinterval, int subintervals, int mmfig, std::span<const std::int32_t> dataFigures,
            std::span<const std::int32_t> variableFigures, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGFACE";
    if (solutions != kSolutionsWithFaces) return;
    const std::string_view when = services::trimRight(whenCalled);
    const bool goOn = flagSet(kGoOnAfterLowAccuracy);

    // This branch fails without looking at zglowacc, so the caller must make this call only when
    // the run is to end for low accuracy. The case letter and the figures are not used here.
    if (when == "veryend") {
        const FixedString which(kWhichLength, goOn ? "one" : "the final");
        const FixedString where(kWhichLength, goOn ? "each" : "the final");
        services::qvto2(R"(\n \%\% Stopping with a fatal error since accuracy)",
                        R"(\n  was too low at the end of %t subinterval.)", which, " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto2(R"( Check the "face" numbers and the accuracy summaries)",
                        R"(\n  at the end of %t subinterval.)", where, " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::failHere(errtxt, "E-Accuracy too low", kTrace, false);
        return;
    }

    const std::string_view letter = services::trimRight(caseLetter);
    if (letter != "b" && letter != "v") {
        services::failHere(errtxt, "E-Unexpected CASE:" + std::string(letter), kTrace, true);
        return;
    }
    // Case "b" judges data and variables, case "v" variables only.
    const bool withData = letter == "b";
    bool last = true;
    if (when == "endint") {
        // Without automatic accuracy, subinterval 2 of 3 is not the last and 3 of 3 is. With
        // automatic accuracy no "endint" call counts as the last; only "end" does.
        last = !automatic && subinterval == subintervals;
    } else if (when != "end") {
        services::failHere(errtxt, "E-Unexpected WhenCalled:" + std::string(when), kTrace, true);
        return;
    }

    int machf = 0;
    services::qvbnf1("machf", machf, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    if (mmfig > kMostAccuracyFigures) {
        services::failHere(errtxt, "E-LMMFIG too small", kTrace, true);
        return;
    }
    // A summary shorter than MMFIG says is read only as far as it goes.
    int held = std::min(mmfig, lastEntry(variableFigures));
    if (withData) held = std::min(held, lastEntry(dataFigures));
    // faceOf reads entries 0 to machf, so all of them must be held. An empty summary gives -1 and
    // is refused here even if machf is 0.
    if (machf > held) {
        services::failHere(errtxt, "E-MMFIG to small", kTrace, true);
        return;
    }

    const int variableFace = faceOf(variableFigures, machf);
    const int dataFace = withData ? faceOf(dataFigures, machf) : kNoFace;
    if (variableFace == kScoreTooLarge || dataFace == kScoreTooLarge) {
        services::failHere(errtxt, "E-ScoreDeterminingFaceNo too large", kTrace, true);
        return;
    }

    if (variableFace >= 0 && dataFace >= 0) {
        services::qvto2(R"(\n Variable accuracy "face" number is %i (out of 10).)",
                        R"(\n Data accuracy "face" number is %i (out of 10).\n)", " ", " ", variableFace, dataFace,
                        errtxt);
    } else if (variableFace >= 0) {
        services::qvto1(R"(\n Variable accuracy "face" number is %i (out of 10).\n)", " ", variableFace, errtxt);
    } else if (dataFace >= 0) {
        services::qvto1(R"(\n Data accuracy "face" number is %i (out of 10).\n)", " ", dataFace, errtxt);
    }
    if (failedWithTrace(errtxt, kTrace)) return;

    // The data face counts only beside a computed variable face: variable 5 with data 3 is too
    // low, while a data face alone does not make it so.
    bool tooLow = variableFace >= 0 &&
                  (variableFace <= kHighestLowFace || (dataFace >= 0 && dataFace <= kHighestLowFace));
    // With automatic accuracy the subinterval ends are only reported; the judgement waits for the
    // "end" call.
    if (!last && automatic) tooLow = false;
    // This comes last so that it also overrides the flag for going on.
    if (flagSet(kNeverTooLow)) tooLow = false;
    if (!tooLow) return;

    if (last || goOn) {
        services::qvto2(R"(\n \%\%WARNING. Accuracy is too low - see the)",
                        R"(\n    latest "face" number(s) and the\n%t.)", "  accuracy summaries just above", " ", 0, 0,
                        errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto2("Since this is the last subinterval, will continue to the end",
                        R"(\n  to complete all files, but will then end with %t.\n)", "a fatal error", " ", 0, 0,
                        errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        // No error is set here, so the run carries on and completes its files; the record
        // remembers that it must still end with an error.
        program::zglowacc = 1;
        return;
    }
    // Reached only at the end of an earlier subinterval, such as 1 of 3, without automatic
    // accuracy and without the flag for going on.
    services::qvto2(R"(\n \%\% Stopping because accuracy is too low.)",
                    R"(\n  Check the latest "face" number(s) and the\n%t.\n)", "  accuracy summaries just above", " ",
                    0, 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::failHere(errtxt, "E-Accuracy too low", kTrace, false);
}

// Reports COUNT warnings and turns them into a fatal error when there are too many. A count of 0
// or less writes nothing.
void pkrens(std::int32_t count, CharField errtxt) {
    constexpr std::string_view kTrace = "PKRENS";
    if (count <= 0) return;
    services::qvtog('t', 0, R"(\n \%\%Warning. There have been %i warnings about\n  %s)",
                    R"(\n  The more of these there have been, the more\n   %s)",
                    R"(\n   indeed that one or more of the matrices is not %s.)",
                    "equations not being satisfied very accurately.", "likely it is that the solution is not valid,",
                    "really invertible", count, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::qvto("  [See section 12.6.1 of QVD-3 for details.]", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    // Exactly 100 warnings still end normally; 101 are fatal.
    if (count <= kMostEquationWarnings) return;
    services::qvto2(R"(\n \%\% Because of the large number of these warnings,\n%s)",
                    R"(\n  However ALL output files have been generated, so\n%s)",
                    "   this program is ending with a fatal error.", "   otherwise it is as if no error occurred.",
                    0, 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::qvto2(R"( \%\% We suggest you check your results VERY CAREFULLY)",
                    R"(\n   since it is possible (even likely) they are not %s.)", "meaningful", " ", 0, 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    // The error is set only after all the messages are out, because each earlier step returns as
    // soon as ERRTXT holds a failure.
    services::failHere(errtxt, "E-Too many equations not well satisfied", kTrace, false);
}

}  // namespace solve
