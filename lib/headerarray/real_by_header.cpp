// Getting the real array at a header into a one-dimensional array.
#include "headerarray/real_by_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/echo.h"
#include "headerarray/header_search.h"
#include "headerarray/labelling.h"
#include "headerarray/matrices.h"
#include "headerarray/real_sections.h"
#include "headerarray/record_io.h"
#include "headerarray/sparse.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/size_text.h"

namespace headerarray {

using detail::Messages;
using detail::Seven;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// The longest echo line.
constexpr int kByHeaderEchoLimit = 78;

// The labelling arguments of grvade, passed on to the labelling readers.
struct Labelling {
    bool read;
    bool& argCountCheck;
    int& acdim;
    CharField coefName;
    bool& labelsPresent;
    int ddset;
    CharArrayRef setNames;
    std::span<int> firstSameSet;
    CharArrayRef codes;
    std::span<int> setSizes;
    std::span<int> elad;
    int tableEntries;
    std::string_view limitName;
    CharArrayRef table;
};

// What the first stage learns and the second needs: the data type and
// storage, and what the labelling record gave.
struct ArrayFound {
    FixedString type{2};
    FixedString storage{4};
    int nsetk = 0;
    int nelt = 0;
    int tpstel = 0;
    std::string singleNames;  // the names of the single elements of "RE"
    CharArrayRef singles{nullptr, 0, 0};
};

bool isRealArray(std::string_view type) { return type == "RL" || type == "RE"; }

// Refuses what is not a real array, or a storage its form does not take.
// False (with the error text set and the trace of NAME) when refused.
bool acceptedForm(std::string_view header, std::string_view type, std::string_view storage,
                  std::string_view name, CharField errtxt) {
    if (type != "2R" && !isRealArray(type)) {
        const char* what = type == "2I"   ? R"(\n Expected real data, found integer data)"
                           : type == "1C" ? R"(\n Expected real data, found character data)"
                                          : R"(\n Unexpected data type)";
        Messages(name, errtxt)
            .line(what)
            .line1("  at header '%s'.", header)
            .fail("E--UNEXPECTED DATA TYPE", true);
        return false;
    }
    const bool accepted = storage == "FULL" || (storage == "SPSE" && isRealArray(type));
    if (!accepted) {
        failHere(errtxt, std::string("E-UNEXPECTED STORAGE METHOD: ").append(storage), name, true);
        return false;
    }
    return true;
}

// The first stage: header, data type and storage, dimensions and long
// name, and the labelling record of "RE".
void grvdet(int unit, std::string_view header, std::span<int, 7> dims, CharField longName,
            const Labelling& labelling, ArrayFound& found, CharField errtxt) {
    constexpr std::string_view name = "GRVDET";
    if (!detail::findHeaderToRead(unit, header, true, name, errtxt)) return;
    // The data type and storage are judged before the amount-of-data record
    // is read and checked as a whole, so that a form this reader does not
    // take gets its own explanation.
    char lead[4];
    if (detail::peekRecord(unit, {lead, detail::textBytes(found.type.field()),
                                  detail::textBytes(found.storage.field())}) == 0 &&
        !acceptedForm(header, found.type, found.storage, name, errtxt))
        return;

    FixedString longName70(70);
    int ndim = 0;
    Seven read{1, 1, 1, 1, 1, 1, 1};
    rdr2ha(unit, found.type, found.storage, detail::kMaxDimensions, ndim, read, longName70, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    longName.assign(longName70.view());
    if (!acceptedForm(header, found.type, found.storage, name, errtxt)) return;

    const std::string_view type = found.type.view();
    if (type == "2R") {
        dims[0] = read[0];
        dims[1] = read[1];
        std::fill(dims.begin() + 2, dims.end(), 1);
        services::tstlei(0, dims[0], "E 3 340", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tstlei(0, dims[1], "E 3 350", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    } else {
        const std::string_view label = found.storage.view() == "FULL" ? "E 3 360" : "E 3 370";
        for (std::size_t k = 0; k < 7; ++k) {
            dims[k] = read[k];
            services::tstlei(0, dims[k], label, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
    }

    labelling.argCountCheck = false;
    labelling.acdim = 0;
    labelling.coefName.assign(" ");
    labelling.labelsPresent = false;
    if (type == "RE") {
        const auto entries = static_cast<std::size_t>(std::max(labelling.ddset, 0));
        found.singleNames.assign(entries * labelling.table.length, ' ');
        found.singles = CharArrayRef{found.singleNames.data(), labelling.table.length, entries};
        rdhset(unit, dims, labelling.read, labelling.argCountCheck, labelling.acdim,
               labelling.coefName, found.nsetk, found.nelt, found.singles, labelling.labelsPresent,
               labelling.ddset, labelling.setNames, labelling.firstSameSet, labelling.codes,
               labelling.setSizes, found.tpstel, errtxt);
        failedWithTrace(errtxt, name);
    }
}

// Writes why the COUNT values at HEADER do not fit into ROOM elements
// from START, and fails with "E-Insufficient room allocated in memory".
void reportNoRoom(std::string_view header, std::span<const int, 7> dims, int count, int room,
                  int start, std::string_view name, CharField errtxt) {
    FixedString sizeText(100);
    int length = 0;
    int k = -1;  // trailing dimensions of size 1 left out
    services::qvcxsz2(k, dims[0], dims[1], dims[2], dims[3], dims[4], dims[5], dims[6], sizeText,
                      length, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const std::string_view size =
        sizeText.view().substr(0, static_cast<std::size_t>(std::clamp(length, 0, 100)));
    Messages(name, errtxt)
        .line2(R"(\n \%\% Found array of size %t [ie, %i values] at header "%t".)",
               R"(\n    You are attempting to read this into an array in memory)", size, header,
               count, 0)
        .line2("     of size %i starting from position %i.",
               R"(\n    There is not enough room allocated in memory.\n%t)",
               "    [Is the amount of data at this header as expected?]", " ", room, start)
        .fail("E-Insufficient room allocated in memory");
}

// The second stage: room, element names of "RE", values, echo.
void grvdeb(int unit, std::string_view header, std::span<float> array, int room, int start,
            std::span<int, 7> dims, int ndimCount, const Labelling& labelling, ArrayFound& found,
            bool echo, CharField errtxt) {
    constexpr std::string_view name = "GRVDEB";
    const int counted = std::min(ndimCount, detail::kMaxDimensions);
    // The product in 64 bits, held just above the largest 4-byte count.
    constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
    std::int64_t count = 1;
    for (int k = 0; k < counted; ++k)
        count = std::min(count * dims[static_cast<std::size_t>(k)], kLargest + 1);
    if (count > kLargest) {
        failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", name, false);
        return;
    }
    if (static_cast<std::int64_t>(start) + count - 1 > room) {
        reportNoRoom(header, dims, static_cast<int>(count), room, start, name, errtxt);
        return;
    }

    const std::string_view type = found.type.view();
    const std::string_view storage = found.storage.view();
    if (type == "RE") {
        int blocksRead = 0;
        std::vector<int> namesPerBlock(static_cast<std::size_t>(std::max(labelling.ddset, 0)));
        rdhseb(unit, dims, labelling.read, labelling.acdim, found.nsetk, found.nelt, found.singles,
               labelling.labelsPresent, labelling.ddset, labelling.setNames,
               labelling.firstSameSet, labelling.codes, labelling.setSizes, labelling.elad,
               blocksRead, namesPerBlock, labelling.tableEntries, labelling.limitName,
               labelling.table, found.tpstel, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    // The caller's array must hold the ROOM elements it is said to hold.
    services::tstleiWide(room, static_cast<std::int64_t>(array.size()), "E 1 104", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (storage != "FULL") {
        if (storage != "SPSE" || !isRealArray(type)) {
            failHere(errtxt, std::string("E-Unexpected STMETH: ").append(storage), name, true);
            return;
        }
        if (services::qvbas1.EchoSparse) {
            services::qvto1(R"( [Reading sparse header "%t".])", header, 0, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
        Seven got{};
        rd7rs1(unit, room, array, dims, start, got, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    } else if (type == "2R") {
        FixedString work(4);
        int nr = 0;
        int nc = 0;
        xr2r1b(unit, room, array, start, nr, nc, detail::kRecordBlanks, work, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tsteqi(nr, dims[0], "E 3 510", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tsteqi(nc, dims[1], "E 3 520", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    } else if (isRealArray(type)) {
        Seven got{};
        rd7rb1(unit, detail::kRecordBlanks, room, array, start, got, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        for (int k = 0; k < counted; ++k) {
            const auto i = static_cast<std::size_t>(k);
            services::tsteqi(got[i], dims[i], "E 3 510", errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
    } else {
        failHere(errtxt, "E-Unexpected DTYPE", name, true);
        return;
    }

    if (echo && !detail::isHousekeepingHeader(header)) {
        rprwhs("r", "r", type == "2R" ? 2 : std::max(counted, 0), dims, true, header,
               kByHeaderEchoLimit, errtxt);
        failedWithTrace(errtxt, name);
    }
}

}  // namespace

// Reads the real array at a header into a one-dimensional array.
void grvade(int unit, std::string_view header, std::span<float> array, int room,
            std::string_view /*callerText*/, int start, std::span<int, 7> dims, int ndimCount,
            CharField longName, bool read, bool& argCountCheck, int& acdim, CharField coefName,
            bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
            CharArrayRef codes, std::span<int> setSizes, std::span<int> elad, int tableEntries,
            std::string_view limitName, CharArrayRef table, bool echo, CharField errtxt) {
    const Labelling labelling{read,     argCountCheck, acdim,    coefName,     labelsPresent,
                              ddset,    setNames,      firstSameSet, codes,    setSizes,
                              elad,     tableEntries,  limitName,    table};
    ArrayFound found;
    grvdet(unit, header, dims, longName, labelling, found, errtxt);
    if (failedWithTrace(errtxt, "GRVADE")) return;
    grvdeb(unit, header, array, room, start, dims, ndimCount, labelling, found, echo, errtxt);
    failedWithTrace(errtxt, "GRVADE");
}

// Reads the real array at a header without its labelling.
void gtrvad(int unit, std::string_view header, std::span<float> array, int room,
            std::string_view callerText, int start, std::span<int, 7> dims, int ndimCount,
            CharField longName, bool echo, CharField errtxt) {
    detail::UnusedLabelling l;
    grvade(unit, header, array, room, callerText, start, dims, ndimCount, longName, false,
           l.argCountCheck, l.acdim, l.coefName, l.labelsPresent, l.kEntries, l.setNameRef(),
           l.firstSameSet, l.codeRef(), l.setSizes, l.elad, 1, "?", l.tableRef(), echo, errtxt);
    failedWithTrace(errtxt, "GTRVAD");
}

}  // namespace headerarray
