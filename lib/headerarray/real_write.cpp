// Writing real arrays of up to seven dimensions.
#include "headerarray/real_write.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "headerarray/echo.h"
#include "headerarray/header_index.h"
#include "headerarray/header_checks.h"
#include "headerarray/labelling.h"
#include "headerarray/real_sections.h"
#include "headerarray/record_io.h"
#include "headerarray/sparse.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"

namespace headerarray {

using detail::itemBytes;
using detail::Seven;
using detail::textBytes;
using services::CharArrayView;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// Records of a direct-access file hold this many values fewer than MMRECL,
// records of a sequential file this many.
constexpr int kDirectOverhead = 20;
constexpr int kSequentialOverhead = 4;
// The number of elements of a sparse array must stay below this: its
// positions are 4-byte integers.
constexpr double kSparseSizeLimit = 2147483648.0;
// The longest echo line.
constexpr int kWriteEchoLineLimit = 200;

// Appends the bytes of ITEM to BYTES.
template <class T>
void append(std::vector<char>& bytes, const T& item) {
    const auto piece = itemBytes(item);
    bytes.insert(bytes.end(), piece.begin(), piece.end());
}

}  // namespace

// Writes a real array of up to seven dimensions, with or without labelling.
void put7re(int unit, std::string_view header, std::span<const float> array,
            std::span<const int, 7> d, std::span<const int, 7> s, std::span<const int, 7> c,
            bool labelled, bool argCountCheck, int acdim, std::string_view coefName,
            bool labelsPresent, CharArrayView setNames, CharArrayView codes,
            std::span<const int> setSizes, std::span<const int> elad, int tableEntries,
            CharArrayView table, std::string_view longName, int mmrecl, bool echo,
            CharField errtxt) {
    constexpr std::string_view name = "PUT7RE";
    FixedString longName70(70);
    ckhln(header, longName, longName70, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!detail::sectionWithinArray(d, s, c, array.size(), name, errtxt)) return;

    if (!detail::writeChecked(unit, {textBytes(header)}, errtxt)) {
        services::peretm(name, errtxt);
        return;
    }
    const std::string_view type = labelled ? "RE" : "RL";

    // Sparse when few enough values count as non-zero.
    std::string_view storage = "FULL";
    std::int64_t nonZero = 0;
    if (services::qvbas1.WriteSparse) {
        detail::forEachRun(d, s, c, [&](std::int64_t first, std::int64_t length) {
            const float* from = array.data() + first;
            for (std::int64_t i = 0; i < length; ++i)
                if (detail::countsAsNonZero(from[i])) ++nonZero;
        });
        double x = 1.0;
        for (int v : c) x *= static_cast<double>(v);
        if (x == 0.0 ||
            (static_cast<double>(nonZero) / x <= static_cast<double>(services::qvbas1.SparseThreshold) &&
             x < kSparseSizeLimit))
            storage = "SPSE";
    }

    const int ndim = detail::kMaxDimensions;
    if (!detail::writeChecked(unit,
                              {textBytes(detail::kRecordBlanks), textBytes(type), textBytes(storage),
                               textBytes(longName70.view()), itemBytes(ndim),
                               platform::asBytes(c)},
                              errtxt)) {
        services::peretm(name, errtxt);
        return;
    }

    if (labelled) {
        if (acdim < 0 || acdim > detail::kMaxDimensions) {
            failHere(errtxt, "E-Unexpected ACDIM", name, true);
            return;
        }
        if (argCountCheck) {
            for (int k = acdim; k < detail::kMaxDimensions; ++k) {
                if (c[static_cast<std::size_t>(k)] > 1) {
                    failHere(errtxt, "E-ACDIM,ARDIM problem", name, true);
                    return;
                }
            }
        }
        if (!detail::writeLabelling(unit, c, argCountCheck, acdim, coefName, labelsPresent,
                                    setNames, codes, setSizes, elad, tableEntries, table, name,
                                    errtxt))
            return;
    }

    if (storage == "SPSE") {
        if (services::qvbas1.EchoSparse) {
            services::qvto1(R"( [Writing sparse header "%t".])", header, 0, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
        // A sparse section has fewer than 2^31 elements, so the count fits.
        wr7rsp(unit, d, array, s, c, static_cast<int>(nonZero), errtxt);
    } else {
        wr7rm(unit, "seq", detail::kRecordBlanks, 0, d, array, s, c, mmrecl, errtxt);
    }
    if (failedWithTrace(errtxt, name)) return;

    if (echo && !detail::isHousekeepingHeader(header)) {
        rprwhs("w", "r", detail::kMaxDimensions, c, true, header, kWriteEchoLineLimit, errtxt);
        failedWithTrace(errtxt, name);
    }
}

// Writes a real array without labelling.
void put7r(int unit, std::string_view header, std::span<const float> array,
           std::span<const int, 7> d, std::span<const int, 7> s, std::span<const int, 7> c,
           std::string_view longName, int mmrecl, bool echo, CharField errtxt) {
    put7re(unit, header, array, d, s, c, false, false, 0, " ", false, CharArrayView{nullptr, 12, 0},
           CharArrayView{nullptr, 1, 0}, {}, {}, 0, CharArrayView{nullptr, 12, 0}, longName, mmrecl,
           echo, errtxt);
    failedWithTrace(errtxt, "PUT7R");
}

// Writes the FULL data records of a section.
void wr7rm(int unit, std::string_view access, std::string_view blanks, int firstRecord,
           std::span<const int, 7> d, std::span<const float> array, std::span<const int, 7> s,
           std::span<const int, 7> c, int mmrecl, CharField errtxt) {
    constexpr std::string_view name = "WR7RM";
    const bool direct = services::equalPadded(access, "dir");
    if (!direct && !services::equalPadded(access, "seq")) {
        failHere(errtxt, "E-Unexpected access type", name, false);
        return;
    }
    const std::int64_t perRecord =
        static_cast<std::int64_t>(mmrecl) - (direct ? kDirectOverhead : kSequentialOverhead);
    if (perRecord <= 0) {
        failHere(errtxt, "E-MMRECL too small", name, true);
        return;
    }
    if (!detail::sectionWithinArray(d, s, c, array.size(), name, errtxt)) return;

    // KDIM: the leading dimensions whose product fits in one record.
    int kdim = 0;
    std::int64_t inner = 1;  // c1 x ... x cKDIM
    for (int k = 0; k < detail::kMaxDimensions; ++k) {
        const std::int64_t product = inner * c[static_cast<std::size_t>(k)];
        if (product > perRecord) break;
        inner = product;
        kdim = k + 1;
    }
    // M: the slices of dimension KDIM + 1 per block.
    const std::int64_t slices = kdim < detail::kMaxDimensions ? perRecord / inner : 1;
    std::int64_t blocks = 1;
    if (kdim < detail::kMaxDimensions) {
        const std::int64_t runLength = c[static_cast<std::size_t>(kdim)];
        blocks = (runLength + slices - 1) / slices;
        for (int k = kdim + 1; k < detail::kMaxDimensions && blocks > 0; ++k) {
            blocks *= c[static_cast<std::size_t>(k)];
            blocks = std::min(blocks, detail::kHugeCount);
        }
    }
    const std::int64_t nrec = direct ? blocks + 1 : 2 * blocks + 1;
    // The records-left counter is a 4-byte integer.
    services::tstleiWide(nrec, std::numeric_limits<int>::max(), "E 3 140", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    int record = firstRecord;
    std::vector<char> bytes;  // one direct-access record
    auto writeDirectRecord = [&]() {
        const int status = platform::writeDirect(unit, record, bytes);
        if (status == 0) {
            ++record;
            return true;
        }
        FixedString own(services::kErrorTextLength);
        services::qvto1(" Writing to record number %i.", " ", record, own);
        services::qvwerr(unit, status, errtxt);
        services::peretm(name, errtxt);
        return false;
    };

    // Sequential records are collected and written a batch at a time: the
    // values of blocks that lie in one piece of the array are referenced,
    // not copied.
    platform::RecordBatch batch(unit);
    auto batched = [&](int status) {
        if (status == 0) return true;
        services::qvwerr(unit, status, errtxt);
        services::peretm(name, errtxt);
        return false;
    };

    const int dims = detail::kMaxDimensions;
    auto counter = static_cast<std::int32_t>(nrec);
    if (direct) {
        bytes.clear();
        append(bytes, counter);
        append(bytes, dims);
        for (int v : c) append(bytes, v);
        if (!writeDirectRecord()) return;
    } else if (!batched(batch.add({textBytes(blanks), itemBytes(counter), itemBytes(dims),
                                   platform::asBytes(c)}))) {
        return;
    } else {
        detail::noteWrittenRecord(unit, {textBytes(blanks), itemBytes(counter)});
    }
    --counter;

    // Values of blocks that are not one piece of the array pass through
    // here (kept between calls).
    static std::vector<float> work;
    // Writes the block whose ranges, relative to the section, are FIRST..LAST.
    auto writeBlock = [&](const Seven& first, const Seven& last) {
        std::array<int, 14> ranges{};
        Seven from{}, to{};
        for (std::size_t k = 0; k < 7; ++k) {
            ranges[2 * k] = first[k];
            ranges[2 * k + 1] = last[k];
            from[k] = s[k] + first[k] - 1;
            to[k] = s[k] + last[k] - 1;
        }
        const detail::BlockPlace place = detail::placeBlock(d, from, to);
        std::span<const float> values;
        if (place.values > 0 && place.contiguous) {
            values = array.subspan(static_cast<std::size_t>(place.start),
                                   static_cast<std::size_t>(place.values));
        } else if (place.values > 0) {
            work.resize(static_cast<std::size_t>(place.values));
            auto out = work.begin();
            detail::forEachBlockRun(d, from, to, [&](std::int64_t at, std::int64_t length) {
                out = std::copy(array.begin() + at, array.begin() + at + length, out);
            });
            values = work;
        }
        const auto rangeBytes = platform::asBytes(std::span<const int>(ranges));
        const auto valueBytes = platform::asBytes(values);
        if (direct) {
            bytes.clear();
            append(bytes, counter);
            bytes.insert(bytes.end(), rangeBytes.begin(), rangeBytes.end());
            bytes.insert(bytes.end(), valueBytes.begin(), valueBytes.end());
            if (!writeDirectRecord()) return false;
            --counter;
            return true;
        }
        if (!batched(batch.add({textBytes(blanks), itemBytes(counter), rangeBytes}))) return false;
        detail::noteWrittenRecord(unit, {textBytes(blanks), itemBytes(counter)});
        --counter;
        if (!batched(batch.add({textBytes(blanks), itemBytes(counter), detail::somewhere(valueBytes)})))
            return false;
        detail::noteWrittenRecord(unit, {textBytes(blanks), itemBytes(counter)});
        --counter;
        // Values gathered in the work vector go out before it is reused.
        return values.data() != work.data() || batched(batch.send());
    };

    Seven first{}, last{};
    if (kdim == detail::kMaxDimensions) {
        for (std::size_t k = 0; k < 7; ++k) {
            first[k] = 1;
            last[k] = c[k];
        }
        if (writeBlock(first, last)) batched(batch.send());
        return;
    }
    // Dimensions 1..KDIM whole; dimension KDIM + 1 in runs of M; single
    // indices of the dimensions above, dimension 7 outermost.
    for (int k = 0; k < kdim; ++k) {
        first[static_cast<std::size_t>(k)] = 1;
        last[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
    }
    Seven index{1, 1, 1, 1, 1, 1, 1};
    const auto run = static_cast<std::size_t>(kdim);
    for (bool more = blocks > 0; more;) {
        for (int k = kdim + 1; k < detail::kMaxDimensions; ++k) {
            first[static_cast<std::size_t>(k)] = index[static_cast<std::size_t>(k)];
            last[static_cast<std::size_t>(k)] = index[static_cast<std::size_t>(k)];
        }
        for (std::int64_t r = 1; r <= c[run]; r += slices) {
            first[run] = static_cast<int>(r);
            last[run] = static_cast<int>(std::min<std::int64_t>(r + slices - 1, c[run]));
            if (!writeBlock(first, last)) return;
        }
        // The next index of the dimensions above KDIM + 1, the lowest fastest.
        int k = kdim + 1;
        for (; k < detail::kMaxDimensions; ++k) {
            auto& i = index[static_cast<std::size_t>(k)];
            if (i < c[static_cast<std::size_t>(k)]) {
                ++i;
                break;
            }
            i = 1;
        }
        more = k < detail::kMaxDimensions;
    }
    if (!batched(batch.send())) return;
    // The last record written holds 1.
    if (counter + 1 != 1) failHere(errtxt, "E-Unexpected KREC", name, true);
}

}  // namespace headerarray
