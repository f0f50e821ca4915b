// Records of direct-access files by number.
#include "stores/direct_records.h"

#include <cstdint>
#include <span>

#include "platform/files.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"

namespace tables {

namespace {

// LENGTH must lie between 0 and the length of the caller's buffer.
bool lengthFits(int length, std::size_t bufferLength, std::string_view name,
                services::CharField errtxt) {
    // The lower bound comes first: the callers cast LENGTH to an unsigned size, and a negative one
    // would become a huge count.
    services::tstlei(0, length, "E 1 110", errtxt);
    if (services::failedWithTrace(errtxt, name)) return false;
    // Compared in 64 bits because a buffer's size need not fit an int. For a buffer of 80
    // characters a LENGTH of 80 passes and 81 is refused.
    services::tstleiWide(length, static_cast<std::int64_t>(bufferLength), "E 1 120", errtxt);
    return !services::failedWithTrace(errtxt, name);
}

// A failed read (or write, with WRITE) of the records from N on, with
// STATUS: the record number, then the read- or write-error report of UNIT.
void recordsFailed(bool write, int unit, int n, int status, services::CharField errtxt) {
    // The runs of records report through here too, so they carry the same trace names as the
    // single-record routines.
    const std::string_view name = write ? "ZMPTRC" : "ZMGTRC";
    services::qvto1(write ? R"(\n [Attempting to write record number %i of direct %t.])"
                          : R"(\n [Attempting to read record number %i of direct %t.])",
                    "access file", n, errtxt);
    // When the message itself fails, ERRTXT already holds an error and its trace, so the report of
    // the unit is left out.
    if (services::failedWithTrace(errtxt, name)) return;
    if (write) {
        services::qvwerr(unit, status, errtxt);
    } else {
        services::qvrerr(unit, status, errtxt);
    }
    services::peretm(name, errtxt);
}

}  // namespace

void zmgtrc(int unit, int n, services::CharField buffer, services::CharField errtxt, int length) {
    if (!lengthFits(length, buffer.size(), "ZMGTRC", errtxt)) return;
    // The span ends at LENGTH, so reading 12 characters into a buffer of 80 leaves the other 68 as
    // they were.
    const int status =
        platform::readDirect(unit, n, std::span<char>(buffer.data(), static_cast<std::size_t>(length)));
    if (status != 0) recordsFailed(false, unit, n, status, errtxt);
}

void zmptrc(int unit, int n, std::string_view buffer, services::CharField errtxt, int length) {
    if (!lengthFits(length, buffer.size(), "ZMPTRC", errtxt)) return;
    const int status =
        platform::writeDirect(unit, n, std::span<const char>(buffer.data(), static_cast<std::size_t>(length)));
    if (status != 0) recordsFailed(true, unit, n, status, errtxt);
}

void zmgtrcRun(int unit, int n, int count, std::span<char> names, services::CharField errtxt) {
    // The record length is not an argument, so NAMES cannot be checked against it here; the caller
    // must size it. A failure is reported with N, the first record of the run: for N 5 and COUNT
    // 3, trouble at record 7 still names 5.
    const int status = platform::readDirectRecords(unit, n, count, names);
    if (status != 0) recordsFailed(false, unit, n, status, errtxt);
}

void zmptrcRun(int unit, int n, int count, std::span<const char> names, services::CharField errtxt) {
    // As for reading, the caller sizes NAMES and a failure names the first record of the run.
    const int status = platform::writeDirectRecords(unit, n, count, names);
    if (status != 0) recordsFailed(true, unit, n, status, errtxt);
}

}  // namespace tables
