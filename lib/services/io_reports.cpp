// Reports of input, output and memory failures.
//
// The reporters of reads, writes, end-of-file and internal writes format
// their messages with an error text of their own and ignore its failures,
// so that a broken message never hides the failure being reported. The
// memory reporters pass the caller's error text to the formatter.
#include "services/io_reports.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/text_units.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"

namespace services {

namespace {

// The longest platform text for a status.
constexpr std::size_t kStatusTextLength = 256;

// Writes the two-piece message through the formatter with an error text of
// its own; a failure of the message is passed over.
void messageIgnoringFailure(std::string_view fmt1, std::string_view fmt2, std::string_view str1,
                            int int1, int int2) {
    FixedString own(kErrorTextLength);
    qvto2(fmt1, fmt2, str1, " ", int1, int2, own);
}

// The memory reports: first line, then the status line, the platform text
// and the error text; a formatter failure ends the report with a trace.
void memoryReport(std::string_view first, int status, std::string_view text, std::string_view name,
                  CharField errtxt) {
    qvto(first, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    qvto1(" (IOSTAT value is %i.)", " ", status, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    qvtios(status);
    errtxt.assign(text);
}

}  // namespace

// Allocation failure.
void qvaerr(int status, CharField errtxt) {
    memoryReport(R"(\n \%\% Unable to allocate sufficient memory.)", status, "E-Insufficient memory",
                 "QVAERR", errtxt);
}

// Deallocation failure.
void qvderr(int status, CharField errtxt) {
    memoryReport(R"(\n \%\% Error deallocating memory.)", status, "E-Deallocation error", "QVDERR",
                 errtxt);
}

// Read error.
void qvrerr(int unit, int status, CharField errtxt) {
    messageIgnoringFailure(R"(\n  **STOP since error during read from unit number %i.)",
                           R"(\n     (IOSTAT value is %i.))", " ", unit, status);
    qvtun(unit);
    qvtios(status);
    errtxt.assign("E-Read error");
}

// End of file met by a read.
void qveofe(int unit, CharField errtxt) {
    messageIgnoringFailure(R"(\n  **STOP since end of file reached during)",
                           R"(\n    a read statement from unit number %i.)", " ", unit, 0);
    qvtun(unit);
    errtxt.assign("E--END OF FILE DURING READ");
}

// Write error: records that one was reported, then the report.
void qvwerr(int unit, int status, CharField errtxt) {
    qvswer(true);
    platform::markFailureReported(unit);
    messageIgnoringFailure(R"(\n  ** ERROR during write to unit number %i.)",
                           R"(\n     (IOSTAT value is %i.) \n%s\n)", " Is the disk full?", unit,
                           status);
    qvtun(unit);
    reportFileName(unit);
    qvtios(status);
    errtxt.assign("E-WRITE ERROR");
}

// A write failure found late, reported once.
void reportLateWriteFailure(int unit, int status, std::string_view routine, CharField errtxt) {
    const bool handling = isError(errtxt);
    if (!platform::failureReported(unit)) {
        FixedString own(kErrorTextLength);
        qvwerr(unit, status, own);
    }
    if (handling) return;
    errtxt.assign("E-WRITE ERROR");
    peretm(routine, errtxt);
}

// "[File is 'NAME']" for a unit with a file.
void reportFileName(int unit) {
    if (unit == 0 || !platform::unitConnected(unit)) return;
    reportFileName(platform::unitFileName(unit));
}

void reportFileName(std::string_view name) { qvtowe('t', 0, 'x', "  [File is '" + std::string(name) + "']"); }

// An output lost to another file.
void reportLostOutput(std::string_view name, std::string_view routine, CharField errtxt) {
    qvtowe('t', 0, 'x', "");
    qvtowe('t', 0, 'x', " %% An output file of this run has been removed or replaced during the run:");
    qvtowe('t', 0, 'x', "  its output is lost.");
    reportFileName(name);
    if (isError(errtxt)) return;
    errtxt.assign("E-Output file lost");
    peretm(routine, errtxt);
}

// Error of a conversion into a character field.
void qviwer(int status, CharField errtxt) {
    messageIgnoringFailure(R"(\n  ** ERROR during internal write.)", R"(\n     (IOSTAT value is %i.))",
                           " ", status, 0);
    qvtios(status);
    errtxt.assign("E-Internal write error");
}

// Failure to write an end-of-file record; an earlier failure's text is kept.
void qvefer(int unit, int status, CharField errtxt) {
    messageIgnoringFailure(R"(\n  **STOP since error putting ENDFILE record on %s %i.)",
                           R"(\n     (IOSTAT value is %i.))", "unit number", unit, status);
    qvtios(status);
    if (!isError(errtxt)) errtxt.assign("E-ENDFILE error");
}

// The platform's text for STATUS between blank lines; nothing when it has none.
void qvtios(int status) {
    std::string text = platform::statusText(status);
    if (text.size() > kStatusTextLength) text.resize(kStatusTextLength);
    if (trimmedLength(text) == 0) return;
    qvtowe('t', 0, 'x', "");
    qvtowe('t', 0, 'x', "%% Lahey error message is:");
    qvtowe('t', 0, 'x', trimRight(text));
    qvtowe('t', 0, 'x', "");
}

// "[Unit is DESC  ]" for a unit of the pool that has a description.
void qvtun(int unit) {
    // Only units of the pool have descriptions; asking about any other would
    // write the pool's own failure lines.
    if (unit < kFirstPoolUnit || unit > kLastPoolUnit) return;
    FixedString desc(6), own(kErrorTextLength);
    int u = unit;
    qvuni2("desc", u, desc, own);
    if (isError(own) || trimmedLength(desc.view()) == 0) return;
    std::string line = "  [Unit is ";
    line.append(desc.view());
    line.push_back(']');
    qvtowe('t', 0, 'x', line);
}

// Whether a file is connected to UNIT; a missing file is an error unless
// the run is stopping or another error is already being returned.
void qvflatun(int unit, bool complain, std::string_view kind, bool& opened, CharField errtxt) {
    bool stopping = false;
    qvistp(stopping);
    const bool failedBefore = isError(errtxt);

    // A connected unit has its file's name; only an unconnected one is
    // "UNDEFINED". Asked of every line written, the question copies no
    // name.
    opened = platform::unitConnected(unit);
    if (opened || !complain) return;

    const std::string number = rightJustified(unit, 6);
    if (failedBefore || stopping) {
        qvtowe('t', 0, 'x', " [QVFLATUN. %% There is no file connected to unit " + number + "]");
    } else {
        qvtowe('t', 0, 'x', "");
        qvtowe('t', 0, 'x', " [ %% There is no file connected to unit " + number + "]");
    }
    qvtun(unit);
    if (failedBefore || stopping) return;
    failHere(errtxt, "E-No file connected to unit", "QVFLATUN", !equalPadded(kind, "fatal"));
}

// The end-of-file or the read-error report, by STATUS.
void reportReadFailure(int unit, int status, CharField errtxt) {
    if (platform::isEndOfFile(status))
        qveofe(unit, errtxt);
    else
        qvrerr(unit, status, errtxt);
}

}  // namespace services
