// Real arrays of up to seven dimensions as text: written matrix by matrix
// in row, column or spreadsheet order, read back the same ways.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "headerarray/echo.h"
#include "headerarray/real_sections.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/size_text.h"
#include "services/io_reports.h"
#include "services/number_text.h"
#include "services/numbering.h"
#include "services/text_numbers.h"
#include "textdata/amount_line.h"
#include "textdata/array_text.h"
#include "textdata/list_input.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::trimRight;

namespace {

constexpr std::string_view kRealTextTrace = "RWR7TX";
constexpr std::string_view kRealReadTrace = "R7RVTX";
constexpr int kRealEchoLineLimit = 200;

// The "not large enough" report of a work vector or array.
bool reportTooSmall(bool vector, std::string_view lengthName, int length, std::int64_t needed, CharField errtxt) {
    // True means that the whole message was written, false that writing it failed and ERRTXT is
    // set. LENGTHNAME, LENGTH and NEEDED are used only in the work vector form.
    if (vector) {
        services::qvto2(R"(\n The vector array in subroutine '%s' is not large )",
                        R"(\n  enough to complete this read/write.)", "RWR7TX", " ", 0, 0, errtxt);
        if (failedWithTrace(errtxt, kRealTextTrace)) return false;
        // NEEDED has 64 bits and the formatter is given ints, so it is put into the format as
        // text. A length of 1000 with 1500 needed reads "from its present value of 1000 to at
        // least 1500."
        const std::string second = "  be increased from its present value of %i %s " + std::to_string(needed) + ".";
        services::qvtog('t', 0, R"(\n For this to succeed, the value of the parameter '%s' %s)", second, R"(\x)",
                        trimRight(lengthName), "would need to", "to at least", length, 0, 0.0f, 0.0f, errtxt);
        return !failedWithTrace(errtxt, kRealTextTrace);
    }
    services::qvto2(R"(\n The array in subroutine '%s' is not large  )", R"(\n  enough to complete this read/write.)",
                    "RWR7TX", " ", 0, 0, errtxt);
    if (failedWithTrace(errtxt, kRealTextTrace)) return false;
    services::qvto1(R"(\n For this to succeed, at least one of its %s)", "dimesnions would need to be increased.", 0,
                    errtxt);
    return !failedWithTrace(errtxt, kRealTextTrace);
}

// The prompt of one terminal read: " Please input the (1-4, 2) entries."
bool prompt(int n, const std::array<int, 7>& values, const std::array<int, 7>& counts, CharField errtxt) {
    services::FixedString where(128);
    int len = 0;
    // VALUES holds the first index and COUNTS the number of entries in each dimension: value 1
    // with count 4 shows as 1-4, value 2 with count 1 as 2.
    qvcpsz(n, values, counts, where, len, errtxt);
    if (failedWithTrace(errtxt, kRealReadTrace)) return false;
    services::qvto1(" Please input the %t entries.", where.view().substr(0, static_cast<std::size_t>(len)), 0,
                    errtxt);
    return !failedWithTrace(errtxt, kRealReadTrace);
}

// The values of one row of a spreadsheet at STEP apart, read by one
// list-directed read into WORK from FIRST (0-based).
bool readRow(int unit, std::span<float> work, std::int64_t first, std::int64_t count, std::int64_t step,
             bool& accepted, CharField errtxt) {
    // The list reader fills adjacent places only, so the row is read apart and spread afterwards;
    // WORK is unchanged when the read fails. The second row of a matrix of 3 rows, FIRST 1 and
    // STEP 3, goes to the 0-based places 1, 4 and 7.
    std::vector<float> row(static_cast<std::size_t>(count));
    const ListRead got = readListReals(unit, row);
    if (got != ListRead::Ok) {
        accepted = false;
        if (!reportListRead(got, errtxt)) failedWithTrace(errtxt, kRealReadTrace);
        return false;
    }
    for (std::int64_t j = 0; j < count; ++j) work[static_cast<std::size_t>(first + j * step)] = row[static_cast<std::size_t>(j)];
    return true;
}

}  // namespace

// Reads the values into WORK without gaps, first index fastest, from the 1-based WORKSTART. A
// vector on a file is one read; otherwise there is one read a column for "col" and one a row,
// matrix by matrix, for "row" and "sso". The terminal is prompted before each read. ACCEPTED turns
// true only when all values are in.
void r7rvtx(int unit, std::string_view order, std::span<const int, 7> compressed, int ncompressed,
            std::span<float> work, int workLength, int workStart, bool& accepted, CharField errtxt) {
    accepted = false;
    const int nc = std::clamp(ncompressed, 1, 7);
    const std::int64_t n = detail::valueCount(compressed, nc);
    if (n == 0) {
        accepted = true;
        return;
    }
    // The smaller of the stated and the real length counts, so neither can be overrun. 100 values
    // from WORKSTART 11 need a length of 110.
    const std::int64_t limit = std::min<std::int64_t>(workLength, static_cast<std::int64_t>(work.size()));
    if (workStart < 1 || workStart + n - 1 > limit) {
        failHere(errtxt, "E-Work vector too small", kRealReadTrace, true);
        return;
    }
    const std::string_view o = trimRight(order);
    const bool terminal = unit <= 0;
    const int readUnit = std::max(unit, 0);
    if (o != "row" && o != "col" && o != "sso") {
        failHere(errtxt, "E- Bad value of data format option DFTOPT on file", kRealReadTrace, true);
        return;
    }
    bool ok = false;
    // A vector from the terminal does not come here: further down it is treated as a matrix of one
    // column, asked for whole with "col" and one entry at a time with the other orders.
    if (nc == 1 && !terminal) {
        for (std::size_t k = 1; k < 7; ++k) {
            if (compressed[k] != 1) {
                failHere(errtxt, "E-Unexpected RDSZ(2..7)", kRealReadTrace, true);
                return;
            }
        }
        // The list reader takes a 0-based place, qvinra below a 1-based one.
        if (o == "sso") {
            if (!readRow(unit, work, workStart - 1, n, 1, accepted, errtxt)) return;
            accepted = true;
            return;
        }
        services::qvinra(readUnit, "qv", workLength, work, workStart, static_cast<int>(n), 1, ok, errtxt);
        if (failedWithTrace(errtxt, kRealReadTrace)) return;
        accepted = ok;
        return;
    }
    const std::int64_t rows = compressed[0];
    const std::int64_t cols = nc >= 2 ? compressed[1] : 1;
    // Sizes 4, 3, 2 and 2 make 48 values, 12 a matrix and so 4 matrices. The test for 0 guards the
    // division.
    const std::int64_t matrices = rows * cols == 0 ? 0 : n / (rows * cols);
    std::array<int, 7> values{1, 1, 1, 1, 1, 1, 1}, counts{1, 1, 1, 1, 1, 1, 1};
    // The indices of dimensions 3 onwards of matrix M, for the prompts.
    auto outer = [&](std::int64_t m) {
        // M is taken apart with the third dimension fastest. With sizes 2 and 3 in dimensions 3
        // and 4, matrix 3 (counted from 0) gives 3 % 2 + 1 = 2 and then 1 % 3 + 1 = 2.
        for (std::size_t k = 2; k < static_cast<std::size_t>(nc); ++k) {
            values[k] = static_cast<int>(m % compressed[k]) + 1;
            m /= compressed[k];
        }
    };
    if (o == "col") {
        // Each column: the first-dimension values, dimensions 2 to 7 outermost.
        const std::int64_t columns = n / std::max<std::int64_t>(rows, 1);
        // All dimensions after the first are run through as one column count. Column C starts C *
        // ROWS places after WORKSTART and its values are adjacent: with 4 rows and WORKSTART 1,
        // column 2 (from 0) starts at place 9.
        for (std::int64_t c = 0; c < columns; ++c) {
            if (terminal) {
                values[0] = 1;
                counts[0] = static_cast<int>(rows);
                std::int64_t rest = c;
                for (std::size_t k = 1; k < static_cast<std::size_t>(nc); ++k) {
                    values[k] = static_cast<int>(rest % compressed[k]) + 1;
                    rest /= compressed[k];
                }
                if (!prompt(nc, values, counts, errtxt)) return;
            }
            services::qvinra(readUnit, "qv", workLength, work, static_cast<int>(workStart + c * rows),
                             static_cast<int>(rows), 1, ok, errtxt);
            if (failedWithTrace(errtxt, kRealReadTrace)) return;
            if (!ok) return;
        }
        accepted = true;
        return;
    }
    for (std::int64_t m = 0; m < matrices; ++m) {
        outer(m);
        for (std::int64_t i = 0; i < rows; ++i) {
            // The 1-based place of the row's first value; the following ones lie ROWS apart. With
            // 4 rows, 3 columns, WORKSTART 1, M 1 and I 2 it is 1 + 12 + 2 = 15, followed by 19
            // and 23.
            const std::int64_t first = workStart + m * rows * cols + i;
            if (terminal) {
                // The prompt shows one row number and the whole range of columns.
                values[0] = static_cast<int>(i) + 1;
                counts[0] = 1;
                if (nc >= 2) {
                    values[1] = 1;
                    counts[1] = static_cast<int>(cols);
                }
                if (!prompt(nc, values, counts, errtxt)) return;
            }
            // A spreadsheet row on a file is a list read that starts on a new record; on the
            // terminal "sso" shares the read used for "row".
            if (o == "sso" && !terminal) {
                if (!readRow(unit, work, first - 1, cols, rows, accepted, errtxt)) return;
                continue;
            }
            services::qvinra(readUnit, "qv", workLength, work, static_cast<int>(first), static_cast<int>(cols),
                             static_cast<int>(rows), ok, errtxt);
            if (failedWithTrace(errtxt, kRealReadTrace)) return;
            if (!ok) return;
        }
    }
    accepted = true;
}

namespace {

// The writer of the values of an array, matrix by matrix.
class MatrixWriter {
public:
    MatrixWriter(int unit, std::span<const float> work, int workLength, int workStart, const ArrayLabels& labels,
                 CharField errtxt)
        : unit_(unit), work_(work), workLength_(workLength), workStart_(workStart), labels_(labels), err_(errtxt) {}

    // Writes the values in ORDER; false on a failure.
    bool write(std::string_view order, bool plainSpreadsheet, bool labelledSpreadsheet, bool keepAll, int ndim,
               std::span<const int, 7> compressed, int nc, std::span<const int, 7> positions,
               std::span<const int, 7> start, bool labelling, bool elementNames, char labelSeparator, char separator);

private:
    // The set of argument DIM (1-based dimension), 0 when none.
    int setOf(int dim) const { return dim >= 1 && dim <= 7 ? labels_.argSets[services::zeroBased(dim)] : 0; }
    bool spreadsheetRow(std::int64_t first, std::int64_t count, std::int64_t stride, int perRecord,
                        const std::string& lead, const std::string& continuation, char separator);

    int unit_;
    std::span<const float> work_;
    int workLength_;
    int workStart_;
    // Held by reference, and WORK as a span, so both must outlive the writer.
    const ArrayLabels& labels_;
    CharField err_;
    // The record being built, kept from record to record.
    std::string record_;
};

// Writes one row, its values STRIDE apart, over as many records as PERRECORD demands. LEAD opens
// the first record and CONTINUATION each further one, so a row label appears once. PERRECORD must
// be at least 1 because it is a divisor, and a COUNT of 0 writes nothing, not even LEAD.
bool MatrixWriter::spreadsheetRow(std::int64_t first, std::int64_t count, std::int64_t stride, int perRecord,
                                  const std::string& lead, const std::string& continuation, char separator) {
    record_ = lead;
    for (std::int64_t j = 0; j < count; ++j) {
        char field[services::kNumberTextRoom];
        // The field's length varies; the length writeRealField returns decides how much of the
        // buffer is appended.
        record_.append(field, services::writeRealField(field, work_[services::zeroBased(first + j * stride)]));
        record_ += separator;
        if ((j + 1) % perRecord == 0 || j == count - 1) {
            if (!detail::putRecord(unit_, record_, kRealTextTrace, err_)) return false;
            record_ = continuation;
        }
    }
    return true;
}

// Goes through the matrices one after another. For each it works out the element numbers of the
// outer dimensions, writes the heading where there is one, and then the values as plain
// spreadsheet rows, labelled spreadsheet rows, or row or column vectors. ROWS and COLS are
// compressed sizes, while POSITIONS leads back to the dimension numbers of the array for labels
// and sets. False means that ERRTXT is set and that part of the output may be written.
bool MatrixWriter::write(std::string_view order, bool plainSpreadsheet, bool labelledSpreadsheet, bool keepAll,
                         int ndim, std::span<const int, 7> compressed, int nc, std::span<const int, 7> positions,
                         std::span<const int, 7> start, bool labelling, bool elementNames, char labelSeparator,
                         char separator) {
    const bool spreadsheet = plainSpreadsheet || labelledSpreadsheet;
    // A vector in a spreadsheet is one row.
    const bool vectorRow = spreadsheet && nc == 1;
    // Treating the vector as one row of COMPRESSED[0] columns lets the loops below serve it
    // unchanged: the step between its values is ROWS, here 1. Its set then names the columns and
    // there is no row set.
    const std::int64_t rows = vectorRow ? 1 : compressed[0];
    const std::int64_t cols = vectorRow ? compressed[0] : (nc >= 2 ? compressed[1] : 1);
    const std::int64_t n = detail::valueCount(compressed, nc);
    const std::int64_t size = rows * cols;
    const std::int64_t matrices = size == 0 ? 0 : n / size;
    const int rowDim = positions[0];
    // 0 when there is no second dimension; setOf answers 0 for it, meaning no set.
    const int colDim = nc >= 2 ? positions[1] : 0;
    const int rowSet = vectorRow ? 0 : setOf(rowDim);
    const int colSet = vectorRow ? setOf(rowDim) : setOf(colDim);

    // The remark is left out of plain spreadsheets, which hold nothing but values.
    if (nc > 2 && !plainSpreadsheet) {
        services::FixedString sizeText(128);
        int len = 0;
        services::qvcxsz(2, compressed[0], compressed[1], 1, 1, 1, 1, 1, sizeText, len, err_);
        if (failedWithTrace(err_, kRealTextTrace)) return false;
        const std::string line = " ! (This array is shown as " + std::to_string(matrices) +
                                 " matrices - each of size " + std::string(sizeText.view().substr(0, len)) + ".)";
        if (!detail::putLine(unit_, line, kRealTextTrace, err_)) return false;
    }
    // The element numbers of every argument: the start of each dimension
    // not compressed, the running indices of dimensions 3 onwards.
    std::array<int, 7> where{};
    // Starts below 1 are raised to 1 here, since rwr7tx checks them only when the values come from
    // an array and not from the work vector.
    for (std::size_t k = 0; k < 7; ++k) where[k] = std::max(start[k], 1);
    // A value is counted as 16 characters. A labelled record first gives up 52: a blank, a matrix
    // label of up to 50 and a separator. A record length of 200 allows 199 / 16 = 12 plain or 148
    // / 16 = 9 labelled values. At least one is allowed however short the record, and 0 stands for
    // no limit.
    const int perRecordPlain = labels_.recordLength > 0 ? std::max(1, (labels_.recordLength - 1) / 16) : 0;
    const int perRecordLabelled = labels_.recordLength > 0 ? std::max(1, (labels_.recordLength - 52) / 16) : 0;

    for (std::int64_t m = 0; m < matrices; ++m) {
        // The matrix number is split over the outer dimensions, the third fastest, and each index
        // is added to its dimension's start: index 1 (from 0) in a dimension starting at 2 is
        // element 3.
        std::int64_t rest = m;
        for (std::size_t k = 2; k < static_cast<std::size_t>(nc); ++k) {
            const int dim = positions[k];
            where[services::zeroBased(dim)] = std::max(start[services::zeroBased(dim)], 1) +
                                              static_cast<int>(rest % compressed[k]);
            rest /= compressed[k];
        }
        // Matrices follow each other in WORK without gaps, SIZE values each; the place is 1-based.
        const std::int64_t base = workStart_ + m * size;
        services::FixedString label(128);
        int labelLen = 0;
        if (nc >= 2 && !plainSpreadsheet) {
            // The -1 entries mark the row and column dimensions as varying; the others keep the
            // element numbers of this matrix. A copy is used because WHERE is needed unchanged for
            // the row and column labels below.
            std::array<int, 7> matrixPositions = where;
            matrixPositions[services::zeroBased(rowDim)] = -1;
            matrixPositions[services::zeroBased(colDim)] = -1;
            // A labelled spreadsheet of a single matrix gets no heading line. The call is still
            // needed, since its LABEL opens the record of column names.
            const bool heading = !(labelledSpreadsheet && nc == 2);
            const bool named = elementNames && rowSet > 0 && colSet > 0;
            txsmhd(heading, unit_, std::max(ndim, positions[static_cast<std::size_t>(nc - 1)]), named,
                   labels_.name, labelSeparator, labels_.argSets, matrixPositions, static_cast<int>(rows),
                   static_cast<int>(cols), labels_.sets, label, labelLen, err_);
            if (failedWithTrace(err_, kRealTextTrace)) return false;
        }
        if (plainSpreadsheet) {
            // Without a limit the whole row goes on one record; the max keeps the divisor at 1 or
            // more.
            const int per = perRecordPlain > 0 ? perRecordPlain : static_cast<int>(std::max<std::int64_t>(cols, 1));
            for (std::int64_t i = 0; i < rows; ++i)
                if (!spreadsheetRow(base + i, cols, rows, per, " ", " ", separator)) return false;
            continue;
        }
        if (labelledSpreadsheet) {
            const int per =
                perRecordLabelled > 0 ? perRecordLabelled : static_cast<int>(std::max<std::int64_t>(cols, 1));
            std::string matrixLabel = nc >= 2 ? std::string(label.view().substr(0, labelLen)) : std::string(12, ' ');
            // The cut label has 47 characters and two points, 49 in all, so it stays within the 50
            // allowed for when the values per record were worked out.
            if (matrixLabel.size() > 50) matrixLabel = matrixLabel.substr(0, 47) + "..";
            // Column names are split into groups of the same size as the values, so name records
            // and value records correspond: 10 columns at 4 a record give names 1 to 4, 5 to 8 and
            // 9 to 10. All name records come before the first row.
            for (std::int64_t group = 0; group < cols; group += per) {
                std::string record = " " + matrixLabel + labelSeparator;
                for (std::int64_t j = group; j < std::min<std::int64_t>(cols, group + per); ++j) {
                    std::string name;
                    if (namesKnown(labels_.sets, colSet)) {
                        std::string_view stored;
                        if (!detail::elementName(labels_.sets, colSet, j + 1, stored, kRealTextTrace, err_)) return false;
                        name = std::string(stored.substr(0, 12));
                    } else {
                        name = "#" + std::to_string(j + 1);
                    }
                    // A name of 12 characters, three blanks and the separator make up the 16
                    // characters counted for each value.
                    name.resize(12, ' ');
                    record += name + "   " + separator;
                }
                if (!detail::putRecord(unit_, record, kRealTextTrace, err_)) return false;
            }
            for (std::int64_t i = 0; i < rows; ++i) {
                // A vector's one row has no set of its own: it is row "#1".
                std::string rowLabel;
                if (!vectorRow && namesKnown(labels_.sets, rowSet)) {
                    std::string_view stored;
                    if (!detail::elementName(labels_.sets, rowSet, i + 1, stored, kRealTextTrace, err_)) return false;
                    rowLabel = std::string(stored.substr(0, 12));
                } else {
                    rowLabel = "#" + std::to_string(i + 1);
                }
                rowLabel.resize(12, ' ');
                // Continuation records begin with 12 blanks in place of the row label, so they
                // have the same layout as the first record.
                if (!spreadsheetRow(base + i, cols, rows, per, " " + rowLabel + labelSeparator,
                                    " " + std::string(12, ' ') + labelSeparator, separator))
                    return false;
            }
            continue;
        }
        // A vector asked for by row goes to the column branch unless KEEPALL is set. With 4 rows
        // and 3 columns this call describes 4 vectors starting 1 apart, each of 3 values lying 4
        // apart.
        if (order == "row" && (nc > 1 || keepAll)) {
            // Each row, the second index varying.
            detail::writeRealVectors('u', unit_, work_, workLength_, base, rows, 1, static_cast<int>(cols), rows,
                                     labelling, elementNames, "1", "2", rowSet, where[services::zeroBased(rowDim)],
                                     colSet, labels_.sets, err_);
            if (failedWithTrace(err_, kRealTextTrace)) return false;
        } else if (order == "col" || order == "row") {
            // Each column, the first index varying.
            const bool vector = nc == 1 && !keepAll;
            // A plain vector has no second argument to name, so its fixed set is 0 and its
            // argument numbers are blank. For a matrix of 4 rows and 3 columns the call describes
            // 3 vectors starting 4 apart, each of 4 adjacent values.
            const int fixedSet = vector ? 0 : colSet;
            const int fixedValue = colDim > 0 ? where[services::zeroBased(colDim)] : 0;
            detail::writeRealVectors('u', unit_, work_, workLength_, base, cols, rows, static_cast<int>(rows), 1,
                                     labelling, elementNames, vector ? " " : "2", vector ? " " : "1", fixedSet,
                                     fixedValue, rowSet, labels_.sets, err_);
            if (failedWithTrace(err_, kRealTextTrace)) return false;
        } else {
            failHere(err_, "E-Bad value of data format option DFTOPT", kRealTextTrace, true);
            return false;
        }
        // A blank line closes each matrix; the spreadsheet branches have gone on to the next
        // matrix before this point.
        if (!detail::putLine(unit_, " ", kRealTextTrace, err_)) return false;
    }
    return true;
}

}  // namespace

// Reads or writes a real array through the work vector, which holds the values without gaps.
// Writing in mode 'a' gathers them from ARRAY and passes them to MatrixWriter; reading lets r7rvtx
// fill WORK and then spreads them into ARRAY. In mode 'v' the values are in WORK already or stay
// there, and ARRAY is not touched. SIZES is also a result: a read of unknown size fills it in.
void rwr7tx(std::string_view action, int unit, char mode, bool sizeKnown, bool keepAll, int ndim,
            std::span<const int, 7> decl, std::span<float> array, std::span<const int, 7> start, int workLength,
            std::string_view workLengthName, std::span<float> work, int workStart, std::span<int, 7> sizes,
            CharField order, char separator, bool solutionLayout, bool noLabels, bool elementNames,
            const ArrayLabels& labels, bool echo, bool& accepted, bool headerLine, std::string_view header,
            std::string_view longName, CharField errtxt) {
    accepted = false;
    // Step 1.
    if (mode != 'a' && mode != 'v') {
        failHere(errtxt, "E-Unexpected AVCH", kRealTextTrace, true);
        return;
    }
    if (unit > 0) {
        bool opened = false;
        services::qvflatun(unit, true, "internal", opened, errtxt);
        if (failedWithTrace(errtxt, kRealTextTrace)) return;
    }
    const std::string_view act = trimRight(action);
    const bool write = act == "w";
    // A copy made before txphmd is handed the order field. Writing goes by the copy, reading by
    // the field as it stands after txphmd and txortr.
    const std::string ord(trimRight(order.view()));
    // Step 2.
    if (write) {
        // Only a write is checked here; the order of a read is checked by r7rvtx, after the size
        // line has been dealt with.
        if (ord != "row" && ord != "col" && ord != "sse" && ord != "sso") {
            services::qvto(" Allowed values of DFTOPT are row, col, sse or sso", errtxt);
            if (failedWithTrace(errtxt, kRealTextTrace)) return;
            failHere(errtxt, "E - bad call to RWR7TX", kRealTextTrace, true);
            return;
        }
        if (unit <= 0 && (ord == "sse" || ord == "sso")) {
            services::qvto1(R"( Terminal writes (unit %i) are not allowed for DFTOPT = '%t')", ord, unit, errtxt);
            if (failedWithTrace(errtxt, kRealTextTrace)) return;
            failHere(errtxt, "E - bad call to RWR7TX", kRealTextTrace, true);
            return;
        }
    }
    // Step 3.
    if (act != "r" && act != "w") {
        failHere(errtxt, "E-Unexpected ACTTP", kRealTextTrace, true);
        return;
    }
    // A write always knows its sizes; a read knows them only when the caller says so, and
    // otherwise takes them from the size line below.
    const bool known = write || sizeKnown;
    const bool spreadsheetWrite = write && (ord == "sse" || ord == "sso");
    const char labelSeparator = spreadsheetWrite && separator == ',' ? ':' : ',';
    // Step 4.
    if (mode == 'a') {
        for (int s : start) {
            if (s < 1) {
                failHere(errtxt, "E-Start pos error", kRealTextTrace, true);
                return;
            }
        }
    }
    // Step 5.
    bool unitDimension = false;
    // Looks only at the first NDIM sizes, and the clamp keeps the index within seven. A read
    // leaves the flag false, as its sizes may not be known yet.
    if (write)
        for (std::size_t k = 0; k < static_cast<std::size_t>(std::clamp(ndim, 0, 7)); ++k)
            unitDimension = unitDimension || sizes[k] == 1;
    // Step 6.
    bool reading = false, writing = false, terminal = false, exact = false;
    std::array<int, 7> compressed{}, positions{};
    int nc = 0;
    bool ok = true;
    txphmd(act, std::max(unit, 0), "r", known, keepAll, order, separator, solutionLayout, unitDimension, sizes,
           reading, writing, terminal, compressed, nc, positions, elementNames, exact, ok, headerLine, header,
           longName, errtxt);
    if (failedWithTrace(errtxt, kRealTextTrace)) return;
    if (!ok) return;
    // Has to come before the room checks below, which count the values from SIZES.
    if (reading && !known) {
        for (std::size_t k = 0; k < 7; ++k) sizes[k] = compressed[k];
        for (std::size_t k = 0; k < 7; ++k) positions[k] = static_cast<int>(k) + 1;
    }
    if (reading && terminal) {
        txortr(nc, order, errtxt);
        if (failedWithTrace(errtxt, kRealTextTrace)) return;
    }
    // Step 7.
    const std::int64_t n = detail::valueCount(sizes, 7);
    const std::int64_t limit = std::min<std::int64_t>(workLength, static_cast<std::int64_t>(work.size()));
    if (workStart < 1) {
        failHere(errtxt, "E-Start pos error", kRealTextTrace, true);
        return;
    }
    if (static_cast<std::int64_t>(workStart) + n - 1 > limit) {
        // The result is not needed: whether or not the message could be written, the call ends
        // here with ACCEPTED false.
        reportTooSmall(true, workLengthName, workLength, static_cast<std::int64_t>(workStart) + n - 1, errtxt);
        return;
    }
    // Step 8.
    if (mode == 'a') {
        std::int64_t declared = 1;
        for (std::size_t k = 0; k < 7; ++k) {
            if (static_cast<std::int64_t>(start[k]) + sizes[k] - 1 > decl[k]) {
                reportTooSmall(false, workLengthName, workLength, 0, errtxt);
                return;
            }
            // A negative dimension counts as 0, and the product is cut back to kHugeCount after
            // each factor so that seven large dimensions do not let it grow without bound.
            declared = std::min(declared * std::max(decl[k], 0), headerarray::detail::kHugeCount);
        }
        if (declared > static_cast<std::int64_t>(array.size())) {
            failHere(errtxt, "E-Array smaller than its dimensions", kRealTextTrace, true);
            return;
        }
    }
    // Step 9.
    std::int64_t at = workStart - 1;
    // Gathers the chosen part run by run, AT moving on by the length of each. With 5 by 3
    // declared, START (2, 1) and sizes 2 by 3, the 0-based places 1, 2, 6, 7, 11 and 12 of ARRAY
    // end up side by side in WORK.
    if (write && mode == 'a') {
        headerarray::detail::forEachRun(decl, start, sizes, [&](std::int64_t first, std::int64_t length) {
            std::copy_n(array.begin() + first, length, work.begin() + at);
            at += length;
        });
    }
    if (reading) {
        // Step 10.
        bool got = false;
        r7rvtx(unit, order.trimmed(), compressed, nc, work, static_cast<int>(limit), workStart, got, errtxt);
        if (failedWithTrace(errtxt, kRealTextTrace)) return;
        if (!got) return;
        // Step 12.
        if (mode == 'a') {
            // Reached only after a complete read, so a failed one leaves ARRAY as it was, though
            // WORK may be partly overwritten. AT still stands at WORKSTART - 1 because the
            // gathering above runs only for writes.
            headerarray::detail::forEachRun(decl, start, sizes, [&](std::int64_t first, std::int64_t length) {
                std::copy_n(work.begin() + at, length, array.begin() + first);
                at += length;
            });
        }
    } else {
        // Step 11.
        const bool plain = ord == "sso" || (ord == "sse" && !elementNames);
        bool labelledSpreadsheet = ord == "sse" && elementNames;
        // A vector whose set has no element names has no labels to show.
        if (labelledSpreadsheet && nc == 1 && !namesKnown(labels.sets, labels.argSets[services::zeroBased(
                                                                                     std::max(positions[0], 1))]))
            labelledSpreadsheet = false;
        const bool labelling = !noLabels && ndim > 0;
        MatrixWriter writer(unit, work, static_cast<int>(limit), workStart, labels, errtxt);
        // The second argument is worked out afresh because the labelled form may have been given
        // up since PLAIN was set; such a vector is then written as a plain spreadsheet.
        if (!writer.write(ord, plain || (ord == "sse" && !labelledSpreadsheet), labelledSpreadsheet, keepAll, ndim,
                          compressed, nc, positions, start, labelling, elementNames, labelSeparator, separator))
            return;
    }
    // Set before the echo, so an echo that fails sets ERRTXT but leaves the transfer marked as
    // done.
    accepted = true;
    // Step 13.
    if (echo && unit > 0) {
        headerarray::rprwhs(reading ? "r" : "w", "r", nc, compressed, headerLine, header, kRealEchoLineLimit, errtxt);
        failedWithTrace(errtxt, kRealTextTrace);
    }
}

}  // namespace textdata
