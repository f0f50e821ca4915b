// Sections of arrays moved to and from work vectors, and the comment lines
// in front of an array written as text.
#include "statements/array_slices.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/size_text.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;

namespace {

// Every section is handled with seven dimensions, so a dimension that is not needed must have
// count 1, since a count of 0 makes the whole section empty.
constexpr std::size_t kDims = 7;

// A * B, held at the largest 64-bit value instead of overflowing (both at
// least 0).
std::int64_t product(std::int64_t a, std::int64_t b) {
    // Dividing first keeps the test itself from overflowing, and the test on a avoids a division
    // by zero.
    if (a != 0 && b > INT64_MAX / a) return INT64_MAX;
    return a * b;
}

// Checks LOW <= VALUE <= HIGH with the labels LOWLABEL and HIGHLABEL.
bool sliceWithin(std::int64_t low, std::int64_t value, std::int64_t high, std::string_view lowLabel,
            std::string_view highLabel, CharField errtxt) {
    // The upper bound is tested only when the lower one holds, so the label in the error tells
    // which bound was broken.
    services::tstleiWide(low, value, lowLabel, errtxt);
    if (!isError(errtxt)) services::tstleiWide(value, high, highLabel, errtxt);
    return !isError(errtxt);
}

// The slice copy for elements of type T, with the trace TRACE.
template <class T>
void copySlice(std::string_view trace, char mode, int size, std::string_view vectorName, std::span<T> vector,
               std::span<const int, 7> count, std::span<const int, 7> decl, std::span<T> array,
               std::span<const int, 7> start, std::span<const std::int32_t> ssmp, std::span<const int, 7> nssmap,
               std::span<const std::int32_t> mapList, std::span<const std::int32_t> ssios, CharField errtxt) {
    // Room: P values, counted in 64 bits.
    std::int64_t p = 1;
    bool anyEmpty = false;
    for (std::size_t k = 0; k < kDims; ++k) {
        if (count[k] <= 0) anyEmpty = true;
        // Negative counts are raised to 0 because product needs arguments of at least 0.
        p = product(p, std::max(0, count[k]));
    }
    if (anyEmpty) p = 0;
    // Both the stated size and the real length of the vector limit the copy, so the smaller one
    // counts.
    const std::int64_t room = std::min<std::int64_t>(size, static_cast<std::int64_t>(vector.size()));
    if (room < p) {
        // When reading from the array into a named vector, the shortage is reported through incpar
        // with the size needed, capped to fit an int. Otherwise, or with the name "?", a general
        // error is set.
        if (mode == 'f' && services::trimRight(vectorName) != "?") {
            services::incpar(static_cast<int>(std::min<std::int64_t>(p, INT_MAX)), size, vectorName, errtxt);
            services::peret(trace);
            return;
        }
        failHere(errtxt, "E-DSVECT problem", trace, true);
        return;
    }
    for (std::size_t k = 0; k < kDims; ++k) {
        // The last position is formed in 64 bits so that a large start cannot overflow. With start
        // 3, count 4 and declared size 5 it is 6, which is refused.
        if (static_cast<std::int64_t>(start[k]) + count[k] - 1 > decl[k]) {
            failHere(errtxt, "E-BS,N,BD problem", trace, true);
            return;
        }
    }
    for (std::size_t k = 0; k < kDims; ++k) {
        // A dimension may be a run counted from 1 or a single element at a later start, but not a
        // run from a later start.
        if (start[k] > 1 && count[k] > 1) {
            failHere(errtxt, "E-BS,N problem", trace, true);
            return;
        }
    }
    // 't' moves the vector to the array and 'f' the array to the vector. The test comes before the
    // return for empty sections, so a wrong mode is reported for those too.
    if (mode != 't' && mode != 'f') {
        failHere(errtxt, "E-ACT problem", trace, true);
        return;
    }
    // The copy loop at the end reads one offset of each dimension before it tests for the end, so
    // an empty section must leave here.
    if (anyEmpty) return;

    // The array's declared extent must lie within the array.
    std::int64_t extent = 1;
    // Because product stops at the largest value, an enormous declaration fails the test below
    // instead of wrapping round to a small extent.
    for (std::size_t k = 0; k < kDims; ++k) extent = product(extent, std::max(1, decl[k]));
    services::tstleiWide(extent, static_cast<std::int64_t>(array.size()), "E 3 180", errtxt);
    if (isError(errtxt)) {
        services::peretm(trace, errtxt);
        return;
    }

    // Each dimension's mapped positions, as offsets into the array, all
    // checked before anything moves.
    std::array<std::vector<std::int64_t>, kDims> offsets;
    // The distance in the array between neighbours of dimension k, which is the product of the
    // declared sizes of the dimensions before it.
    std::int64_t stride = 1;
    // The map entries of all dimensions lie one after another in mapList; this is where those of
    // the current dimension begin.
    std::size_t listAt = 0;
    for (std::size_t k = 0; k < kDims; ++k) {
        const int n = nssmap[k];
        // The sign of n selects the kind of mapping and its magnitude is the number of entries.
        // Widening before the negation keeps the smallest int from overflowing.
        const std::size_t entries = static_cast<std::size_t>(n < 0 ? -static_cast<std::int64_t>(n) : n);
        services::tstleiWide(static_cast<std::int64_t>(listAt + entries), static_cast<std::int64_t>(mapList.size()),
                             "E 3 170", errtxt);
        if (isError(errtxt)) {
            services::peretm(trace, errtxt);
            return;
        }
        const std::span<const std::int32_t> mine = mapList.subspan(listAt, entries);
        offsets[k].reserve(static_cast<std::size_t>(count[k]));
        for (std::int64_t j = 1; j <= count[k]; ++j) {
            std::int64_t q = j;
            // A positive n chains maps held in ssmp: each entry is the offset of a map, and the
            // result of one map is the index into the next. With entry 10 and q = 2, the new q is
            // element 12 of ssmp, counted from 1.
            if (n > 0) {
                for (const std::int32_t e : mine) {
                    const std::int64_t at = static_cast<std::int64_t>(e) + q;
                    if (!sliceWithin(1, at, static_cast<std::int64_t>(ssmp.size()), "E 3 110", "E 3 120", errtxt)) break;
                    q = ssmp[services::zeroBased(at)];
                }
            } else if (n < 0) {
                // A negative n adds shifts instead: each entry is a position in ssios, counted
                // from 1, whose value is added to q. With n = 0, q stays j.
                for (const std::int32_t s : mine) {
                    if (!sliceWithin(1, s, static_cast<std::int64_t>(ssios.size()), "E 3 130", "E 3 140", errtxt)) break;
                    q += ssios[services::zeroBased(s)];
                }
            }
            // A break above leaves only the inner loop, so the error is tested again here. The
            // mapped position is checked against the declared size because the earlier range test
            // saw only unmapped positions.
            if (!isError(errtxt)) sliceWithin(1, start[k] + q - 1, decl[k], "E 3 150", "E 3 160", errtxt);
            if (isError(errtxt)) {
                services::peretm(trace, errtxt);
                return;
            }
            // The position start + q - 1 counts from 1, hence the 2. With start 3, q = 1 and
            // stride 4, the offset is 8.
            offsets[k].push_back((start[k] + q - 2) * stride);
        }
        listAt += entries;
        stride = product(stride, std::max(1, decl[k]));
    }

    // Dimension 1 fastest, so the vector is walked in order.
    std::array<std::size_t, kDims> j{};
    std::size_t v = 0;
    const std::vector<std::int64_t>& first = offsets[0];
    for (;;) {
        std::int64_t base = 0;
        // The offsets already include their strides, so the place of an element is the plain sum
        // over the dimensions.
        for (std::size_t k = 1; k < kDims; ++k) base += offsets[k][j[k]];
        if (mode == 't') {
            for (const std::int64_t o : first) array[static_cast<std::size_t>(base + o)] = vector[v++];
        } else {
            for (const std::int64_t o : first) vector[v++] = array[static_cast<std::size_t>(base + o)];
        }
        // Advances the counters like an odometer: a dimension that reaches its end returns to 0
        // and carries into the next. With lengths 2 and 3 the order is (0,0), (1,0), (0,1), and a
        // carry out of the last dimension ends the copy.
        std::size_t k = 1;
        while (k < kDims && ++j[k] == offsets[k].size()) j[k++] = 0;
        if (k == kDims) return;
    }
}

}  // namespace

// The integer form of the slice copy; errors carry the trace ZGTISS.
void zgtiss(char mode, int size, std::string_view vectorName, std::span<std::int32_t> vector,
            std::span<const int, 7> count, std::span<const int, 7> decl, std::span<std::int32_t> array,
            std::span<const int, 7> start, std::span<const std::int32_t> ssmp, std::span<const int, 7> nssmap,
            std::span<const std::int32_t> mapList, std::span<const std::int32_t> ssios, CharField errtxt) {
    copySlice<std::int32_t>("ZGTISS", mode, size, vectorName, vector, count, decl, array, start, ssmp, nssmap, mapList,
                            ssios, errtxt);
}

// The same copy for real values, with the trace ZGTRSS.
void zgtrss(char mode, int size, std::string_view vectorName, std::span<float> vector,
            std::span<const int, 7> count, std::span<const int, 7> decl, std::span<float> array,
            std::span<const int, 7> start, std::span<const std::int32_t> ssmp, std::span<const int, 7> nssmap,
            std::span<const std::int32_t> mapList, std::span<const std::int32_t> ssios, CharField errtxt) {
    copySlice<float>("ZGTRSS", mode, size, vectorName, vector, count, decl, array, start, ssmp, nssmap, mapList,
                     ssios, errtxt);
}

// Builds the heading from the name, the set description and the size, writes it with an underline,
// and then adds the size line and the label when they are needed.
void zghwct(int unit, std::string_view name, int narg, std::span<const int, 7>, std::span<const int, 7> count,
            char separator, std::string_view label, std::span<const int> argSets, std::span<const int> codes,
            const textdata::SetTables& sets, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGHWCT";
    // The length of the line, the underline, the size text and the label.
    constexpr std::size_t kBuffer = 128;
    std::string underline(kBuffer, '-');
    underline[0] = ' ';
    underline[1] = '!';
    // 115 characters and the 13 of " ! Values of " fill the buffer of 128 exactly.
    const std::string_view shownName = services::trimRight(name).substr(0, 115);
    std::string line = " ! Values of " + std::string(shownName);
    // The length to underline, which grows with the set description but not with the size text.
    std::size_t l = 13 + shownName.size();
    bool sizeLine = false;
    std::string size;
    if (narg < 1) {
        line += "  (a single number)";
    } else {
        services::FixedString description(kBuffer);
        int dlen = 0;
        textdata::qvses2(narg, separator, codes, argSets, sets, description, dlen, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        line.append(description.view().substr(0, static_cast<std::size_t>(dlen)));
        l += static_cast<std::size_t>(dlen);
        services::FixedString sizeField(kBuffer);
        int slen = 0;
        services::qvcxsz(narg, count[0], count[1], count[2], count[3], count[4], count[5], count[6], sizeField, slen,
                         errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        size.assign(sizeField.view().substr(0, static_cast<std::size_t>(slen)));
        // The 20 is the length of " - an array of size ", so the size joins the heading only if
        // the whole line stays within 78 characters; otherwise it gets its own line.
        if (l + size.size() + 20 <= 78) {
            line += " - an array of size " + size;
        } else {
            sizeLine = true;
        }
    }
    // The line and the underline stay within their buffers.
    line.resize(std::min(line.size(), kBuffer));
    l = std::min(l, kBuffer);
    services::qvtog('u', unit, R"(\n !)", R"(\n%t)", R"(\n%t\n !)", line, std::string_view(underline).substr(0, l),
                    " ", 0, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    auto writeWithBar = [&](const std::string& text) {
        services::qvtog('u', unit, R"(%t\n !)", R"(\x)", R"(\x)", text, " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
        return !failedWithTrace(errtxt, kTrace);
    };
    if (sizeLine && !writeWithBar(" ! This array is of size " + size)) return;

    const std::size_t lead = label.find_first_not_of(' ');
    // A blank label adds no line.
    if (lead == std::string_view::npos) return;
    const std::string_view t = services::trimRight(label.substr(lead, kBuffer));
    // Brackets are added only up to 74 characters, which with " ! [" and "]" makes a line of at
    // most 79.
    writeWithBar(t.size() > 74 ? " ! " + std::string(t) : " ! [" + std::string(t) + "]");
}

}  // namespace statements
