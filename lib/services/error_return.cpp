// Trace lines of the error return, and the internal-error advice.
#include "services/error_return.h"

#include <string>

#include "services/formatter.h"
#include "services/line_writer.h"

namespace services {

namespace {

// Lines of trace and advice are formed in a work line of this many columns.
constexpr std::size_t kWorkLine = 79;

// The trace line for NAME, the name padded to six columns; empty when it
// does not fit the work line.
std::string traceLine(std::string_view name) {
    // This opening is 30 columns wide, so with the closing parenthesis a name of up to 48
    // characters fits the 79 columns.
    std::string line = "  (ERROR RETURN FROM ROUTINE: ";
    line.append(name);
    // "QVTO" gets two blanks. The test is needed because the subtraction is unsigned and would
    // wrap round for a name longer than six.
    if (name.size() < 6) line.append(6 - name.size(), ' ');
    line.push_back(')');
    if (line.size() > kWorkLine) return {};
    return line;
}

}  // namespace

void peret(std::string_view name) {
    std::string line = traceLine(name);
    if (line.empty()) {
        toTerminal(" **ERROR during internal write in PERET.");
        return;
    }
    toTerminal(line);
}

void peretm(std::string_view name, std::string_view errtxt) {
    const char* failure = " **ERROR during internal write in PERETM.";
    std::string trace = traceLine(name);
    // An empty trace means the name was too long; the error text is then not shown either.
    if (trace.empty()) {
        toTerminal(failure);
        return;
    }
    toTerminal("");
    toTerminal(trace);
    std::size_t last = trimmedLength(errtxt);
    // An all-blank text still shows one blank, "( )", while a field of length 0 gives "()".
    if (last == 0) last = errtxt.empty() ? 0 : 1;
    std::string message = "  (";
    message.append(errtxt.substr(0, last));
    message.push_back(')');
    // Four columns go to the indent and parentheses, leaving 75 for the text. The trace line is
    // already out when this fails.
    if (message.size() > kWorkLine) {
        toTerminal(failure);
        return;
    }
    toTerminal(message);
}

void qvpger(int unit) {
    // Must outlive the loop below, since the array holds pointers into this string.
    const std::string rule = "  " + std::string(56, '%');
    const char* lines[] = {
        "",
        rule.c_str(),
        "  A fatal error has occurred while running this program.",
        " This is probably the result of an internal program error.",
        " Please report this error to the people who supplied this",
        " program, saying which program it was and what it was doing.",
        " To do this, please send email to either address",
        "    the support address given with this program, or",
        "    the address of the person who gave you this program.",
        " Please keep a copy of all relevant files EXACTLY as they",
        "  are now in case they are needed to reproduce the error.",
        "  (Ideally ZIP them into a single ZIP file now.)",
        rule.c_str(),
        "",
    };
    for (const char* line : lines) qvtowe('u', unit, 'x', line);
}

void qvncal(std::string_view name, CharField errtxt) {
    qvto1(R"(\n Subroutine '%t' should not be called in this setting.)", name, 0, errtxt);
    // Set after the message, so whatever qvto1 left in the field is replaced by the refusal.
    errtxt.assign("E-Routine should not be called");
    qvpger(0);
    peretm("QVNCAL", errtxt);
}

void failHere(CharField err, std::string_view text, std::string_view name, bool advice) {
    if (advice) qvpger(0);
    // Overwrites what the field holds, so a caller that wants to keep an earlier error tests
    // isError first. The trace then prints the field, not TEXT, and so shows the text as cut to
    // the field's length.
    err.assign(text);
    peretm(name, err);
}

}  // namespace services
