// Closing files and positioning sequential files.
#include "services/close_files.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace services {

namespace {

// The "HEADER is" line shows the header in this many columns.
constexpr std::size_t kHeaderLineColumns = 80;

// Writes a two-piece message through the formatter with an error text of
// its own, so that it also works while an error is being returned (the
// formatter would end the run if given that text); failures of the message
// itself are passed over, as the input and output reporters do.
void message(std::string_view fmt1, std::string_view fmt2, std::string_view str1, int int1,
             int int2) {
    FixedString own(kErrorTextLength);
    qvto2(fmt1, fmt2, str1, " ", int1, int2, own);
}

// The lines of a failed close of the file NAME on IUNIT, with STATUS.
void reportCloseFailure(int iunit, std::string_view name, int status) {
    toTerminal("");
    toTerminal("   ** ERROR closing file attached to unit number " + rightJustified(iunit, 6) + ".");
    reportFileName(name);
    toTerminal("      (IOSTAT value is " + rightJustified(status, 6) + ".)");
    qvtios(status);
}

// A failed close of the file NAME on IUNIT, with STATUS: its lines, then,
// unless ERRSTR holds an error already, "E-Error closing unit" with the
// trace of ROUTINE.
void failedClose(int iunit, std::string_view name, int status, std::string_view routine, CharField errstr) {
    reportCloseFailure(iunit, name, status);
    if (isError(errstr)) return;
    errstr.assign("E-Error closing unit");
    peretm(routine, errstr);
}

}  // namespace

bool checkClose(int iunit, std::string_view routine, CharField errstr) {
    const int status = platform::checkCloseUnit(iunit);
    if (status == 0) return true;
    reportCloseCheckFailure(iunit, status, routine, errstr);
    return false;
}

void reportCloseCheckFailure(int iunit, int status, std::string_view routine, CharField errstr) {
    // Counted as reported before the report, so that a LOG file whose close
    // would fail takes no more lines, this report among them: the terminal
    // takes them in its place.
    platform::markFailureReported(iunit);
    failedClose(iunit, platform::unitFileName(iunit), status, routine, errstr);
}

// Closes the unit with keep or delete.
void clfile(int iunit, std::string_view status, CharField errstr) {
    const bool stopping = runIsStopping();
    bool handling = isError(errstr);

    bool connected = false;
    qvflatun(iunit, true, "internal", connected, errstr);
    if (!connected) {
        // Nothing to close: an error in a normal run. While an error is
        // being handled or the run is stopping the routine goes on quietly,
        // so that the unit's temporary-copy letter is still cleared and a
        // file opened on the unit later is not taken for a converted copy
        // (whether the unit held one is not asked: there is no file to
        // keep or delete).
        if (!stopping && !handling) {
            peret("CLFILE");
            return;
        }
        handling = true;
    }

    bool remove = false;
    const std::string_view word = trimRight(status);
    if (word == "keep") {
        remove = false;
    } else if (word == "delete") {
        remove = true;
    } else if (handling) {
        toTerminal(" (In subroutine CLFILE,");
        toTerminal("  status set to 'keep' for file in fatal error situation.)");
    } else {
        // While the run is stopping the file is left open as well.
        qvpger(0);
        toTerminal(" Status must be lowercase 'keep' or 'delete'");
        errstr.assign("E-Unexpected status");
        peretm("CLFILE", errstr);
        return;
    }

    FixedString own(kErrorTextLength);
    if (!remove && connected) {
        // A converted temporary copy is never kept.
        int unit = iunit;
        FixedString answer(6);
        CharField poolErr = handling ? own.field() : errstr;
        qvuni2("tempc?", unit, answer, poolErr);
        if (isError(poolErr)) {
            if (!handling) {
                peret("CLFILE");
                return;
            }
            answer.assign("n");
        }
        remove = answer[0] == 'y';
    }

    // Output still held is written before the close: a failure there is a
    // write failure (a full disk) and is reported as one, once.
    const int flushed = remove || !connected ? 0 : platform::flushUnit(iunit);
    if (flushed != 0) reportLateWriteFailure(iunit, flushed, "CLFILE", errstr);
    // An output kept must still be under its name: one removed or replaced
    // meanwhile has lost what the run wrote (reported once).
    const std::string fileName = platform::unitFileName(iunit);
    const bool lost = !remove && platform::unitIsOutput(iunit) && !platform::unitStillNamed(iunit);
    if (lost && !platform::failureReported(iunit)) reportLostOutput(fileName, "CLFILE", errstr);
    const int closed =
        connected ? platform::closeUnit(iunit, remove ? platform::CloseMode::Delete : platform::CloseMode::Keep)
                  : 0;
    const bool closeFailed = closed != 0 && flushed == 0 && !lost && !handling;
    if (closeFailed) failedClose(iunit, fileName, closed, "CLFILE", errstr);

    // The unit is free of its file even after a failed close.
    int unit = iunit;
    FixedString desc(6);
    own.clear();
    const bool failed = handling || closeFailed || flushed != 0 || lost;
    CharField poolErr = failed ? own.field() : errstr;
    qvuni2("nottempc", unit, desc, poolErr);
    if (isError(poolErr) && !failed) peret("CLFILE");
}

void nameRetained(std::string_view fullName, CharField handling) {
    echoFullName(0, fullName, kRetainedIncomplete, handling);
}

bool closesWhole(int iunit, std::string_view routine, CharField errstr) {
    if (const int flushed = platform::flushUnit(iunit)) {
        reportLateWriteFailure(iunit, flushed, routine, errstr);
        return false;
    }
    return checkClose(iunit, routine, errstr);
}

// Keeps an output, naming it when its close fails.
void closeKept(int unit, FileCloser closer, CharField errtxt) {
    if (!platform::unitIsOutput(unit) || !platform::unitStillNamed(unit)) {
        closer(unit, "keep", errtxt);
        return;
    }
    const std::string name = platform::unitFileName(unit);
    if (isError(errtxt)) {
        FixedString handling(kErrorTextLength, errtxt.view());
        if (!closesWhole(unit, "CLOSEKEPT", handling)) nameRetained(name, handling);
        closer(unit, "keep", handling);
        return;
    }
    // A file that the closer's own check kept whole, or deleted, failed
    // the run by that check, not by its close.
    if (closer(unit, "keep", errtxt) == PolicyEnd::None && isError(errtxt)) nameRetained(name, errtxt);
}

// Rewinds a sequential unit, then closes it.
void clseq(int iunit, std::string_view status, CharField errstr) {
    const bool stopping = runIsStopping();
    const bool handling = isError(errstr);

    bool connected = false;
    qvflatun(iunit, true, "internal", connected, errstr);
    if (!connected) {
        // Nothing to close; the absence is an error only in a normal run.
        if (!stopping && !handling) peret("CLSEQ");
        return;
    }
    qvrew(iunit, errstr);
    // Output still held that could not be written (a full disk) has been
    // reported as the write failure it is: the file is closed all the
    // same, as clfile closes one, so that the unit holds nothing when it
    // goes back to the pool.
    if (isError(errstr) && !handling && !stopping && !platform::failureReported(iunit)) {
        peret("CLSEQ");
        return;
    }
    clfile(iunit, status, errstr);
    if (isError(errstr) && !handling) peret("CLSEQ");
}

// Rewinds; a failure is silent while an error is being handled, except
// that output still held which cannot be written (a full disk) is always
// reported, once, as the write failure it is.
void qvrew(int iunit, CharField errstr) {
    const bool handling = isError(errstr);
    if (const int flushed = platform::flushUnit(iunit);
        flushed != 0 && flushed != platform::kStatusNotConnected && flushed != platform::kStatusBadUnit) {
        reportLateWriteFailure(iunit, flushed, "QVREW", errstr);
        return;
    }
    const int status = platform::rewindUnit(iunit);
    if (status == 0 || handling) return;
    toTerminal("");
    toTerminal("   ** ERROR rewinding file attached to unit number " + rightJustified(iunit, 6) + ".");
    qvtun(iunit);
    toTerminal("      (IOSTAT value is " + rightJustified(status, 6) + ".)");
    qvtios(status);
    errstr.assign("E-ERROR REWINDING FILE");
    peretm("QVREW", errstr);
}

// Backspaces N records.
void qvbsp(int iunit, int n, CharField errstr) {
    for (int i = 0; i < n; ++i) {
        const int status = platform::backspaceUnit(iunit);
        if (status == 0) continue;
        message(R"(\n  ** ERROR backspacing file attached to unit number %i.)",
                R"(\n     (IOSTAT value is %i.))", " ", iunit, status);
        qvtun(iunit);
        qvtios(status);
        errstr.assign("E-ERROR backspacing file");
        peretm("QVBSP", errstr);
        return;
    }
}

// Positions just after the first record that begins with HEADER: from the
// current position to the end, then from the start.
void posfil(int iunit, std::string_view header, CharField work, CharField errstr) {
    tsteqi(static_cast<int>(header.size()), static_cast<int>(work.size()), "E 1 110", errstr);
    if (failedWithTrace(errstr, "POSFIL")) return;

    const std::span<char> field(work.data(), work.size());
    for (int pass = 1;;) {
        const int status = platform::readRecord(iunit, field);
        if (status == 0) {
            if (work.view() == header) return;
            continue;
        }
        if (!platform::isEndOfFile(status)) {
            std::string line = "Header is: ";
            line.append(header.substr(0, kHeaderLineColumns));
            toTerminal(line);
            qvrerr(iunit, status, errstr);
            peretm("POSFIL", errstr);
            return;
        }
        if (pass == 2) break;
        pass = 2;
        qvrew(iunit, errstr);
        if (failedWithTrace(errstr, "POSFIL")) return;
    }
    message(R"( ?? while searching unit number %i,)", R"(\n  unable to find header '%s'.)", header,
            iunit, 0);
    qvtun(iunit);
    errstr.assign("E--TYPE: 5");
    peretm("POSFIL", errstr);
}

// Positions a sequential file at its end: counts its records, rewinds and
// reads them again, so that the file is left after its last record and not
// in an end-of-file condition.
void endseq(int iunit, std::string_view type, bool& ok, CharField errstr) {
    ok = false;
    bool formatted = false;
    if (equalIgnoringCase(type, "formatted")) {
        formatted = true;
    } else if (!equalIgnoringCase(type, "header") && !equalIgnoringCase(type, "unformatted")) {
        failHere(errstr, "E-UNEXPECTED FILE TYPE", "ENDSEQ", false);
        return;
    }
    auto readOne = [&]() {
        if (!formatted) return platform::skipRecord(iunit);
        char first = ' ';
        bool longer = false;
        return platform::readLine(iunit, std::span<char>(&first, 1), longer);
    };
    auto readError = [&](int status) {
        message(R"(\n  **STOP since error during read from unit number %i.)",
                R"(\n     (IOSTAT value is %i.))", " ", iunit, status);
        errstr.assign("E-Read error");
        peretm("ENDSEQ", errstr);
    };

    qvrew(iunit, errstr);
    if (failedWithTrace(errstr, "ENDSEQ")) return;
    std::int64_t records = 0;
    for (;;) {
        const int status = readOne();
        if (status == 0) {
            ++records;
            continue;
        }
        if (platform::isEndOfFile(status)) break;
        readError(status);
        return;
    }
    qvrew(iunit, errstr);
    if (failedWithTrace(errstr, "ENDSEQ")) return;
    for (std::int64_t i = 0; i < records; ++i) {
        const int status = readOne();
        if (status == 0) continue;
        if (!platform::isEndOfFile(status)) {
            readError(status);
            return;
        }
        FixedString own(kErrorTextLength);
        qvto(R"(\n Premature end-of-file on second pass)", own);
        message("  (Unit number is %i, IOSTAT value is %i.)", R"(\x)", " ", iunit, status);
        errstr.assign("E-Premature EOF");
        peretm("ENDSEQ", errstr);
        return;
    }
    ok = true;
}

// Writes an end-of-file record.
void qvwndf(int iunit, CharField errstr) {
    const int status = platform::endFileUnit(iunit);
    if (status == 0) return;
    qvefer(iunit, status, errstr);
    peretm("QVWNDF", errstr);
}

}  // namespace services
