// Reading real arrays of up to seven dimensions.
#include "headerarray/real_read.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

namespace headerarray {

using detail::itemBytes;
using detail::Messages;
using detail::Seven;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// The longest BLANKS prefix that rd7rm takes for sequential access. It does not apply to direct
// access, whose records are read without a prefix.
constexpr std::size_t kLongestBlanks = 200;
// The items before the values in a direct-access block record: the
// counter and fourteen indices.
constexpr std::size_t kDirectBlockItems = 15;
// The longest echo line.
constexpr int kEchoLineLimit = 200;

// Writes the report of a failed direct-access read of RECORD with STATUS
// and fails with "E--READ ERROR" and the trace of NAME.
void reportDirectReadFailure(int unit, int record, int status, std::string_view name,
                             CharField errtxt) {
    // The two %i take UNIT and then STATUS. The blank strings fill the text arguments, which
    // neither line uses.
    Messages(name, errtxt)
        .line2(R"(\n  **STOP since error during read from unit number %i.)",
               R"(\n     (IOSTAT value is %i.))", " ", " ", unit, status)
        .line1(" Reading record number %i.", " ", record)
        .fail("E--READ ERROR");
}

// Reads the blocks of a direct-access file from record RECORD on, after
// a first record whose counter is NREC (see detail::readFullBlocks).
bool readDirectBlocks(int unit, int record, int nrec, std::span<const int, 7> dims,
                      std::span<const int, 7> d, std::span<const int, 7> s, std::span<float> array,
                      std::string_view name, CharField errtxt) {
    // Holds one whole block record, indices included. It is declared outside the loop so that its
    // storage can be reused from block to block.
    std::vector<char> bytes;
    std::int64_t stored = 0;
    // K is the counter of the record read last. Counters fall by one per record down to 1, so NREC
    // = 3 means two block records, with counters 2 and 1. With NREC = 1 the loop is skipped, and
    // the total check at the end then passes only for an array without elements.
    int k = nrec;
    while (k > 1) {
        // Each block is read twice from the same record number: first its 15 leading items,
        // because the number of values is not known until the indices are placed, then the whole
        // record.
        std::array<int, kDirectBlockItems> head{};
        int status = platform::readDirect(unit, record, platform::asWritableBytes(std::span<int>(head)));
        if (status != 0) {
            reportDirectReadFailure(unit, record, status, name, errtxt);
            return false;
        }
        // A counter that is not one less than the last means that a record is missing, repeated or
        // out of order, so the read stops before its indices are used.
        if (head[0] != k - 1) {
            failHere(errtxt, "E-NREC not as expected", name, true);
            return false;
        }
        k = head[0];
        // The fourteen indices after the counter become FIRST and LAST, which describe the block
        // to the placing calls below. A refusal here comes before any value of this block is
        // stored, but values of earlier blocks are already in ARRAY.
        Seven first{}, last{};
        if (!detail::placeFileBlock(std::span<const int, 14>(head.data() + 1, 14), dims, s, first,
                                    last, name, errtxt))
            return false;
        const detail::BlockPlace place = detail::placeBlock(d, first, last);
        // A block without values needs no second read, yet its record still counts: K and RECORD
        // move on as usual.
        if (place.values > 0) {
            // Counter, indices and values all take 4 bytes, so a block of 10 values needs (15 +
            // 10) * 4 = 100 bytes, and its values begin at byte 60.
            bytes.resize((kDirectBlockItems + static_cast<std::size_t>(place.values)) * sizeof(float));
            status = platform::readDirect(unit, record, bytes);
            if (status != 0) {
                reportDirectReadFailure(unit, record, status, name, errtxt);
                return false;
            }
            const char* from = bytes.data() + kDirectBlockItems * sizeof(int);
            // The values lie in the record without gaps, while in ARRAY they may fall into
            // separate runs. FROM advances by each run's length, so the runs must come in the
            // order in which the file holds the values. The bytes are copied with memcpy because
            // the buffer is a char buffer, not an array of floats.
            detail::forEachBlockRun(d, first, last, [&](std::int64_t at, std::int64_t length) {
                const auto n = static_cast<std::size_t>(length) * sizeof(float);
                std::memcpy(array.data() + at, from, n);
                from += n;
            });
            stored += place.values;
        }
        ++record;
    }
    // Every element of the array once (see detail::readFullBlocks).
    services::tsteqiWide(stored, detail::elementCount(dims), "E 4 460", errtxt);
    // The sum over all blocks must equal the array's element count: for 6 elements, blocks of 4
    // and 2 values pass, while 4 and 1 fail.
    return !failedWithTrace(errtxt, name);
}

}  // namespace

// Reads FULL data records straight into a section.
void rd7rm(int unit, std::string_view access, std::string_view blanks, int firstRecord,
           std::span<const int, 7> d, std::span<float> array, std::span<const int, 7> s,
           std::span<int, 7> c, CharField errtxt) {
    // The sequence is: check the arguments, read the first record for the counter and dimensions,
    // check that the section fits, then read the blocks. FIRSTRECORD matters for "dir" alone and
    // BLANKS for "seq" alone.
    constexpr std::string_view name = "RD7RM";
    const bool direct = services::equalPadded(access, "dir");
    if (!direct && !services::equalPadded(access, "seq")) {
        failHere(errtxt, "E-Unexpected access type", name, false);
        return;
    }
    if (!direct && blanks.size() > kLongestBlanks) {
        failHere(errtxt, "E-Blanks too long", name, true);
        return;
    }
    // This test needs just the section's start, so it can be made before reading. Whether the
    // whole section fits is tested further down, once the file has given the dimensions.
    if (!detail::startsWithinArray(d, s, array.size(), name, errtxt)) return;

    int nrec = 0;
    int ndim = 0;
    Seven dims{1, 1, 1, 1, 1, 1, 1};
    int record = firstRecord;
    if (direct) {
        // The length of the first record depends on its second item, the number of dimensions, so
        // two items are read first and then the same record again with the dimensions.
        std::array<int, 2> head{};
        int status = platform::readDirect(unit, record, platform::asWritableBytes(std::span<int>(head)));
        if (status == 0) {
            // The clamp keeps the second read inside the nine items of ALL even if the file holds
            // a wild number. The unclamped number is still kept in NDIM and refused below.
            const auto n = static_cast<std::size_t>(std::clamp(head[1], 0, 7));
            std::array<int, 2 + 7> all{};
            status = platform::readDirect(unit, record,
                                          platform::asWritableBytes(std::span<int>(all.data(), 2 + n)));
            std::copy(all.begin() + 2, all.begin() + 2 + static_cast<std::ptrdiff_t>(n), dims.begin());
        }
        if (status != 0) {
            reportDirectReadFailure(unit, record, status, name, errtxt);
            return;
        }
        nrec = head[0];
        ndim = head[1];
        ++record;
    } else if (!detail::readFullFirstRecord(unit, blanks, nrec, ndim, dims, name, errtxt)) {
        return;
    }
    // Two tests with separate messages: a number outside 1 to 7 is out of range, while 1 to 6 is a
    // possible number that this reader does not take.
    if (ndim < 1 || ndim > detail::kMaxDimensions) {
        failHere(errtxt, "E-DIM out of range", name, true);
        return;
    }
    if (ndim != detail::kMaxDimensions) {
        failHere(errtxt, "E-Unexpected value of DIM", name, true);
        return;
    }
    // C is set before the section is checked, so the caller gets the file's dimensions even when
    // the read then fails for lack of room.
    std::copy(dims.begin(), dims.end(), c.begin());

    if (!detail::sectionFitsArray(d, s, dims, name, errtxt)) return;
    if (direct)
        readDirectBlocks(unit, record, nrec, dims, d, s, array, name, errtxt);
    else
        detail::readFullBlocks(unit, blanks, nrec, dims, d, s, array, name, errtxt);
}

namespace {

// fgr7ce, with the work vector (DWORK, WORK, WORKSTART) given, or given by
// LATEWORK when the read needs it.
void readRealArray(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
               std::span<const int, 7> s, std::span<int, 7> c, bool echo, CharField longName,
               bool readLabelling, bool& argCountCheck, int& acdim, CharField coefName,
               bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
               CharArrayRef codes, std::span<int> setSizes, std::span<int> elad, int tableEntries,
               std::string_view limitName, CharArrayRef table, int dwork, std::span<float> work,
               int workStart, const LateWork* lateWork, CharField errtxt) {
    constexpr std::string_view name = "FGR7CE";
    if (!detail::findHeaderToRead(unit, header, true, name, errtxt)) return;
    FixedString type(2), storage(4);
    int ndim = 0;
    Seven dims{1, 1, 1, 1, 1, 1, 1};
    rdr2ha(unit, type, storage, detail::kMaxDimensions, ndim, dims, longName, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // A matrix is treated as a seven-dimensional array from here on: 4 x 5 becomes 4, 5, 1, 1, 1,
    // 1, 1. Raising NDIM to 7 lets it pass the later test on the number of dimensions.
    const bool matrix = type.view() == "2R";
    if (matrix) {
        if (ndim != 2) {
            failHere(errtxt, "E-Expected NSUM=2", name, true);
            return;
        }
        std::fill(dims.begin() + 2, dims.end(), 1);
        ndim = detail::kMaxDimensions;
    }
    const bool full = storage.view() == "FULL";
    const bool sparse = storage.view() == "SPSE";
    const bool realType = matrix || type.view() == "RL" || type.view() == "RE";
    // No reader takes a sparse matrix.
    if (!realType || !(full || sparse) || (matrix && !full)) {
        // Integer and character data get their own explanation. Other refusals, such as a matrix
        // stored "SPSE", share the general text.
        const char* what = type.view() == "2I"   ? R"(\n Expected real data, found integer data)"
                           : type.view() == "1C" ? R"(\n Expected real data, found character data)"
                                                 : R"(\n Unexpected data type and storage method)";
        Messages(name, errtxt)
            .line(what)
            .line1("  at header '%s'.", header)
            .fail("E-Unexpected data type and storage method", true);
        return;
    }
    if (ndim != detail::kMaxDimensions) {
        failHere(errtxt, "E-Not implemented", name, true);
        return;
    }

    // C comes in as the size the caller expects. A copy is kept because the sparse path through
    // the work vector overwrites C with the file's dimensions before the section is filled.
    const Seven expected{c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
    bool ok = false;
    bool exact = false;
    // OK decides whether the read goes on at all. EXACT decides the route: straight into the
    // section when true, otherwise through the work vector and a copy at the end.
    qvchmd(expected, ndim, dims, ok, exact, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!ok) {
        Messages(name, errtxt)
            .line1(" Amount of data at header '%s' is not as expected.", header)
            .fail("E-Unexpected amount of data");
        return;
    }
    // The matrix reader places data in the first two dimensions only.
    if (matrix && !std::all_of(s.begin() + 2, s.end(), [](int v) { return v == 1; })) exact = false;

    if (!detail::startsWithinArray(d, s, array.size(), name, errtxt)) return;
    // The section's last index in each dimension must lie within the array: start 3 with size 4
    // ends at 6, which is refused if D is 5. The sum is formed in 64 bits so that large arguments
    // cannot overflow.
    for (std::size_t k = 0; k < 7; ++k) {
        if (static_cast<std::int64_t>(s[k]) + expected[k] - 1 > d[k]) {
            Messages(name, errtxt)
                .line1(R"(\n  ** Unable to read array with header '%s'.)", header)
                .line1(" because insufficient memory has been allocated %s", "to read this array.")
                .fail("E-INSUFFICIENT MEMORY TO READ DATA");
            return;
        }
    }

    // These values stand for arrays that are not "RE"; for "RE" the call below receives the same
    // variables.
    argCountCheck = false;
    acdim = 0;
    coefName.assign(" ");
    labelsPresent = false;
    if (type.view() == "RE") {
        int blocksRead = 0;
        int tpstel = 0;
        // The maximum with 0 keeps a negative DDSET from turning into a huge vector size. The
        // block counts, names per block and TPSTEL are needed for the call but not handed back to
        // the caller.
        std::vector<int> namesPerBlock(static_cast<std::size_t>(std::max(ddset, 0)));
        rdhase(unit, dims, readLabelling, argCountCheck, acdim, coefName, labelsPresent, ddset,
               setNames, firstSameSet, codes, setSizes, elad, blocksRead, namesPerBlock,
               tableEntries, limitName, table, tpstel, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    // The last work position used is ELEMENTS + WORKSTART - 1: 24 values from position 5 need 28
    // elements. LATEWORK is asked for that many, and not at all for an exact read. It fills in
    // WORK and DWORK, which then pass the same checks as a vector given by the caller.
    const std::int64_t elements = detail::elementCount(expected);
    if (!exact && lateWork) {
        if (!(*lateWork)(elements + workStart - 1, work, dwork, errtxt)) {
            failedWithTrace(errtxt, name);
            return;
        }
    }
    if (!exact) {
        // The work vector must hold what it is said to hold.
        services::tstlei(1, workStart, "E 1 101", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // DWORK is what the caller claims and WORK.size() what is really there; the readers below
        // are given DWORK as the limit, so the claim must not exceed the span.
        services::tstleiWide(dwork, static_cast<std::int64_t>(work.size()), "E 1 104", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (full && elements + workStart - 1 > dwork) {
            Messages(name, errtxt)
                .line(R"(\n Must increase dimension of WORK array.)")
                .fail("E-DWORK too small");
            return;
        }
    }

    // Compared with ELEMENTS on the work-vector route alone. The exact sparse read leaves it at 0,
    // which does no harm because that route skips the comparison.
    std::int64_t valuesRead = 0;
    auto sizeMismatch = [&] {
        failHere(errtxt, "E-Size mismatch", name, true);
    };
    if (matrix) {
        FixedString prefix(4);
        int nr = 0;
        int nc = 0;
        if (exact) {
            // An exact matrix read has a section starting at 1 in dimensions 3 to 7, so the target
            // lies in the first D1 x D2 plane, and the two-dimensional reader is handed just that
            // part.
            const auto plane = static_cast<std::size_t>(static_cast<std::int64_t>(d[0]) * d[1]);
            xr2r2b(unit, d[0], d[1], array.first(plane), s[0], s[1], nr, nc, detail::kRecordBlanks,
                   prefix, errtxt);
        } else {
            xr2r1b(unit, dwork, work, workStart, nr, nc, detail::kRecordBlanks, prefix, errtxt);
        }
        if (failedWithTrace(errtxt, name)) return;
        // The size found in the data records must agree with the one in the amount-of-data record.
        // On the exact route the values are already in ARRAY when a mismatch is reported.
        if (nr != dims[0] || nc != dims[1]) return sizeMismatch();
        valuesRead = static_cast<std::int64_t>(nr) * nc;
    } else if (full) {
        Seven got{};
        // Record number 0 is a filler, since rd7rm does not use it for sequential access.
        if (exact)
            rd7rm(unit, "seq", detail::kRecordBlanks, 0, d, array, s, got, errtxt);
        else
            rd7rb1(unit, detail::kRecordBlanks, dwork, work, workStart, got, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (got != dims) return sizeMismatch();
        valuesRead = detail::elementCount(got);
    } else {
        if (services::qvbas1.EchoSparse) {
            services::qvto1(R"( [Reading sparse header "%t".])", header, 0, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
        if (exact) {
            rd7rsp(unit, d, array, s, expected, errtxt);
        } else {
            Seven got{};
            rd7rs1(unit, dwork, work, dims, workStart, got, errtxt);
            // The error is tested without adding to the trace here, because the common check after
            // both branches does that once. C and VALUESREAD are left alone on failure.
            if (!services::isError(errtxt)) {
                std::copy(dims.begin(), dims.end(), c.begin());
                valuesRead = detail::elementCount(got);
            }
        }
        if (failedWithTrace(errtxt, name)) return;
    }

    if (!exact) {
        // The values go from the work vector into the section, one after
        // another, once their number is known to be the section's.
        if (valuesRead != elements) return sizeMismatch();
        // WORKSTART is 1-based, hence the minus 1. The values keep their order and are dealt out
        // run by run over the expected shape; the equal count tested above keeps FROM within the
        // values just read.
        auto from = work.begin() + (workStart - 1);
        detail::forEachRun(d, s, expected, [&](std::int64_t at, std::int64_t length) {
            std::copy(from, from + length, array.begin() + at);
            from += length;
        });
    }

    // Reached after a successful read, so a failed one is not echoed. The size shown is the
    // file's, with a matrix given as seven dimensions.
    if (echo && !detail::isHousekeepingHeader(header)) {
        rprwhs("r", "r", detail::kMaxDimensions, dims, true, header, kEchoLineLimit, errtxt);
        failedWithTrace(errtxt, name);
    }
}

}  // namespace

// Finds a header and reads its real array into a section.
void fgr7ce(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
            std::span<const int, 7> s, std::span<int, 7> c, bool echo, CharField longName,
            bool readLabelling, bool& argCountCheck, int& acdim, CharField coefName,
            bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
            CharArrayRef codes, std::span<int> setSizes, std::span<int> elad, int tableEntries,
            std::string_view limitName, CharArrayRef table, int dwork, std::span<float> work,
            int workStart, CharField errtxt) {
    // Without a LATEWORK the caller's vector is used as it stands, and one too small for a read
    // that needs it is an error.
    readRealArray(unit, header, array, d, s, c, echo, longName, readLabelling, argCountCheck, acdim, coefName,
              labelsPresent, ddset, setNames, firstSameSet, codes, setSizes, elad, tableEntries, limitName, table,
              dwork, work, workStart, nullptr, errtxt);
}

// As the other fgr7ce, but WORK is a function that supplies the work vector on demand, so a caller
// need not reserve room for a read that goes straight into the section.
void fgr7ce(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
            std::span<const int, 7> s, std::span<int, 7> c, bool echo, CharField longName,
            bool readLabelling, bool& argCountCheck, int& acdim, CharField coefName,
            bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
            CharArrayRef codes, std::span<int> setSizes, std::span<int> elad, int tableEntries,
            std::string_view limitName, CharArrayRef table, const LateWork& work, CharField errtxt) {
    // Size 0 and the empty span are replaced by what WORK supplies before they are used; the start
    // position 1 stays in force.
    readRealArray(unit, header, array, d, s, c, echo, longName, readLabelling, argCountCheck, acdim, coefName,
              labelsPresent, ddset, setNames, firstSameSet, codes, setSizes, elad, tableEntries, limitName, table,
              0, {}, 1, &work, errtxt);
}

// Reads a real array without its labelling.
void fgtr7c(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
            std::span<const int, 7> s, std::span<int, 7> c, bool echo, CharField longName,
            int dwork, std::span<float> work, int workStart, CharField errtxt) {
    // Takes the labelling outputs, which are dropped on return. With the labelling flag false, an
    // "RE" array still goes through rdhase, so its labelling does not have to be handled by the
    // caller.
    detail::UnusedLabelling l;
    fgr7ce(unit, header, array, d, s, c, echo, longName, false, l.argCountCheck, l.acdim, l.coefName,
           l.labelsPresent, l.kEntries, l.setNameRef(), l.firstSameSet, l.codeRef(), l.setSizes,
           l.elad, 1, "MMEL", l.tableRef(), dwork, work, workStart, errtxt);
    failedWithTrace(errtxt, "FGTR7C");
}

}  // namespace headerarray
