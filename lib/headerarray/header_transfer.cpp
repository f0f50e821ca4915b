// Copying an array from one Header Array file to another.
#include "headerarray/header_transfer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "headerarray/labelling.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "headerarray/record_io.h"
#include "headerarray/sparse.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/sorting.h"
#include "stores/work_arrays.h"

namespace headerarray {

using detail::Messages;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::isError;

namespace {

constexpr std::string_view kTransferName = "QVTRHD";
// The largest amount of data a work array is made for.
constexpr std::int64_t kLargestAmount = std::numeric_limits<int>::max();
// The longest strings of a character array that can be copied: the length
// of the work strings.
constexpr int kLongestString = static_cast<int>(services::kWorkStringLength);
// Labelling tables: one entry per argument of an array of seven dimensions.
constexpr int kArguments = 7;
constexpr std::size_t kNameLength = 12;

// A work array lent for the call. It is freed before the call returns: by
// release() when the copy has succeeded, otherwise on the way out, with a
// text of its own so that the failure already reported stays the one
// returned.
class Lent {
public:
    explicit Lent(void (*free)(CharField)) : free_(free) {}
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    ~Lent() {
        if (free_ == nullptr) return;
        FixedString own = services::newErrorText();
        free_(own);
    }
    void release(CharField errtxt) {
        auto free = free_;
        free_ = nullptr;
        free(errtxt);
    }

private:
    void (*free_)(CharField);
};

// SIZE := the size of a work array for VALUES values (one more), unless
// that is more than a 4-byte count holds.
bool workSize(std::int64_t values, int& size, CharField errtxt) {
    if (values < 0 || values + 1 > kLargestAmount) {
        failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", kTransferName, false);
        return false;
    }
    size = static_cast<int>(values + 1);
    return true;
}

// Work arrays are sized from counts read from the source file: the file
// must hold what they claim, VALUES items of at least BYTESEACH bytes
// after the position (check label E 3 630).
bool sourceHolds(int source, std::int64_t values, std::int64_t bytesEach, CharField errtxt) {
    return detail::fileHolds(source, values, bytesEach, "E 3 630", kTransferName, errtxt);
}

// A failed check of the values read: its text with the trace.
bool transferCheckFailed(CharField errtxt) {
    if (!isError(errtxt)) return false;
    services::peretm(kTransferName, errtxt);
    return true;
}

// What the amount-of-data record says about the array.
struct Descriptor {
    FixedString storage{4};
    FixedString longName{70};
    int ndim = 0;
    std::array<int, 7> dims{1, 1, 1, 1, 1, 1, 1};
};

void copyIntegerMatrix(std::string_view stored, int source, int dest, const Descriptor& a,
                       services::FileBeingRead& blame, CharField errtxt) {
    const int d1 = a.dims[0];
    const int d2 = a.dims[1];
    int size = 0;
    if (!workSize(static_cast<std::int64_t>(d1) * d2, size, errtxt)) return;
    if (!sourceHolds(source, static_cast<std::int64_t>(d1) * d2, sizeof(std::int32_t), errtxt)) return;
    tables::qvaiw(size, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    Lent lent(tables::qvdiw);
    const std::span<std::int32_t> values = tables::qviwk.iwork.values();

    FixedString prefix(detail::kRecordBlanks.size());
    int nr = 0, nc = 0;
    xr2i1b(source, size, values, 1, nr, nc, detail::kRecordBlanks, prefix, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    services::tsteqi(nr, d1, "E 3 110", errtxt);
    if (transferCheckFailed(errtxt)) return;
    services::tsteqi(nc, d2, "E 3 120", errtxt);
    if (transferCheckFailed(errtxt)) return;
    blame.none();
    putiv(dest, stored, values, size, 1, d1, d2, a.longName, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    lent.release(errtxt);
    failedWithTrace(errtxt, kTransferName);
}

void copyRealMatrix(std::string_view stored, int source, int dest, const Descriptor& a,
                    services::FileBeingRead& blame, CharField errtxt) {
    const int d1 = a.dims[0];
    const int d2 = a.dims[1];
    int size = 0;
    if (!workSize(static_cast<std::int64_t>(d1) * d2, size, errtxt)) return;
    if (!sourceHolds(source, static_cast<std::int64_t>(d1) * d2, sizeof(float), errtxt)) return;
    tables::qvarw(size, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    Lent lent(tables::qvdrw);
    const std::span<float> values = tables::qvrwk.rwork.values();

    FixedString prefix(detail::kRecordBlanks.size());
    int nr = 0, nc = 0;
    xr2r1b(source, size, values, 1, nr, nc, detail::kRecordBlanks, prefix, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    services::tsteqi(nr, d1, "E 3 310", errtxt);
    if (transferCheckFailed(errtxt)) return;
    services::tsteqi(nc, d2, "E 3 320", errtxt);
    if (transferCheckFailed(errtxt)) return;
    blame.none();
    putrv(dest, stored, values, size, 1, d1, d2, a.longName, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    lent.release(errtxt);
    failedWithTrace(errtxt, kTransferName);
}

void copyStrings(std::string_view stored, int source, int dest, const Descriptor& a,
                 services::FileBeingRead& blame, CharField errtxt) {
    const int count = a.dims[0];
    const int length = a.dims[1];
    if (length > kLongestString) {
        Messages(kTransferName, errtxt)
            .line1(R"(\n \%\% This routine cannot handle strings of length %i.)", " ", length)
            .line1(R"(\n  [Maximum length is %i at present.])", " ", kLongestString)
            .fail("E-Cannot handle strings of length " + std::to_string(length), true);
        return;
    }
    int size = 0;
    if (!workSize(count, size, errtxt)) return;
    if (!sourceHolds(source, count, length, errtxt)) return;
    services::qvacw(size, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    Lent lent(services::qvdcw);
    char* strings = services::qvcwk.cwork->data();
    const auto elements = static_cast<std::size_t>(size);

    FixedString buffer(detail::kRecordBlanks.size());
    int nRead = 0;
    xmrcbd(source, size, "DCWORK", CharArrayRef{strings, services::kWorkStringLength, elements}, 1,
           length, nRead, detail::kRecordBlanks, buffer, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    services::tsteqi(nRead, count, "E 3 520", errtxt);
    if (transferCheckFailed(errtxt)) return;
    blame.none();
    putcv(dest, stored, services::CharArrayView{strings, services::kWorkStringLength, elements}, size,
          1, count, length, a.longName, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    lent.release(errtxt);
    failedWithTrace(errtxt, kTransferName);
}

// The set and element labelling of an "RE" array as read, in tables of
// one entry per argument.
struct TransferLabelling {
    bool argCountCheck = false;
    bool labelsPresent = false;
    int acdim = 0;
    int nsetk = 0;
    int nelt = 0;
    int tpstel = 0;
    int blocksRead = 0;
    FixedString coefName{kNameLength};
    std::string singles = std::string(kArguments * kNameLength, ' ');
    std::string setNames = std::string(kArguments * kNameLength, ' ');
    std::string codes = std::string(kArguments, ' ');
    std::array<int, kArguments> firstSameSet{}, setSizes{}, elad{}, namesPerBlock{};
    // The element table, TPSTEL + 1 names.
    std::vector<char> table;
    int tableEntries = 0;

    CharArrayRef singlesRef() { return {singles.data(), kNameLength, kArguments}; }
    CharArrayRef setNamesRef() { return {setNames.data(), kNameLength, kArguments}; }
    CharArrayRef codesRef() { return {codes.data(), 1, kArguments}; }
    CharArrayRef tableRef() {
        return {table.data(), kNameLength, static_cast<std::size_t>(tableEntries)};
    }
};

// Reads the labelling record and the element-name blocks of an "RE" array.
bool readLabelling(int source, const Descriptor& a, TransferLabelling& l, CharField errtxt) {
    rdhset(source, a.dims, true, l.argCountCheck, l.acdim, l.coefName, l.nsetk, l.nelt,
           l.singlesRef(), l.labelsPresent, kArguments, l.setNamesRef(), l.firstSameSet,
           l.codesRef(), l.setSizes, l.tpstel, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return false;
    if (!workSize(l.tpstel, l.tableEntries, errtxt)) return false;
    // The names of the element-name blocks follow; those of single
    // elements were in the labelling record.
    if (!detail::fileHolds(source, static_cast<std::int64_t>(l.tpstel) - l.nelt, kNameLength, "E 3 640",
                           kTransferName, errtxt))
        return false;
    if (!detail::allocated(
            [&] { l.table.assign(static_cast<std::size_t>(l.tableEntries) * kNameLength, ' '); },
            kTransferName, errtxt))
        return false;
    rdhseb(source, a.dims, true, l.acdim, l.nsetk, l.nelt, l.singlesRef(), l.labelsPresent,
           kArguments, l.setNamesRef(), l.firstSameSet, l.codesRef(), l.setSizes, l.elad,
           l.blocksRead, l.namesPerBlock, l.tableEntries, "MMEL", l.tableRef(), l.tpstel, errtxt);
    return !failedWithTrace(errtxt, kTransferName);
}

void copySevenDimensions(std::string_view header, std::string_view stored, bool labelled,
                         int source, int dest, const Descriptor& a, services::FileBeingRead& blame,
                         CharField errtxt) {
    std::int64_t values = 1;
    for (int k = 0; k < std::min(a.ndim, 7); ++k)
        values = std::min<std::int64_t>(values * a.dims[static_cast<std::size_t>(k)],
                                        kLargestAmount + 1);
    int size = 0;
    if (!workSize(values, size, errtxt)) return;
    // Values stored FULL are all on the file. A sparse array holds only
    // those that are not zero, so its size is not bounded by the file.
    if (a.storage.view() == "FULL" && !sourceHolds(source, values, sizeof(float), errtxt)) return;
    tables::qvarw(size, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    Lent lent(tables::qvdrw);
    const std::span<float> work = tables::qvrwk.rwork.values();

    TransferLabelling l;
    if (labelled && !readLabelling(source, a, l, errtxt)) return;

    std::array<int, 7> read{};
    const std::string_view storage = a.storage.view();
    if (storage == "FULL") {
        rd7rb1(source, detail::kRecordBlanks, size, work, 1, read, errtxt);
    } else if (storage == "SPSE") {
        if (services::qvbas1.EchoSparse) {
            services::qvto1(R"( [Reading sparse header "%t".])", header, 0, errtxt);
            if (failedWithTrace(errtxt, kTransferName)) return;
        }
        rd7rs1(source, size, work, a.dims, 1, read, errtxt);
    } else {
        failHere(errtxt, "E-Invalid STMETH: " + std::string(storage), kTransferName, false);
        return;
    }
    if (failedWithTrace(errtxt, kTransferName)) return;
    // The data records give the dimensions of what they hold: a FULL array
    // whose records hold another amount than its header says is copied as
    // neither.
    if (storage == "FULL" && read != a.dims) {
        Messages(kTransferName, errtxt)
            .line1(" Amount of data at header '%s' is not as expected.", header)
            .fail("E-Size mismatch");
        return;
    }
    blame.none();

    int mmrlr = 0;
    services::qvbnf1("mmrlr", mmrlr, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;
    std::array<int, 7> declared{};
    for (std::size_t k = 0; k < 7; ++k) declared[k] = std::max(a.dims[k], 1);
    const std::array<int, 7> starts{1, 1, 1, 1, 1, 1, 1};
    if (labelled) {
        put7re(dest, stored, work, declared, starts, a.dims, true, l.argCountCheck, l.acdim,
               l.coefName, l.labelsPresent,
               services::CharArrayView{l.setNames.data(), kNameLength, kArguments},
               services::CharArrayView{l.codes.data(), 1, kArguments}, l.setSizes, l.elad,
               l.tableEntries,
               services::CharArrayView{l.table.data(), kNameLength,
                                       static_cast<std::size_t>(l.tableEntries)},
               a.longName, mmrlr, true, errtxt);
    } else {
        put7r(dest, header, work, declared, starts, a.dims, a.longName, mmrlr, true, errtxt);
    }
    if (failedWithTrace(errtxt, kTransferName)) return;
    lent.release(errtxt);
    failedWithTrace(errtxt, kTransferName);
}

}  // namespace

void qvtrhd(std::string_view header, int source, int dest, CharField errtxt) {
    // A failure while the array is read is put down to the source file;
    // the copies stop blaming it before they write.
    services::FileBeingRead blame(source, "header '" + std::string(header) + "'", errtxt);
    FixedString buffer(header.size()), stored(header.size());
    bool found = false;
    psfil2(source, header, buffer, true, true, found, stored, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;

    Descriptor a;
    FixedString type(2);
    rdr2ha(source, type, a.storage, 7, a.ndim, a.dims, a.longName, errtxt);
    if (failedWithTrace(errtxt, kTransferName)) return;

    const std::string_view t = type.view();
    if (t == "2I") {
        copyIntegerMatrix(stored, source, dest, a, blame, errtxt);
    } else if (t == "1C") {
        copyStrings(stored, source, dest, a, blame, errtxt);
    } else if (t == "2R") {
        copyRealMatrix(stored, source, dest, a, blame, errtxt);
    } else if (t == "RL" || t == "RE") {
        copySevenDimensions(header, stored, t == "RE", source, dest, a, blame, errtxt);
    } else {
        failHere(errtxt, "E-unexpectedDTYPE", kTransferName, false);
    }
}

}  // namespace headerarray
