// The line writers: qvtowe (never fails, used by the error layer itself) and
// qvtow (checks destination, mode and width and reports write failures),
// plus the writers of string and real arrays.
#include "services/line_writer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_units.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/number_text.h"
#include "services/run_control.h"
#include "services/run_start.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace services {

namespace {

// LINE as written: up to its last non-blank character (at least one
// character), with one blank in front in mode "x"; LEN is the length of
// LINE without its trailing blanks. A line that needs neither the blank in
// front nor one in place of nothing (the lines of files, mode "a") is LINE
// itself; any other is made in STORE.
std::string_view lineAsWritten(char mode, std::string_view line, std::size_t len, std::string& store) {
    if (mode != 'x' && len > 0) return line.substr(0, len);
    store.assign(mode == 'x' ? 1 : 0, ' ');
    if (len == 0)
        store.push_back(' ');
    else
        store.append(line.substr(0, len));
    return store;
}

// Where a destination letter sends a line.
struct Targets {
    bool terminal = false;
    bool unit = false;
};

Targets targetsOf(char dest, int unit, bool allowBoth) {
    switch (dest) {
        case 't': return {true, false};
        case 'f': return {false, true};
        case 'u': return unit != 0 ? Targets{false, true} : Targets{true, false};
        case 'b':
            if (allowBoth) return {true, true};
            return {};
        default: return {};
    }
}

int logUnit() { return runInt(3); }

// Whether a failed write to the terminal has been reported.
bool terminalFailureReported = false;

// Where a terminal line goes by the LOG setting. A LOG file whose write
// failure has been reported (a full disk) takes no more lines; the
// terminal takes them in its place, so that nothing goes nowhere; a silent
// start's temporary LOG that so fails has the terminal first show what it
// took (endSilentStartAtFailedLog). A terminal whose write failure has
// been reported (output on a full device) takes no more lines either; the
// LOG file still does.
struct TerminalTargets {
    bool console = false;
    bool log = false;
    // Whether the terminal shows a line once the LOG, as LOG_FAILED says,
    // failed to take it or not: the terminal takes in the LOG's place what
    // the LOG lost, also with output to the LOG alone.
    bool consoleShows(bool logFailed) const { return console || (logFailed && !terminalFailureReported); }
};

TerminalTargets terminalTargets() {
    const char letter = runLetter(19);
    TerminalTargets t{letter == 'n' || letter == 'b', letter == 'l' || letter == 'b'};
    if (t.log && platform::failureReported(logUnit())) {
        endSilentStartAtFailedLog();
        t = {true, false};
    }
    if (terminalFailureReported) t.console = false;
    return t;
}

// Reports a failed write of a line to the terminal (the LOG file, when
// there is one, gets the report) and sets the error text; the failure is
// recorded as a write error of the run, so that the run cannot end as a
// success.
void reportTerminalWriteFailure(int status, CharField err) {
    qvswer(true);
    qvtowe('t', 0, 'x', "  **ERROR during write to unit *");
    qvtowe('t', 0, 'x', "     (IOSTAT value is " + rightJustified(status, 12) + ".)");
    qvtios(status);
    terminalFailureReported = true;
    err.assign("E-WRITE ERROR in QVTOW");
    peretm("QVTOW", err);
}

// Reports a failed write of a line to UNIT (the LOG file or a file) and
// sets the error text. A failure that shows again on every later write (a
// full disk) is reported once, with the file's name; it is recorded as a
// write error of the run.
void reportUnitWriteFailure(int unit, int status, CharField err) {
    if (!platform::failureReported(unit)) {
        qvswer(true);
        platform::markFailureReported(unit);
        // The lines that give the unit and the status go to standard error
        // (unit 0), which the LOG does not copy: the LOG may be the file
        // that failed.
        qvtowe('f', 0, 'x', "  ** ERROR during write to unit number " + rightJustified(unit, 12));
        qvtowe('t', 0, 'x', "");
        qvtowe('t', 0, 'x', " ?? Is the disk full?");
        qvtowe('f', 0, 'x', "     (IOSTAT value is " + rightJustified(status, 12) + ".)");
        qvtun(unit);
        reportFileName(unit);
        qvtios(status);
    }
    err.assign("E-WRITE ERROR in QVTOW");
    peretm("QVTOW", err);
}

// What became of a line given to a unit: written; refused by a check,
// nothing written; or its write failed, which may have put part of it in
// the file.
enum class LineFate { Written, Refused, Failed };

// Writes LINE to UNIT after the width checks of qvtow; on refusal or
// failure the error text is set and the trace written.
LineFate writeCheckedToUnit(int unit, char mode, std::string_view line, std::size_t len, CharField err) {
    int width = 0;
    qvwide(unit, width, err);
    if (failedWithTrace(err, "QVTOW")) return LineFate::Refused;
    if (width <= 1) {
        failHere(err, "E - Output line length too short", "QVTOW", true);
        return LineFate::Refused;
    }
    if (mode == 'x') --width;
    if (len > static_cast<std::size_t>(width)) {
        failHere(err, "E - Character string too long", "QVTOW", true);
        return LineFate::Refused;
    }
    std::string store;
    int status = platform::writeTextLine(unit, lineAsWritten(mode, line, len, store));
    if (status != platform::kStatusOk) {
        reportUnitWriteFailure(unit, status, err);
        return LineFate::Failed;
    }
    return LineFate::Written;
}

// The width of UNIT when its lines can be written at once: a connected
// file on a pool unit of width 2 or more; 0 otherwise.
int widthForLines(int unit) {
    int width = 0;
    if (!platform::unitConnected(unit) || !poolWidth(unit, width) || width <= 1) return 0;
    return width;
}

// Writes LINE to the file on UNIT, of width WIDTH (from widthForLines), as
// it stands (mode "a") when every other check of qvtow passes at once: no
// failure before, a line that fits the width. A blank or empty line goes
// out as one blank, as qvtow writes it. A failed write is reported as qvtow
// reports it. False, with nothing done, when a check does not pass: qvtow's
// checks one by one then say why.
bool writtenAtOnce(int unit, int width, std::string_view line, CharField err) {
    if (width == 0 || isError(err)) return false;
    const std::size_t len = trimmedLength(line);
    if (len > static_cast<std::size_t>(width)) return false;
    const int status = platform::writeTextLine(unit, len == 0 ? std::string_view(" ") : line.substr(0, len));
    if (status != platform::kStatusOk) reportUnitWriteFailure(unit, status, err);
    return true;
}

}  // namespace

// qvtow itself takes the lines of files that pass every check at once.
void writeFileLine(int unit, std::string_view line, CharField errtxt) { qvtow('f', unit, 'a', line, errtxt); }

FileLines::FileLines(int unit) : unit_(unit), width_(widthForLines(unit)) {}

void FileLines::writeApart(std::string_view line, CharField errtxt) const {
    if (!writtenAtOnce(unit_, width_, line, errtxt)) qvtow('f', unit_, 'a', line, errtxt);
}

namespace {

// Writes the lines TEXTS, as written, to the terminal as the LOG setting
// says: the LOG file gets them before the terminal shows them. When the LOG
// fails to take one of them, the terminal shows them all in its place, also
// with output to the LOG alone, so that nothing goes nowhere and the lines
// are never split between the two. Neither the LOG nor the terminal gets
// them again when TAKEN says it took them already.
void toTerminalLines(std::span<const std::string_view> texts, LineTaken taken) {
    const TerminalTargets t = terminalTargets();
    bool lost = false;
    if (t.log && !taken.log) {
        for (const std::string_view text : texts)
            lost = platform::writeTextLine(logUnit(), text) != platform::kStatusOk || lost;
    }
    if (taken.terminal || !t.consoleShows(lost)) return;
    if (lost) endSilentStartAtFailedLog();
    for (const std::string_view text : texts) platform::console::writeLine(text);
}

}  // namespace

void qvtowe(char dest, int unit, char mode, std::string_view line) { qvtoweUntaken(dest, unit, mode, line, {}); }

void qvtoweUntaken(char dest, int unit, char mode, std::string_view line, LineTaken taken) {
    Targets to = targetsOf(dest, unit, false);
    if (mode != 'x' && mode != 'a') return;
    if (!to.terminal && !to.unit) return;
    std::string store;
    const std::string_view text = lineAsWritten(mode, line, trimmedLength(line), store);
    if (to.terminal) toTerminalLines(std::span<const std::string_view>(&text, 1), taken);
    if (to.unit && !taken.unit) platform::writeTextLine(unit, text);
}

void toTerminalWhole(std::span<const std::string> lines) {
    std::vector<std::string> stores(lines.size());
    std::vector<std::string_view> texts;
    texts.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        texts.push_back(lineAsWritten('x', lines[k], trimmedLength(lines[k]), stores[k]));
    toTerminalLines(texts, {});
}

LineTaken qvtow(char dest, int unit, char mode, std::string_view line, CharField errtxt) {
    LineTaken taken;
    // Most lines of files pass every check at once.
    const bool fileLine = mode == 'a' && unit != 0 && (dest == 'f' || dest == 'u');
    if (fileLine && writtenAtOnce(unit, widthForLines(unit), line, errtxt)) {
        taken.unit = true;
        return taken;
    }
    Targets to = targetsOf(dest, unit, true);
    if (!to.terminal && !to.unit) {
        failHere(errtxt, "E-Unexpected ACT", "QVTOW", true);
        return taken;
    }
    if (mode != 'a' && mode != 'x') {
        failHere(errtxt, "E-Unexpected SPACE", "QVTOW", true);
        return taken;
    }
    std::size_t len = trimmedLength(line);
    if (len == 0 && !line.empty()) len = 1;
    if (to.unit) {
        bool opened = false;
        qvflatun(unit, true, "internal", opened, errtxt);
        if (failedWithTrace(errtxt, "QVTOW")) return taken;
    }
    if (to.terminal) {
        // The LOG file gets a line before the terminal shows it, and keeps
        // its copy of a line that the terminal lost; the terminal takes a
        // line whose write to the LOG failed, also with output to the LOG
        // alone, but not one that the LOG's checks refused.
        const TerminalTargets t = terminalTargets();
        std::string store;
        const LineFate logged = t.log ? writeCheckedToUnit(logUnit(), mode, line, len, errtxt) : LineFate::Written;
        const bool shown = t.consoleShows(logged == LineFate::Failed);
        const int status = shown ? platform::console::writeLine(lineAsWritten(mode, line, trimmedLength(line), store)) : 0;
        taken.terminal = shown;
        taken.log = t.log && logged != LineFate::Refused;
        if (logged != LineFate::Written) return taken;
        if (status != 0) {
            reportTerminalWriteFailure(status, errtxt);
            return taken;
        }
    }
    if (to.unit) taken.unit = writeCheckedToUnit(unit, mode, line, len, errtxt) != LineFate::Refused;
    return taken;
}

void qvwide(int unit, int& width, CharField errtxt) {
    // A pool unit's width is read straight from the pool; the action (and
    // the traces it writes after an earlier failure) only for the rest.
    if (!isError(errtxt) && poolWidth(unit, width)) return;
    int value = unit;
    qvunit("width", value, errtxt);
    if (failedWithTrace(errtxt, "QVWIDE")) return;
    width = value;
}

namespace {

// Checks that FIRST..LAST (COUNT values) lies within 1..DIM; on failure
// writes the trace of ROUTINE with the decoded label.
bool sectionInBounds(std::int64_t dim, std::int64_t first, std::int64_t last, std::int64_t count,
                     std::string_view routine, CharField err) {
    tstleiWide(0, count, "E 1 110", err);
    if (!isError(err)) tstleiWide(1, first, "E 1 120", err);
    if (!isError(err)) tstleiWide(last, dim, "E 1 130", err);
    if (isError(err)) {
        peretm(routine, err);
        return false;
    }
    return true;
}

}  // namespace

void qvtoac(char dest, int unit, int dim, CharArrayView array, int start, int count,
            CharField errtxt) {
    const std::int64_t last = static_cast<std::int64_t>(start) + count - 1;
    if (!sectionInBounds(dim, start, last, count, "QVTOAC", errtxt)) return;
    // DIM is the caller's word for the size of ARRAY: a larger DIM would
    // let the section run past the elements the array holds.
    tstleiWide(dim, static_cast<std::int64_t>(array.count), "E 1 140", errtxt);
    if (isError(errtxt)) {
        peretm("QVTOAC", errtxt);
        return;
    }
    for (std::int64_t i = start; i <= last; ++i) {
        qvtog(dest, unit, "%t", R"(\x)", R"(\x)", array.element(zeroBased(i)), " ", " ", 0, 0,
              0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt, "QVTOAC")) return;
    }
}

// Writes five values a line, one blank between them; the writer of
// labelled arrays for text files takes this over where labels are wanted.
void qvtoar(char dest, int unit, int dim, std::span<const float> array, int start, int count,
            int step, CharField errtxt) {
    const std::int64_t last = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(count - 1) * step;
    const std::int64_t highest = count > 0 ? std::max<std::int64_t>(start, last) : start - 1;
    const std::int64_t lowest = count > 0 ? std::min<std::int64_t>(start, last) : start;
    const std::int64_t limit = std::min<std::int64_t>(dim, static_cast<std::int64_t>(array.size()));
    if (!sectionInBounds(limit, lowest, highest, count, "QVTOAR", errtxt)) return;
    std::string line;
    int onLine = 0;
    for (int k = 0; k < count; ++k) {
        const std::int64_t index = start + static_cast<std::int64_t>(k) * step;
        if (onLine > 0) line.push_back(' ');
        char field[kNumberTextRoom];
        line.append(field, writeRealField(field, array[zeroBased(index)]));
        if (++onLine == 5 || k == count - 1) {
            qvtog(dest, unit, "%t", R"(\x)", R"(\x)", line, " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
            if (failedWithTrace(errtxt, "QVTOAR")) return;
            line.clear();
            onLine = 0;
        }
    }
}

}  // namespace services
