// The start of a run and the temporary LOG.
#include "services/run_start.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "services/duplicate_policy.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "services/basic_options.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/command_line.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "services/release.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/stored_input.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace services {

namespace {

// The temporary LOG's name is looked for this many times.
constexpr int kTemporaryLogTries = 200;
// The longest line copied from the temporary LOG.
constexpr std::size_t kCopiedLineLength = 1024;

// Stores the start day's number within its year and the year, from today's
// date, when all of its parts convert.
void recordStartDay(CharField errtxt) {
    FixedString date(11);
    qvdate(date, errtxt);
    if (isError(errtxt)) return;
    bool dayOk = false;
    bool yearOk = false;
    bool monthOk = false;
    int day = 0;
    int year = 0;
    int month = 0;
    qvctip(date.view().substr(0, 2), dayOk, day, errtxt);
    if (isError(errtxt)) return;
    qvcmn(date.view().substr(3, 3), month, monthOk);
    qvctip(date.view().substr(7, 4), yearOk, year, errtxt);
    if (isError(errtxt)) return;
    if (dayOk && monthOk && yearOk) {
        runInt(49) = qvdno(month, day, year);
        runInt(50) = year;
    }
}

// A silent start (-los) not yet ended: the temporary LOG's unit and the
// mark of silentStartMark; FROM is -1 when there is none.
struct SilentStart {
    int unit = 0;
    std::int64_t from = -1;
};
SilentStart silentStart;

// Shows on the terminal the lines of the temporary LOG NAME from the byte
// FROM on. The file is read afresh by its name: its unit may hold a failed
// write, which fails every later operation on it, and each line is on the
// disk as it is written. The line that marks the end of a copy of it is
// none of the run's; nor is a last line without its new line, the part of
// a line whose write failed (a full disk), which the terminal shows whole
// in the LOG's place.
void showTemporaryLogFrom(const std::string& name, std::int64_t from) {
    std::ifstream in(name, std::ios::binary);
    if (!in.seekg(from)) return;
    std::string line;
    while (std::getline(in, line) && !in.eof()) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line != kTemporaryLogMarker) platform::console::writeLine(line);
    }
}

// The temporary LOG NAME could not be made: its full name (so the folder)
// and the system's reason, then the error.
void reportTemporaryLogFailure(std::string_view name, CharField errtxt) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::string(name), ec);
    qvto1(R"(\n \%\% Unable to open the temporary log file '%t'.)",
          ec ? std::string(name) : full.lexically_normal().string(), 0, errtxt);
    if (failedWithTrace(errtxt, "QVTLOG")) return;
    if (oseq.status != 0) {
        qvto1("     (IOSTAT value is %i.)", " ", oseq.status, errtxt);
        if (failedWithTrace(errtxt, "QVTLOG")) return;
        qvtios(oseq.status);
    }
    failHere(errtxt, "E-Unable to open temporary log file", "QVTLOG", false);
}

}  // namespace

// Starts the run.
void qvstrt(std::string_view ident, std::string_view years, bool shownote, bool options,
            std::string_view kind, int version, CharField errtxt) {
    errtxt.fill(' ');
    // A terminal that is a pipe closed by its reader fails the writes to it
    // (reported, and the run ends with an error) rather than killing the
    // run before its files are complete; so does a write past the
    // process's file-size limit.
    platform::console::keepRunningOnClosedPipes();
    platform::failWritesPastSizeLimit();
    resetRunControl();
    qvspvi(version);
    qvsapn('b');

    char ch = ' ';
    int lineno = 0;
    int pos = 0;
    int count = 0;
    qvstil('b', 'n', ch, lineno, pos, count, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    recordStartDay(errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    qvsprn(kind, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    // Stopping flag off, no warnings, the unit pool, the run-control
    // defaults and the compiler code.
    startRunDefaults(errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    char policy = 'd';
    char found = 'n';
    qvdphs('s', policy, found, 0, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    qvtlog(ident, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    FixedString folder(kLocationLength);
    int folderLength = 0;
    qvlahenv('s', folder, folderLength, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    qvpcml(kind, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    const BasicSettings& b = qvbas1;
    if (options || b.StiGiven || b.LogGiven || b.LonGiven) {
        const bool cmdonly =
            !options || b.NumInFiles > 0 || b.NumOutFiles > 0 || b.NumOtherWords > 0;
        qvcbop(ident, true, cmdonly, errtxt);
        if (failedWithTrace(errtxt, "QVSTRT")) return;
    }

    echprv(ident, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    if (shownote) {
        qvto1(" [Years of this program and its library: %t]", years, 0, errtxt);
        if (failedWithTrace(errtxt, "QVSTRT")) return;
    }

    qvpncd(errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    FixedString compiler(40);
    qvccmp(compiler, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;
    qvto1(" Fortran compiler = %t", compiler, 0, errtxt);
    if (failedWithTrace(errtxt, "QVSTRT")) return;

    // Arithmetic problems are errors until the Command file says otherwise.
    qvbas1.ArithmeticProblemsFatal = true;
    qvbas1.ArithmeticProblemCount = 0;
}

// Opens the temporary LOG and writes its header.
void qvtlog(std::string_view ident, CharField errtxt) {
    // The opening runs whole: a signal meanwhile is acted on once the
    // temporary LOG takes the run's lines, so that the error end's lines go
    // there and the terminal names it (acted on in between, it would leave
    // an empty temporary LOG that no line names).
    const platform::interrupts::Deferred whole;
    int unit = 0;
    qvunit("new", unit, errtxt);
    if (failedWithTrace(errtxt, "QVTLOG")) return;
    FixedString suffix(4);
    int lsuf = 0;
    qvsuf("log", suffix, lsuf, errtxt);
    if (failedWithTrace(errtxt, "QVTLOG")) return;

    qvsefo(false);
    bool opened = false;
    for (int attempt = 1; attempt <= kTemporaryLogTries && !opened; ++attempt) {
        FixedString name(kMaxFileNameLength);
        qvtmn2(suffix, " ", name, errtxt);
        if (failedWithTrace(errtxt, "QVTLOG")) return;
        int reclus = 0;
        opseq2(unit, name.trimmed(), "nwk", "formatted", 0, reclus, opened, true, errtxt);
        if (failedWithTrace(errtxt, "QVTLOG")) return;
        // Only a name taken meanwhile (by another run, which may hold it
        // locked) sends the search on to the next name; any other failure
        // (a read-only folder, a full disk) would meet every name, and is
        // reported at once.
        if (opened || oseq.status == EEXIST || oseq.status == EWOULDBLOCK) continue;
        reportTemporaryLogFailure(name.trimmed(), errtxt);
        return;
    }
    if (!opened) {
        failHere(errtxt, "E-Unable to open temporary log file", "QVTLOG", false);
        return;
    }
    qvsefo(true);
    qvslog(true, unit, 'b', errtxt);
    if (failedWithTrace(errtxt, "QVTLOG")) return;

    writeLogHeader(unit, ident, "QVTLOG", errtxt);
}

// The header of a new LOG file.
bool writeLogHeader(int unit, std::string_view ident, std::string_view trace, CharField errtxt) {
    FixedString tmdate(40);
    qvtdc(tmdate, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    FixedString release(kReleaseLineLength);
    relinf(release, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;

    qvtog('f', unit, R"(\n This QOLVENT log file was created %t by the program)",
          R"(\n  %t\n which accesses some of the routines in)",
          R"( the QOLVENT software release\n  %t\n)", tmdate, ident, release, 0, 0, 0.0f, 0.0f,
          errtxt);
    return !failedWithTrace(errtxt, trace);
}

// Writes the banner.
void echprv(std::string_view ident, CharField errtxt) {
    FixedString release(kReleaseLineLength);
    relinf(release, errtxt);
    if (failedWithTrace(errtxt, "ECHPRV")) return;
    qvto1(R"(\n%t)", ident, 0, errtxt);
    if (failedWithTrace(errtxt, "ECHPRV")) return;
    qvto1("  This program accesses some of the routines in the %s", "QOLVENT software release", 0,
          errtxt);
    if (failedWithTrace(errtxt, "ECHPRV")) return;
    qvto1(R"(%t\n)", release, 0, errtxt);
    failedWithTrace(errtxt, "ECHPRV");
}

// Copies the temporary LOG into the file on NEWUNIT and deletes it.
void qvplog(int newunit, CharField errtxt) {
    // A signal meanwhile is acted on once the LOG holds the lines.
    const platform::interrupts::Deferred whole;
    bool silent = false;
    qvsil(silent, errtxt);
    if (failedWithTrace(errtxt, "QVPLOG")) return;
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, errtxt);
    if (failedWithTrace(errtxt, "QVPLOG")) return;
    if (letter != (silent ? 'l' : 'b')) {
        failHere(errtxt, "E-Unexpected TLOGCH", "QVPLOG", true);
        return;
    }

    const auto reportFailedWrite = [&](int failedUnit, int failure) {
        qvwerr(failedUnit, failure, errtxt);
        peretm("QVPLOG", errtxt);
    };
    int status = platform::writeLine(unit, kTemporaryLogMarker);
    if (status != 0) {
        reportFailedWrite(unit, status);
        return;
    }
    qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, "QVPLOG")) return;

    std::string line(kCopiedLineLength, ' ');
    for (;;) {
        bool longer = false;
        status = platform::readLine(unit, std::span<char>(line.data(), line.size()), longer);
        if (status != 0) break;
        if (trimRight(line) == kTemporaryLogMarker) {
            // The lines reach the LOG file before the temporary LOG goes.
            status = platform::flushUnit(newunit);
            if (status != 0) {
                reportFailedWrite(newunit, status);
                return;
            }
            // The LOG file takes the run's lines over: a silent start
            // stays silent on its failures.
            silentStart = {};
            clseq(unit, "delete", errtxt);
            failedWithTrace(errtxt, "QVPLOG");
            return;
        }
        const std::size_t length = std::max<std::size_t>(trimmedLength(line), 1);
        status = platform::writeLine(newunit, std::string_view(line).substr(0, length));
        if (status != 0) {
            reportFailedWrite(newunit, status);
            return;
        }
    }
    if (platform::isEndOfFile(status)) {
        qvto2(R"(\n  **STOP since end of file reached during)",
              R"(\n    a read statement from unit number %i.)", " ", " ", unit, 0, errtxt);
        if (failedWithTrace(errtxt, "QVPLOG")) return;
        errtxt.assign("E--END OF FILE DURING READ");
    } else {
        qvto2(R"(\n  **STOP since error during read from unit number %i.)",
              R"(\n     (IOSTAT value is %i.))", " ", " ", unit, status, errtxt);
        if (failedWithTrace(errtxt, "QVPLOG")) return;
        errtxt.assign("E--READ ERROR");
    }
    peretm("QVPLOG", errtxt);
}

std::int64_t silentStartMark() {
    silentStart = {};
    FixedString own = newErrorText();
    bool silent = false;
    qvsil(silent, own);
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, own);
    if (isError(own) || !silent || letter != 'l') return -1;
    std::int64_t at = -1;
    if (platform::unitPosition(unit, at) != 0) return -1;
    silentStart = {unit, at};
    return at;
}

void endSilentStart(std::int64_t from) {
    silentStart = {};
    if (from < 0) return;
    // Runs whole: a signal meanwhile is acted on once the terminal has the
    // lines and takes the rest.
    const platform::interrupts::Deferred whole;
    FixedString own = newErrorText();
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, own);
    if (isError(own) || letter != 'l') return;
    showTemporaryLogFrom(platform::unitFileName(unit), from);
    qvssil(false);
    qvslog(true, unit, 'b', own);
}

void endSilentStartAtFailedLog() {
    if (silentStart.from < 0) return;
    FixedString own = newErrorText();
    char letter = 'n';
    int unit = 0;
    qvlog(letter, unit, own);
    if (isError(own) || unit != silentStart.unit) {
        silentStart = {};
        return;
    }
    endSilentStart(silentStart.from);
}

}  // namespace services
