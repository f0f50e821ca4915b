// Fuzz target of the readers of text data files.
//
// The first byte of an input selects the reader; the rest of the input
// (after the bytes of sizes for 'b') is written to a file opened "old" as a
// formatted text file:
//  - 'a' (and every byte whose remainder by 3 is that of 'a'): the "how
//    much data" lines of the file read by txhmdf, call after call until the
//    file ends or a call refuses or fails, the type stated or not (bits 2
//    and 3 of the first byte: none, "r", "i", "c") and in recovery mode or
//    in batch (bit 4);
//  - 'b' (remainder that of 'b'): txphmd reading the line in front of an
//    array whose seven sizes are the next 14 bytes (two-byte little-endian,
//    each held at 1000), of the type chosen by bits 2 and 3 ("r", "i",
//    "c", "r"), the size known unless bit 4 is set;
//  - 'c' (remainder that of 'c'): zgrmpe reading the mapping from a set
//    DOM (x, y, z) into a set COD (A, B) from the file;
//  - 'd' (that byte alone): rwr7tx reading a real array from the file; the
//    next byte chooses the order (bits 0 and 1: "row", "col", "sso",
//    "row"), whether the size is found on the file (bit 2) and batch mode
//    (bit 3); with the size known the next 7 bytes are the sizes (each
//    held at 7); an array of more than 10^6 values found on the file is
//    refused by the reader (its work vector is that long) and passes;
//  - 'e' (that byte alone): rwi2tx reading an integer array of two
//    dimensions; the next byte as for 'd' (bit 2 unused), then 2 bytes of
//    sizes (each held at 31);
//  - 'f' (that byte alone): the next byte gives a page width of 70 to 200,
//    the rest of the input, cut at its new lines, up to eight template
//    lines that wrparl writes to the (silenced) terminal with five fixed
//    substitution strings;
//  - 'g' (that byte alone): the rest of the input, cut at its new lines,
//    the extra heading lines (80 characters each) of a zgdsp display of a
//    fixed 3 by 4 array, in the running sequence and with new pages.
// Templates and displays pass when they end in success or an "E-" text.
// An input passes when every call ends in success or an "E-" error text
// and what the parser accepted is a possible line (1 to 7 sizes of at
// least 0, a type letter "r", "i" or "c", an order "row", "col" or "sso");
// anything else (a crash, a hang, a leak, a sanitizer report, another
// error text) fails. The terminal is silenced and has no input; every unit
// taken is closed and given back after each input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/harness.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "statements/display_file_pages.h"
#include "tables/set_mappings.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "textdata/amount_line.h"
#include "textdata/array_text.h"
#include "textdata/display_pages.h"
#include "textdata/display_records.h"

namespace {

using fuzz_harness::fail;
using fuzz_harness::inputPath;
using services::FixedString;

// Calls of txhmdf on one file at most; each takes at least one word.
constexpr int kMostLines = 2000;
constexpr int kLargestSize = 1000;

void check(std::string_view what, const FixedString& err) {
    const std::string_view text = err.trimmed();
    if (!text.empty() && !text.starts_with("E-")) fail(what, text);
}

int openOld() {
    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    if (services::isError(err)) fail("qvunit", err.trimmed());
    if (platform::openFile(unit, inputPath(), platform::FileKind::Formatted, platform::OpenStatus::Old) != 0)
        fail("open", inputPath());
    return unit;
}

void closeAndGiveBack(int unit) {
    platform::closeUnit(unit);
    FixedString err = services::newErrorText();
    services::qvunit("end", unit, err);
}

// The "how much data" lines of the file, one after another.
void readLines(char stated, bool recovery) {
    services::qvsrec(recovery);
    const int unit = openOld();
    for (int call = 0; call < kMostLines; ++call) {
        std::array<int, 7> sizes{}, sets{};
        int nsizes = 0;
        FixedString type(1, std::string(1, stated)), order(3), header(4), longName(70), coefficient(12), names(84);
        bool nothing = false, accepted = false, headerGiven = false, longGiven = false, coefficientGiven = false;
        FixedString err = services::newErrorText();
        textdata::txhmdf(unit, sizes, nsizes, stated != ' ', type, order, nothing, accepted, headerGiven, header,
                         longGiven, longName, false, coefficientGiven, services::CharArrayView{" ", 1, 0}, 0, 0,
                         coefficient, sets, names, err);
        check("txhmdf", err);
        if (services::isError(err) || nothing || !accepted) break;
        if (nsizes < 1 || nsizes > 7) fail("txhmdf", "number of sizes");
        for (int k = 0; k < nsizes; ++k)
            if (sizes[static_cast<std::size_t>(k)] < 0) fail("txhmdf", "negative size");
        if (std::string_view("ric").find(type[0]) == std::string_view::npos) fail("txhmdf", "type letter");
        if (order.view() != "row" && order.view() != "col" && order.view() != "sso") fail("txhmdf", "order");
    }
    closeAndGiveBack(unit);
}

// The line in front of an array of SIZES.
void readInFront(const std::array<int, 7>& sizes, std::string_view type, bool sizeKnown) {
    const int unit = openOld();
    bool reading = false, writing = false, terminal = false, exact = false, accepted = false;
    std::array<int, 7> compressed{}, positions{};
    int ncompressed = 0;
    FixedString order(3, "row");
    FixedString err = services::newErrorText();
    textdata::txphmd("r", unit, type, sizeKnown, false, order, ',', false, false, sizes, reading, writing, terminal,
                     compressed, ncompressed, positions, true, exact, accepted, false, " ", " ", err);
    check("txphmd", err);
    closeAndGiveBack(unit);
}

// The mapping of the fixed model from the file.
void readMapping() {
    FixedString err = services::newErrorText();
    tables::rvinc5 = tables::RunTables{};
    tables::rvinc3 = tables::ElementNames{};
    tables::rvinc6 = tables::SubsetMappings{};
    tables::allst("p", 2, err);
    tables::allss("p", 1, err);
    tables::allssm("p", 4, err);
    tables::allel("p", 8, err);
    tables::allfl(1, err);
    if (services::isError(err)) fail("tables", err.trimmed());
    tables::RunTables& r = tables::rvinc5;
    tables::ElementNames& e = tables::rvinc3;
    const std::array<std::string_view, 5> elements{"x", "y", "z", "A", "B"};
    for (std::size_t k = 0; k < elements.size(); ++k) e.stel(static_cast<std::int64_t>(k) + 1).assign(elements[k]);
    r.stnm(1).assign("DOM");
    r.stnm(2).assign("COD");
    r.ssz(1) = 3;
    r.ssz(2) = 2;
    r.elad(1) = 1;
    r.elad(2) = 4;
    r.NUMST = 2;
    r.afn(1, 1).assign(inputPath());

    int rdun = 0;
    services::qvunit("new", rdun, err);
    if (services::isError(err)) fail("qvunit", err.trimmed());
    int lfnord = 0;
    std::array<std::int32_t, 3> values{};
    const std::array<std::int32_t, 6> noChain{};
    tables::zgrmpe(1, " ", 3, 2, 3, "M", "DOM", "COD", 0, values, 1, e.MMEL, e.stel, r.elad(2), r.elad(1), 0, noChain,
                   " ", " ", " ", 0, tables::rvinc6.ssmp, 0, r.ssmpst, r.ssios, rdun, lfnord, 1, r.MMNFL, r.afn,
                   r.afs, err);
    check("zgrmpe", err);
    if (!services::isError(err))
        for (const std::int32_t v : values)
            if (v < 1 || v > 2) fail("zgrmpe", "a value outside the codomain");
    closeAndGiveBack(rdun);
}

// The orders of the array readers, by the option byte's bits 0 and 1.
std::string_view orderOf(std::uint8_t options) {
    return std::array<std::string_view, 4>{"row", "col", "sso", "row"}[options & 3];
}

// A real array from the file, of SIZES or of the size found on it.
void readRealArray(std::uint8_t options, const std::array<int, 7>& given) {
    constexpr int kWork = 1000000;
    static std::vector<float> work(kWork);
    services::qvsrec((options & 8) == 0);
    const bool known = (options & 4) == 0;
    std::array<int, 7> sizes = given;
    std::array<int, 7> ones{1, 1, 1, 1, 1, 1, 1};
    int ndim = 0;
    for (int k = 0; k < 7; ++k)
        if (given[static_cast<std::size_t>(k)] != 1) ndim = k + 1;
    const int unit = openOld();
    FixedString order(3, orderOf(options));
    FixedString err = services::newErrorText();
    bool accepted = false;
    textdata::ArrayLabels labels;
    std::vector<float> none(1);
    textdata::rwr7tx("r", unit, 'v', known, false, ndim, ones, none, ones, kWork, "MWORK", work, 1, sizes, order, ',',
                     false, true, false, labels, false, accepted, false, " ", " ", err);
    check("rwr7tx", err);
    closeAndGiveBack(unit);
}

// An integer array of two dimensions from the file.
void readIntegerArray(std::uint8_t options, int rows, int cols) {
    std::vector<int> array(static_cast<std::size_t>(std::max(rows * cols, 1)));
    services::qvsrec((options & 8) == 0);
    const int unit = openOld();
    FixedString order(3, orderOf(options));
    FixedString err = services::newErrorText();
    bool accepted = false;
    textdata::ArrayLabels labels;
    const std::array<int, 2> decl{rows, cols}, start{1, 1}, fixed{0, 0};
    textdata::rwi2tx("r", unit, order, 2, array, ',', 0, decl, start, decl, true, false, labels, fixed, false, accepted,
                     false, " ", " ", err);
    check("rwi2tx", err);
    closeAndGiveBack(unit);
}

// The input's lines: cut at its new lines, each cut at LENGTH, at most
// MOST of them.
std::vector<std::string> linesOf(const std::uint8_t* data, std::size_t size, std::size_t length, std::size_t most) {
    std::vector<std::string> lines;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < text.size() && lines.size() < most) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(at, std::min(end - at, length)));
        at = end + 1;
    }
    return lines;
}

// The input's lines as template lines of a page WIDTH wide.
void writeTemplates(int width, const std::uint8_t* data, std::size_t size) {
    textdata::LineGroup group(8);
    for (const std::string& line : linesOf(data, size, textdata::kDisplayLineLength, 8)) group.add(line);
    const std::array<std::string, 5> strings{"12", "", "row 7", "1", "14"};
    const std::array<int, 5> lengths{2, 0, 5, 1, 2};
    FixedString err = services::newErrorText();
    textdata::wrparl(0, group.maximum, group, 1, group.count, strings, 5, lengths, width, err);
    check("wrparl", err);
}

// A display of a fixed 3 by 4 array with the input's lines as its extra
// heading lines, in both page modes.
void displayWithExtraLines(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = linesOf(data, size, 80, 1000);
    std::string extra;
    for (std::string line : lines) {
        line.resize(80, ' ');
        extra += line;
    }
    static const std::string setNames = "ROW         COL         ";
    static const std::string codes = "kk";
    static const std::string elements = "r1          r2          r3          c1          c2          c3          c4          ";
    static const std::array<std::int32_t, 2> sizes{3, 4}, first{1, 4};
    const textdata::SetTables sets{sizes, {setNames.data(), 12, 2}, {codes.data(), 1, 2}, first,
                                   {elements.data(), 12, 7}};
    std::array<float, 12> values{};
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k) * 1.5f;
    const std::array<std::int32_t, 1> ints{0};
    textdata::ArrayStores stores;
    stores.reals = values;
    stores.realDims = {3, 4, 1, 1, 1, 1, 1};
    stores.ints = ints;
    statements::DisplayedPart part;
    part.sizes = {3, 4, 1, 1, 1, 1, 1};
    part.fullSizes = part.sizes;
    part.wholeSets = {1, 2, 0, 0, 0, 0, 0};
    part.partSets = part.wholeSets;
    textdata::WorkStores work;
    for (const bool newPages : {false, true}) {
        int pageNo = 1, linesUsed = 15, decimals = 6;
        FixedString err = services::newErrorText();
        statements::zgdsp("zg", 0, stores, "ARRAY", 2, part, sets, static_cast<int>(lines.size()),
                          services::CharArrayView{extra.data(), 80, lines.size()}, newPages, false, false, pageNo,
                          linesUsed, 80, 58, decimals, work, err);
        check("zgdsp", err);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("text_data_fuzz", "data.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t select = data[0];
    if (select == 'd' || select == 'e') {
        const std::uint8_t options = size > 1 ? data[1] : 0;
        const std::size_t count = select == 'd' ? ((options & 4) == 0 ? 7 : 0) : 2;
        std::array<int, 7> sizes{1, 1, 1, 1, 1, 1, 1};
        std::size_t at = 2;
        for (std::size_t k = 0; k < count; ++k, ++at)
            if (at < size) sizes[k] = select == 'd' ? data[at] % 8 : data[at] % 32;
        at = std::min(at, size);
        fuzz_harness::startInput(data + at, size - at);
        if (select == 'd') readRealArray(options, sizes);
        else readIntegerArray(options, sizes[0], sizes[1]);
        return 0;
    }
    if (select == 'f' || select == 'g') {
        fuzz_harness::startInput(data, 0);
        if (select == 'f') {
            const int width = size > 1 ? 70 + data[1] % 131 : 80;
            writeTemplates(width, data + std::min<std::size_t>(2, size), size - std::min<std::size_t>(2, size));
        } else {
            displayWithExtraLines(data + 1, size - 1);
        }
        return 0;
    }
    const int reader = select % 3;  // 'a' 97, 'b' 98, 'c' 99
    const std::uint8_t variant = static_cast<std::uint8_t>(select >> 2);
    if (reader == 'a' % 3) {
        fuzz_harness::startInput(data + 1, size - 1);
        readLines(std::array<char, 4>{' ', 'r', 'i', 'c'}[variant & 3], (variant & 4) == 0);
    } else if (reader == 'b' % 3) {
        std::array<int, 7> sizes{1, 1, 1, 1, 1, 1, 1};
        std::size_t at = 1;
        for (int& s : sizes) {
            if (at + 1 < size) s = std::min(kLargestSize, data[at] | (data[at + 1] << 8));
            at += 2;
        }
        at = std::min(at, size);
        fuzz_harness::startInput(data + at, size - at);
        readInFront(sizes, std::array<std::string_view, 4>{"r", "i", "c", "r"}[variant & 3], (variant & 4) == 0);
    } else {
        fuzz_harness::startInput(data + 1, size - 1);
        readMapping();
    }
    return 0;
}
