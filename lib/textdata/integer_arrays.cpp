// Integer arrays of up to two dimensions as text, their spreadsheet rows,
// and lists of strings on text data files.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "headerarray/echo.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/number_text.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "services/text_numbers.h"
#include "textdata/amount_line.h"
#include "textdata/array_text.h"
#include "textdata/list_input.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;
using services::trimRight;

namespace {

constexpr std::string_view kIntegerTextTrace = "RWI2TX";
constexpr std::string_view kIntegerReadTrace = "R2IATX";
constexpr int kIntegerEchoLineLimit = 200;

// The 0-based place of element (I, J) (1-based) of an array whose first
// declared dimension is D1.
std::int64_t placeOf(std::int64_t i, std::int64_t j, std::int64_t d1) { return (i - 1) + (j - 1) * d1; }

}  // namespace

// Writes COUNT elements starting at the 1-based place FIRST and lying STRIDE apart: a row of a
// matrix needs its first declared dimension as STRIDE, a column needs 1. ACCEPTED turns true only
// after the last record is out, so a failure midway leaves the earlier records written and
// ACCEPTED false.
void txwiss(int unit, std::span<const int> array, std::int64_t first, std::int64_t count, std::int64_t stride,
            int recordLength, char separator, bool& accepted, CharField errtxt) {
    accepted = false;
    // Only the two ends are tested, since every place between them then lies inside the array too.
    // FIRST 2, COUNT 3 and STRIDE 4 give the last place 10. The max keeps a COUNT of 0 from giving
    // a place before FIRST; the test is skipped then, and nothing is written but the call is
    // accepted.
    const std::int64_t last = first + std::max<std::int64_t>(count - 1, 0) * stride;
    if (count > 0 && (first < 1 || last < 1 || first > static_cast<std::int64_t>(array.size()) ||
                      last > static_cast<std::int64_t>(array.size()))) {
        failHere(errtxt, "E-Values outside the array", "TXWISS", true);
        return;
    }
    // A value takes 11 characters with its separator and is counted as 12. A record length of 80
    // gives 79 / 12 = 6 values, a record of 1 + 6 * 11 = 67 characters. A length too short for one
    // value still gives one, which keeps the divisor below from being 0; a length of 0 or less
    // puts all values on one record.
    const std::int64_t perRecord =
        recordLength > 0 ? std::max(1, (recordLength - 1) / 12) : std::max<std::int64_t>(count, 1);
    std::string record = " ";
    for (std::int64_t j = 0; j < count; ++j) {
        // Appended by its size and not as a C string, so the buffer needs no terminating null.
        char field[10];
        services::putIntegerField(field, 10, array[services::zeroBased(first + j * stride)]);
        record.append(field, sizeof field);
        record += separator;
        // A record goes out when it is full or holds the last value, so the last one may be
        // shorter: 13 values at 6 a record give 6, 6 and 1.
        if ((j + 1) % perRecord == 0 || j == count - 1) {
            if (platform::writeLine(unit, record) != platform::kStatusOk) {
                services::qvto1(R"(\n Error writing integer data to text file in %s)", "spreadsheet form.", 0,
                                errtxt);
                failedWithTrace(errtxt, "TXWISS");
                return;
            }
            record = " ";
        }
    }
    accepted = true;
}

// Reads SIZES[0] by SIZES[1] integers into the part of ARRAY that begins at START. On a file
// NFOUND and FOUND describe the sizes stated with the data; on the terminal (UNIT 0 or less) they
// are ignored. Depending on them the values come as one list or matrix-wise by column or row.
// ACCEPTED stays false on every early return, though in the matrix-wise reads the rows or columns
// already read remain in ARRAY.
void r2iatx(int unit, std::span<const int, 2> decl, std::span<int> array, std::span<const int, 2> start,
            std::span<const int, 2> sizes, int nfound, std::span<const int, 7> found, std::string_view order,
            bool& accepted, CharField errtxt) {
    accepted = false;
    const std::string_view o = trimRight(order);
    if (o != "row" && o != "col" && o != "sso") {
        failHere(errtxt, "E-Unexpected DFTOPT", kIntegerReadTrace, true);
        return;
    }
    const std::int64_t s1 = sizes[0], s2 = sizes[1], d1 = decl[0];
    // This test is what lets the later stores go without checks of their own: the part must end
    // inside the declared dimensions, and the declared array must fit the span. With 3 declared
    // rows, START 2 and size 2 end at row 3 and pass, size 3 does not. The sums and products are
    // formed in 64 bits so that they cannot overflow.
    const bool fits = start[0] >= 1 && start[1] >= 1 && s1 >= 0 && s2 >= 0 && start[0] + s1 - 1 <= decl[0] &&
                      start[1] + s2 - 1 <= decl[1] &&
                      static_cast<std::int64_t>(std::max(decl[0], 0)) * std::max(decl[1], 0) <=
                          static_cast<std::int64_t>(array.size());
    if (!fits) {
        failHere(errtxt, "E-Not enough room in array", kIntegerReadTrace, true);
        return;
    }
    const bool terminal = unit <= 0;
    const int readUnit = std::max(unit, 0);
    if (!terminal && nfound > 2) {
        failHere(errtxt, "E-Unexpected FLSZ2", kIntegerReadTrace, true);
        return;
    }
    // On a file the matrix route needs both sizes found to match. Otherwise the values are one
    // list in column order and only the total has to agree: a file stating 6 values fills a 2 by 3
    // array. On the terminal a single row or column is asked for as one list.
    const bool matrix = terminal ? (s1 >= 2 && s2 >= 2) : (nfound == 2 && found[0] == s1 && found[1] == s2);
    // qvini2 is given the length as an int, so a longer array is stated as INT32_MAX.
    const int dim = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(array.size()), INT32_MAX));
    bool ok = false;
    if (!matrix) {
        const std::int64_t n = s1 * s2;
        if (!terminal && nfound >= 1 && static_cast<std::int64_t>(found[0]) * (nfound == 2 ? found[1] : 1) != n) {
            failHere(errtxt, "E-FLSZ1 problem", kIntegerReadTrace, true);
            return;
        }
        // Comes after the comparison of totals, so an empty array still refuses a file that states
        // values.
        if (n == 0) {
            accepted = true;
            return;
        }
        if (terminal) {
            services::qvtog('t', 0, R"(\n Please input the %i integers.)", R"(\x)", R"(\x)", " ", " ", " ",
                            static_cast<int>(n), 0, 0.0f, 0.0f, errtxt);
            if (failedWithTrace(errtxt, kIntegerReadTrace)) return;
        }
        // The list is read into a buffer of its own because its places in ARRAY need not be
        // adjacent. With 5 declared rows, START (2, 1) and sizes 2 by 3, the values go to the
        // 0-based places 1, 2, 6, 7, 11 and 12. ARRAY is unchanged when the read fails.
        std::vector<int> values(static_cast<std::size_t>(n));
        services::qvini2(readUnit, "qv", static_cast<int>(n), values, 1, static_cast<int>(n), 1, ok, errtxt);
        if (failedWithTrace(errtxt, kIntegerReadTrace)) return;
        if (!ok) return;
        std::size_t k = 0;
        for (std::int64_t j = 0; j < s2; ++j)
            for (std::int64_t i = 0; i < s1; ++i)
                array[static_cast<std::size_t>(placeOf(start[0] + i, start[1] + j, d1))] = values[k++];
        accepted = true;
        return;
    }
    // Prompts for one row or column on the terminal and does nothing on a file, so the loops below
    // serve both. A false result means that ERRTXT is set and the read must stop.
    auto ask = [&](std::string_view which, std::int64_t count, std::int64_t number) {
        if (!terminal) return true;
        services::qvtog('t', 0, R"(\n Please input the %i entries in)", which, R"(\x)", " ", " ", " ",
                        static_cast<int>(count), static_cast<int>(number), 0.0f, 0.0f, errtxt);
        return !failedWithTrace(errtxt, kIntegerReadTrace);
    };
    // The entries of a column are adjacent, hence the step of 1; placeOf is 0-based and qvini2
    // takes a 1-based start, hence the + 1.
    if (o == "col") {
        for (std::int64_t j = 0; j < s2; ++j) {
            if (!ask(" column %i of this matrix.", s1, j + 1)) return;
            services::qvini2(readUnit, "qv", dim, array, static_cast<int>(placeOf(start[0], start[1] + j, d1) + 1),
                             static_cast<int>(s1), 1, ok, errtxt);
            if (failedWithTrace(errtxt, kIntegerReadTrace)) return;
            if (!ok) return;
        }
        accepted = true;
        return;
    }
    for (std::int64_t i = 0; i < s1; ++i) {
        if (!ask(" row %i of this matrix.", s2, i + 1)) return;
        const std::int64_t first = placeOf(start[0] + i, start[1], d1);
        // Each spreadsheet row is a list read of its own: it starts on a new record and takes as
        // many as it needs. The list reader fills adjacent places only, so the row is spread
        // afterwards, its elements D1 apart. On the terminal "sso" is read as "row" is.
        if (o == "sso" && !terminal) {
            std::vector<int> row(static_cast<std::size_t>(s2));
            const ListRead got = readListIntegers(unit, row);
            if (got != ListRead::Ok) {
                // The trace name is added only when the message itself could not be written. In
                // both cases ACCEPTED stays false, which is how the caller learns of the bad read.
                if (!reportListRead(got, errtxt)) failedWithTrace(errtxt, kIntegerReadTrace);
                return;
            }
            for (std::int64_t j = 0; j < s2; ++j) array[static_cast<std::size_t>(first + j * d1)] = row[j];
            continue;
        }
        services::qvini2(readUnit, "qv", dim, array, static_cast<int>(first + 1), static_cast<int>(s2),
                         static_cast<int>(d1), ok, errtxt);
        if (failedWithTrace(errtxt, kIntegerReadTrace)) return;
        if (!ok) return;
    }
    accepted = true;
}

// Reads or writes an integer array together with its leading size line. The position checks come
// first, so a bad call touches no file; txphmd then deals with the size line and settles the
// direction, and the values go through r2iatx, txwiss or qvoaie according to the order.
void rwi2tx(std::string_view action, int unit, CharField order, int ndim, std::span<int> array, char separator,
            int, std::span<const int, 2> decl, std::span<const int, 2> start, std::span<const int, 2> sizes,
            bool noLabels, bool elementNames, const ArrayLabels& labels, std::span<const int, 2>, bool echo,
            bool& accepted, bool headerLine, std::string_view header, std::string_view longName, CharField errtxt) {
    accepted = false;
    if (start[0] < 1 || start[1] < 1) {
        failHere(errtxt, "E-Start pos error", kIntegerTextTrace, true);
        return;
    }
    // The sum is formed in 64 bits, so a large start and size cannot wrap round and pass.
    if (static_cast<std::int64_t>(start[0]) + sizes[0] - 1 > decl[0] ||
        static_cast<std::int64_t>(start[1]) + sizes[1] - 1 > decl[1]) {
        failHere(errtxt, "E-End pos error", kIntegerTextTrace, false);
        return;
    }
    if (static_cast<std::int64_t>(std::max(decl[0], 0)) * std::max(decl[1], 0) > static_cast<std::int64_t>(array.size())) {
        failHere(errtxt, "E-Not enough room in array", kIntegerTextTrace, true);
        return;
    }
    const std::string_view act = trimRight(action);
    const bool write = act == "w";
    // Taken before txphmd is handed the order field itself. The writing branches go by this copy,
    // while the reading branch looks at the field again after txphmd and txortr.
    const std::string ord(order.trimmed());
    // When commas separate the spreadsheet values, labels use a colon so that the two can be told
    // apart.
    const char labelSeparator = write && (ord == "sso" || ord == "sse") && separator == ',' ? ':' : ',';
    bool unitDimension = false;
    // Only the dimensions in use count, and the clamp keeps the index inside the two sizes. A read
    // leaves the flag false.
    if (write)
        for (std::size_t k = 0; k < static_cast<std::size_t>(std::clamp(ndim, 0, 2)); ++k)
            unitDimension = unitDimension || sizes[k] == 1;
    const bool labelling = !noLabels && ndim > 0;
    const std::array<int, 7> sizes7{sizes[0], sizes[1], 1, 1, 1, 1, 1};
    bool reading = false, writing = false, terminal = false, exact = false, ok = true;
    std::array<int, 7> compressed{}, positions{};
    int nc = 0;
    // The rest of the method depends on the results of this call: READING and TERMINAL choose the
    // branch, EXACT decides how r2iatx judges the sizes, and NC and COMPRESSED go to the order
    // question and the echo.
    txphmd(act, std::max(unit, 0), "i", true, false, order, separator, false, unitDimension, sizes7, reading,
           writing, terminal, compressed, nc, positions, elementNames, exact, ok, headerLine, header, longName,
           errtxt);
    if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
    if (!ok) return;
    const std::int64_t d1 = decl[0];
    // The 1-based place of the first element: START (2, 3) with 5 declared rows gives 2 + 2 * 5 =
    // 12.
    const std::int64_t first = static_cast<std::int64_t>(start[0]) + (static_cast<std::int64_t>(start[1]) - 1) * d1;
    if (reading) {
        if (terminal) {
            txortr(nc, order, errtxt);
            if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
        }
        // The sizes on the line are the array's own when they match exactly.
        const int nfound = exact ? 2 : 1;
        // Without an exact match the total is passed as a single length. It agrees with the count
        // r2iatx works out, which then reads a file as one list in column order.
        const std::array<int, 7> found{exact ? sizes[0] : sizes[0] * sizes[1], exact ? sizes[1] : 1, 1, 1, 1, 1, 1};
        bool got = false;
        r2iatx(unit, decl, array, start, sizes, nfound, found, order.trimmed(), got, errtxt);
        if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
        if (!got) return;
    } else if (ord == "sso" || ord == "sse") {
        if (terminal) {
            failHere(errtxt, "E-Spreadsheet to terminal not allowed", kIntegerTextTrace, true);
            return;
        }
        bool written = false;
        // A single row or column is written as one run of values, stepping by the declared rows
        // along a row and by 1 down a column.
        if (sizes[0] == 1 || sizes[1] == 1) {
            txwiss(unit, array, first, static_cast<std::int64_t>(sizes[0]) * sizes[1], sizes[0] == 1 ? d1 : 1,
                   labels.recordLength, separator, written, errtxt);
            if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
            if (!written) return;
        } else {
            // One call a row makes each row start on a new record, however many records the
            // previous one took.
            for (int i = 0; i < sizes[0]; ++i) {
                txwiss(unit, array, first + i, sizes[1], d1, labels.recordLength, separator, written, errtxt);
                if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
                if (!written) return;
            }
        }
    } else if (ord == "row" || ord == "col") {
        const int set1 = labels.argSets[0], set2 = ndim >= 2 ? labels.argSets[1] : 0;
        const int workLength = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(array.size()), INT32_MAX));
        if (sizes[0] == 1 || sizes[1] == 1) {
            const bool row = sizes[0] == 1;
            // The labels follow the dimension that varies: a single row is labelled from the
            // second set, a single column from the first.
            qvoaie('u', unit, array, workLength, first, row ? sizes[1] : sizes[0], row ? d1 : 1, labelling,
                   elementNames, true, " ", " ", 0, 0, row ? set2 : set1, labels.sets, errtxt);
            if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
        } else {
            services::FixedString label(128);
            int labelLen = 0;
            const std::array<int, 7> matrix{-1, -1, 1, 1, 1, 1, 1};
            // Writes the heading once before the values. The -1 entries mark the two dimensions
            // that vary; LABEL and its length are not used afterwards.
            txsmhd(true, unit, 2, elementNames && set1 > 0 && set2 > 0, labels.name, labelSeparator, labels.argSets,
                   matrix, sizes[0], sizes[1], labels.sets, label, labelLen, errtxt);
            if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
            if (ord == "row") {
                for (int i = 0; i < sizes[0]; ++i) {
                    qvoaie('u', unit, array, workLength, first + i, sizes[1], d1, labelling, elementNames, i == 0, "1",
                           "2", set1, start[0] + i, set2, labels.sets, errtxt);
                    if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
                }
            } else {
                for (int j = 0; j < sizes[1]; ++j) {
                    qvoaie('u', unit, array, workLength, first + j * d1, sizes[0], 1, labelling, elementNames, j == 0,
                           "2", "1", set2, start[1] + j, set1, labels.sets, errtxt);
                    if (failedWithTrace(errtxt, kIntegerTextTrace)) return;
                }
            }
        }
    } else {
        failHere(errtxt, "E-Unexpected DFTOPT:" + ord, kIntegerTextTrace, true);
        return;
    }
    // Set before the echo, since the values are through by then: a failing echo leaves ACCEPTED
    // true and ERRTXT set.
    accepted = true;
    if (echo && unit > 0) {
        headerarray::rprwhs(reading ? "r" : "w", "i", nc, compressed, headerLine, header, kIntegerEchoLineLimit, errtxt);
        failedWithTrace(errtxt, kIntegerTextTrace);
    }
}

// Writes N strings from the 1-based FIRST, one a record and each cut to L characters, after a line
// with their number and length. The checks stop at the first that fails, so its message is the one
// kept, and nothing is written before all have passed.
void txwcar(int unit, services::CharArrayView strings, int dim, int first, int n, int l, bool headerLine,
            std::string_view header, std::string_view longName, CharField errtxt) {
    constexpr std::string_view kCarTrace = "TXWCAR";
    services::tstlei(1, l, "E 1 110", errtxt);
    if (!isError(errtxt))
        services::tstleiWide(l, static_cast<std::int64_t>(strings.length), "E 1 120", errtxt);
    if (!isError(errtxt)) services::tstlei(l, 2048, "E 1 130", errtxt);
    if (!isError(errtxt)) services::tstlei(1, first, "E 1 140", errtxt);
    if (!isError(errtxt)) services::tstlei(0, n, "E 1 150", errtxt);
    // The last string must lie within both the stated and the real number of strings. The sum is
    // formed in 64 bits, and N of 0 passes even with FIRST one past the end.
    if (!isError(errtxt))
        services::tstleiWide(static_cast<std::int64_t>(first) + n - 1,
                             std::min<std::int64_t>(dim, static_cast<std::int64_t>(strings.count)), "E 1 160",
                             errtxt);
    if (isError(errtxt)) {
        services::peretm(kCarTrace, errtxt);
        return;
    }
    // Three strings of length 12 without a header give " 3 strings length 12 ;". With a header the
    // closing semicolon moves to the second record, after the long name.
    const std::string amount = " " + std::to_string(n) + " strings length " + std::to_string(l);
    if (!headerLine) {
        if (!detail::putRecord(unit, amount + " ;", kCarTrace, errtxt)) return;
    } else {
        // The header is cut or padded to exactly four characters between its quotes.
        std::string h(header.substr(0, 4));
        h.resize(4, ' ');
        if (!detail::putRecord(unit, amount + " header \"" + h + "\"  longname", kCarTrace, errtxt)) return;
        if (!detail::putRecord(unit, "  \"" + std::string(trimRight(longName)) + "\" ;", kCarTrace, errtxt)) return;
    }
    for (int k = 0; k < n; ++k) {
        const std::string_view text = strings.element(services::zeroBased(first + k));
        if (!detail::putRecord(unit, text.substr(0, static_cast<std::size_t>(l)), kCarTrace, errtxt)) return;
    }
}

}  // namespace textdata
