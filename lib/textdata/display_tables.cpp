// Display tables: a matrix as labelled tables with totals, its row labels
// and value lines.
#include "textdata/display_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/number_text.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "textdata/display_pages.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;

namespace {

// Longest value line.
constexpr std::size_t kLongestValueLine = 200;
// Widest value field, its blank included.
constexpr int kWidestField = 40;

// The values of a field of W characters with D figures after the point
// that take the fixed form: those strictly between LOW and UP.
struct FixedRange {
    float low;
    float up;
};

FixedRange fixedRangeOf(int d, int w) {
    // The range of the last field asked for is kept: a table asks for one
    // field of every line.
    static int lastD = -1, lastW = -1;
    static FixedRange last{};
    if (d != lastD || w != lastW) {
        const float up = static_cast<float>(std::pow(10.0, w - d - 1)) - 1.0f;
        last = {-(up * 0.1f), up};
        lastD = d;
        lastW = w;
    }
    return last;
}

// putDisplayReal for the values that putFixedField does not write: FIXED
// tells whether V takes the fixed form.
void putOtherDisplayReal(char* out, float v, int d, int w, bool fixed) {
    char text[services::kNumberTextRoom + kWidestField];
    std::size_t length = 0;
    if (fixed) {
        length = services::writeFixed(text, v == 0.0f ? 0.0f : v, d);
        if (d == 0) text[length++] = '.';
    } else if (std::isnan(v) || std::isinf(v)) {
        length = services::writeRealEdit(text, v);
    } else {
        // d.ddd E+xx becomes 0.dddd E+(xx+1): D significant figures.
        char* at = text;
        if (v < 0) *at++ = '-';
        *at++ = '0';
        *at++ = '.';
        char digits[services::kMostFigures];
        const int exponent = services::significantFigures(std::fabs(v), std::max(d, 1), digits) + 1;
        if (d > 0) {
            std::memcpy(at, digits, static_cast<std::size_t>(d));
            at += d;
        }
        at += services::writeExponent(at, exponent);
        length = static_cast<std::size_t>(at - text);
        if (length == static_cast<std::size_t>(w) + 1) {
            // The "0" before the point gives way.
            char* zero = text + (v < 0 ? 1 : 0);
            std::memmove(zero, zero + 1, length - static_cast<std::size_t>(zero + 1 - text));
            --length;
        }
    }
    const auto width = static_cast<std::size_t>(w);
    if (length > width) {
        std::memset(out, '*', width);
        return;
    }
    std::memset(out, ' ', width - length);
    services::copyText(out + width - length, text, length);
}

// Writes the text of the real V into the W characters at OUT, with D
// figures after the point: fixed form inside RANGE, else exponent form
// with D significant figures; NaN and the infinities as the formatter
// writes them. W asterisks when it does not fit.
inline void putDisplayReal(char* out, float v, int d, int w, const FixedRange& range) {
    const bool fixed = std::isgreater(v, range.low) && std::isless(v, range.up);
    // Most values of a table: written in place.
    if (fixed && services::putFixedField(out, w, v == 0.0f ? 0.0f : v, d)) return;
    putOtherDisplayReal(out, v, d, w, fixed);
}

// A sum as an integer value, held at the 4-byte bounds.
std::int32_t heldInteger(long double sum) {
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(sum)) return 0;
    return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

}  // namespace

void putDisplayReal(char* out, float v, int d, int w) { putDisplayReal(out, v, d, w, fixedRangeOf(d, w)); }

void writeDisplayLine(int unit, std::string_view line, CharField errtxt) {
    if (unit != 0)
        services::writeFileLine(unit, line, errtxt);
    else
        services::qvtow('u', 0, 'x', line, errtxt);
}

namespace {

constexpr std::string_view kValueLineTrace = "WR2D1R";

// Puts the field of the real V at AT of LINE, FIELD (W + 1) characters
// with the character after the value, reals with DECML figures after the
// point and the fixed form in RANGE. A value the same as the one before it
// (SAME), or a zero after another (whose field is at ZEROAT), takes a copy
// of that field with the character after it (the zero mark may be there):
// the same value makes the same text. An exact zero written is marked by
// a "*" in place of its last figure, or of the blank after "0." when there
// are no figures, and ZEROAT := AT. False, with ERRTXT set and traced, when
// the mark finds no place for it.
inline bool putValueField(char* line, std::size_t at, std::size_t field, int decml, int w, const FixedRange& range,
                          float v, bool same, std::size_t& zeroAt, CharField errtxt) {
    if (same) {
        services::copyText(line + at, line + at - field, field);
        return true;
    }
    if (v == 0.0f && zeroAt != kLongestValueLine) {
        services::copyText(line + at, line + zeroAt, field);
        return true;
    }
    line[at + field - 1] = ' ';
    putDisplayReal(line + at, v, decml, w, range);
    if (v != 0.0f) return true;
    zeroAt = at;
    const std::size_t mark = decml >= 1 ? at + static_cast<std::size_t>(w) - 1 : at + static_cast<std::size_t>(w);
    const char expected = decml >= 1 ? '0' : ' ';
    if (line[mark] != expected) {
        failHere(errtxt, decml >= 1 ? "E-Expect 0" : "E-Expect blank", kValueLineTrace, true);
        return false;
    }
    line[mark] = '*';
    return true;
}

// Builds the line of wr2d1r in LINE (kLongestValueLine characters): the
// row LABEL, then COUNT values of type DATATYPE from REALS or INTS, each
// in W characters and a blank, reals with DECML figures after the point and
// the fixed form in RANGE (fixedRangeOf(DECML, W));
// TEXT := the line, without the blank after its last value, which the
// line writer would take off. False, with ERRTXT set and traced, when the
// values cannot be shown.
bool buildValueLine(char* line, char dataType, int decml, int w, const FixedRange& range, std::string_view label,
                    std::span<const float> reals, std::span<const std::int32_t> ints, int count, std::string_view& text,
                    CharField errtxt) {
    if (w + 1 > kWidestField) {
        failHere(errtxt, "E-VALWID problem", kValueLineTrace, true);
        return false;
    }
    if (dataType != 'r' && dataType != 'i') {
        failHere(errtxt, "E-Unexpected DTYPE", kValueLineTrace, true);
        return false;
    }
    const std::size_t available = dataType == 'r' ? reals.size() : ints.size();
    if (static_cast<std::int64_t>(count) > static_cast<std::int64_t>(available))
        services::tstleiWide(count, static_cast<std::int64_t>(available), "E 1 110", errtxt);
    if (isError(errtxt)) {
        services::peretm(kValueLineTrace, errtxt);
        return false;
    }
    // The labels of tables are whole, and copied as such.
    if (label.size() >= kRowLabelLength) {
        std::memcpy(line, label.data(), kRowLabelLength);
    } else {
        std::memcpy(line, label.data(), label.size());
        std::memset(line + label.size(), ' ', kRowLabelLength - label.size());
    }
    std::size_t used = kRowLabelLength;
    const auto field = static_cast<std::size_t>(w) + 1;
    if (used + static_cast<std::size_t>(std::max(count, 0)) * field > kLongestValueLine) {
        failHere(errtxt, "E-TMPLIN too short", kValueLineTrace, true);
        return false;
    }
    // A field of this line that shows zero, once there is one.
    std::size_t zeroAt = kLongestValueLine;
    for (int k = 0; k < count; ++k, used += field) {
        const std::size_t at = used;
        if (dataType == 'i') {
            line[at + field - 1] = ' ';
            services::putIntegerField(line + at, w, ints[static_cast<std::size_t>(k)]);
            continue;
        }
        const float v = reals[static_cast<std::size_t>(k)];
        const bool same =
            k > 0 && std::bit_cast<std::uint32_t>(v) == std::bit_cast<std::uint32_t>(reals[static_cast<std::size_t>(k - 1)]);
        if (!putValueField(line, at, field, decml, w, range, v, same, zeroAt, errtxt)) return false;
    }
    // The blank after the last value goes, unless the zero mark took its
    // place.
    text = {line, count > 0 && line[used - 1] == ' ' ? used - 1 : used};
    return true;
}

// The line width qvtog writes to on UNIT (0: the terminal, 79), 0 when
// UNIT is outside the pool.
int identicalRowsWidth(int unit) {
    constexpr int kTerminalWidth = 79;
    int width = kTerminalWidth;
    if (unit != 0 && !(services::poolWidth(unit, width) && width >= 1)) return 0;
    return width;
}

// Writes on UNIT (0: the terminal) the line that stands for N rows
// identical with row ROW, the lines of a file through LINES; WIDTH is
// identicalRowsWidth(UNIT). qvtog writes the line of its template "%s %i
// %s %i." in one piece when it fits the line width; that line is made here
// at once, and a failed write leaves the same traces as qvtog's. Any other
// case (a line longer than the width, a unit outside the pool, an error
// text already set) goes through qvtog.
void writeIdenticalRowsLine(const services::FileLines& lines, int unit, int width, int n, int row,
                            CharField errtxt) {
    constexpr std::string_view kHead = "                      NEXT ";
    constexpr std::string_view kMiddle = " ROWS ARE IDENTICAL WITH ROW ";
    char line[kHead.size() + kMiddle.size() + 2 * 20 + 1];
    std::memcpy(line, kHead.data(), kHead.size());
    std::size_t length = kHead.size();
    length += services::writeInteger(line + length, n);
    std::memcpy(line + length, kMiddle.data(), kMiddle.size());
    length += kMiddle.size();
    length += services::writeInteger(line + length, row);
    line[length++] = '.';
    if (isError(errtxt) || width == 0 || length > static_cast<std::size_t>(width)) {
        services::qvtog('u', unit, "%s %i %s %i.", R"(\x)", R"(\x)", kHead.substr(0, kHead.size() - 1),
                        kMiddle.substr(1, kMiddle.size() - 2), " ", n, row, 0.0f, 0.0f, errtxt);
        return;
    }
    const std::string_view text(line, length);
    const char mode = unit != 0 ? 'a' : 'x';
    // Which of the terminal and the LOG took a terminal line (see qvtow).
    services::LineTaken taken;
    if (unit != 0)
        lines.write(text, errtxt);
    else
        taken = services::qvtow('u', 0, mode, text, errtxt);
    if (!isError(errtxt)) return;
    // qvtog writes the line it was building once more, unchecked, to the
    // targets that did not take it (a terminal line that the LOG failed to
    // take is shown in its place, once; the LOG gets a line its width
    // refused), and traces itself.
    services::qvtoweUntaken('u', unit, mode, text, taken);
    services::peret("QVTOG");
}

}  // namespace

void wr2d1r(char dataType, int unit, int decml, int w, std::string_view label, std::span<const float> reals,
            std::span<const std::int32_t> ints, int count, CharField errtxt) {
    char line[kLongestValueLine];
    std::string_view text;
    if (!buildValueLine(line, dataType, decml, w, fixedRangeOf(decml, w), label, reals, ints, count, text, errtxt))
        return;
    writeDisplayLine(unit, text, errtxt);
    failedWithTrace(errtxt, kValueLineTrace);
}

void wr2drs(CharField label, int row, int rowSet, int rowFixed, bool labels, const SetTables& sets,
            CharField errtxt) {
    constexpr std::string_view kTrace = "WR2DRS";
    label.fill(' ');
    if (row < 1) {
        failHere(errtxt, "E-ROWINT problem", kTrace, true);
        return;
    }
    char digitText[24];
    const std::string_view digits(digitText, services::writeInteger(digitText, row));
    if (!(labels && rowSet >= 1 && rowFixed == 0 && namesKnown(sets, rowSet))) {
        const std::string_view shown = digits.size() > 5 ? "*****" : digits;
        label.sub(10 - shown.size(), shown.size()).assign(shown);
        return;
    }
    std::string_view name;
    if (!elementOf(sets, rowSet, row, name, errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    const std::size_t width = std::max<std::size_t>(digits.size(), 3);
    label.sub(1 + width - digits.size(), digits.size()).assign(digits);
    const std::size_t start = 1 + width + 1;
    qvptcs("l", name, label.sub(start, label.size() - start), errtxt);
    failedWithTrace(errtxt, kTrace);
}

namespace {

constexpr std::string_view kTableTrace = "WR2DMT";

// One table of a matrix: its first position, its last column (before the
// first position when it has none), whether it holds the row-totals
// column or is the totals-only table.
struct TablePart {
    int first = 1;
    int lastCol = 0;
    bool holdsTotals = false;
    bool totalsOnly = false;
};

// The value fields a matrix's lines have shown, each by the bits of its
// value: a field (its W characters and the character after them, where a
// zero mark may stand) is the same text wherever its value stands, so a
// value met again takes a copy of it. Each value has one place, found from
// its bits; a new value takes the place from the one there.
class FieldTexts {
public:
    // The longest field kept, and the characters every copy moves.
    static constexpr std::size_t kLongest = 16;

    // The field of the value with BITS, or null when it is not kept.
    const char* find(std::uint32_t bits) const {
        const std::size_t at = placeOf(bits);
        return keys_[at] == keyOf(bits) ? texts_[at].data() : nullptr;
    }
    // Keeps the field at TEXT (kLongest characters readable) of the value
    // with BITS.
    void keep(std::uint32_t bits, const char* text) {
        const std::size_t at = placeOf(bits);
        keys_[at] = keyOf(bits);
        std::memcpy(texts_[at].data(), text, kLongest);
    }
    // Copies kLongest characters from FROM to TO, which may overlap them.
    static void copy(char* to, const char* from) {
        char moved[kLongest];
        std::memcpy(moved, from, kLongest);
        std::memcpy(to, moved, kLongest);
    }

private:
    static constexpr int kPlaceBits = 7;
    // Every bit of the value's bits reaches the top bits of the product.
    static std::size_t placeOf(std::uint32_t bits) {
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> (64 - kPlaceBits));
    }
    // A place that keeps no field holds 0, which no key is.
    static std::uint64_t keyOf(std::uint32_t bits) { return bits | std::uint64_t{1} << 32; }

    std::array<std::uint64_t, std::size_t{1} << kPlaceBits> keys_{};
    std::array<std::array<char, kLongest>, std::size_t{1} << kPlaceBits> texts_;
};

// The columns of the row lines of a table: the place in the store of the
// first row's first column, the step from one column to the next, the
// number of columns and whether the row's total follows them.
struct RowColumns {
    std::size_t first = 0;
    std::size_t step = 1;
    std::size_t columns = 0;
    bool withTotal = false;
};

// The tables, rows and totals of one matrix.
class TableWriter {
public:
    TableWriter(const MatrixSlice& m, const TableLabels& labels, Display& d, PageState& page, TableTexts& texts)
        : m_(m), labels_(labels), d_(d), page_(page), texts_(texts), lines_(d.unit),
          identicalWidth_(identicalRowsWidth(d.unit)) {}

    // Writes the tables; false on failure (error text set and traced).
    // STOPPED tells that the pause answer ended the matrix.
    bool run(CharField errtxt, bool& stopped) {
        const DisplayFormat& f = d_.dspfmt;
        mode_ = d_.dsptab.TABMOD;
        w_ = m_.dataType == 'i' ? 11 : std::max({f.MINWID, 6, f.DECML + 6});
        range_ = fixedRangeOf(f.DECML, w_);
        forms_.A = (w_ - 3) / 2;
        forms_.B = w_ - 3 - forms_.A;
        byRowTotals_ = mode_ == 1 || mode_ == 5;
        int nc = (d_.dsppag.PAGWID - static_cast<int>(kRowLabelLength)) / (w_ + 1);
        nc = std::max(1, std::min(nc, m_.cols + (byRowTotals_ ? 1 : 0)));
        services::incpar(nc, 100, "MMNC", errtxt);
        if (failedWithTrace(errtxt, kTableTrace)) return false;
        forms_.NC = nc;
        // Every value line of a real matrix (a table's columns and a total)
        // passes buildValueLine's checks of the field and the line length.
        directLines_ = m_.dataType == 'r' && w_ + 1 <= kWidestField &&
                       kRowLabelLength + static_cast<std::size_t>(nc + 1) * static_cast<std::size_t>(w_ + 1) <=
                           kLongestValueLine;
        forms_.REM = byRowTotals_ ? m_.cols % nc : 0;
        rowOffset_ = d_.dsptab.ROWNO1 - m_.firstRow;
        colOffset_ = d_.dsptab.COLNO1 - m_.firstCol;
        rowsNamed_ = named(labels_.rowSet, labels_.rowFixed);
        colsNamed_ = named(labels_.colSet, labels_.colFixed);
        const int firstShown = m_.firstRow + rowOffset_;
        if (texts_.firstShown != firstShown || texts_.rows != m_.rows || texts_.width != w_ ||
            texts_.rowsNamed != rowsNamed_) {
            texts_.firstShown = firstShown;
            texts_.rows = m_.rows;
            texts_.width = w_;
            texts_.rowsNamed = rowsNamed_;
            texts_.made.assign(static_cast<std::size_t>(m_.rows), 0);
            texts_.labels.resize(static_cast<std::size_t>(m_.rows) * kRowLabelLength);
            texts_.names.clear();
        }
        colTotals_.assign(static_cast<std::size_t>(m_.cols), 0.0L);
        for (const TablePart& t : tables()) {
            if (!writeTable(t, errtxt)) return false;
            if (stopped_) break;
        }
        stopped = stopped_;
        if (stopped_ || (d_.dsppag.PAGACT & 2) == 0) return true;
        page_.request = 2;
        chknpg(page_, state_, errtxt);
        return !failedWithTrace(errtxt, kTableTrace);
    }

private:
    bool named(int set, int fixed) const {
        return labels_.labels && set >= 1 && fixed == 0 && namesKnown(labels_.sets, set);
    }

    std::vector<TablePart> tables() const {
        std::vector<TablePart> out;
        if (mode_ == 3) {
            out.push_back({m_.cols + 1, m_.cols, false, true});
            return out;
        }
        const int lastPos = byRowTotals_ ? m_.cols + 1 : m_.cols;
        for (int first = 1; first <= lastPos; first += forms_.NC) {
            TablePart t;
            t.first = first;
            t.lastCol = std::min({first + forms_.NC - 1, lastPos, m_.cols});
            t.holdsTotals = t.lastCol == m_.cols && forms_.REM >= 1;
            t.totalsOnly = byRowTotals_ && forms_.REM == 0 && first > m_.cols;
            out.push_back(t);
        }
        return out;
    }

    int storeCol(int j) const { return m_.firstCol + j - 1; }
    int lastRow() const { return m_.firstRow + m_.rows - 1; }
    // The place in the store of row R, column C (1-based), and the step
    // from one column to the next.
    std::size_t placeOf(int r, int c) const {
        return services::zeroBased(r) + services::zeroBased(c) * columnStep();
    }
    std::size_t columnStep() const { return static_cast<std::size_t>(m_.dataType == 'r' ? m_.realDim1 : m_.intDim1); }

    // SUMS[k] := the sum, in order, of COUNT values of the store STEP apart
    // from the place FIRST + k APART on, for each k of SUMS: four sums run
    // side by side, each added up in its own order.
    void sumsOf(std::size_t first, std::size_t apart, std::size_t step, int count, std::span<long double> sums) const {
        if (m_.dataType == 'r')
            sumsOf(m_.reals, first, apart, step, count, sums);
        else
            sumsOf(m_.ints, first, apart, step, count, sums);
    }
    template <class T>
    static void sumsOf(std::span<const T> values, std::size_t first, std::size_t apart, std::size_t step, int count,
                       std::span<long double> sums) {
        std::size_t k = 0;
        for (; k + 4 <= sums.size(); k += 4) {
            long double s0 = 0.0L, s1 = 0.0L, s2 = 0.0L, s3 = 0.0L;
            const T* v = values.data() + first + k * apart;
            for (int i = 0; i < count; ++i, v += step) {
                s0 += static_cast<long double>(v[0]);
                s1 += static_cast<long double>(v[apart]);
                s2 += static_cast<long double>(v[2 * apart]);
                s3 += static_cast<long double>(v[3 * apart]);
            }
            sums[k] = s0;
            sums[k + 1] = s1;
            sums[k + 2] = s2;
            sums[k + 3] = s3;
        }
        for (; k < sums.size(); ++k) {
            long double sum = 0.0L;
            const T* v = values.data() + first + k * apart;
            for (int i = 0; i < count; ++i, v += step) sum += static_cast<long double>(*v);
            sums[k] = sum;
        }
    }
    // Whether any of the COLUMNS values of the store from PLACE on, STEP
    // apart, differs from the one above it.
    bool differsFromAbove(std::size_t place, std::size_t step, std::size_t columns) const {
        if (m_.dataType == 'r') return differsFromAbove(m_.reals.data() + place, step, columns);
        return differsFromAbove(m_.ints.data() + place, step, columns);
    }
    template <class T>
    static bool differsFromAbove(const T* values, std::size_t step, std::size_t columns) {
        for (std::size_t j = 0; j < columns; ++j, values += step)
            if (values[0] != values[-1]) return true;
        return false;
    }

    // The total of row R. The totals of all rows are made together when
    // the first is asked for: a row's line and the comparison with the row
    // above both want them.
    long double rowTotal(int r) { return rowTotals()[r - m_.firstRow]; }
    // The totals of the rows, the first row's first.
    const long double* rowTotals() {
        if (rowTotals_.empty()) {
            rowTotals_.resize(static_cast<std::size_t>(m_.rows));
            sumsOf(placeOf(m_.firstRow, storeCol(1)), 1, columnStep(), m_.cols, rowTotals_);
        }
        return rowTotals_.data();
    }

    // NAMES := the names line of table T (blank when its columns are not
    // named), made the first time it is asked for; false on failure.
    bool namesLine(const TablePart& t, std::string& names, CharField errtxt) {
        names.clear();
        if (!colsNamed_ || t.totalsOnly) return true;
        for (const TableTexts::NamesLine& kept : texts_.names) {
            if (kept.first == t.first && kept.last == t.lastCol) {
                names = kept.line;
                return true;
            }
        }
        const std::string line = makeNamesLine(t, errtxt);
        if (isError(errtxt)) return false;
        texts_.names.push_back({t.first, t.lastCol, line});
        names = line;
        return true;
    }
    // The names line of table T, whose columns are named.
    std::string makeNamesLine(const TablePart& t, CharField errtxt) const {
        std::string line;
        line.reserve(kRowLabelLength +
                     static_cast<std::size_t>(std::max(t.lastCol - t.first + 1, 0)) * static_cast<std::size_t>(w_ + 1));
        line = rowsNamed_ ? " No. Name" : " No.";
        line.resize(kRowLabelLength, ' ');
        services::FixedString field(static_cast<std::size_t>(w_ + 1));
        for (int j = t.first; j <= t.lastCol; ++j) {
            std::string_view name;
            if (!elementOf(labels_.sets, labels_.colSet, j, name, errtxt)) return "";
            qvptcs("c", name, field, errtxt);
            if (isError(errtxt)) return "";
            line += field.view();
        }
        return line;
    }

    // Writes one value line, as wr2d1r: LABEL and the values in REALS_ or
    // INTS_, as the store's type is.
    bool valueLine(std::string_view label, CharField errtxt) {
        char line[kLongestValueLine];
        std::string_view text;
        const bool built =
            m_.dataType == 'r'
                ? buildValueLine(line, 'r', d_.dspfmt.DECML, w_, range_, label, reals_, {},
                                 static_cast<int>(reals_.size()), text, errtxt)
                : buildValueLine(line, 'i', d_.dspfmt.DECML, w_, range_, label, {}, ints_,
                                 static_cast<int>(ints_.size()), text, errtxt);
        if (built) {
            writeDisplayLineWith(lines_, d_.unit, text, errtxt);
            failedWithTrace(errtxt, kValueLineTrace);
        }
        if (failedWithTrace(errtxt, kTableTrace)) return false;
        ++page_.L;
        return true;
    }

    // Writes the value line of LABEL with the values in VALUES_, held as
    // the store's type holds them.
    bool totalsLine(std::string_view label, CharField errtxt) {
        if (m_.dataType == 'r') {
            reals_.assign(values_.begin(), values_.end());
            // A totals line has no more values than a row line.
            if (directLines_ && !isError(errtxt)) {
                char whole[kRowLabelLength];
                std::memset(whole, ' ', kRowLabelLength);
                std::memcpy(whole, label.data(), std::min(label.size(), kRowLabelLength));
                return realRowLine({whole, kRowLabelLength}, reals_.data(), 1, reals_.size(), 0.0f, false, errtxt);
            }
        } else {
            ints_.clear();
            for (const long double v : values_) ints_.push_back(heldInteger(v));
        }
        return valueLine(label, errtxt);
    }

    // LABEL := the row label of row R, made by wr2drs the first time the
    // row is written and kept in the table texts for the tables after it;
    // false on failure.
    bool rowLabel(int r, std::string_view& label, CharField errtxt) {
        const auto row = static_cast<std::size_t>(r - m_.firstRow);
        char* text = texts_.labels.data() + row * kRowLabelLength;
        if (!texts_.made[row]) {
            wr2drs(CharField(text, kRowLabelLength), r + rowOffset_, labels_.rowSet, labels_.rowFixed,
                   labels_.labels, labels_.sets, errtxt);
            if (failedWithTrace(errtxt, kTableTrace)) return false;
            texts_.made[row] = 1;
        }
        label = {text, kRowLabelLength};
        return true;
    }

    // The line of row R of the table being written (its columns in
    // ROW_): the values of its columns straight from the store, then the
    // row's total where the table shows it.
    bool rowLine(int r, CharField errtxt) {
        std::string_view label;
        if (!rowLabel(r, label, errtxt)) return false;
        const std::size_t columns = row_.columns;
        const bool total = row_.withTotal;
        const std::size_t step = row_.step;
        const std::size_t first = row_.first + static_cast<std::size_t>(r - m_.firstRow);
        if (directLines_ && !isError(errtxt)) {
            lastPrinted_ = r;
            return realRowLine(label, m_.reals.data() + first, step, columns,
                               total ? static_cast<float>(rowTotal(r)) : 0.0f, total, errtxt);
        }
        if (m_.dataType == 'r') {
            reals_.resize(columns + (total ? 1 : 0));
            for (std::size_t j = 0; j < columns; ++j) reals_[j] = m_.reals[first + j * step];
            // A real total in single precision, as its line shows it.
            if (total) reals_[columns] = static_cast<float>(rowTotal(r));
        } else {
            ints_.resize(columns + (total ? 1 : 0));
            for (std::size_t j = 0; j < columns; ++j) ints_[j] = m_.ints[first + j * step];
            if (total) ints_[columns] = heldInteger(rowTotal(r));
        }
        lastPrinted_ = r;
        return valueLine(label, errtxt);
    }

    // rowLine's line of a real store when every line of the matrix passes
    // the checks of buildValueLine (directLines_): LABEL (a whole row
    // label), then the COLUMNS values from VALUES on, STEP apart, and TOTAL
    // when the table shows it (WITHTOTAL), each field as buildValueLine
    // puts it, straight from the store into the line. A field of a value
    // met before in the matrix is a copy of the text it had.
    [[gnu::always_inline]] bool realRowLine(std::string_view label, const float* values, std::size_t step,
                                            std::size_t columns, float total, bool withTotal, CharField errtxt) {
        // Room after the longest line for a whole copied field.
        char line[kLongestValueLine + FieldTexts::kLongest];
        std::memcpy(line, label.data(), kRowLabelLength);
        // Held apart from the members, which the characters written to the
        // line could alias.
        const int w = w_;
        const int decml = d_.dspfmt.DECML;
        const FixedRange range = range_;
        const auto field = static_cast<std::size_t>(w) + 1;
        const std::size_t count = columns + (withTotal ? 1 : 0);
        std::size_t at = kRowLabelLength;
        std::size_t zeroAt = kLongestValueLine;
        if (field <= FieldTexts::kLongest) {
            // Unlike any value, so that the first is written.
            std::uint32_t before = ~std::bit_cast<std::uint32_t>(columns > 0 ? values[0] : total);
            const auto put = [&](float v) {
                const auto bits = std::bit_cast<std::uint32_t>(v);
                if (bits == before) {
                    FieldTexts::copy(line + at, line + at - field);
                } else if (const char* text = fieldTexts_.find(bits)) {
                    FieldTexts::copy(line + at, text);
                } else {
                    if (!putValueField(line, at, field, decml, w, range, v, false, zeroAt, errtxt)) return false;
                    fieldTexts_.keep(bits, line + at);
                }
                before = bits;
                at += field;
                return true;
            };
            bool written = true;
            for (std::size_t k = 0; k < columns && written; ++k) written = put(values[k * step]);
            if (written && withTotal) written = put(total);
            if (!written) {
                failedWithTrace(errtxt, kTableTrace);
                return false;
            }
        } else {
            std::uint32_t before = 0;
            for (std::size_t k = 0; k < count; ++k, at += field) {
                const float v = k < columns ? values[k * step] : total;
                const auto bits = std::bit_cast<std::uint32_t>(v);
                if (!putValueField(line, at, field, decml, w, range, v, k > 0 && bits == before, zeroAt, errtxt)) {
                    failedWithTrace(errtxt, kTableTrace);
                    return false;
                }
                before = bits;
            }
        }
        // The blank after the last value goes, unless the zero mark took
        // its place.
        writeDisplayLineWith(lines_, d_.unit, {line, count > 0 && line[at - 1] == ' ' ? at - 1 : at}, errtxt);
        failedWithTrace(errtxt, kValueLineTrace);
        if (failedWithTrace(errtxt, kTableTrace)) return false;
        ++page_.L;
        return true;
    }

    // The page check before row R; false on failure or when the pause
    // answer ends the matrix (STOPPED_ set).
    bool check(int r, CharField errtxt) {
        state_.row = r;
        // Most rows: the check decides on nothing and sets the answer of
        // a pause to "go on".
        if (pageGoesOn(page_, state_)) {
            d_.pauseAnswer = 'c';
            return true;
        }
        chknpg(page_, state_, errtxt);
        if (failedWithTrace(errtxt, kTableTrace)) return false;
        if (d_.pause && d_.pauseAnswer == 'f') {
            stopped_ = true;
            return false;
        }
        return true;
    }

    // The rows FROM to TO held back since the last printed row: one
    // message line when there are at least IDNMIN of them, else each row
    // in full, each but the first after its own page check.
    bool heldRows(int from, int to, CharField errtxt) {
        const int n = to - from + 1;
        if (n >= d_.dspfmt.IDNMIN) {
            writeIdenticalRowsLine(lines_, d_.unit, identicalWidth_, n, lastPrinted_ + rowOffset_, errtxt);
            if (failedWithTrace(errtxt, kTableTrace)) return false;
            ++page_.L;
            return true;
        }
        for (int h = from; h <= to; ++h) {
            if (h > from) {
                if (!check(h, errtxt)) return false;
                page_.request = 0;
            }
            if (!rowLine(h, errtxt)) return false;
        }
        return true;
    }

    bool writeTable(const TablePart& t, CharField errtxt) {
        namesLine(t, names_, errtxt);
        if (failedWithTrace(errtxt, kTableTrace)) return false;
        state_ = TableState{};
        state_.firstRow = m_.firstRow;
        state_.lastRow = lastRow();
        state_.mode = mode_;
        state_.holdsTotals = t.holdsTotals;
        state_.totalsOnly = t.totalsOnly;
        state_.rowOffset = rowOffset_;
        state_.colOffset = colOffset_;
        state_.firstCol = storeCol(t.first);
        state_.lastCol = storeCol(t.lastCol);
        state_.forms = forms_;
        state_.names = names_;

        // A table of the totals alone has no columns: its place is kept
        // inside the matrix.
        row_.first = placeOf(m_.firstRow, storeCol(std::min(t.first, m_.cols)));
        row_.step = columnStep();
        row_.columns = static_cast<std::size_t>(std::max(t.lastCol - t.first + 1, 0));
        row_.withTotal = t.holdsTotals || t.totalsOnly;
        const bool compareTotals = (t.holdsTotals && byRowTotals_) || t.totalsOnly;
        const long double* const totals = compareTotals ? rowTotals() : nullptr;
        // The columns compared with the row above: the table's own.
        const std::size_t compared = t.totalsOnly ? 0 : row_.columns;
        const int idnmin = d_.dspfmt.IDNMIN;
        const int last = lastRow();
        lastPrinted_ = m_.firstRow - 1;
        for (int r = m_.firstRow; r <= last; ++r) {
            const auto row = static_cast<std::size_t>(r - m_.firstRow);
            if (!check(r, errtxt)) return !isError(errtxt);
            bool full = page_.request != 0 || r == m_.firstRow || idnmin <= 0;
            page_.request = 0;
            // A row is shown in full when it differs from the row above in
            // the table's columns or, where the table shows them, in its
            // total.
            if (!full)
                full = differsFromAbove(row_.first + row, row_.step, compared) ||
                       (compareTotals && totals[row] != totals[row - 1]);
            if (!full) continue;
            const int held = r - 1 - lastPrinted_;
            if (idnmin >= 1 && held >= 1) {
                if (!heldRows(lastPrinted_ + 1, r - 1, errtxt)) return !isError(errtxt);
                if (held < idnmin) {
                    // The held rows were printed in full: this row's line
                    // gets a page check of its own after them.
                    if (!check(r, errtxt)) return !isError(errtxt);
                    page_.request = 0;
                }
            }
            if (!rowLine(r, errtxt)) return false;
        }
        if (lastPrinted_ < last && idnmin >= 1) {
            if (!heldRows(lastPrinted_ + 1, last, errtxt)) return !isError(errtxt);
        }
        if (mode_ == 1 || mode_ == 3 || mode_ == 4) return totalsBlock(t, errtxt);
        return true;
    }

    // The column totals of table T, the matrix total with them.
    bool totalsBlock(const TablePart& t, CharField errtxt) {
        const int through = t.totalsOnly ? m_.cols : t.lastCol;
        if (through > covered_) {
            const std::span<long double> sums(colTotals_.data() + covered_, static_cast<std::size_t>(through - covered_));
            sumsOf(placeOf(m_.firstRow, storeCol(covered_ + 1)), columnStep(), 1, m_.rows, sums);
            for (long double& sum : sums) {
                if (m_.dataType == 'r') sum = static_cast<float>(sum);
                matrixTotal_ += sum;
            }
        }
        covered_ = std::max(covered_, through);
        values_.clear();
        if (!t.totalsOnly)
            for (int j = t.first; j <= t.lastCol; ++j) values_.push_back(colTotals_[services::zeroBased(j)]);
        if (t.holdsTotals || t.totalsOnly) values_.push_back(matrixTotal_);
        writeDisplayLineWith(lines_, d_.unit, "", errtxt);
        if (!isError(errtxt)) writeDisplayLineWith(lines_, d_.unit, t.totalsOnly ? "   MATRIX" : "   COLUMN", errtxt);
        if (failedWithTrace(errtxt, kTableTrace)) return false;
        page_.L += 2;
        return totalsLine(t.totalsOnly ? "   TOTAL" : "   TOTALS", errtxt);
    }

    const MatrixSlice& m_;
    const TableLabels& labels_;
    Display& d_;
    PageState& page_;
    TableTexts& texts_;  // the row labels and names lines made so far
    const services::FileLines lines_;  // the value lines of a file
    const int identicalWidth_;         // identicalRowsWidth of the display's unit
    TableState state_;
    std::string names_;  // the names line the table state shows
    HeadingForms forms_;
    int mode_ = 1;
    int w_ = 9;
    FixedRange range_{};  // the values of the matrix's fields that take the fixed form
    bool directLines_ = false;  // whether rowLine's lines are made by realRowLine
    RowColumns row_;            // the columns of the table being written
    FieldTexts fieldTexts_;     // the fields realRowLine has written
    bool byRowTotals_ = true;
    int rowOffset_ = 0;
    int colOffset_ = 0;
    bool rowsNamed_ = false;
    bool colsNamed_ = false;
    int lastPrinted_ = 0;
    int covered_ = 0;
    std::vector<long double> colTotals_;
    std::vector<long double> rowTotals_;  // the totals of the rows, once made
    // The totals of a totals line, and the values of the line being
    // written as the store's type holds them: kept from line to line, so
    // that a line allocates nothing.
    std::vector<long double> values_;
    std::vector<float> reals_;
    std::vector<std::int32_t> ints_;
    long double matrixTotal_ = 0.0L;
    bool stopped_ = false;
};

// Checks the matrix against its store; false with the error text set.
bool matrixFits(const MatrixSlice& m, CharField errtxt) {
    if (m.dataType != 'r' && m.dataType != 'i') {
        failHere(errtxt, "E-Unexpected DTYPE", kTableTrace, true);
        return false;
    }
    if (m.realDim1 < 1 || m.realDim2 < 1 || m.intDim1 < 1 || m.intDim2 < 1) {
        failHere(errtxt, "E - Array dimensions non positive", kTableTrace, false);
        return false;
    }
    if (m.rows < 0 || m.cols < 0) {
        failHere(errtxt, "E - Sub array dimensions non positive", kTableTrace, false);
        return false;
    }
    if (m.firstRow < 1 || m.firstCol < 1) {
        failHere(errtxt, "E - Start positions non positive", kTableTrace, false);
        return false;
    }
    const bool real = m.dataType == 'r';
    const std::int64_t dim1 = real ? m.realDim1 : m.intDim1;
    const std::int64_t dim2 = real ? m.realDim2 : m.intDim2;
    const std::size_t held = real ? m.reals.size() : m.ints.size();
    const std::int64_t lastRow = static_cast<std::int64_t>(m.firstRow) + m.rows - 1;
    const std::int64_t lastCol = static_cast<std::int64_t>(m.firstCol) + m.cols - 1;
    if (lastRow > dim1 || lastCol > dim2 || static_cast<std::uint64_t>(dim1 * dim2) > held) {
        failHere(errtxt,
                 real ? "E - End positions outside real array bounds" : "E - End positions outside integer array bounds",
                 kTableTrace, true);
        return false;
    }
    return true;
}

// The corrections of the settings records on entry.
void correctSettings(const MatrixSlice& m, Display& d) {
    DisplayPage& p = d.dsppag;
    p.PAGLEN = std::max(p.PAGLEN, 15);
    p.PAGWID = std::max(p.PAGWID, 40);
    p.PAGNO = std::max(p.PAGNO, 0);
    if (p.PAGACT < 0 || p.PAGACT > 3) p.PAGACT = 0;
    p.LINUSE = std::clamp(p.LINUSE, 0, p.PAGLEN);
    p.MINROW = std::max(p.MINROW, 2);
    DisplayTable& t = d.dsptab;
    if (t.TABMOD < 1 || t.TABMOD > 5) t.TABMOD = 1;
    if (m.rows == 1) {
        if (t.TABMOD == 1) t.TABMOD = 5;
        if (t.TABMOD == 4) t.TABMOD = 2;
    }
    if (m.cols == 1) {
        if (t.TABMOD == 1) t.TABMOD = 4;
        if (t.TABMOD == 5) t.TABMOD = 2;
    }
    t.ROWNO1 = std::max(t.ROWNO1, 1);
    t.COLNO1 = std::max(t.COLNO1, 1);
    t.reserved = 1;
    DisplayFormat& f = d.dspfmt;
    f.MINWID = std::max(f.MINWID, 3);
    f.DECML = std::max(f.DECML, 0);
    if (f.reserved3 != 1 && f.reserved3 != 2) f.reserved3 = 1;
    if (f.IDNMIN < 0) f.IDNMIN = 2;
    if (f.reserved5 != 0 && f.reserved5 != 1) f.reserved5 = 1;
}

}  // namespace

void wr2dmt(const MatrixSlice& matrix, const TableLabels& labels, Display& display, CharField errtxt) {
    TableTexts texts;
    wr2dmt(matrix, labels, display, texts, errtxt);
}

void wr2dmt(const MatrixSlice& matrix, const TableLabels& labels, Display& display, TableTexts& texts,
            CharField errtxt) {
    if (!matrixFits(matrix, errtxt)) return;
    if (matrix.rows == 0 || matrix.cols == 0) {
        services::qvtog('u', display.unit, R"(\n\n %s%s\n)", R"(\x)", R"(\x)",
                        "This array has a zero dimension and hence", " contains no data.", " ", 0, 0, 0.0f, 0.0f,
                        errtxt);
        failedWithTrace(errtxt, kTableTrace);
        return;
    }
    // The caller's table mode comes back on every return.
    struct ModeRestore {
        DisplayTable& t;
        int mode;
        ~ModeRestore() { t.TABMOD = mode; }
    } restore{display.dsptab, display.dsptab.TABMOD};
    correctSettings(matrix, display);

    const DisplayPage& p = display.dsppag;
    int ff = 0;
    services::qvbnf1("ff", ff, errtxt);
    if (failedWithTrace(errtxt, kTableTrace)) return;
    PageState page{display};
    page.PL = p.PAGLEN - display.dspfot.count - display.dsphed.count - 2;
    page.MINROW = p.MINROW;
    page.pageNo = p.PAGNO;
    page.formFeed = static_cast<char>(ff);
    page.request = (p.PAGACT & 1) != 0 ? 1 : 0;
    page.L = page.request == 1 ? 0 : p.LINUSE;
    page.pageOpen = page.request == 0;
    if (page.PL < display.dsptit.count + p.MINROW) {
        display.secondError.assign("E-Page length too small");
        failHere(errtxt, "E-Page length too small", kTableTrace, false);
        return;
    }
    TableWriter writer(matrix, labels, display, page, texts);
    bool stopped = false;
    if (!writer.run(errtxt, stopped)) return;
    display.dsppag.PAGNO = page.pageNo;
    display.dsppag.LINUSE = page.L;
}

}  // namespace textdata
