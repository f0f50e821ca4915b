// The amount-of-data record, array sizes at headers, passing over record
// chains, and the comparison of dimensions.
#include "headerarray/amount_of_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/record_io.h"
#include "platform/console.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/size_text.h"

namespace headerarray {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::isError;

namespace {

constexpr std::int64_t kLargestSize = std::numeric_limits<int>::max();

// Reports a failed read of the amount-of-data record.
void reportAmountReadFailure(int unit, int status, CharField errtxt) {
    if (detail::isEndOfFile(status)) {
        services::qvto2(R"(\n  ** END OF FILE reached during)",
                        R"(\n    a read statement from unit number %i.)", " ", " ", unit, 0, errtxt);
        if (!isError(errtxt)) errtxt.assign("E--END OF FILE DURING READ");
    } else {
        services::qvto2(R"(\n  ** ERROR during read from unit number %i.)",
                        R"(\n     (IOSTAT value is %i.))", " ", " ", unit, status, errtxt);
        if (!isError(errtxt)) errtxt.assign("E--READ ERROR");
    }
}

// The number of values of an array of the sizes DIMS: -1 when one of them
// is negative, else their product held just above the largest 4-byte count.
std::int64_t valuesOf(std::span<const int> dims) {
    std::int64_t product = 1;
    for (int d : dims) {
        if (d < 0) return -1;
        product = std::min<std::int64_t>(product * d, kLargestSize + 1);
    }
    return product;
}

// Passes over N record chains; with BLANKS each record begins with them
// (read into BUFFER).
void skipChains(int unit, int n, const std::string_view* blanks, CharField* buffer,
                std::string_view name, CharField errtxt) {
    services::tstlei(1, n, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (blanks != nullptr) {
        services::tsteqi(static_cast<int>(blanks->size()), static_cast<int>(buffer->size()),
                         "E 1 105", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    // Reads the leading blanks (when there are any) and the counter of the
    // next record of the chain.
    auto readCounter = [&](int& counter) {
        const int status =
            blanks != nullptr
                ? platform::readRecordParts(unit, {detail::textBytes(*buffer), detail::itemBytes(counter)})
                : platform::readRecordParts(unit, {detail::itemBytes(counter)});
        if (status == 0) return true;
        detail::reportStoppedRead(unit, status, errtxt);
        services::peretm(name, errtxt);
        return false;
    };
    auto blanksAgree = [&](std::string_view label) {
        if (blanks == nullptr) return true;
        services::tsteqc(buffer->view(), *blanks, label, errtxt);
        return !failedWithTrace(errtxt, name);
    };
    for (int array = 1; array <= n; ++array) {
        int counter = 0;
        if (!readCounter(counter)) return;
        if (!blanksAgree("E 2 115")) return;
        services::tstlei(1, counter, "E 2 120", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (counter == 1) continue;
        int previous = counter;
        for (int middle = 1; middle <= counter - 2; ++middle) {
            int next = 0;
            if (!readCounter(next)) return;
            if (!blanksAgree("E 2 125")) return;
            services::tsteqi(next, previous - 1, "E 2 130", errtxt);
            if (failedWithTrace(errtxt, name)) return;
            previous = next;
        }
        int last = 0;
        if (!readCounter(last)) return;
        if (!blanksAgree("E 2 135")) return;
        services::tsteqi(last, previous - 1, "E 2 140", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tsteqi(last, 1, "E 2 150", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
}

}  // namespace

// Reads and checks the amount-of-data record.
void rdr2ha(int unit, CharField dataType, CharField storage, int capacity, int& ndim,
            std::span<int> dims, CharField longName, CharField errtxt) {
    constexpr std::string_view name = "RDR2HA";
    if (dataType.size() != 2) {
        failHere(errtxt, "E-UNEXPECTED DATA TYPE LENGTH", name, false);
        return;
    }
    if (storage.size() != 4) {
        failHere(errtxt, "E-UNEXPECTED STORAGE METHOD LENGTH", name, false);
        return;
    }
    if (longName.size() != 70) {
        failHere(errtxt, "E-UNEXPECTED LONG NAME LENGTH", name, false);
        return;
    }
    char blanks[4];
    ndim = 0;
    int status = platform::readRecordParts(
        unit, {blanks, detail::textBytes(dataType), detail::textBytes(storage),
               detail::textBytes(longName), detail::itemBytes(ndim)});
    // The dimensions are read with the same record: as many as NDIM says,
    // at most CAPACITY.
    std::int64_t wanted = std::min(ndim, capacity);
    wanted = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(dims.size()));
    if (status == 0 && wanted > 0) {
        status = platform::backspaceUnit(unit);
        if (status == 0) {
            status = platform::readRecordParts(
                unit, {blanks, detail::textBytes(dataType), detail::textBytes(storage),
                       detail::textBytes(longName), detail::itemBytes(ndim),
                       platform::asWritableBytes(dims.first(static_cast<std::size_t>(wanted)))});
        }
    }
    if (status != 0) {
        reportAmountReadFailure(unit, status, errtxt);
        services::peretm(name, errtxt);
        return;
    }

    services::tstlei(1, ndim, "E 3 105", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(ndim, capacity, "E 3 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tsteqc(std::string_view(blanks, 4), detail::kRecordBlanks, "E 3 120", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    const std::string_view type = dataType.view();
    const std::string_view method = storage.view();
    if (type == "1C" || type == "2I" || type == "2R") {
        const bool chars = type == "1C";
        if (method != "FULL") {
            failHere(errtxt, "E-UNEXPECTED STORAGE METHOD", name, false);
            return;
        }
        services::tsteqi(ndim, 2, chars ? "E 3 230" : "E 3 330", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tstlei(0, dims[0], chars ? "E 3 240" : "E 3 340", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tstlei(chars ? 1 : 0, dims[1], chars ? "E 3 250" : "E 3 350", errtxt);
        failedWithTrace(errtxt, name);
        return;
    }
    if (type == "RE" || type == "RL") {
        if (method != "FULL" && method != "SPSE") {
            failHere(errtxt, "E-UNEXPECTED STORAGE METHOD", name, false);
            return;
        }
        // A damaged file must not announce a negative size, nor one that no
        // 4-byte count can hold.
        const std::int64_t values = valuesOf(dims.first(static_cast<std::size_t>(wanted)));
        if (values < 0 || values > kLargestSize)
            failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", name, false);
        return;
    }
    failHere(errtxt, "E-UNEXPECTED DATA TYPE", name, false);
}

// The amount of data of the array whose header record was just read.
void hahmd0(int unit, int& size, CharField errtxt) {
    FixedString type(2), storage(4), longName(70);
    int ndim = 0;
    std::array<int, 7> dims{};
    rdr2ha(unit, type, storage, 7, ndim, dims, longName, errtxt);
    if (failedWithTrace(errtxt, "HAHMD0")) return;
    if (type.view() == "1C") {
        size = dims[0];
    } else {
        // rdr2ha has refused negative sizes.
        const std::int64_t values =
            valuesOf(std::span<const int>(dims).first(static_cast<std::size_t>(ndim)));
        if (values > kLargestSize) {
            failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", "HAHMD0", false);
            return;
        }
        size = static_cast<int>(values);
    }
    services::qvbsp(unit, 2, errtxt);
    failedWithTrace(errtxt, "HAHMD0");
}

// Finds a header and gives the amount of data there.
void hahmd1(int unit, std::string_view header, int& size, CharField errtxt) {
    if (!detail::findHeaderToRead(unit, header, false, "HAHMD1", errtxt)) return;
    hahmd0(unit, size, errtxt);
    failedWithTrace(errtxt, "HAHMD1");
}

// Finds a character array or a matrix and gives its descriptor.
void fndarr(int unit, std::string_view header, CharField dataType, int& dim1, int& dim2,
            CharField longName, bool& found, CharField errtxt) {
    constexpr std::string_view name = "FNDARR";
    found = false;
    if (header.size() != 4) {
        failHere(errtxt, "E-UNEXPECTED HEADER LENGTH", name, false);
        return;
    }
    if (services::trimmedLength(header) == 0) {
        failHere(errtxt, "E-HEADER CANNOT BE ALL BLANKS", name, false);
        return;
    }
    ps4bfs(unit, header, found, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!found) return;
    FixedString type(2), storage(4);
    int ndim = 0;
    std::array<int, 7> dims{};
    rdr2ha(unit, type, storage, 7, ndim, dims, longName, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    dataType.assign(type.view());
    const std::string_view t = type.view();
    if (t != "2I" && t != "2R" && t != "1C") {
        failHere(errtxt, "E-UNEXPECTED DATA TYPE", name, false);
        return;
    }
    if (storage.view() != "FULL") {
        failHere(errtxt, "E-UNEXPECTED STORAGE METHOD", name, false);
        return;
    }
    dim1 = dims[0];
    dim2 = dims[1];
    if (dim1 < 0 || dim2 < (t == "1C" ? 1 : 0)) {
        failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", name, false);
        return;
    }
    services::qvbsp(unit, 2, errtxt);
    failedWithTrace(errtxt, name);
}

// The amount of data at a header in a file of a given write style.
void rhmdv2(int unit, std::string_view style, std::string_view header, bool report, bool& found,
            int& size, CharField errtxt) {
    constexpr std::string_view name = "RHMDV2";
    ps4bfs(unit, header, found, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (found) {
        if (services::equalPadded(style, "ha")) {
            hahmd0(unit, size, errtxt);
        } else if (services::equalPadded(style, "4b")) {
            rhmd1(unit, true, size, errtxt);
        } else {
            failHere(errtxt, std::string("E-Unexpected ReadStyle:").append(style), name, true);
            return;
        }
        failedWithTrace(errtxt, name);
        return;
    }
    size = -1;
    if (!report) return;
    services::qvto1(R"(Header "%t" not found.)", header, 0, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    failHere(errtxt, "E-Header not found", name, true);
}

// The total size of the "4b" array at the current position.
void rhmd1(int unit, bool blanks, int& size, CharField errtxt) {
    char lead[4];
    int counter = 0;
    int total = 0;
    const int status =
        blanks ? platform::readRecordParts(unit, {lead, detail::itemBytes(counter),
                                                  detail::itemBytes(total)})
               : platform::readRecordParts(unit, {detail::itemBytes(counter), detail::itemBytes(total)});
    if (status != 0) {
        detail::reportStoppedRead(unit, status, errtxt);
        services::peretm("RHMD1", errtxt);
        return;
    }
    size = total;
    if (counter <= 1) return;
    if (blanks) {
        FixedString buffer(4);
        skarb(unit, 1, detail::kRecordBlanks, buffer, errtxt);
    } else {
        skar(unit, 1, errtxt);
    }
    failedWithTrace(errtxt, "RHMD1");
}

// The amount of data at a header, in the file's own write style.
void rhmd1h(int unit, std::string_view header, int& size, CharField errtxt) {
    // The header in question is shown on the terminal only, outside the line
    // writer, when the size cannot be found.
    auto failed = [&] {
        if (!isError(errtxt)) return false;
        platform::console::writeLine(std::string(" Header is ").append(header));
        services::peret("RHMD1H");
        return true;
    };
    FixedString style(2);
    qvflwt("rd", unit, style, errtxt);
    if (failed()) return;
    bool found = false;
    rhmdv2(unit, style, header, true, found, size, errtxt);
    failed();
}

// Passes over record chains without leading blanks.
void skar(int unit, int n, CharField errtxt) { skipChains(unit, n, nullptr, nullptr, "SKAR", errtxt); }

// Passes over record chains that begin with blanks.
void skarb(int unit, int n, std::string_view blanks, CharField buffer, CharField errtxt) {
    skipChains(unit, n, &blanks, &buffer, "SKARB", errtxt);
}

// Compares the dimensions found on a file with those expected.
void qvchmd(std::span<const int, 7> expected, int ndim, std::span<int, 7> found, bool& ok,
            bool& exact, CharField errtxt) {
    const int n = std::clamp(ndim, 0, 7);
    for (int i = n; i < 7; ++i) found[static_cast<std::size_t>(i)] = 1;

    exact = true;
    for (int i = 0; i < 7 && exact; ++i)
        exact = i < n ? found[static_cast<std::size_t>(i)] == expected[static_cast<std::size_t>(i)]
                      : expected[static_cast<std::size_t>(i)] == 1;
    if (exact) {
        ok = true;
        return;
    }
    // Both lists leave out the dimensions of size 1 only: a dimension of 0
    // is data of no values, never a match for a dimension of 1.
    std::array<int, 7> a{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> b{1, 1, 1, 1, 1, 1, 1};
    int na = 0;
    int nb = 0;
    for (int i = 0; i < 7; ++i)
        if (expected[static_cast<std::size_t>(i)] != 1)
            a[static_cast<std::size_t>(na++)] = expected[static_cast<std::size_t>(i)];
    for (int i = 0; i < n; ++i)
        if (found[static_cast<std::size_t>(i)] != 1)
            b[static_cast<std::size_t>(nb++)] = found[static_cast<std::size_t>(i)];
    ok = na == nb && std::equal(a.begin(), a.begin() + na, b.begin());
    if (ok) return;

    FixedString expectedText(20), foundText(20);
    int length = 0;
    services::qvcxsz(na, a[0], a[1], a[2], a[3], a[4], a[5], a[6], expectedText, length, errtxt);
    if (failedWithTrace(errtxt, "QVCHMD")) return;
    services::qvcxsz(n, found[0], found[1], found[2], found[3], found[4], found[5], found[6],
                     foundText, length, errtxt);
    if (failedWithTrace(errtxt, "QVCHMD")) return;
    services::qvto2(R"(\n Expecting data of size %s but found data of size %s)", " on the file.",
                    expectedText, foundText, 0, 0, errtxt);
    failedWithTrace(errtxt, "QVCHMD");
}

}  // namespace headerarray
