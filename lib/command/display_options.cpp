// The DTO sub-menu: its selection loop and its display.
#include "command/display_options.h"

#include <string>

#include "command/option_help.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/prompted_input.h"
#include "services/stored_input.h"
#include "services/strings.h"

namespace command {

namespace {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

// The helpers below report under the loop's name, because they run only on its behalf; the display
// routine has its own.
constexpr std::string_view kLoopTrace = "ZGCXO1";
constexpr std::string_view kShowTrace = "ZGDCO1";
// The length of a selection line and of a confirmation message.
constexpr std::size_t kDisplayMenuLineLength = 70;
// The width of a menu line.
constexpr std::size_t kDisplayMenuWidth = 79;

// Both results are three characters wide, which keeps the codes and labels of the menu aligned
// whether or not an option is marked.
std::string_view marker(bool on) { return on ? "-->" : "   "; }

// MESSAGE := TEXT followed by the digits of N.
bool withNumber(CharField message, std::string_view text, int n, CharField err) {
    // Twenty characters hold any 32-bit int with its sign, which needs at most 11. Only the first
    // length characters are copied on, so the padding of the field does not reach the message.
    FixedString digits(20);
    int length = 0;
    services::qvpitc(n, digits, length, err);
    if (failedWithTrace(err, kLoopTrace)) return false;
    message.assign(std::string(text) + std::string(digits.view().substr(0, static_cast<std::size_t>(length))));
    return true;
}

// Prints PROMPT (two pieces, the second showing CURRENT) and reads a new
// value from LOW up (HIGH < LOW: no upper bound) into VALUE.
bool readValue(std::string_view prompt, std::string_view text, int current, int low, int high,
               int& value, CharField err) {
    // The second piece prints the current value. A prompt that has no %s of its own is given a
    // blank as its text.
    services::qvto2(prompt, R"(\n  (Current value is %i.))", text, " ", current, 0, err);
    if (failedWithTrace(err, kLoopTrace)) return false;
    // The answer is read into a local that starts at the current value. The caller's setting is
    // written only after a successful read, so a failed read leaves it as it was.
    int answer = current;
    // The page length passes 20 and 0 here, which selects the check with a lower limit only; the
    // width passes 70 and 200 and is checked at both ends.
    if (high < low) {
        services::qvinim(answer, low, err);
    } else {
        services::qvbet(low, high, answer, err);
    }
    if (failedWithTrace(err, kLoopTrace)) return false;
    value = answer;
    return true;
}

// Carries out CODE (selected when ON); KNOWN is false for a code that is
// not one of the nine.
bool carryOut(std::string_view code, bool on, DisplayOptions& dto, int& pglen, int deflen,
              int& pgwid, int defwid, int& ndec, int defdec, bool& known, CharField message,
              CharField err) {
    // Assumed known until the last branch clears it. The return value is separate: false means
    // that err is set, while an unknown code still returns true.
    known = true;
    // Codes are compared in lower case; the loop converts the whole line before it gets here.
    if (code == "dws") {
        dto.DWS = on;
        message.assign(on ? "Doing displays and terminal writes at all steps"
                          : "Not doing displays and terminal writes at all steps");
    } else if (code == "twc") {
        dto.TWC = on;
        message.assign(on ? "Terminal writes will be in column order"
                          : "Terminal writes will be in row order");
    } else if (code == "dpw") {
        // Selecting asks for a value, deselecting restores the default without asking. The marker
        // is set only after the read succeeds, and it is set even if the user enters the value
        // already in force.
        if (on) {
            if (!readValue(R"(\n Please enter new page width (between 70 and 200).)", " ", pgwid,
                           70, 200, pgwid, err))
                return false;
            dto.DPW = true;
            return withNumber(message, "Display page width changed to ", pgwid, err);
        }
        pgwid = defwid;
        dto.DPW = false;
        return withNumber(message, "Resetting display page width to its default value of ", defwid,
                          err);
    } else if (code == "dpl") {
        // Same pattern as the page width, but the length has no upper limit.
        if (on) {
            if (!readValue(R"(\n Please enter new page length (at least 20).)", " ", pglen, 20, 0,
                           pglen, err))
                return false;
            dto.DPL = true;
            return withNumber(message, "Display page length changed to ", pglen, err);
        }
        pglen = deflen;
        dto.DPL = false;
        return withNumber(message, "Resetting display page length to its default value of ",
                          deflen, err);
    } else if (code == "ddc") {
        // The upper limit of 10 is passed as a real bound here, and 0 is a valid answer, giving no
        // decimals.
        if (on) {
            if (!readValue(R"(\n Please enter number of figures after the %s)",
                           "decimal place (between 0 and 10).", ndec, 0, 10, ndec, err))
                return false;
            dto.DDC = true;
            return withNumber(message,
                              "Resetting number of figures after decimal point indisplays to ",
                              ndec, err);
        }
        ndec = defdec;
        dto.DDC = false;
        return withNumber(message,
                          "Resetting number of figures after decimal point in displays to ",
                          defdec, err);
    } else if (code == "dpn") {
        // This option starts selected, so "-dpn" is the form that changes a fresh state.
        dto.DPN = on;
        message.assign(on ? "Will start a new page on display file only when needed"
                          : "Each coefficient displayed will start on a new page");
    } else if (code == "d1c") {
        dto.D1C = on;
        message.assign(on ? "Any one dimensional array will be displayed as a column"
                          : "Any one dimensional array will be displayed as a row");
    } else if (code == "doi") {
        dto.DOI = on;
        message.assign(on ? R"("Identical" messages will be not be given in displays)"
                          : R"("Identical" messages will be given in displays)");
    } else if (code == "nel") {
        dto.NEL = on;
        message.assign(on ? "Element labels will be not written onROW_ORDER or COL_ORDER text files"
                          : "Element labels will be written onROW_ORDER or COL_ORDER text files.");
    } else {
        // Nothing in the state has changed at this point and the message is still empty; the loop
        // decides whether an unknown code is an error.
        known = false;
    }
    return true;
}

}  // namespace

// Each selection takes effect as soon as it is carried out, and the empty line that ends the loop
// undoes nothing. The other ways out are errors, which leave earlier selections in place too.
void zgcxo1(bool bat, char sti, DisplayOptions& dto, int& pglen, int deflen, int& pgwid,
            int defwid, int& ndec, int defdec, CharField err) {
    FixedString line(kDisplayMenuLineLength);
    FixedString code(3);
    FixedString message(kDisplayMenuLineLength);
    // The menu appears on entry and after "/" only; other selections go straight to the next
    // prompt.
    bool show = true;
    for (;;) {
        if (show) {
            zgdxo1(dto, err);
            if (failedWithTrace(err, kLoopTrace)) return;
        }
        show = false;
        services::qvto(R"(\nYour selection >)", err);
        if (failedWithTrace(err, kLoopTrace)) return;
        services::qvincs(line, err);
        if (failedWithTrace(err, kLoopTrace)) return;
        // Lower case lets "DWS" and "dws" select the same option, both here and in the help.
        services::zmtrcs(line, "LOWER", err);
        if (failedWithTrace(err, kLoopTrace)) return;

        // This test has to come first: a blank line would otherwise go on as an empty code and be
        // reported as invalid.
        if (line.trimmed().empty()) return;
        if (line[0] == '/') {
            show = true;
            continue;
        }
        if (line[0] == '?') {
            zghxo1(line.field().sub(1, kDisplayMenuLineLength - 1), 3, code, err);
            if (failedWithTrace(err, kLoopTrace)) return;
            continue;
        }
        // A leading minus is removed before three characters are taken: "-dpw" gives "dpw" with on
        // false. Characters beyond the third are ignored, so "dwsx" acts as "dws".
        const bool on = line[0] != '-';
        code.assign(line.view().substr(on ? 0 : 1, 3));
        bool known = false;
        message.clear();
        // On false the helpers have already added the trace, so the loop just returns.
        if (!carryOut(code.trimmed(), on, dto, pglen, deflen, pgwid, defwid, ndec, defdec, known,
                      message, err))
            return;
        if (known) {
            services::qvto1("%t", message, 0, err);
            if (failedWithTrace(err, kLoopTrace)) return;
            continue;
        }
        services::qvto(R"(\n Invalid option code)", err);
        if (failedWithTrace(err, kLoopTrace)) return;
        // With bat set or a letter other than 'n', a bad code ends the step. Otherwise control
        // falls to the end of the loop and the prompt is repeated without the menu.
        if (bat || sti != 'n') {
            services::failHere(err, services::kNonRecoveryError, kLoopTrace, false);
            return;
        }
    }
}

// Only reads the state. It prints the heading, one line per option and three lines on how to use
// the prompt, and stops at the first write that fails.
void zgdxo1(const DisplayOptions& dto, CharField err) {
    services::qvto2(R"(\n\n %s%s)", R"(\x)", std::string(49, '+'), std::string(11, '+'), 0, 0, err);
    if (failedWithTrace(err, kShowTrace)) return;
    services::qvto2(R"(\n\n%s%s OPTIONS)", R"(\x)", std::string(14, ' '), "DISPLAY/TERMINAL/TEXT FILE",
                    0, 0, err);
    if (failedWithTrace(err, kShowTrace)) return;
    services::qvto1(R"(%s ( --> indicates those in effect )\n\n)", std::string(13, ' '), 0, err);
    if (failedWithTrace(err, kShowTrace)) return;

    struct Entry {
        std::string_view code;
        std::string_view label;
        bool marked;
    };
    // The marks are copied from dto when the table is built, so it must be built anew on each
    // call. The rows set the display order. A new option needs a row here, a branch in carryOut
    // and an entry in the sub-menu help, since nothing ties the three together.
    const Entry entries[] = {
        {"DWS", "Displays, terminal writes at all steps of a multi-step sim", dto.DWS},
        {"TWC", "Terminal writes in column order", dto.TWC},
        {"DPW", "Change page width of display file", dto.DPW},
        {"DPL", "Change page length of display file", dto.DPL},
        {"DDC", "Change number of figures after decimal point in displays", dto.DDC},
        {"DPN", "New page in display files only if needed", dto.DPN},
        {"D1C", "In display files, show 1-dimensional array as a column", dto.D1C},
        {"DOI", R"(In display files, omit "identical" row messages)", dto.DOI},
        {"NEL", "No element labels on ROW_ORDER or COL_ORDER text files", dto.NEL},
    };
    FixedString menuLine(kDisplayMenuWidth);
    for (const Entry& e : entries) {
        // Four blanks, the marker, a blank, the code and a blank take 12 characters, so labels
        // start in column 13. The longest label has 58 characters, giving 70 of the 79 available.
        menuLine.assign("    " + std::string(marker(e.marked)) + " " + std::string(e.code) + " " +
                        std::string(e.label));
        services::qvto1("%t", menuLine, 0, err);
        if (failedWithTrace(err, kShowTrace)) return;
    }

    services::qvto1(R"(\n  Select an option   :  <opt>%s)", "      Deselect an option      : -<opt>", 0,
                    err);
    if (failedWithTrace(err, kShowTrace)) return;
    services::qvto1("  Help for an option : ?<opt>%s", "      Help on all options     : ??", 0, err);
    if (failedWithTrace(err, kShowTrace)) return;
    services::qvto1("  Redisplay options  : /     %s", "      Return to other Options : Carriage return",
                    0, err);
    // The result is not needed because the routine ends here; the call is made for the trace it
    // adds on failure.
    failedWithTrace(err, kShowTrace);
}

}  // namespace command
