// Fuzz target of the Header Array readers.
//
// Each input is written to a file in a private folder and opened as an
// existing Header Array file, as the program opens its data files. Then the
// write style and blank count are read, the headers listed, and every array
// found is sized and read with the readers of its kind. Whatever that
// gives, the file is then also read as an Equations file of either write
// style, every header is read as a real array into a flat store (grvade),
// and the record that follows every header is read as a one-dimensional
// record block of integers, reals and strings; last, every header's array
// and lines are copied to scratch files (qvtrhd, qvdt4b "4btot" and
// "hatot"), and every header's time-and-date stamp is looked for (rdtmdt).
// Last, the file is read as a BCV file, as a run that starts from existing
// Equations and BCV files reads it for a small model: the counts (zgntb1),
// the tables enlarged to the file's counts (at most 1000 sets, subsets and
// map entries; larger counts are passed over as success), the set and
// subset tables (zgrtb1), the upper bounds (zgszub), the element table
// enlarged to the known-element total (at most 100000; a larger total is
// passed over as success, as the program refuses it with its allocation
// failure) and the element names (zgrtb2, which reads them with rdste2 in
// the file's write style).
// An input passes when every one of these ends in success or in an "E-" or
// "W-" error text (or in one of the sparse readers' two "E - Wrong KIND_..."
// texts, or the BCV reader's "E - too many sets"); anything else (a crash, a hang, a leak, a sanitizer report or
// another error text) fails. A read of real values that succeeds must also
// have stored a value in every element of the shape it read: the caller's
// arrays are filled beforehand with a mark whose bytes do not occur in the
// input, so no value of the file can be taken for it.
// The caller's arrays hold at most 10^6 values or 10^7 characters (a record
// block's vectors no more values than the input has 4-byte words), so that
// sizes read from the file do not decide how much memory the harness takes:
// an array that claims more is read into arrays that hold less than it
// claims, which the readers must refuse. The copiers size their work
// arrays from the claims themselves and must refuse claims that the file
// cannot hold; only a sparse array's size is not bounded by its file (its
// zero values are not stored), so a sparse array larger than the bound
// above is not copied.
// The terminal is silenced.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/creation_info.h"
#include "headerarray/equations_file.h"
#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/header_transfer.h"
#include "headerarray/matrices.h"
#include "headerarray/real_by_header.h"
#include "headerarray/real_read.h"
#include "headerarray/record_blocks.h"
#include "headerarray/text_blocks.h"
#include "fuzz/harness.h"
#include "platform/console.h"
#include "platform/files.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "statements/check_on_read.h"
#include "tables/bcv_set_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace {

using fuzz_harness::inputPath;
using fuzz_harness::privateFolder;
using fuzz_harness::silence;

using services::CharField;
using services::FixedString;
using services::isError;

constexpr std::int64_t kMostValues = 1000000;
constexpr std::int64_t kMostCharacters = 10000000;
// Headers looked at per input; each costs up to two passes over the file.
constexpr int kMostHeaders = 100;
// Headers read again as flat stores and record blocks, which take several
// searches each.
constexpr int kMostHeadersReadAgain = 30;

// The element table of the labelling readers: a fixed number of names.
constexpr int kTableEntries = 2000;
constexpr int kSetEntries = 7;

// What the labelling readers fill: the labelling record's items for up to
// kSetEntries arguments and the element table.
struct LabellingTables {
    bool argCountCheck = false, labelsPresent = false;
    int acdim = 0;
    FixedString coefName{12};
    std::string setNames = std::string(kSetEntries * 12, ' ');
    std::string codes = std::string(kSetEntries, ' ');
    std::array<int, kSetEntries> firstSameSet{}, setSizes{}, elad{};
    std::string table = std::string(static_cast<std::size_t>(kTableEntries) * 12, ' ');

    headerarray::CharArrayRef setNameRef() { return {setNames.data(), 12, kSetEntries}; }
    headerarray::CharArrayRef codeRef() { return {codes.data(), 1, kSetEntries}; }
    headerarray::CharArrayRef tableRef() { return {table.data(), 12, kTableEntries}; }
};

// A count of the caller's arrays, at most LIMIT.
std::int64_t capped(std::int64_t count, std::int64_t limit) { return std::min(count, limit); }

// D := the shape DIMS (sizes below 1 taken as 1) held to kMostValues
// elements in all, later dimensions cut first; its number of elements.
std::int64_t cappedShape(const std::array<int, 7>& dims, std::array<int, 7>& d) {
    std::int64_t values = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        d[k] = static_cast<int>(capped(std::max(dims[k], 1), kMostValues / values));
        values *= d[k];
    }
    return values;
}

// The mark of the elements that no read has stored into: a NaN whose four
// bytes do not occur in the input (chosen for each input); none when each
// candidate occurs.
std::optional<std::uint32_t>& unstoredMark() {
    static std::optional<std::uint32_t> mark;
    return mark;
}

void chooseMark(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    unstoredMark().reset();
    for (std::uint32_t candidate : {0x7fa5c3e1u, 0xffc31a5bu, 0x7f9e2d47u, 0xff8b6c35u}) {
        const std::string_view bytes(reinterpret_cast<const char*>(&candidate), 4);
        if (input.find(bytes) == std::string_view::npos) {
            unstoredMark() = candidate;
            return;
        }
    }
}

// VALUES filled with the mark.
void mark(std::span<float> values) {
    if (!unstoredMark()) return;
    const float marked = std::bit_cast<float>(*unstoredMark());
    std::fill(values.begin(), values.end(), marked);
}

// Aborts when the element of VALUES at INDEX still holds the mark after
// READER succeeded.
void expectStored(std::span<const float> values, std::int64_t index, const char* reader) {
    if (!unstoredMark()) return;
    const auto at = static_cast<std::size_t>(index);
    if (at < values.size() && std::bit_cast<std::uint32_t>(values[at]) != *unstoredMark()) return;
    std::fprintf(stderr, "%s succeeded without storing a value at storage index %lld (from 0)\n", reader,
                 static_cast<long long>(index));
    std::abort();
}

// Aborts when an element of the section of VALUES (declared sizes D,
// start 1, counts C) still holds the mark after READER succeeded.
void expectSectionStored(std::span<const float> values, const std::array<int, 7>& d,
                         const std::array<int, 7>& c, const char* reader) {
    for (int v : c)
        if (v <= 0) return;
    std::array<int, 7> i{};
    for (;;) {
        std::int64_t index = 0, stride = 1;
        for (std::size_t k = 0; k < 7; ++k) {
            index += i[k] * stride;
            stride *= d[k];
        }
        expectStored(values, index, reader);
        std::size_t k = 0;
        while (k < 7 && ++i[k] == c[k]) i[k++] = 0;
        if (k == 7) return;
    }
}

// Reads the real array of seven dimensions DIMS at HEADER twice with
// fgr7ce: into an array of exactly its shape (or, when that would hold more
// than kMostValues, one of fewer elements, which the reader must refuse)
// with the labelling read, and into one whose counts leave out the
// dimensions of size 1 (so through the work vector) with the labelling
// skipped.
void readSevenDimensions(int unit, std::string_view header, const std::array<int, 7>& dims,
                         CharField err) {
    for (int v : dims)
        if (v < 0) return;  // refused by the reader before anything is sized
    std::array<int, 7> d{};
    const std::int64_t values = cappedShape(dims, d);
    std::vector<float> array(static_cast<std::size_t>(values));
    std::vector<float> work(static_cast<std::size_t>(values) + 1);
    const std::array<int, 7> ones{1, 1, 1, 1, 1, 1, 1};

    FixedString longName(70);
    LabellingTables t;
    auto read = [&](std::array<int, 7> c, bool labelling, CharField e) {
        headerarray::fgr7ce(unit, header, array, d, ones, c, false, longName, labelling, t.argCountCheck,
                            t.acdim, t.coefName, t.labelsPresent, kSetEntries, t.setNameRef(), t.firstSameSet,
                            t.codeRef(), t.setSizes, t.elad, kTableEntries, "MMEL", t.tableRef(),
                            static_cast<int>(work.size()), work, 2, e);
    };
    // Every element of the shape read is stored.
    auto readAndCheck = [&](std::array<int, 7> c, bool labelling, const char* reader) {
        mark(array);
        mark(work);
        read(c, labelling, err);
        if (!isError(err)) expectSectionStored(array, d, c, reader);
    };
    readAndCheck(dims, true, "fgr7ce");
    if (isError(err)) return;

    std::array<int, 7> compact = ones;
    std::size_t used = 0;
    for (int v : dims)
        if (v != 1) compact[used++] = v;
    readAndCheck(compact, false, "fgr7ce through the work vector");
}

// True when TEXT is what a check-on-read reader may end with.
bool checkPasses(std::string_view text);
// Aborts when TEXT is not what a reader may end with.
void expectPasses(std::string_view text);

// The model of the check: sets COM (food, mfg, serv), REG (north, south)
// and ONE (only); a READ of the coefficient "V03" over COM, REG, ONE, COM,
// REG, COM, REG, the fourth argument fixed to "mfg".
struct CheckModel {
    std::vector<std::int32_t> sizes{3, 2, 1};
    std::string names = "COM         REG         ONE         ";
    std::string codes = "kkk";
    std::vector<std::int32_t> first{1, 4, 6};
    std::string elements = "food        mfg         serv        north       south       only        ";
    textdata::SetTables view() const {
        return {sizes, {names.data(), 12, 3}, {codes.data(), 1, 3}, first, {elements.data(), 12, 6}};
    }
    statements::ExpectedLabelling expected() const {
        statements::ExpectedLabelling e;
        e.coefficient = "V03";
        e.narg = 7;
        e.sets = {1, 2, 3, 1, 2, 1, 2};
        e.elements = {0, 0, 0, 2, 0, 0, 0};
        return e;
    }
};

// Reads the real array at HEADER (of seven dimensions DIMS) through zggr7c
// and zggtrv at each of the three levels.
void readWithCheck(int unit, std::string_view header, const std::array<int, 7>& dims) {
    for (int v : dims)
        if (v < 0) return;
    std::array<int, 7> d{};
    const std::int64_t values = cappedShape(dims, d);
    std::vector<float> array(static_cast<std::size_t>(values));
    std::vector<float> work(static_cast<std::size_t>(values) + 1);
    const std::array<int, 7> ones{1, 1, 1, 1, 1, 1, 1};
    const CheckModel model;
    std::string store(static_cast<std::size_t>(kTableEntries) * 12, ' ');
    const headerarray::CharArrayRef names{store.data(), 12, static_cast<std::size_t>(kTableEntries)};
    for (const char* levels : {"ffff", "wwwy", "fwfn"}) {
        FixedString err = services::newErrorText(), longName(70);
        std::array<int, 7> c = dims;
        statements::zggr7c(unit, header, array, d, ones, c, false, longName, static_cast<int>(work.size()), work, 2,
                           levels, model.expected(), model.view(), 3, names, "MSTEL", err);
        if (!checkPasses(err.view())) expectPasses(err.view());
        FixedString again = services::newErrorText();
        std::array<int, 7> found{};
        statements::zggtrv(unit, header, work, static_cast<int>(work.size()), 1, found, longName, false, levels,
                           model.expected(), model.view(), 3, names, "MSTEL", again);
        if (!checkPasses(again.view())) expectPasses(again.view());
    }
}

// Reads the array at HEADER of a file of style "ha" with the reader of its kind.
void readArray(int unit, std::string_view header, CharField err) {
    int size = 0;
    headerarray::hahmd1(unit, header, size, err);
    if (isError(err)) return;

    bool found = false;
    headerarray::ps4bfs(unit, header, found, err);
    if (isError(err) || !found) return;
    FixedString type(2), storage(4), longName(70);
    int ndim = 0;
    std::array<int, 7> dims{1, 1, 1, 1, 1, 1, 1};
    headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, err);
    if (isError(err)) return;

    std::array<int, 7> found7 = dims;
    bool ok = false, exact = false;
    headerarray::qvchmd(std::array<int, 7>{dims[0], 1, dims[1], 1, 1, 1, 1}, ndim, found7, ok, exact, err);
    if (isError(err)) return;

    // What the caller's arrays would take is counted before they are made.
    const std::string_view t = type.view();
    const std::int64_t d1 = dims[0];
    const std::int64_t d2 = dims[1];
    if (t == "1C") {
        // Strings of the claimed length, as many as fit the bound.
        const std::int64_t length = capped(std::max<std::int64_t>(d2, 0), kMostCharacters);
        const std::int64_t count =
            capped(std::max<std::int64_t>(d1, 1), length > 0 ? kMostCharacters / length : kMostValues);
        std::string strings(static_cast<std::size_t>(std::max<std::int64_t>(count * length, 1)), ' ');
        int ns = 0, l = 0;
        headerarray::getcvn(unit, header,
                            headerarray::CharArrayRef{strings.data(), static_cast<std::size_t>(length),
                                                      static_cast<std::size_t>(count)},
                            static_cast<int>(count), 1, ns, l, longName, err);
    } else if (t == "2I") {
        const std::int64_t vectorSize = capped(std::max<std::int64_t>(d1 * d2, 1), kMostValues);
        // Also into a matrix of one more row, from row 2.
        const std::int64_t columns = capped(std::max<std::int64_t>(d2, 1), kMostValues);
        const std::int64_t rows = capped(std::max<std::int64_t>(d1, 0) + 1, kMostValues / columns);
        std::vector<int> values(static_cast<std::size_t>(vectorSize));
        int nr = 0, nc = 0;
        headerarray::getivn(unit, header, values, static_cast<int>(vectorSize), 1, nr, nc, longName, err);
        if (isError(err)) return;
        std::vector<int> matrix(static_cast<std::size_t>(rows * columns));
        headerarray::getisc(unit, header, matrix, static_cast<int>(rows), static_cast<int>(columns), 2, 1,
                            nr, nc, longName, err);
    } else if (t == "RE" || t == "RL") {
        readSevenDimensions(unit, header, dims, err);
        readWithCheck(unit, header, dims);
    } else if (t == "2R") {
        const std::int64_t vectorSize = capped(std::max<std::int64_t>(d1 * d2, 1), kMostValues);
        std::vector<float> values(static_cast<std::size_t>(vectorSize));
        mark(values);
        FixedString work(4);
        int nr = 0, nc = 0;
        headerarray::xr2r1b(unit, static_cast<int>(vectorSize), values, 1, nr, nc, "    ", work, err);
        if (!isError(err))
            for (std::int64_t k = 0; k < std::int64_t{nr} * nc; ++k) expectStored(values, k, "xr2r1b");
    }
}

// True when TEXT is what a reader may end with: success, an "E-" or "W-"
// error text, one of the two refusals of a sparse head record whose byte
// sizes are not 4, or the refusal of a BCV file's set numbered 1000 with
// known elements, which are written "E - ...".
bool passes(std::string_view text) {
    return services::trimmedLength(text) == 0 || text.starts_with("E-") || text.starts_with("W-") ||
           services::equalPadded(text, "E - Wrong KIND_INT on file") ||
           services::equalPadded(text, "E - Wrong KIND_REAL on file") ||
           services::equalPadded(text, "E - too many sets");
}

bool checkPasses(std::string_view text) {
    return services::equalPadded(text, "E:Check-on-read fatal error");
}

// Aborts when TEXT is not what a reader may end with.
void expectPasses(std::string_view text) {
    if (passes(text)) return;
    std::fprintf(stderr, "unexpected error text: %.*s\n", static_cast<int>(text.size()), text.data());
    std::abort();
}

// Reads the file on UNIT as an Equations file of write style STYLE.
void readEquations(int unit, std::string_view style) {
    FixedString err = services::newErrorText();
    int numVariables = 0, vcar = 0, largest = 0, eqnm = 0, eqar = 0, nrow = 0, nonz = 0, cptr = 0;
    int numSets = 0, numElements = 0, subset = 0, ssmp = 0;
    bool stnm = false, stelOrElst = false, vclb = false, eqlb = false, subsetFound = false;
    headerarray::rdneq(unit, true, style, numVariables, vcar, largest, eqnm, eqar, nrow, nonz, cptr, stnm,
                       numSets, numElements, stelOrElst, vclb, eqlb, subsetFound, subset, ssmp, err);
    expectPasses(err.view());
}

// Reads the array at HEADER with grvade into a flat store from position 2,
// the labelling read, and again with gtrvad; SIZE is its amount of data
// (the store holds at most kMostValues).
void readByHeader(int unit, std::string_view header, int size) {
    if (size < 0) return;
    const int room = static_cast<int>(capped(size, kMostValues)) + 1;
    std::vector<float> store(static_cast<std::size_t>(room));
    std::array<int, 7> dims{};
    FixedString longName(70);
    LabellingTables t;
    // Every element of the shape read (over the COUNTED dimensions that the
    // reader checks) is stored, from position 2 on.
    auto expectAllStored = [&](const char* reader, std::size_t counted) {
        std::int64_t values = 1;
        for (std::size_t k = 0; k < counted; ++k) values *= std::max(dims[k], 0);
        for (std::int64_t k = 0; k < values; ++k) expectStored(store, k + 1, reader);
    };
    FixedString err = services::newErrorText();
    mark(store);
    headerarray::grvade(unit, header, store, room, " ", 2, dims, 7, longName, true, t.argCountCheck, t.acdim,
                        t.coefName, t.labelsPresent, kSetEntries, t.setNameRef(), t.firstSameSet, t.codeRef(),
                        t.setSizes, t.elad, kTableEntries, "MMEL", t.tableRef(), false, err);
    expectPasses(err.view());
    if (!isError(err)) expectAllStored("grvade", 7);
    // Counted over the first two dimensions only.
    FixedString again = services::newErrorText();
    mark(store);
    headerarray::gtrvad(unit, header, store, room, " ", 2, dims, 2, longName, false, again);
    expectPasses(again.view());
    if (!isError(again)) expectAllStored("gtrvad", 2);
}

// Reads the record that follows HEADER as a record block with each of the
// block readers, into vectors of one more element than the block's total
// SIZE, from position 2. A block holds at most one value for every 4 bytes
// of the input, whatever its total claims: the vectors hold no more (a
// claim beyond them is read into vectors that hold less, which the readers
// must refuse).
void readBlocks(int unit, std::string_view header, int size) {
    const std::int64_t held = static_cast<std::int64_t>(fuzz_harness::inputSize() / 4) + 1;
    const std::int64_t d =
        capped(static_cast<std::int64_t>(std::max(size, 0)) + 1, std::min(held, kMostCharacters / 12));
    const int dim = static_cast<int>(d);
    std::vector<int> ints(static_cast<std::size_t>(dim));
    std::vector<float> reals(static_cast<std::size_t>(dim));
    std::string strings(static_cast<std::size_t>(dim) * 12, ' ');
    FixedString buffer(4);
    for (int reader = 0; reader < 4; ++reader) {
        FixedString err = services::newErrorText();
        bool found = false;
        headerarray::ps4bfs(unit, header, found, err);
        if (isError(err) || !found) {
            expectPasses(err.view());
            return;
        }
        int nRead = 0;
        switch (reader) {
            case 0: headerarray::r1i1bd(unit, dim, "D", ints, 2, nRead, "    ", buffer, err); break;
            case 1: headerarray::rd1i1b(unit, dim, ints, 2, nRead, "    ", buffer, err); break;
            case 2: headerarray::r1r1bd(unit, dim, "D", reals, 2, nRead, "    ", buffer, err); break;
            default:
                headerarray::r1c1bd(unit, dim, "D",
                                    headerarray::CharArrayRef{strings.data(), 12, static_cast<std::size_t>(dim)}, 2,
                                    nRead, "    ", buffer, err);
        }
        expectPasses(err.view());
    }
}

// Lists the headers of the file on UNIT into LIST (4 characters each),
// counting them first; returns their number (0 after a failure, with ERR
// set).
int listHeaders(int unit, std::string& list, CharField err) {
    char unused[4];
    int count = 0;
    headerarray::lsthd2(unit, true, 0, "MXHEAD", headerarray::CharArrayRef{unused, 4, 1}, count, err);
    if (isError(err) || count == 0) return 0;
    list.assign(static_cast<std::size_t>(count) * 4, ' ');
    headerarray::lsthd2(unit, false, count, "MXHEAD",
                        headerarray::CharArrayRef{list.data(), 4, static_cast<std::size_t>(count)}, count, err);
    return isError(err) ? 0 : count;
}

// The readers that take the file as a whole, or a header at a time without
// regard to its write style: Equations file, flat stores, record blocks.
void exerciseWhole(int unit) {
    readEquations(unit, "4b");
    readEquations(unit, "ha");

    FixedString err = services::newErrorText();
    std::string list;
    const int count = listHeaders(unit, list, err);
    if (isError(err) || count == 0) return expectPasses(err.view());
    for (int k = 0; k < count && k < kMostHeadersReadAgain; ++k) {
        const std::string_view header(list.data() + 4 * k, 4);
        if (services::trimmedLength(header) == 0) continue;
        for (const char* style : {"ha", "4b"}) {
            FixedString sized = services::newErrorText();
            bool found = false;
            int size = 0;
            headerarray::rhmdv2(unit, style, header, false, found, size, sized);
            if (isError(sized)) {
                expectPasses(sized.view());
                continue;
            }
            if (!found) continue;
            if (style[0] == 'h') {
                // The time-and-date stamp that a header may hold.
                FixedString stamp(40), stampName(70);
                FixedString read = services::newErrorText();
                bool stamped = false;
                headerarray::rdtmdt(unit, "unformatted", header, stamped, stamp, stampName, read);
                expectPasses(read.view());
            }
            if (style[0] == 'h')
                readByHeader(unit, header, size);
            else
                readBlocks(unit, header, size);
        }
    }
}

// Copies out of the file: every header's array into a scratch Header Array
// file with qvtrhd (with sparse writing off and on in turn), and the lines
// at every header into a scratch text file with qvdt4b "4btot" and
// "hatot". Only sparse arrays of more elements than the bound above, which
// the amount-of-data record tells first, are not copied.
void exerciseCopies(int unit) {
    FixedString err = services::newErrorText();
    std::string list;
    const int count = listHeaders(unit, list, err);
    if (isError(err) || count == 0) return expectPasses(err.view());

    const std::string copyPath = privateFolder() + "/copy.har";
    const std::string linesPath = privateFolder() + "/lines.txt";
    int copyUnit = 0, linesUnit = 0;
    services::qvunit("new", copyUnit, err);
    services::qvunit("new", linesUnit, err);
    if (isError(err) ||
        platform::openFile(copyUnit, copyPath, platform::FileKind::Unformatted, platform::OpenStatus::Replace) != 0 ||
        platform::openFile(linesUnit, linesPath, platform::FileKind::Formatted, platform::OpenStatus::Replace) != 0)
        std::abort();

    for (int k = 0; k < count && k < kMostHeadersReadAgain; ++k) {
        const std::string_view header(list.data() + 4 * k, 4);
        if (services::trimmedLength(header) == 0) continue;
        bool found = false;
        int lines = 0;
        FixedString out = services::newErrorText();
        headerarray::qvdt4b("4btot", linesUnit, unit, 0, header, found, lines, out);
        expectPasses(out.view());

        // The sizes of the array, as the copies will take them.
        FixedString sized = services::newErrorText();
        headerarray::ps4bfs(unit, header, found, sized);
        if (isError(sized) || !found) {
            expectPasses(sized.view());
            continue;
        }
        FixedString type(2), storage(4), longName(70);
        int ndim = 0;
        std::array<int, 7> dims{1, 1, 1, 1, 1, 1, 1};
        headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, sized);
        if (isError(sized)) {
            expectPasses(sized.view());
            continue;
        }
        out.clear();
        headerarray::qvdt4b("hatot", linesUnit, unit, 0, header, found, lines, out);
        expectPasses(out.view());

        std::int64_t values = 1;
        for (int i = 0; i < std::min(ndim, 7); ++i)
            values = std::min(values * std::max(dims[static_cast<std::size_t>(i)], 0), kMostValues + 1);
        if (storage.view() == "SPSE" && values > kMostValues) continue;
        services::qvbas1.WriteSparse = k % 2 == 1;
        out.clear();
        headerarray::qvtrhd(header, unit, copyUnit, out);
        services::qvbas1.WriteSparse = false;
        expectPasses(out.view());
    }
    platform::closeUnit(copyUnit, platform::CloseMode::Delete);
    platform::closeUnit(linesUnit, platform::CloseMode::Delete);
    services::qvunit("end", copyUnit, err);
    services::qvunit("end", linesUnit, err);
    expectPasses(err.view());
}

// The model's counts of sets and subsets, and the largest counts and
// known-element total of a file that are read.
constexpr int kModelSets = 1;
constexpr int kModelSubsets = 0;
constexpr int kMostBcvCount = 1000;
constexpr std::int64_t kMostKnownElements = 100000;

// The store tables of one BCV reading, freed afterwards.
void freeBcvTables() {
    tables::rvinc5 = tables::RunTables{};
    tables::rvinc6 = tables::SubsetMappings{};
    tables::rvinc3 = tables::ElementNames{};
}

// The steps of one BCV reading; false after one ended the reading (its
// text checked).
bool bcvSteps(int unit) {
    tables::RunTables& t = tables::rvinc5;
    FixedString err = services::newErrorText();
    const auto ok = [&err] {
        expectPasses(err.view());
        return !isError(err);
    };
    tables::allst("p", kModelSets, err);
    tables::allss("p", kModelSubsets, err);
    tables::allssm("p", 1, err);
    tables::allel("p", 1, err);
    if (isError(err)) std::abort();
    t.NUMST = kModelSets;
    t.NUMSS = kModelSubsets;

    int numstf = 0, numssf = 0, nssmpf = 0;
    tables::zgntb1(unit, t.NUMST, t.NUMSS, numstf, numssf, nssmpf, err);
    if (!ok()) return false;
    for (int n : {numstf, numssf, nssmpf})
        if (n < 0 || n > kMostBcvCount) return false;
    // The tables enlarged to the file's counts.
    if (numstf > t.NUMST) tables::allst("d", numstf, err);
    if (numssf > t.NUMSS) {
        tables::allss("d", numssf, err);
        t.NUMSS = numssf;
    }
    if (nssmpf > tables::rvinc6.DSSMP) tables::allssm("d", nssmpf, err);
    if (isError(err)) std::abort();

    std::int64_t known = 0;
    tables::zgrtb1(unit, t.MMNST, numstf, t, t.MMNSS, t.NUMSS, tables::rvinc6.DSSMP, nssmpf, tables::rvinc6.ssmp,
                   false, known, err);
    if (!ok()) return false;
    tables::zgszub("e", t.MMNST, t.NUMST, numstf, t, err);
    if (!ok()) return false;
    if (known > kMostKnownElements) return false;
    if (known > 0) tables::allel("d", static_cast<int>(known) + 1, err);
    if (isError(err)) std::abort();
    tables::zgrtb2(unit, t.MMNST, t.NUMST, t, tables::rvinc3.MMEL, tables::rvinc3.stel, false, err);
    return ok();
}

// The file on UNIT read as a BCV file.
void exerciseBcv(int unit) {
    freeBcvTables();
    bcvSteps(unit);
    freeBcvTables();
}

// Everything the readers can do with the file on UNIT.
void exercise(int unit, CharField err) {
    FixedString style(2);
    headerarray::qvflwt("rd", unit, style, err);
    if (isError(err)) return;
    int blanks = 0;
    headerarray::qvflnb("rd", unit, blanks, err);
    if (isError(err)) return;

    std::string list;
    const int count = listHeaders(unit, list, err);
    if (isError(err) || count == 0) return;

    for (int k = 0; k < count && k < kMostHeaders; ++k) {
        const std::string_view header(list.data() + 4 * k, 4);
        if (services::trimmedLength(header) == 0) continue;
        FixedString buffer(4), foundHeader(4);
        bool found = false;
        headerarray::psfil2(unit, header, buffer, true, false, found, foundHeader, err);
        if (isError(err)) return;
        if (style.view() == "4b") {
            int size = 0;
            headerarray::rhmdv2(unit, "4b", header, false, found, size, err);
        } else {
            readArray(unit, header, err);
        }
        if (isError(err)) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("headerarray-fuzz", "input.har");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_harness::startInput(data, size);
    chooseMark(data, size);
    FixedString err = services::newErrorText();

    int unit = 0;
    services::qvunit("new", unit, err);
    if (isError(err)) std::abort();
    bool opened = false;
    services::opflpn(unit, inputPath(), "old", "header", opened, err);
    if (opened && !isError(err)) {
        exercise(unit, err);
        exerciseWhole(unit);
        exerciseCopies(unit);
        exerciseBcv(unit);
    }

    // Closed and given back after every input, whatever happened.
    if (platform::unitConnected(unit)) {
        FixedString closing = services::newErrorText();
        if (isError(err)) closing.assign(err.view());
        services::clfile(unit, "keep", closing);
    }
    FixedString ending = services::newErrorText();
    services::qvunit("end", unit, ending);

    expectPasses(err.view());
    return 0;
}
