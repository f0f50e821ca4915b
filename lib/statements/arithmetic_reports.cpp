// Arithmetic-error reports and zero-divide counts.
#include "statements/arithmetic_reports.h"

#include <array>

#include "services/error_return.h"
#include "services/formatter.h"

namespace statements {

using services::CharField;

namespace {

// The words naming each context in the context line.
struct Context {
    // Compared through equalPadded, as the context argument may carry trailing blanks.
    std::string_view code;
    // Completes "This occurred while doing %s.", so each word carries its own article.
    std::string_view word;
};
// A blank context is not listed here; zgier accepts it separately and leaves the context line out.
constexpr std::array<Context, 4> kContexts = {{
    {"fm", "a formula"},
    {"eq", "a submatrix"},
    {"bs", "a backsolve"},
    {"ud", "an update"},
}};

// The message of arithmetic-error codes: the codes (one given twice when
// alone), the template, the text for its "%s" (empty when it has none) and
// the error text it sets.
struct Report {
    // A code matches when it equals either element, so 11 and 21 share one message while 14 and 24
    // have their own rows because their wording differs.
    std::array<int, 2> codes;
    // Goes to qvto1 as the template, so a literal percent sign has to be written with a backslash.
    std::string_view fmt;
    std::string_view value;
    // Starts with "E", so zgier ends in an error state even when its message was written
    // successfully.
    std::string_view error;
};

// The arithmetic error of a disk write: no context line, and a failed
// message write passes on its own error text.
constexpr int kWriteError = 1;

// The codes must stay distinct between rows, since the lookup returns the first row that matches.
constexpr std::array<Report, 11> kReports = {{
    {{kWriteError, kWriteError}, R"(\n \%\% Error writing to disk.  Is the disk full?\n)", "", "E=Write error"},
    {{2, 2}, R"(\n \%\% Division by zero (when this is not allowed).)", "", "E-Division by zero"},
    {{3, 3}, R"(\n \%\% Division of zero by zero when this is not allowed.)", "",
     "E-Unexpected division of zero by zero"},
    {{4, 4}, R"(\n \%\% Division of a nonzero by zero when this is not allowed.)", "",
     "E-Unexpected division of nonzero by zero"},
    {{11, 21}, R"(\n \%\% Zero raised to the power zero.)", "", "E-Zero raised to power zero"},
    {{12, 22}, R"(\n \%\% Zero raised to a negative power.)", "", "E-Zero raised to negative power"},
    {{13, 23}, R"(\n \%\% Negative number raised to the power zero.)", "", "E-Negative number raised to power zero"},
    {{14, 14}, R"(\n \%\% Negative number raised to %s.)", "non-integer power",
     "E-Negative raised to non-integer power"},
    {{24, 24}, R"(\n \%\% Integer raised to negative power %s.)", "in an integer expression",
     "E-integer raised to negative power in int expression"},
    {{31, 31}, R"(\n \%\% Attempt to take square root %s.)", "of a negative number",
     "E-square root of a negative number"},
    {{32, 32}, R"(\n \%\% Attempt to take log %s.)", "of zero or of a negative number",
     "E-log of zero or of a negative number"},
}};

// Returns a pointer into the constant table, or null for a code without a row, which the caller
// must test before use.
const Report* reportOf(int ier) {
    for (const Report& r : kReports)
        if (r.codes[0] == ier || r.codes[1] == ier) return &r;
    return nullptr;
}

bool isFormula(std::string_view igtype) { return services::equalPadded(igtype, "fm"); }

}  // namespace

// Both arguments are checked before anything is written, so a wrong context or code sets only its
// internal error text. After that come the message, the context line and, last, the error text of
// the code.
void zgier(std::string_view igtype, int ier, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGIER";
    const bool blank = services::trimRight(igtype).empty();
    std::string_view word;
    for (const Context& c : kContexts)
        if (services::equalPadded(c.code, igtype)) word = c.word;
    // An empty word means no table entry matched, which is an error only if the context was not
    // blank.
    if (!blank && word.empty()) {
        services::failHere(errtxt, "E-Unexpected IGTYPE", kTrace, true);
        return;
    }
    const Report* report = reportOf(ier);
    if (!report) {
        services::failHere(errtxt, "E-Unexpected IER", kTrace, true);
        return;
    }
    services::qvto1(report->fmt, report->value, 0, errtxt);
    // A failed write ends the report with the writer's error text in place of the one from the
    // table. The trace is added except for code 1, where the disk write itself is the subject.
    if (services::isError(errtxt)) {
        if (ier != kWriteError) services::peret(kTrace);
        return;
    }
    // With "bs", for example, the line reads "This occurred while doing a backsolve."
    if (!blank && ier != kWriteError) {
        services::qvto1(R"(   (This occurred while doing %s.)\n)", word, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    // Set only after both writes, because their failure tests read the same field and would take
    // this text for a failed write.
    errtxt.assign(report->error);
}

// The two counts are reported independently, zero by zero first. A formula gets a plain note,
// while any other context, blank included, gets a warning heading.
void zmedz(std::int32_t zeros, float zeroDefault, std::int32_t nonzeros, float nonzeroDefault,
           std::string_view igtype, CharField errtxt) {
    constexpr std::string_view kTrace = "ZMEDZ";
    const bool formula = isFormula(igtype);
    if (zeros >= 1) {
        // The count fills %i and the default fills %r; both branches show the default value for
        // zero by zero.
        if (formula)
            services::qvtog('t', 0, " (Number of ZERO DIVIDED BY ZERO operations was %i.)",
                            R"(\n   ( Default value used was %r. ))", R"(\x)", " ", " ", " ", zeros, 0, zeroDefault,
                            0.0f, errtxt);
        else
            services::qvtog('t', 0, R"(\%\%WARNING.)", R"( Number of ZERO DIVIDED BY ZERO operations was %i.\n)",
                            "   ( Default value used was %r. )", " ", " ", " ", zeros, 0, zeroDefault, 0.0f, errtxt);
        // A failed first report also skips the report of the nonzero divisions.
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    if (nonzeros >= 1) {
        // Only the formula branch prints nonzeroDefault. The other prints the fixed text 0.00001
        // through %t and passes 0.0 for the number.
        if (formula)
            services::qvtog('t', 0, "  < Number of NONZERO DIVIDED BY ZERO operations was %i. >",
                            "   < Default value used was %r. >", R"(\x)", " ", " ", " ", nonzeros, 0,
                            nonzeroDefault, 0.0f, errtxt);
        else
            services::qvtog('t', 0, R"(\%\%WARNING.)", R"( Number of NONZERO DIVIDED BY ZERO operations was %i. \n)",
                            "   < Zero value replaced by %t >", "0.00001", " ", " ", nonzeros, 0, 0.0f, 0.0f,
                            errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
}

}  // namespace statements
