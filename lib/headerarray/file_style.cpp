// The housekeeping headers XXWT (write style) and XXNB (blank count).
#include "headerarray/file_style.h"

#include <array>
#include <string>

#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "headerarray/record_io.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/io_reports.h"

namespace headerarray {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// Header records read before a file without XXWT counts as a "4b" file.
constexpr int kStyleScanHeaders = 6;

// Reads the write style into STYLE: "4b" unless XXWT is among the first
// header records. Found, the file stands after XXWT's data. A read error
// is reported here with the trace; other failures leave the trace to the
// caller.
void readStyle(int unit, CharField style, CharField errtxt) {
    services::qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, "QVFLWT")) return;
    int headers = 0;
    bool found = false;
    char record[4];
    while (!found && headers < kStyleScanHeaders) {
        const int status = platform::readRecord(unit, record);
        if (detail::isEndOfFile(status)) break;
        if (status != 0) {
            services::qvrerr(unit, status, errtxt);
            services::peretm("QVFLWT", errtxt);
            return;
        }
        const std::string_view first(record, 4);
        if (services::trimmedLength(first) == 0) continue;
        ++headers;
        found = first == "XXWT";
    }
    if (!found) {
        style.assign("4b");
        return;
    }
    // Back to the header record, where the reader's search finds it at once.
    services::qvbsp(unit, 1, errtxt);
    if (failedWithTrace(errtxt, "QVFLWT")) return;
    FixedString longName(70);
    getcvc(unit, "XXWT", CharArrayRef{style.data(), style.size(), 1}, 1, 1, 1, 2, longName, errtxt);
    failedWithTrace(errtxt, "QVFLWT");
}

}  // namespace

// Writes or reads the write style at XXWT.
void qvflwt(std::string_view action, int unit, CharField style, CharField errtxt) {
    if (services::equalPadded(action, "wr")) {
        putcv(unit, "XXWT", services::CharArrayView{style.data(), style.size(), 1}, 1, 1, 1, 2,
              "How this file is written - ha or 4b", errtxt);
        if (failedWithTrace(errtxt, "QVFLWT")) return;
    } else if (services::equalPadded(action, "rd")) {
        readStyle(unit, style, errtxt);
        if (services::isError(errtxt)) return;
    } else {
        failHere(errtxt, std::string("E-Unexpected ACTION:").append(action), "QVFLWT", true);
        return;
    }
    if (!services::equalPadded(style, "ha") && !services::equalPadded(style, "4b"))
        failHere(errtxt, std::string("E-Unexpected WriteType:").append(style.view()), "QVFLWT", true);
}

// Writes or reads the blank count at XXNB.
void qvflnb(std::string_view action, int unit, int& blanks, CharField errtxt) {
    if (services::equalPadded(action, "wr")) {
        const std::array<int, 1> value{blanks};
        putiv(unit, "XXNB", value, 1, 1, 1, 1,
              "How many blanks before each non-header record on this file", errtxt);
        failedWithTrace(errtxt, "QVFLNB");
        return;
    }
    if (!services::equalPadded(action, "rd")) {
        failHere(errtxt, std::string("E-Unexpected ACTION:").append(action), "QVFLNB", true);
        return;
    }
    FixedString buffer(4);
    bool found = false;
    psfils(unit, "XXNB", buffer, found, errtxt);
    if (failedWithTrace(errtxt, "QVFLNB")) return;
    if (!found) {
        blanks = 4;
        return;
    }
    // Back to the header record, where the reader's search finds it at once.
    services::qvbsp(unit, 1, errtxt);
    if (failedWithTrace(errtxt, "QVFLNB")) return;
    std::array<int, 1> value{0};
    FixedString longName(70);
    getimc(unit, "XXNB", value, 1, 1, 1, 1, longName, errtxt);
    if (failedWithTrace(errtxt, "QVFLNB")) return;
    blanks = value[0];
}

}  // namespace headerarray
