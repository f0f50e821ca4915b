// Sparse real arrays, and FULL real arrays read into a one-dimensional array.
#include "headerarray/sparse.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "headerarray/real_sections.h"
#include "headerarray/record_io.h"
#include "headerarray/value_chains.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/numbering.h"

namespace headerarray {

using detail::itemBytes;
using detail::Messages;
using detail::Seven;
using detail::textBytes;
using services::CharField;
using services::clampToInt;
using services::failedWithTrace;
using services::failHere;
using services::zeroBased;

namespace {

// The byte size of the positions and of the values on the file.
constexpr int kKindInt = 4;
constexpr int kKindReal = 4;
constexpr std::size_t kCommentLength = 80;
constexpr std::size_t kLongestSparseBlanks = 200;

// The sparse head record as read.
struct SparseHead {
    int count = 0;
    int kindInt = 0;
    int kindReal = 0;
};

// The pair arrays of one call (positions and values).
struct Pairs {
    std::vector<int> positions;
    std::vector<float> values;
};

// Allocates PAIRS with SIZE elements each; an allocation failure is
// reported, with the trace of NAME.
bool allocatePairs(Pairs& pairs, std::int64_t size, std::string_view name, CharField errtxt) {
    const bool made = detail::allocated(
        [&] {
            pairs.positions.assign(static_cast<std::size_t>(size), 0);
            pairs.values.assign(static_cast<std::size_t>(size), 0.0f);
        },
        name, errtxt);
    if (!made) pairs = Pairs{};
    return made;
}

// The pair arrays are sized from the count of the head record: the file
// must hold that many positions and values after it (check label E 3 660).
bool pairsOnFile(int unit, int count, std::string_view name, CharField errtxt) {
    return detail::fileHolds(unit, count, kKindInt + kKindReal, "E 3 660", name, errtxt);
}

// Reads the sparse head record and checks its two byte sizes.
bool readSparseHead(int unit, SparseHead& head, std::string_view name, CharField errtxt) {
    char blanks[4];
    char comment[kCommentLength];
    const int status = platform::readRecordParts(
        unit, {blanks, itemBytes(head.count), itemBytes(head.kindInt), itemBytes(head.kindReal),
               comment});
    if (status != 0) {
        detail::reportChainReadFailure(unit, status, name, errtxt);
        return false;
    }
    if (head.kindInt != kKindInt) {
        Messages(name, errtxt)
            .line2(R"( Wrong KIND_INT = %i read from file.\n)", " Integer KIND must equal %i.", " ",
                   " ", head.kindInt, kKindInt)
            .fail("E - Wrong KIND_INT on file", true);
        return false;
    }
    if (head.kindReal != kKindReal) {
        Messages(name, errtxt)
            .line2(R"( Wrong KIND_REAL = %i read from file.\n)", " Real KIND should equal %i.", " ",
                   " ", head.kindReal, kKindReal)
            .fail("E - Wrong KIND_REAL on file", true);
        return false;
    }
    return true;
}

// Refuses a count of non-zero values above MOST before anything is
// allocated for it: a damaged file must not decide how much memory a read
// takes.
bool countFits(int count, std::int64_t most, std::string_view name, CharField errtxt) {
    if (count <= most) return true;
    Messages(name, errtxt)
        .line2(R"(\n The file holds %i non-zero values,)",
               R"(\n more than the %i elements there is room for.)", " ", " ", count,
               clampToInt(std::max<std::int64_t>(most, 0)))
        .fail("E-Sparse count too large");
    return false;
}

// True when the COUNT positions of PAIRS lie in 1..ELEMENTS; otherwise the
// report of data outside the array, with the trace of NAME.
bool positionsInside(const Pairs& pairs, int count, std::int64_t elements, std::string_view name,
                     CharField errtxt) {
    for (int k = 0; k < count; ++k) {
        const int position = pairs.positions[static_cast<std::size_t>(k)];
        if (position < 1 || position > elements) {
            detail::reportDataOutside(name, errtxt);
            return false;
        }
    }
    return true;
}

// Writes "Not enough room in array to read data." with the start position
// START, the dimensions DIMS and the room ROOM of a one-dimensional array,
// and fails with "E-Not enough room in array" and the trace of NAME.
void reportNoRoomInVector(int start, std::span<const int, 7> dims, int room, std::string_view name,
                          CharField errtxt) {
    Messages(name, errtxt)
        .line(R"(\n Not enough room in array to read data.)")
        .line1(" Start at position %i.", " ", start)
        .line1(" Data size is: %t", detail::sevenFields(dims))
        .line1(" Array size is %i.", " ", room)
        .fail("E-Not enough room in array");
}

}  // namespace

// Writes the sparse data of a section.
void wr7rsp(int unit, std::span<const int, 7> d, std::span<const float> array,
            std::span<const int, 7> s, std::span<const int, 7> c, int count, CharField errtxt) {
    constexpr std::string_view name = "WR7RSP";
    if (!detail::sectionWithinArray(d, s, c, array.size(), name, errtxt)) return;
    // Positions are 4-byte integers on the file.
    services::tstleiWide(detail::elementCount(c), std::numeric_limits<int>::max(), "E 1 105",
                         errtxt);
    if (failedWithTrace(errtxt, name)) return;

    const std::string comment(kCommentLength, ' ');
    if (!detail::writeChecked(unit,
                              {textBytes(detail::kRecordBlanks), itemBytes(count),
                               itemBytes(kKindInt), itemBytes(kKindReal), textBytes(comment)},
                              errtxt)) {
        services::peretm(name, errtxt);
        return;
    }
    const std::int64_t size = std::max(count, 1);
    Pairs pairs;
    if (!allocatePairs(pairs, size, name, errtxt)) return;

    // At most COUNT pairs are kept; all are counted.
    std::int64_t found = 0;
    std::int64_t position = 0;
    detail::forEachRun(d, s, c, [&](std::int64_t first, std::int64_t length) {
        for (std::int64_t i = 0; i < length; ++i) {
            ++position;
            const float v = array[static_cast<std::size_t>(first + i)];
            if (!detail::countsAsNonZero(v)) continue;
            if (found < count) {
                pairs.positions[static_cast<std::size_t>(found)] = static_cast<int>(position);
                pairs.values[static_cast<std::size_t>(found)] = v;
            }
            ++found;
        }
    });
    if (found != count) {
        Messages(name, errtxt).line(" Bad count of non-zero values").fail("E-Bad NUMNZThisHA count", true);
        return;
    }
    wr1irb(unit, static_cast<int>(size), pairs.positions, pairs.values, 1, count, errtxt);
    failedWithTrace(errtxt, name);
}

// Writes index-and-value records.
void wr1irb(int unit, int size, std::span<const int> positions, std::span<const float> values,
            int first, int n, CharField errtxt) {
    constexpr std::string_view name = "WR1IRB";
    auto failed = [&] { return failedWithTrace(errtxt, name); };
    if (n >= 1) {
        services::tstlei(1, first, "E 1 110", errtxt);
        if (failed()) return;
        services::tstlei(first, size, "E 1 120", errtxt);
        if (failed()) return;
    }
    services::tstlei(0, n, "E 1 130", errtxt);
    if (failed()) return;
    if (n >= 1) {
        services::tstleiWide(static_cast<std::int64_t>(first) + n - 1, size, "E 1 140", errtxt);
        if (failed()) return;
        // The two arrays must hold SIZE elements.
        services::tstleiWide(size,
                             static_cast<std::int64_t>(std::min(positions.size(), values.size())),
                             "E 1 100", errtxt);
        if (failed()) return;
    }
    int mmrli = 0;
    int mmrlr = 0;
    services::qvbnf1("mmrli", mmrli, errtxt);
    if (failed()) return;
    services::qvbnf1("mmrlr", mmrlr, errtxt);
    if (failed()) return;
    const int perRecord = std::min(mmrli, mmrlr) / 2 - 4;
    services::tstlei(1, perRecord, "E 1 150", errtxt);
    if (failed()) return;

    int recordsLeft = (n - 1) / perRecord + 1;
    std::int64_t next = first;  // the next element to write
    int remaining = n;
    do {
        const int k = std::min(perRecord, remaining);
        bool written = false;
        if (n > 0) {
            const auto from = zeroBased(next);
            const auto count = static_cast<std::size_t>(k);
            written = detail::writeChecked(
                unit,
                {textBytes(detail::kRecordBlanks), itemBytes(recordsLeft), itemBytes(n), itemBytes(k),
                 platform::asBytes(positions.subspan(from, count)),
                 platform::asBytes(values.subspan(from, count))},
                errtxt);
        } else {
            const int zero = 0;
            written = detail::writeChecked(unit,
                                           {textBytes(detail::kRecordBlanks), itemBytes(recordsLeft),
                                            itemBytes(zero), itemBytes(zero)},
                                           errtxt);
        }
        if (!written) {
            services::peretm(name, errtxt);
            return;
        }
        next += k;
        remaining -= k;
        --recordsLeft;
    } while (remaining > 0);
    services::tsteqi(recordsLeft, 0, "E 4 210", errtxt);
    failed();
}

// Reads index-and-value records.
void rd1irb(int unit, int size, std::span<int> positions, std::span<float> values, int start,
            int& count, CharField errtxt) {
    constexpr std::string_view name = "RD1IRB";
    auto failed = [&] { return failedWithTrace(errtxt, name); };
    services::tstlei(1, start, "E 1 110", errtxt);
    if (failed()) return;
    services::tstlei(start, size, "E 1 120", errtxt);
    if (failed()) return;
    // The two arrays must hold SIZE elements.
    services::tstleiWide(size, static_cast<std::int64_t>(std::min(positions.size(), values.size())),
                         "E 1 100", errtxt);
    if (failed()) return;

    std::int64_t position = start;  // where the next pair is stored
    std::int64_t sum = 0;
    int previous = 0;
    char lead[4];
    for (bool first = true;; first = false) {
        int recordsLeft = 0;
        int total = 0;
        int inRecord = 0;
        int status = detail::peekRecord(
            unit, {lead, itemBytes(recordsLeft), itemBytes(total), itemBytes(inRecord)});
        if (status != 0) {
            detail::reportChainReadFailure(unit, status, name, errtxt);
            return;
        }
        const bool withPairs = count != 0;
        // Every count of the record is checked before any pair is stored.
        services::tstlei(0, inRecord, "E 1 210", errtxt);
        if (failed()) return;
        services::tstlei(inRecord, total, "E 1 220", errtxt);
        if (failed()) return;
        services::tsteqc(std::string_view(lead, 4), detail::kRecordBlanks, "E 2 225", errtxt);
        if (failed()) return;
        if (!first) {
            services::tsteqi(recordsLeft, previous - 1, "E 2 230", errtxt);
            if (failed()) return;
        } else {
            count = total;
            services::tstleiWide(static_cast<std::int64_t>(start) + total - 1, size, "E 3 240", errtxt);
            if (failed()) return;
        }
        services::tsteqi(total, count, "E 4 250", errtxt);
        if (failed()) return;
        // More pairs than the total would run past the arrays.
        services::tstleiWide(sum + inRecord, count, "E 4 260", errtxt);
        if (failed()) return;

        if (!withPairs) {
            status = platform::skipRecord(unit);
        } else {
            const auto from = zeroBased(position);
            const auto stored = static_cast<std::size_t>(inRecord);
            status = platform::readRecordParts(
                unit, {lead, itemBytes(recordsLeft), itemBytes(total), itemBytes(inRecord),
                       platform::asWritableBytes(positions.subspan(from, stored)),
                       platform::asWritableBytes(values.subspan(from, stored))});
        }
        if (status != 0) {
            detail::reportChainReadFailure(unit, status, name, errtxt);
            return;
        }
        sum += inRecord;
        position += inRecord;
        previous = recordsLeft;
        if (recordsLeft <= 1) break;
    }
    services::tsteqiWide(sum, count, "E 4 260", errtxt);
    failed();
}

// Reads sparse data straight into a section.
void rd7rsp(int unit, std::span<const int, 7> d, std::span<float> array, std::span<const int, 7> s,
            std::span<const int, 7> c, CharField errtxt) {
    constexpr std::string_view name = "RD7RSP";
    if (!detail::startsWithinArray(d, s, array.size(), name, errtxt)) return;
    if (!detail::sectionFitsArray(d, s, c, name, errtxt)) return;
    SparseHead head;
    if (!readSparseHead(unit, head, name, errtxt)) return;
    const std::int64_t elements = std::max<std::int64_t>(detail::elementCount(c), 0);
    if (!countFits(head.count, elements, name, errtxt)) return;
    if (!pairsOnFile(unit, head.count, name, errtxt)) return;

    Pairs pairs;
    const std::int64_t size = std::max(head.count, 1);
    if (!allocatePairs(pairs, size, name, errtxt)) return;
    int count = head.count;
    rd1irb(unit, static_cast<int>(size), pairs.positions, pairs.values, 1, count, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!positionsInside(pairs, count, elements, name, errtxt)) return;

    // The section in position order: each element takes the next stored
    // value when its position is the next stored one, else zero.
    std::int64_t position = 0;
    std::size_t next = 0;
    const auto stored = static_cast<std::size_t>(count);
    detail::forEachRun(d, s, c, [&](std::int64_t first, std::int64_t length) {
        float* out = array.data() + first;
        for (std::int64_t i = 0; i < length; ++i) {
            ++position;
            if (next < stored && pairs.positions[next] == position) {
                out[i] = pairs.values[next];
                ++next;
            } else {
                out[i] = 0.0f;
            }
        }
    });
    if (next != stored) failHere(errtxt, "E-Have not used all NumNZThisHA values", name, true);
}

// Reads sparse data into a one-dimensional array.
void rd7rs1(int unit, int room, std::span<float> array, std::span<const int, 7> c, int start,
            std::span<int, 7> outDims, CharField errtxt) {
    constexpr std::string_view name = "RD7RS1";
    services::tstlei(1, start, "E 1 101", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstleiWide(room, static_cast<std::int64_t>(array.size()), "E 1 104", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    SparseHead head;
    if (!readSparseHead(unit, head, name, errtxt)) return;
    const std::int64_t roomLeft = static_cast<std::int64_t>(room) - start + 1;
    if (!countFits(head.count, std::max<std::int64_t>(roomLeft, 0), name, errtxt)) return;
    if (!pairsOnFile(unit, head.count, name, errtxt)) return;

    Pairs pairs;
    const std::int64_t size = std::max(head.count, 1);
    if (!allocatePairs(pairs, size, name, errtxt)) return;
    int count = head.count;
    rd1irb(unit, static_cast<int>(size), pairs.positions, pairs.values, 1, count, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    std::copy(c.begin(), c.end(), outDims.begin());
    const std::int64_t elements = std::max<std::int64_t>(detail::elementCount(c), 0);
    const std::int64_t last = elements + start - 1;
    if (room < last) {
        reportNoRoomInVector(start, c, room, name, errtxt);
        return;
    }
    if (!positionsInside(pairs, count, elements, name, errtxt)) return;
    std::fill(array.begin() + (start - 1), array.begin() + last, 0.0f);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
        array[static_cast<std::size_t>(start - 1 + pairs.positions[k] - 1)] = pairs.values[k];
}

// Reads FULL data into a one-dimensional array.
void rd7rb1(int unit, std::string_view blanks, int room, std::span<float> array, int start,
            std::span<int, 7> outDims, CharField errtxt) {
    constexpr std::string_view name = "RD7RB1";
    if (blanks.size() > kLongestSparseBlanks) {
        failHere(errtxt, "E-Blanks too long", name, true);
        return;
    }
    services::tstlei(1, start, "E 1 101", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstleiWide(room, static_cast<std::int64_t>(array.size()), "E 1 104", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    int nrec = 0;
    int ndim = 0;
    Seven dims{};
    if (!detail::readFullFirstRecord(unit, blanks, nrec, ndim, dims, name, errtxt)) return;
    if (ndim < 7) {
        // Only the seven-dimensional data that the writers make are read.
        Messages(name, errtxt).line(" Not yet implemented.").fail("E-Not implemented", true);
        return;
    }
    std::copy(dims.begin(), dims.end(), outDims.begin());
    const std::int64_t elements = std::max<std::int64_t>(detail::elementCount(dims), 0);
    if (room < elements + start - 1) {
        reportNoRoomInVector(start, dims, room, name, errtxt);
        return;
    }
    // The dimensions read, taken as the declared sizes of the part of the
    // array from START on.
    const Seven ones{1, 1, 1, 1, 1, 1, 1};
    const auto target = array.subspan(static_cast<std::size_t>(start - 1));
    detail::readFullBlocks(unit, blanks, nrec, dims, dims, ones, target, name, errtxt);
}

}  // namespace headerarray
