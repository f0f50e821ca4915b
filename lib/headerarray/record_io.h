// Record helpers shared by the readers and writers of Header Array files:
// reading the leading items of a record before the rest, the reports of
// failed reads, checked writes of the frame records, and the echo of a
// read or a written array. For use inside this library only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/io_reports.h"

namespace headerarray::detail {

// The blanks that begin every non-header record this library writes.
inline constexpr std::string_view kRecordBlanks = "    ";

static_assert(sizeof(int) == 4 && sizeof(float) == 4,
              "Header Array items are 4-byte integers and reals");

using platform::itemBytes;

inline std::span<char> textBytes(services::CharField field) { return {field.data(), field.size()}; }
inline std::span<const char> textBytes(std::string_view text) { return {text.data(), text.size()}; }

// BYTES, or an empty piece with a valid address when BYTES is empty (an
// empty view may carry a null address, which the file layer must not get).
inline std::span<const char> somewhere(std::span<const char> bytes) {
    static const char nothing = 0;
    return bytes.empty() ? std::span<const char>(&nothing, 0) : bytes;
}

// Reads the leading items of the next record into PARTS and goes back to
// the start of the record, so that a second read, whose length the leading
// items decide, takes the record again. Returns the status of the read (or
// of the step back).
int peekRecord(int unit, std::initializer_list<std::span<char>> parts);

// True when STATUS is the end of the file.
bool isEndOfFile(int status);

// The report of a data-record read that failed with STATUS: "**STOP since
// end of file reached during" / "**STOP since error during read" with the
// unit, and the error text "E--END OF FILE DURING READ" or "E--READ ERROR".
void reportStoppedRead(int unit, int status, services::CharField errtxt);
// The same report when the caller tells the end of the file apart itself
// (ENDOFFILE); STATUS is shown for a read error.
void reportStoppedRead(int unit, bool endOfFile, int status, services::CharField errtxt);

// Writes one record made of PARTS; a failure is reported through the
// write-error report of the unit, and false is returned.
bool writeChecked(int unit, std::initializer_list<std::span<const char>> parts,
                  services::CharField errtxt);

// Writes the header record and the amount-of-data record of an array with
// two dimensions; false (with the error text set) when a write failed.
bool writeFrame(int unit, std::string_view header, std::string_view dataType,
                std::string_view longName70, int dim1, int dim2, services::CharField errtxt);

// True when HEADER begins with "XX" in either case: housekeeping headers,
// whose arrays are never echoed.
bool isHousekeepingHeader(std::string_view header);

// Echoes a read or a written array: unless HEADER is a housekeeping header,
// and when the echo setting is "on" or "local", writes the two template
// pieces with HEADER and the two integers.
void echoArray(std::string_view header, std::string_view fmt1, std::string_view fmt2, int int1,
               int int2, services::CharField errtxt);

// Runs MAKE, which sizes work storage; a failed allocation is reported
// (the memory report, then the trace of NAME) and gives false.
template <class Make>
bool allocated(Make&& make, std::string_view name, services::CharField errtxt) {
    try {
        make();
    } catch (const std::bad_alloc&) {
        services::qvaerr(platform::kStatusAllocFailed, errtxt);
        services::peretm(name, errtxt);
        return false;
    }
    return true;
}

// Writes "There is no header '...' on the file." and fails with
// "E-HEADER NOT FOUND" and the trace of NAME.
void reportHeaderNotFound(std::string_view header, std::string_view name,
                          services::CharField errtxt);

// The start of every read at a header: HEADER must have 4 characters (else
// "E-UNEXPECTED HEADER LENGTH", after the internal-error advice when
// ADVICE) and be on the file of UNIT (else the not-found report). True when
// the file now stands after the header record; false with the error text
// and the trace of NAME set.
bool findHeaderToRead(int unit, std::string_view header, bool advice, std::string_view name,
                      services::CharField errtxt);

// The explanation of a failure, written through the formatter one call
// after another; a failed call ends it (with the trace of NAME), and the
// calls after it do nothing. fail() then sets the error text.
class Messages {
public:
    Messages(std::string_view name, services::CharField errtxt) : name_(name), err_(errtxt) {}
    Messages& line(std::string_view fmt);
    Messages& line1(std::string_view fmt, std::string_view str, int int1 = 0);
    Messages& line2(std::string_view fmt1, std::string_view fmt2, std::string_view str1,
                    std::string_view str2, int int1, int int2);
    // Sets TEXT (after the internal-error advice when ADVICE) with the trace
    // of NAME, unless a message failed.
    void fail(std::string_view text, bool advice = false);

private:
    bool check();
    std::string_view name_;
    services::CharField err_;
    bool failed_ = false;
};

// Checks a count read from the file on UNIT before memory is sized from
// it, so that a damaged file cannot decide how much is taken: COUNT items
// of at least BYTESEACH bytes each must fit in what is left of the file
// from its position on, as the assertion of check label LABEL. A failure
// (or a failure to ask the file, reported as a read failure) sets the
// error text with the trace of NAME; false then.
bool fileHolds(int unit, std::int64_t count, std::int64_t bytesEach, std::string_view label,
               std::string_view name, services::CharField errtxt);

}  // namespace headerarray::detail
