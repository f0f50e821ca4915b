// Record helpers shared by the readers and writers of Header Array files.
#include "headerarray/record_io.h"

#include <algorithm>

#include "headerarray/header_index.h"
#include "headerarray/header_search.h"

#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace headerarray::detail {

using services::CharField;

// The read leaves the unit after the record, so one step back lets the full read start at the same
// record. A failed read returns its status at once, with no step back. Zero means that both the
// read and the step back worked.
int peekRecord(int unit, std::initializer_list<std::span<char>> parts) {
    if (int status = platform::readRecordParts(unit, parts)) return status;
    return platform::backspaceUnit(unit);
}

bool isEndOfFile(int status) { return platform::isEndOfFile(status); }

void reportStoppedRead(int unit, int status, CharField errtxt) {
    reportStoppedRead(unit, isEndOfFile(status), status, errtxt);
}

void reportStoppedRead(int unit, bool endOfFile, int status, CharField errtxt) {
    if (endOfFile) {
        // This message has a single %i, for the unit, so the second integer is a filler 0. The
        // read-error message below uses both, for the unit and the status.
        services::qvto2(R"(\n  **STOP since end of file reached during)",
                        R"(\n    a read statement from unit number %i.)", " ", " ", unit, 0, errtxt);
        // An error text that is already set, for instance by the report call itself, is kept
        // rather than replaced.
        if (!services::isError(errtxt)) errtxt.assign("E--END OF FILE DURING READ");
    } else {
        services::qvto2(R"(\n  **STOP since error during read from unit number %i.)",
                        R"(\n     (IOSTAT value is %i.))", " ", " ", unit, status, errtxt);
        if (!services::isError(errtxt)) errtxt.assign("E--READ ERROR");
    }
}

// The record is noted only once its write has succeeded. A failure is reported without any
// routine's trace, which callers such as wr7rsp add themselves.
bool writeChecked(int unit, std::initializer_list<std::span<const char>> parts, CharField errtxt) {
    const int status = platform::writeRecordParts(unit, parts);
    if (status == 0) {
        noteWrittenRecord(unit, parts);
        return true;
    }
    services::qvwerr(unit, status, errtxt);
    return false;
}

bool writeFrame(int unit, std::string_view header, std::string_view dataType,
                std::string_view longName70, int dim1, int dim2, CharField errtxt) {
    if (!writeChecked(unit, {textBytes(header)}, errtxt)) return false;
    const int ndim = 2;
    // The storage word is fixed as "FULL" and the dimension count as 2, so sparse or
    // seven-dimensional data need another frame. If this write fails, the header record has
    // already been written.
    return writeChecked(unit,
                        {textBytes(kRecordBlanks), textBytes(dataType), textBytes("FULL"),
                         textBytes(longName70), itemBytes(ndim), itemBytes(dim1), itemBytes(dim2)},
                        errtxt);
}

bool isHousekeepingHeader(std::string_view header) {
    // The size test comes first so that a header of one character or none gives false; "xx01"
    // gives true.
    return header.size() >= 2 && services::equalIgnoringCase(header.substr(0, 2), "XX");
}

void echoArray(std::string_view header, std::string_view fmt1, std::string_view fmt2, int int1,
               int int2, CharField errtxt) {
    if (isHousekeepingHeader(header)) return;
    // Five characters are just enough for "local"; the shorter "on" is why the comparisons below
    // use the trimmed text.
    services::FixedString setting(5);
    services::qveha(setting, errtxt);
    if (services::isError(errtxt)) return;
    if (setting.trimmed() != "on" && setting.trimmed() != "local") return;
    services::qvto2(fmt1, fmt2, header, " ", int1, int2, errtxt);
}

void reportHeaderNotFound(std::string_view header, std::string_view name, CharField errtxt) {
    Messages(name, errtxt)
        .line1(R"(\n There is no header '%s' on the file.)", header)
        .fail("E-HEADER NOT FOUND");
}

bool findHeaderToRead(int unit, std::string_view header, bool advice, std::string_view name,
                      CharField errtxt) {
    // The length is checked before the search, so ps4bfs is only ever given four characters.
    if (header.size() != 4) {
        services::failHere(errtxt, "E-UNEXPECTED HEADER LENGTH", name, advice);
        return false;
    }
    bool found = false;
    ps4bfs(unit, header, found, errtxt);
    // A search that breaks down sets the error text, while a missing header only leaves found
    // false. The two are therefore reported separately.
    if (services::failedWithTrace(errtxt, name)) return false;
    if (!found) reportHeaderNotFound(header, name, errtxt);
    return found;
}

bool Messages::check() {
    // Once set, failed_ is never cleared, and the line calls run this check only while it is
    // false, so the trace is written once per object.
    if (services::isError(err_)) {
        services::peret(name_);
        failed_ = true;
    }
    return !failed_;
}

Messages& Messages::line(std::string_view fmt) {
    if (!failed_) {
        services::qvto(fmt, err_);
        check();
    }
    return *this;
}

Messages& Messages::line1(std::string_view fmt, std::string_view str, int int1) {
    if (!failed_) {
        services::qvto1(fmt, str, int1, err_);
        check();
    }
    return *this;
}

Messages& Messages::line2(std::string_view fmt1, std::string_view fmt2, std::string_view str1,
                          std::string_view str2, int int1, int int2) {
    if (!failed_) {
        services::qvto2(fmt1, fmt2, str1, str2, int1, int2, err_);
        check();
    }
    return *this;
}

void Messages::fail(std::string_view text, bool advice) {
    // After a failed message, the error text of that failure stands and TEXT is dropped.
    if (!failed_) services::failHere(err_, text, name_, advice);
}

bool fileHolds(int unit, std::int64_t count, std::int64_t bytesEach, std::string_view label,
               std::string_view name, CharField errtxt) {
    std::int64_t left = 0;
    if (const int status = platform::bytesLeft(unit, left)) {
        services::qvrerr(unit, status, errtxt);
        services::peretm(name, errtxt);
        return false;
    }
    // The product is formed in 64 bits: 2147483647 pairs of 8 bytes need 17179869176, beyond a
    // 4-byte integer. With 10 pairs, 80 bytes left pass and 79 fail. A negative count is taken as
    // 0.
    services::tstleiWide(std::max<std::int64_t>(count, 0) * bytesEach, left, label, errtxt);
    if (!services::isError(errtxt)) return true;
    services::peretm(name, errtxt);
    return false;
}

}  // namespace headerarray::detail
