// Chains of records that hold one vector of values.
#include "headerarray/value_chains.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/numbering.h"

namespace headerarray::detail {

using services::CharField;
using services::clampToInt;
using services::failedWithTrace;
using services::zeroBased;

void reportChainReadFailure(int unit, int status, std::string_view name, CharField errtxt) {
    services::reportReadFailure(unit, status, errtxt);
    services::peretm(name, errtxt);
}

int valuesPerRecord(int limit, int reserved, bool strings, std::size_t width) {
    // The subtraction runs in 64 bits so that it cannot overflow before the result is brought back
    // to int. With LIMIT 100, RESERVED 4 and strings of WIDTH 12, 96 / 12 gives 8 strings per
    // record.
    const std::int64_t room = static_cast<std::int64_t>(limit) - reserved;
    if (!strings) return clampToInt(room);
    // Strings of no width would divide by zero; the 0 returned here is refused by check E 1 150 of
    // writeValueChain.
    if (width == 0) return 0;
    return clampToInt(room / static_cast<std::int64_t>(width));
}

void writeValueChain(int unit, int d, ValuesOut values, int s, int n, int perRecord,
                     std::optional<std::string_view> blanks, std::string_view name,
                     CharField errtxt) {
    auto failed = [&] { return failedWithTrace(errtxt, name); };
    // S, D and the size of the vector matter only when there are values to take, so an empty chain
    // may be written whatever they are.
    if (n >= 1) {
        services::tstlei(1, s, "E 1 110", errtxt);
        if (failed()) return;
        services::tstlei(s, d, "E 1 120", errtxt);
        if (failed()) return;
    }
    services::tstlei(0, n, "E 1 130", errtxt);
    if (failed()) return;
    if (n >= 1) {
        // The last element is worked out in 64 bits, as S + N - 1 can exceed an int when both are
        // large.
        services::tstleiWide(static_cast<std::int64_t>(s) + n - 1, d, "E 1 140", errtxt);
        if (failed()) return;
        // The caller's vector must hold the D values it is said to hold.
        services::tstleiWide(d, static_cast<std::int64_t>(values.held), "E 1 100", errtxt);
        if (failed()) return;
    }
    services::tstlei(1, perRecord, "E 1 150", errtxt);
    if (failed()) return;

    // Rounds up without adding to N, which could overflow: N = 10 and PERRECORD = 4 give 9 / 4 + 1
    // = 3 records, with counts 4, 4, 2 and counters 3, 2, 1. N = 0 still gives one record.
    int recordsLeft = n >= 1 ? (n - 1) / perRecord + 1 : 1;
    int done = 0;
    // The test stands at the end so that an empty chain gets its single record, with total and
    // count 0, which readValueChain needs to find.
    do {
        const int count = std::min(perRecord, n - done);
        // Stays an empty span when the count is 0, so that no address is formed from S, which is
        // unchecked in that case.
        std::span<const char> bytes;
        if (count > 0)
            bytes = {values.data + zeroBased(static_cast<std::int64_t>(s) + done) * values.width,
                     static_cast<std::size_t>(count) * values.width};
        const bool written =
            blanks ? writeChecked(unit,
                                  {textBytes(*blanks), itemBytes(recordsLeft), itemBytes(n),
                                   itemBytes(count), somewhere(bytes)},
                                  errtxt)
                   : writeChecked(unit,
                                  {itemBytes(recordsLeft), itemBytes(n), itemBytes(count),
                                   somewhere(bytes)},
                                  errtxt);
        if (!written) {
            services::peretm(name, errtxt);
            return;
        }
        done += count;
        --recordsLeft;
    } while (done < n);
    services::tsteqi(recordsLeft, 0, "E 4 210", errtxt);
    failed();
}

void readValueChain(int unit, int d, std::optional<std::string_view> dimName, ValuesIn values,
                    int s, int& nRead, std::optional<std::string_view> blanks, CharField* buffer,
                    std::string_view name, CharField errtxt) {
    auto failed = [&] { return failedWithTrace(errtxt, name); };
    // Unlike the writer, the reader insists on S from 1 to D even for a chain that turns out
    // empty, because the total is not known before the first record is seen.
    services::tstlei(1, s, "E 1 110", errtxt);
    if (failed()) return;
    services::tstlei(s, d, "E 1 120", errtxt);
    if (failed()) return;
    // BUFFER must point to a field whenever BLANKS is given; without blanks it is not touched.
    if (blanks) {
        services::tsteqi(static_cast<int>(blanks->size()), static_cast<int>(buffer->size()),
                         "E 1 130", errtxt);
        if (failed()) return;
    }
    // The caller's vector must hold the D values it is said to hold.
    services::tstleiWide(d, static_cast<std::int64_t>(values.held), "E 1 100", errtxt);
    if (failed()) return;

    // Reads the record at the current position: its leading items, and
    // VALUEBYTES (not empty) of its values; the rest is passed over.
    int counter = 0;
    int total = 0;
    int count = 0;
    // Takes the leading items a second time, since peekRecord leaves the record to be read again;
    // they come before the values and cannot be passed over separately.
    auto read = [&](std::span<char> valueBytes) {
        return blanks ? platform::readRecordParts(unit, {textBytes(*buffer), itemBytes(counter),
                                                         itemBytes(total), itemBytes(count),
                                                         valueBytes})
                      : platform::readRecordParts(
                            unit, {itemBytes(counter), itemBytes(total), itemBytes(count), valueBytes});
    };

    // Position and running count in 64 bits: a damaged chain may announce
    // more values than any 4-byte count holds.
    std::int64_t position = s;
    std::int64_t sum = 0;
    int previous = 0;
    for (bool first = true;; first = false) {
        int status = blanks ? peekRecord(unit, {textBytes(*buffer), itemBytes(counter),
                                                itemBytes(total), itemBytes(count)})
                            : peekRecord(unit, {itemBytes(counter), itemBytes(total), itemBytes(count)});
        if (status != 0) {
            reportChainReadFailure(unit, status, name, errtxt);
            return;
        }
        // The record's items are checked before any of its values is stored.
        services::tstlei(0, count, "E 1 210", errtxt);
        if (failed()) return;
        // Together with the check before it this keeps the count from 0 to the total, so a
        // negative count cannot move the position backwards.
        services::tstlei(count, total, "E 1 220", errtxt);
        if (failed()) return;
        if (blanks) {
            services::tsteqc(buffer->view(), *blanks, "E 2 225", errtxt);
            if (failed()) return;
        }
        // The first counter has no predecessor and is accepted as it stands. Later ones must fall
        // by exactly one, which also guarantees that the loop ends.
        if (!first) {
            services::tsteqi(counter, previous - 1, "E 2 230", errtxt);
            if (failed()) return;
        }
        if (first) {
            nRead = total;
            const std::int64_t last = static_cast<std::int64_t>(s) + total - 1;
            // With S = 2 and a total of 2147483647 the last element would be 2147483648, which no
            // int holds, so the chain is refused before the cast below. An empty chain gives S - 1
            // and passes.
            if (last > std::numeric_limits<int>::max()) {
                services::failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", name, false);
                return;
            }
            if (dimName)
                services::incpar(static_cast<int>(last), d, *dimName, errtxt);
            else
                services::tstlei(static_cast<int>(last), d, "E 3 240", errtxt);
            if (failed()) return;
        }
        // Holds trivially for the first record, which set NREAD; a later record with another total
        // is refused.
        services::tsteqi(total, nRead, "E 4 250", errtxt);
        if (failed()) return;

        // As many values as there is room for up to element D; none once
        // the position has passed D.
        const std::int64_t room = std::max<std::int64_t>(0, static_cast<std::int64_t>(d) - position + 1);
        // The counts may add up to more than the total that was checked against D. With D = 10,
        // position 8 and count 5 there is room for 3 values; the next position is 13 and its room
        // 0.
        const std::int64_t stored = std::min<std::int64_t>(count, room);
        // Covers both a record without values and one wholly beyond D; the record must still be
        // passed so that the next peek sees its successor.
        if (stored == 0) {
            status = platform::skipRecord(unit);
        } else {
            status = read({values.data + zeroBased(position) * values.width,
                           static_cast<std::size_t>(stored) * values.width});
        }
        if (status != 0) {
            reportChainReadFailure(unit, status, name, errtxt);
            return;
        }
        // Both advance by the full count, not by what was stored, so that values left out still
        // show in the final check.
        position += count;
        sum += count;
        previous = counter;
        // A counter of 1 marks the last record; 0 or less in the first record ends the chain there
        // too.
        if (counter <= 1) break;
    }
    // Counts 4, 4, 1 under a total of 10 fail here with 9. By then the values are already in the
    // caller's vector and NREAD is set, so neither counts as a result unless ERRTXT is blank.
    services::tsteqiWide(sum, nRead, "E 4 260", errtxt);
    failed();
}

}  // namespace headerarray::detail
