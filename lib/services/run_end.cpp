// The end of a run.
#include "services/run_end.h"

#include <cstdio>
#include <functional>
#include <string>

#include "services/duplicate_policy.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/arithmetic.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace services {

namespace {

// The longest line of the report file.
constexpr std::size_t kReportLineLength = 612;
// The longest file name a report line shows.
constexpr std::size_t kReportNameLength = 512;

// True when a report file is open (REPORTUNIT its unit). A failed query
// sets ERR and, unless TOLERANT, adds the trace of NAME; false then.
bool reportFileOpen(bool tolerant, std::string_view name, int& reportUnit, CharField err) {
    bool report = false;
    qvrpt(report, reportUnit, err);
    if (isError(err)) {
        if (!tolerant) peret(name);
        return false;
    }
    return report;
}

// The closing report of arithmetic problems: flags still raised, then the
// count of problems met in warning mode.
void reportArithmeticProblems(CharField errtxt) {
    const bool fatal = qvbas1.ArithmeticProblemsFatal;
    bool found = false;
    FixedString text(128);
    qvaprb(1, found, text);
    if (found) {
        toTerminal(fatal ? "%% Have encountered the arithmetic problem:"
                         : "%%WARNING. Have encountered the arithmetic problem:");
        toTerminal(text.view());
        if (!isError(errtxt)) {
            errtxt.assign(fatal ? "E-Arithmetic problem" : "W-Arithmetic problem");
        }
    }

    const int count = qvbas1.ArithmeticProblemCount;
    if (fatal || count <= 0) return;
    toTerminal("");
    toTerminal(" %%WARNING. There have been " + rightJustified(count, count > 9999 ? 9 : 4) +
               " arithmetic problems.");
    if (count > kExplainedProblems) {
        toTerminal(" Search for \"arithmetic problem\" in your LOG file");
        toTerminal("  to see the first" + rightJustified(kExplainedProblems, 5) + " of these.");
    } else {
        toTerminal(" Search for \"arithmetic problem\" in your LOG file to see them.");
    }
    if (!isError(errtxt)) {
        int one = 1;
        qvwrn("in", one);
        errtxt.assign("W-Have been arithmetic problems");
    }
}

// The Stored-input and SIF files are kept; the DRO and DRE files chosen for
// deletion are deleted or kept by the run's outcome.
void closeInputAndChosenFiles(CharField errtxt) {
    char sti = 'n';
    int unit = 0;
    qvsti(sti, unit, errtxt);
    if (sti != 'n') clseq(unit, "keep", errtxt);

    bool sif = false;
    qvsif(sif, unit, errtxt);
    if (sif) {
        qviefn(0, unit, "Inputs are stored on file", errtxt);
        clseq(unit, "keep", errtxt);
    }

    struct Chosen {
        const char* query;
        bool deleteOnError;
        const char* note;
    };
    static constexpr Chosen kChosen[] = {
        {"?o", false, "(Ran ok so deleting specified file)"},
        {"?e", true, "(Ran with error so deleting specified file)"},
    };
    for (const Chosen& c : kChosen) {
        bool on = false;
        FixedString name(512);
        qvdfro(c.query, on, unit, name, errtxt);
        if (!on) continue;
        if (isError(errtxt) != c.deleteOnError) {
            clseq(unit, "keep", errtxt);
            continue;
        }
        toTerminal("");
        toTerminal(c.note);
        toTerminal("(Specified file is " + std::string(name.trimmed()));
        clseq(unit, "delete", errtxt);
    }
}

// Where the closing lines go: the terminal (toTerminal), or the LOG file
// alone.
using LineTarget = std::function<void(std::string_view)>;

// The warnings note, to WRITE.
void reportWarnings(CharField errtxt, const LineTarget& write) {
    int warnings = 0;
    qvwrn("hm", warnings);
    if (warnings <= 0) return;
    if (warnings <= 999999999) {
        write(" (There were " + rightJustified(warnings, 9) + " warnings.)");
    } else {
        write(" (There have been warnings.)");
    }
    write(" (If you have a LOG file, search for '%%W' to see them.)");
    char family = ' ';
    qvapn(family);
    if (family == 'T') write(" (Alternatively, search the Information file for '%%W'.)");
    if (errtxt.startsWith('W')) {
        std::string last(trimRight(errtxt.view().substr(2)));
        if (last.size() > 72) last.resize(72);
        write(" (The last was:");
        write("  '" + last + "')");
    }
}

// Writes the output still held for every open file before the closing
// lines, and has the LOG file (on LOGUNIT, 0 when there is none) put on
// its disk, so that a failure the system would report only at its close
// shows now: a write that fails now (a full disk) is reported with the
// file's name, once per file. An output removed or replaced during the run
// (by another program) is reported as lost. A run that had a failed write,
// reported now or earlier, or that lost an output, ends with an error; one
// not ending with an error already writes it, with its trace.
void completeOpenFiles(int logUnit, CharField errtxt) {
    for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit) {
        if (!platform::unitConnected(unit)) continue;
        const int status = unit == logUnit ? platform::syncUnit(unit) : platform::flushUnit(unit);
        if (status != 0 && !platform::failureReported(unit)) {
            FixedString own(kErrorTextLength);
            qvwerr(unit, status, own);
        }
        if (platform::unitIsOutput(unit) && !platform::unitStillNamed(unit) && !platform::failureReported(unit)) {
            platform::markFailureReported(unit);
            reportLostOutput(platform::unitFileName(unit), "QVSTOP", errtxt);
        }
    }
    bool failedWrite = false;
    qvwer(failedWrite);
    if (failedWrite && !isError(errtxt)) {
        errtxt.assign("E-WRITE ERROR");
        peretm("QVSTOP", errtxt);
    }
}

// The line of the outcome of a run that ends with an error.
constexpr std::string_view kTerminated = " (The program terminated with an error.)";

// The closing lines: the run's outcome by ERRTXT and the warnings note,
// between blank lines, to WRITE (the terminal unless told).
void closingLines(CharField errtxt, const LineTarget& write = toTerminal) {
    write("");
    write(isError(errtxt) ? kTerminated : " (The program has completed without error.)");
    reportWarnings(errtxt, write);
    write("");
}

// How a file's closing lines were cut back and replaced (endWithTheError).
enum class CutBack {
    Done,       // cut back, and the lines written in their place put on the file
    NotCut,     // the file could not be cut back: it holds its lines as they were
    NotWritten  // cut back, but the lines did not fit: it ends where they began
};

// Cuts the file on UNIT back to its first SIZE bytes, where its closing
// lines began (a shrink, which needs no disk space), so that it keeps none
// of an outcome the run did not have, and has WRITE write the lines of the
// error outcome in their place; PUT (syncUnit or flushUnit) then puts them
// on the file. Lines the file cannot take whole are cut off again. SIZE not
// known (below 0) or a cut that fails (a file that cannot be cut, such as a
// null device) leaves the file as it was.
template <class Write>
CutBack endWithTheError(int unit, std::int64_t size, int (*put)(int), Write write) {
    if (size < 0 || platform::cutUnit(unit, size) != 0) return CutBack::NotCut;
    write();
    if (put(unit) == 0) return CutBack::Done;
    platform::cutUnit(unit, size);
    return CutBack::NotWritten;
}

// The position of the file on UNIT, where its next line goes; -1 when it
// cannot be known (a failure kept on the unit).
std::int64_t positionOf(int unit) {
    std::int64_t at = -1;
    return platform::unitPosition(unit, at) == 0 ? at : -1;
}

// What became of the LOG file at the end of the run.
struct LogEnd {
    std::string name;       // its full name; empty when no file was connected
    bool named = false;     // its name still referred to it at its close
    bool complete = false;  // it took every line it had to, on its disk
    bool closeFailed = false;  // what it failed at was its close, not a write
    bool notCut = false;    // it could not be cut back to the run's outcome
    std::int64_t closingAt = -1;  // where its closing lines begin; -1: none
    bool success = false;   // its closing lines give the outcome of success
};

// Cuts the closing lines of the LOG on LOGUNIT off and writes the line of
// the error outcome in their place, where it fits (see endWithTheError);
// the LOG is put on its disk. Unless that works, the LOG is not complete.
void endTheLogWithTheError(int logUnit, LogEnd& end) {
    end.success = false;
    const CutBack cut = endWithTheError(logUnit, end.closingAt, platform::syncUnit, [&] {
        qvtowe('f', logUnit, 'x', "");
        qvtowe('f', logUnit, 'x', kTerminated);
    });
    if (cut == CutBack::Done) return;
    // A LOG that took every line but could not be cut back still holds
    // closing lines that no longer give the run's outcome.
    end.notCut = cut == CutBack::NotCut && end.complete;
    end.complete = false;
}

// The last lines of the LOG on LOGUNIT, from where END notes they begin:
// the closing lines (by ERRTXT as it stands) to the LOG alone, then a
// blank line and the end stamp; the LOG is put on its disk and its close
// checked. A failure found there is reported with the file's name, as a
// failed write ("E-WRITE ERROR") or a failed close ("E-Error closing
// unit"), with the trace of QVSTOP unless the run is ending with an error
// already. Terminal lines go to the terminal alone afterwards.
void writeTheLastLines(int logUnit, LogEnd& end, CharField errtxt) {
    FixedString own(kErrorTextLength);
    end.success = !isError(errtxt);
    // To the LOG alone: a line it fails to take is shown on the terminal
    // later, with the rest, once the failure is known.
    closingLines(errtxt, [logUnit](std::string_view line) { qvtowe('f', logUnit, 'x', line); });
    qvslog(false, logUnit, 'n', own);
    FixedString tmdate(40);
    qvtdc(tmdate, own);
    qvtowe('f', logUnit, 'x', "");
    qvtowe('f', logUnit, 'x', " This run ended " + std::string(tmdate.view().substr(0, 59)));
    // A line the LOG could not take leaves its failure on the unit, which
    // the sync gives.
    if (const int synced = platform::syncUnit(logUnit); synced != 0)
        reportLateWriteFailure(logUnit, synced, "QVSTOP", errtxt);
    else
        end.closeFailed = !checkClose(logUnit, "QVSTOP", errtxt);
    end.complete = !platform::failureReported(logUnit);
}

// Writes the end of the LOG file on LOGUNIT before the terminal shows any
// of the closing lines and before the report file takes its status, so
// that both give what became of it (see writeTheLastLines). On a failure
// there the LOG keeps none of its closing lines, only the line of the
// error outcome where it fits. A LOG whose failure was reported before
// takes no more lines. The LOG stays open.
LogEnd writeTheEndOfTheLog(int logUnit, CharField errtxt) {
    LogEnd end;
    FixedString own(kErrorTextLength);
    if (!platform::unitConnected(logUnit)) {
        qvslog(false, logUnit, 'n', own);
        return end;
    }
    end.name = platform::unitFileName(logUnit);
    if (!platform::failureReported(logUnit)) {
        end.closingAt = positionOf(logUnit);
        writeTheLastLines(logUnit, end, errtxt);
    }
    qvslog(false, logUnit, 'n', own);
    end.complete = !platform::failureReported(logUnit);
    if (!end.complete && end.closingAt >= 0) endTheLogWithTheError(logUnit, end);
    return end;
}

// Closes the LOG file on LOGUNIT, whose end END tells; a failed close
// (reported, ERRTXT set) leaves it not complete.
void closeTheLog(int logUnit, LogEnd& end, CharField errtxt) {
    if (end.name.empty()) return;
    end.named = platform::unitStillNamed(logUnit);
    const bool failedBefore = isError(errtxt);
    clseq(logUnit, "keep", errtxt);
    if (isError(errtxt) && !failedBefore && end.complete) {
        end.complete = false;
        end.closeFailed = true;
    }
}

// Where the LOG's output went, at its end: the full name when the LOG holds
// it all; otherwise a warning, shown even in a silent run, that it does
// not, and why (a write to it or its close failed, or its closing lines,
// which no longer gave the run's outcome, could not be cut back). A LOG
// removed or replaced during the run was reported as a lost output before
// the closing lines, and is not named.
void reportWhereTheLogWent(const LogEnd& log, bool silent, CharField errtxt) {
    if (log.name.empty() || !log.named) return;
    if (!log.complete) {
        toTerminal(log.notCut        ? " %%WARNING. The log file does not give the run's outcome: its closing lines"
                   : log.closeFailed ? " %%WARNING. The log file is not complete: its close failed."
                                     : " %%WARNING. The log file is not complete: a write to it failed.");
        if (log.notCut) toTerminal("  could not be cut back.");
        toTerminal("  (The log file is '" + log.name + "'.)");
    } else if (!silent) {
        echoFullName(0, log.name, "Output has also been written to log file", errtxt);
    }
}

// The status lines of the report file on REPORTUNIT, by ERRTXT.
void statusLines(int reportUnit, CharField errtxt) {
    if (isError(errtxt)) {
        qvtowe('f', reportUnit, 'a', "Status = error");
        qvtowe('f', reportUnit, 'a', "Error = " + std::string(errtxt.view().substr(0, 92)));
    } else {
        qvtowe('f', reportUnit, 'a', "Status = ok");
    }
}

// The failure of the report file on REPORTUNIT at its end: FLUSHED, the
// status of putting its last lines on it, or else CLOSED, that of its
// close check; reported with the file's name ("E-WRITE ERROR" or "E-Error
// closing unit", with the trace of QVSTOP), and the file named as kept
// possibly incomplete (nameRetained). The LOG on LOGUNIT, which has
// taken its last lines (as LOG tells), takes the report too, as any failing
// run's LOG does: it is cut back to where its closing lines began, the
// report goes to it as to the terminal, then its closing lines (now of
// the error outcome) and its end stamp follow anew. A LOG that cannot take
// them keeps only the line of the error outcome in place of its closing
// lines, where it fits.
void reportTheFailedStatus(int reportUnit, int flushed, int closed, int logUnit, LogEnd& log, CharField errtxt) {
    const std::int64_t closing = log.closingAt;
    const bool logTakesIt = log.complete && closing >= 0 && platform::cutUnit(logUnit, closing) == 0;
    FixedString own(kErrorTextLength);
    if (logTakesIt) qvslog(true, logUnit, 'b', own);
    if (flushed != 0)
        reportLateWriteFailure(reportUnit, flushed, "QVSTOP", errtxt);
    else
        reportCloseCheckFailure(reportUnit, closed, "QVSTOP", errtxt);
    // The report file stays as far as it was written, as any output kept
    // whose close fails; one no longer under its name was reported lost.
    if (platform::unitStillNamed(reportUnit)) nameRetained(platform::unitFileName(reportUnit), errtxt);
    // A LOG that cannot take it keeps closing lines of success, which the
    // end of the run cuts off (finishRun).
    if (!logTakesIt) return;
    qvslog(false, logUnit, 'n', own);
    if (const int synced = platform::syncUnit(logUnit); synced != 0) {
        reportLateWriteFailure(logUnit, synced, "QVSTOP", errtxt);
    } else {
        log.closingAt = positionOf(logUnit);
        writeTheLastLines(logUnit, log, errtxt);
        if (log.complete) return;
    }
    // A LOG that could not take it all is cut back to where its closing
    // lines began, the report with them.
    log.complete = false;
    log.closingAt = closing;
    endTheLogWithTheError(logUnit, log);
}

// The status lines of the report file, when there is one, by ERRTXT; the
// file is checked to take them and to close, and then closed. A failure
// there ends the run with an error (see reportTheFailedStatus); the status
// lines are then cut off and written anew by it, where they fit. A
// failure of the close itself sets ERRTXT.
void reportTheStatus(int logUnit, LogEnd& log, CharField errtxt) {
    bool report = false;
    int reportUnit = 0;
    qvrpt(report, reportUnit, errtxt);
    if (!report) return;
    const std::int64_t at = positionOf(reportUnit);
    const bool failedBefore = isError(errtxt);
    statusLines(reportUnit, errtxt);
    const int flushed = platform::flushUnit(reportUnit);
    const int closed = flushed == 0 ? platform::checkCloseUnit(reportUnit) : 0;
    if (flushed != 0 || closed != 0) reportTheFailedStatus(reportUnit, flushed, closed, logUnit, log, errtxt);
    if (isError(errtxt) && !failedBefore)
        endWithTheError(reportUnit, at, platform::flushUnit, [&] { statusLines(reportUnit, errtxt); });
    clseq(reportUnit, "keep", errtxt);
}

}  // namespace

// Ends the run and the process.
void qvstop(CharField errtxt) {
    int status = finishRun(errtxt);
    // Output still buffered for files left open is written now; a failure
    // here must not pass for success.
    const int flushed = platform::flushAllUnits();
    if (flushed != 0 && status == 0) {
        toTerminal("  ** ERROR completing a file at the end of the run.");
        qvtios(flushed);
        status = 1;
    }
    // A run ended by a signal ends with 128 + its number, as shells and
    // batch schedulers expect of an interrupted program.
    if (const int signo = platform::interrupts::endingSignal()) status = 128 + signo;
    platform::console::exitProcess(status);
}

// The closing work of the run; gives the exit status. The outcome is
// decided only once every file the run still writes has been written,
// put on its disk and closed, the report file and the LOG last; only then
// does the terminal show it. The LOG takes its closing lines, and is put on
// its disk and its close checked, before the report file takes the status,
// so that the status gives what became of the LOG; the report file is
// checked and closed before the LOG, so that a LOG whose closing lines
// tell of a success the report file then did not let the run have can
// still be cut back to the line of the error outcome. A run whose LOG or
// report file fails at the end ends with an error, the file named, and
// neither the terminal nor the LOG shows the line of success.
int finishRun(CharField errtxt) {
    qvsstp(true);

    char policy = ' ';
    char found = ' ';
    qvdphs('m', policy, found, 0, errtxt);

    reportArithmeticProblems(errtxt);
    closeInputAndChosenFiles(errtxt);

    // With the LOG only, the closing lines are shown on the terminal too,
    // unless the run is silent.
    char logLetter = 'n';
    int logUnit = 0;
    qvlog(logLetter, logUnit, errtxt);
    bool silent = false;
    qvsil(silent, errtxt);
    if (!silent && logLetter == 'l') {
        qvslog(true, logUnit, 'b', errtxt);
        logLetter = 'b';
    }
    const bool hasLog = logLetter == 'l' || logLetter == 'b';

    completeOpenFiles(hasLog ? logUnit : 0, errtxt);
    // The LOG's close is checked before the closing lines: one that cannot
    // be closed (a write the close would report lost) ends the run as an
    // error, not after the line saying that it completed without one. The
    // LOG then takes no more lines.
    bool closeFailed = false;
    if (hasLog && platform::unitConnected(logUnit) && !platform::failureReported(logUnit))
        closeFailed = !checkClose(logUnit, "QVSTOP", errtxt);

    LogEnd log;
    if (hasLog) {
        log = writeTheEndOfTheLog(logUnit, errtxt);
        log.closeFailed = log.closeFailed || closeFailed;
        // A LOG that is not complete never ends a run without an error.
        if (!log.complete && !log.name.empty() && !isError(errtxt)) {
            errtxt.assign("E-WRITE ERROR");
            peretm("QVSTOP", errtxt);
        }
    }
    reportTheStatus(hasLog ? logUnit : 0, log, errtxt);
    if (hasLog) {
        if (log.success && isError(errtxt)) endTheLogWithTheError(logUnit, log);
        closeTheLog(logUnit, log, errtxt);
    }

    // The terminal shows the closing lines unless the run is silent with
    // the LOG only; it takes them in place of a LOG that has failed.
    if (logLetter != 'l' || (!log.name.empty() && !log.complete)) closingLines(errtxt);
    if (hasLog) reportWhereTheLogWent(log, silent, errtxt);
    return isError(errtxt) ? 1 : 0;
}

// Ends the temporary LOG of the start of the run.
void qvtlg(bool& tempopen, bool keep, CharField errtxt) {
    if (tempopen) {
        char letter = 'n';
        int unit = 0;
        qvlog(letter, unit, errtxt);
        if (failedWithTrace(errtxt, "QVTLG")) return;
        if (letter != 'b') {
            failHere(errtxt, "E-Unexpected TLOGCH", "QVTLG", true);
            return;
        }
        if (!keep) {
            clseq(unit, "delete", errtxt);
            if (failedWithTrace(errtxt, "QVTLG")) return;
            qvslog(false, unit, 'n', errtxt);
            if (failedWithTrace(errtxt, "QVTLG")) return;
        }
        tempopen = false;
    }
    qvlfrp(errtxt);
    failedWithTrace(errtxt, "QVTLG");
}

// The "Log file" line of the report file.
void qvlfrp(CharField errtxt) {
    const bool tolerant = isError(errtxt) || runIsStopping();
    FixedString own(kErrorTextLength);
    CharField err = tolerant ? own.field() : errtxt;
    int reportUnit = 0;
    if (!reportFileOpen(tolerant, "QVLFRP", reportUnit, err)) return;
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, err);
    if (isError(err)) {
        if (!tolerant) peret("QVLFRP");
        return;
    }
    if (letter == 'n') return;
    qvfnrp("Log file", unit, errtxt);
    if (!tolerant) failedWithTrace(errtxt, "QVLFRP");
}

// A file's line of the report file.
void qvfnrp(std::string_view label, int unit, CharField errtxt) {
    const bool tolerant = isError(errtxt) || runIsStopping();
    FixedString own(kErrorTextLength);
    CharField err = tolerant ? own.field() : errtxt;
    int reportUnit = 0;
    if (!reportFileOpen(tolerant, "QVFNRP", reportUnit, err)) return;

    std::string name = platform::unitFileName(unit);
    if (name == "UNDEFINED" || !platform::unitConnected(unit)) {
        if (tolerant) return;
        const int status = platform::kStatusNotConnected;
        toTerminal("");
        toTerminal("   ** INQUIRE ERROR on unit number " + rightJustified(unit, 6) + ".");
        toTerminal("      (IOSTAT value is " + rightJustified(status, 6) + ".)");
        failHere(errtxt, "E-INQUIRE ERROR", "QVFNRP", false);
        return;
    }
    if (name.size() > kReportNameLength) name.resize(kReportNameLength);
    std::string line(label.substr(0, kReportLineLength));
    line += " = ";
    line += name;
    if (line.size() > kReportLineLength) line.resize(kReportLineLength);
    qvtowe('f', reportUnit, 'a', line);
}

}  // namespace services
