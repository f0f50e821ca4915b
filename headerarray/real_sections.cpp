// Sections of real arrays of up to seven dimensions.
#include "headerarray/real_sections.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/error_return.h"

namespace headerarray::detail {

// A negative extent gives -1 wherever it stands, because the first loop looks at all seven before
// anything is multiplied: extents 0 and -2 give -1, not 0. Otherwise the result is the product,
// held at kHugeCount when it would grow past that, or 0 when an extent is zero.
std::int64_t elementCount(std::span<const int, 7> n) {
    std::int64_t product = 1;
    for (int v : n) {
        if (v < 0) return -1;
        if (v == 0) product = 0;
    }
    for (int v : n) {
        if (product == 0) break;
        // Dividing the limit tests for overflow before the multiplication takes place. v cannot be
        // zero here, since a zero extent has already made product 0 and the loop has stopped.
        product = product > kHugeCount / v ? kHugeCount : product * v;
    }
    return product;
}

// Turns a one-based position into a zero-based offset, the first dimension varying fastest. With
// extents 3, 4 and then ones, position (2, 3) gives (2-1)*1 + (3-1)*3 = 7.
std::int64_t storageIndex(std::span<const int, 7> d, std::span<const int, 7> i) {
    std::int64_t index = 0;
    std::int64_t stride = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        index += (static_cast<std::int64_t>(i[k]) - 1) * stride;
        stride *= d[k];
    }
    return index;
}

// Describes the block by its number of values, its starting offset and whether it is one unbroken
// stretch of storage. In a 3 by 4 array, rows 1 to 3 of columns 2 and 3 give 6 values from offset
// 3 in one piece; rows 2 to 3 of the same columns give 4 values in separate runs.
BlockPlace placeBlock(std::span<const int, 7> d, std::span<const int, 7> first,
                      std::span<const int, 7> last) {
    BlockPlace place;
    place.values = 1;
    int top = -1;  // the last dimension along which the block has more than one index
    for (std::size_t k = 0; k < 7; ++k) {
        const std::int64_t extent = static_cast<std::int64_t>(last[k]) - first[k] + 1;
        // An empty block returns before start is worked out, so callers must look at values before
        // they use start.
        if (extent <= 0) {
            place.values = 0;
            place.contiguous = true;
            return place;
        }
        place.values *= extent;
        if (extent > 1) top = static_cast<int>(k);
    }
    // One piece when every dimension below the top one is taken whole.
    place.contiguous = true;
    // The top dimension itself may be taken in part, and those above it have a single index, which
    // only moves the start. For a single value or a run along the first dimension the loop does
    // nothing and the block stays contiguous.
    for (int k = 0; k < top; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (first[kk] != 1 || last[kk] != d[kk]) place.contiguous = false;
    }
    place.start = storageIndex(d, first);
    return place;
}

// Each number is padded to seven characters and a longer one widens its field. The buffer of 16
// has room for a 32-bit integer with its sign.
std::string sevenFields(std::span<const int, 7> n) {
    std::string text;
    char field[16];
    for (int v : n) {
        std::snprintf(field, sizeof field, "%7d", v);
        text += field;
    }
    return text;
}

namespace {

bool checkFailed(services::CharField errtxt, std::string_view name) {
    return services::failedWithTrace(errtxt, name);
}

}  // namespace

// Checks the starts from below only; sectionWithinArray also tests where the section ends.
bool startsWithinArray(std::span<const int, 7> d, std::span<const int, 7> s,
                       std::size_t arraySize, std::string_view name, services::CharField errtxt) {
    for (std::size_t k = 0; k < 7; ++k) {
        services::tstlei(1, s[k], "E 1 101", errtxt);
        if (checkFailed(errtxt, name)) return false;
        services::tstlei(0, d[k], "E 1 104", errtxt);
        if (checkFailed(errtxt, name)) return false;
    }
    // The loop has refused negative extents by now. This matters because elementCount would return
    // -1 for them, which would pass as small enough.
    services::tstleiWide(elementCount(d), static_cast<std::int64_t>(arraySize), "E 1 104", errtxt);
    return !checkFailed(errtxt, name);
}

bool sectionWithinArray(std::span<const int, 7> d, std::span<const int, 7> s,
                        std::span<const int, 7> c, std::size_t arraySize, std::string_view name,
                        services::CharField errtxt) {
    if (!startsWithinArray(d, s, arraySize, name, errtxt)) return false;
    for (std::size_t k = 0; k < 7; ++k) {
        services::tstlei(0, c[k], "E 1 102", errtxt);
        if (checkFailed(errtxt, name)) return false;
        // The last position used is start + count - 1: with extent 5 and start 3, a count of 3
        // ends at 5 and passes, while 4 ends at 6 and is refused. The sum is 64-bit so that large
        // inputs cannot wrap round.
        services::tstleiWide(static_cast<std::int64_t>(s[k]) + c[k] - 1, d[k], "E 1 103", errtxt);
        if (checkFailed(errtxt, name)) return false;
    }
    return true;
}

void reportDataOutside(std::string_view name, services::CharField errtxt) {
    Messages(name, errtxt)
        .line(R"(\n The data on the file lie outside the dimensions of the array.)")
        .fail("E-Data outside array on file");
}

// Moves a block's ranges, given as low and high pairs counted within the file's array, to the
// section that starts at s. With start 3, a file range of 2 to 4 becomes 4 to 6. The result is not
// compared with the target's extents, so the file's dimensions must already fit there, which is
// what sectionFitsArray tests.
bool placeFileBlock(std::span<const int, 14> ranges, std::span<const int, 7> dims,
                    std::span<const int, 7> s, Seven& first, Seven& last, std::string_view name,
                    services::CharField errtxt) {
    for (std::size_t i = 0; i < 7; ++i) {
        const int lo = ranges[2 * i];
        const int hi = ranges[2 * i + 1];
        // A high end just one below the low end is accepted as an empty range; placeBlock then
        // reports no values.
        if (lo < 1 || hi < lo - 1 || hi > dims[i]) {
            reportDataOutside(name, errtxt);
            return false;
        }
        first[i] = s[i] + lo - 1;
        last[i] = s[i] + hi - 1;
    }
    return true;
}

// Makes the same end test as sectionWithinArray, but reports starts, data sizes and array sizes
// together, at the first dimension that fails.
bool sectionFitsArray(std::span<const int, 7> d, std::span<const int, 7> s,
                      std::span<const int, 7> c, std::string_view name,
                      services::CharField errtxt) {
    for (std::size_t k = 0; k < 7; ++k) {
        if (static_cast<std::int64_t>(s[k]) + c[k] - 1 > d[k]) {
            Messages(name, errtxt)
                .line(R"(\n Not enough room in array to read data.)")
                .line1(" Start at positions: %t.", sevenFields(s))
                .line1(" Data size is: %t.", sevenFields(c))
                .line1(" Array size is: %t.", sevenFields(d))
                .fail("E-Not enough room in array");
            return false;
        }
    }
    return true;
}

bool readFullFirstRecord(int unit, std::string_view blanks, int& nrec, int& ndim, Seven& dims,
                         std::string_view name, services::CharField errtxt) {
    std::string lead(blanks.size(), ' ');
    nrec = 0;
    ndim = 0;
    // Dimensions beyond those on the file keep extent 1, so later code can treat the array as
    // having seven.
    dims.fill(1);
    int status = peekRecord(unit, {std::span<char>(lead), platform::itemBytes(nrec),
                                   platform::itemBytes(ndim)});
    if (status == 0) {
        // ndim comes straight from the file and is not yet checked, so it is clamped to keep the
        // second read inside dims. A value of 9 reads seven extents here and is refused below.
        const auto n = static_cast<std::size_t>(std::clamp(ndim, 0, 7));
        status = platform::readRecordParts(
            unit, {std::span<char>(lead), platform::itemBytes(nrec), platform::itemBytes(ndim),
                   platform::asWritableBytes(std::span<int>(dims.data(), n))});
    }
    if (status != 0) {
        reportStoppedRead(unit, status, errtxt);
        services::peretm(name, errtxt);
        return false;
    }
    if (lead != blanks) {
        services::failHere(errtxt, "E-Expected blanks not found", name, false);
        return false;
    }
    if (ndim < 1 || ndim > 7) {
        services::failHere(errtxt, "E-DIM out of range", name, true);
        return false;
    }
    return true;
}

bool readFullBlocks(int unit, std::string_view blanks, int nrec, std::span<const int, 7> dims,
                    std::span<const int, 7> d, std::span<const int, 7> s, std::span<float> target,
                    std::string_view name, services::CharField errtxt) {
    auto readFailed = [&](int status) {
        if (status == 0) return false;
        reportStoppedRead(unit, status, errtxt);
        services::peretm(name, errtxt);
        return true;
    };
    // The counter of a record and the blanks that begin it, as the reading
    // of the records goes on.
    auto recordAgrees = [&](int counter, int expected, const std::string& lead) {
        if (counter != expected) {
            services::failHere(errtxt, "E-NREC not as expected", name, true);
            return false;
        }
        if (lead != blanks) {
            services::failHere(errtxt, "E-Expected blanks not found", name, false);
            return false;
        }
        return true;
    };
    // Values of blocks that are not one piece of TARGET pass through here
    // (kept between calls).
    static std::vector<float> work;

    std::string lead(blanks.size(), ' ');
    int k = nrec;
    // Records come in pairs, ranges and then values, and each carries a counter one lower than the
    // record before. With nrec 5 the counters are 4, 3, 2, 1 and the loop ends; with nrec 1
    // nothing is read.
    while (k > 1) {
        int counter = 0;
        std::array<int, 14> ranges{};
        if (readFailed(platform::readRecordParts(
                unit, {std::span<char>(lead), itemBytes(counter),
                       platform::asWritableBytes(std::span<int>(ranges))})))
            return false;
        if (!recordAgrees(counter, k - 1, lead)) return false;
        k = counter;

        Seven first{}, last{};
        if (!placeFileBlock(ranges, dims, s, first, last, name, errtxt)) return false;
        const BlockPlace place = placeBlock(d, first, last);
        int status = 0;
        if (place.values == 0) {
            // An empty block still has its values record, which must be read to keep the counters
            // in step.
            status = platform::readRecordParts(unit, {std::span<char>(lead), itemBytes(counter)});
        } else if (place.contiguous) {
            status = platform::readRecordParts(
                unit, {std::span<char>(lead), itemBytes(counter),
                       platform::asWritableBytes(target.subspan(static_cast<std::size_t>(place.start),
                                                                static_cast<std::size_t>(place.values)))});
        } else {
            // The buffer is static and so shared by all calls; two threads must not run this
            // branch together.
            work.resize(static_cast<std::size_t>(place.values));
            status = platform::readRecordParts(
                unit, {std::span<char>(lead), itemBytes(counter),
                       platform::asWritableBytes(std::span<float>(work))});
            if (status == 0) {
                auto from = work.begin();
                // from only moves forward, so the runs have to come in the order in which the
                // record holds the values.
                forEachBlockRun(d, first, last, [&](std::int64_t at, std::int64_t length) {
                    std::copy(from, from + length, target.begin() + at);
                    from += length;
                });
            }
        }
        if (readFailed(status)) return false;
        // This check follows the storing of the values, so a wrong counter or lead leaves them in
        // target.
        if (!recordAgrees(counter, k - 1, lead)) return false;
        k = counter;
    }
    return true;
}

}  // namespace headerarray::detail
