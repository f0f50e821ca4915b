// The lines of arrays written as text: one row or column of values with
// its labels, the heading of each matrix, the order asked at the terminal,
// and the line writers the array writers share.
#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "headerarray/real_sections.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/number_text.h"
#include "services/numbering.h"
#include "services/prompted_input.h"
#include "services/strings.h"
#include "textdata/array_text.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::trimRight;

namespace detail {

bool putLine(int unit, std::string_view line, std::string_view trace, CharField errtxt) {
    services::qvtow(unit > 0 ? 'f' : 't', std::max(unit, 0), 'a', line, errtxt);
    return !failedWithTrace(errtxt, trace);
}

bool putRecord(int unit, std::string_view record, std::string_view trace, CharField errtxt) {
    const int status = platform::writeLine(unit, record);
    if (status == platform::kStatusOk) return true;
    services::qvtog('t', 0, R"(\n  ** ERROR during write to unit number %i.)", R"(\x)", R"(\x)", " ", " ", " ", unit,
                    0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::qvto1(R"(\n     (IOSTAT value is %i.) \n%s\n)", " ", status, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::qvtun(unit);
    services::qvtios(status);
    failHere(errtxt, "E-Error writing to text file", trace, false);
    return false;
}

}  // namespace detail

namespace {

// The place (from 1) in the element-name table of the N-th element of SET;
// -1 for a set outside the tables, 0 for a place outside the table.
std::int64_t elementPlace(const SetTables& sets, int set, std::int64_t n) {
    if (set < 1 || set > static_cast<int>(sets.firstElements.size())) return -1;
    const std::int64_t place = static_cast<std::int64_t>(sets.firstElements[services::zeroBased(set)]) + n - 1;
    return place < 1 || place > static_cast<std::int64_t>(sets.elementNames.count) ? 0 : place;
}

}  // namespace

namespace detail {

bool elementName(const SetTables& sets, int set, std::int64_t n, std::string_view& name, std::string_view trace,
                 CharField errtxt) {
    const std::int64_t place = elementPlace(sets, set, n);
    if (place < 0) {
        failHere(errtxt, "E-Bad SETNO", trace, true);
        return false;
    }
    if (place == 0) {
        failHere(errtxt, "E-Element name outside the table", trace, true);
        return false;
    }
    name = sets.elementNames.element(services::zeroBased(place));
    return true;
}

std::int64_t valueCount(std::span<const int, 7> sizes, int n) {
    std::array<int, 7> used{1, 1, 1, 1, 1, 1, 1};
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::clamp(n, 0, 7)); ++k) used[k] = sizes[k];
    return std::max<std::int64_t>(headerarray::detail::elementCount(used), 0);
}

}  // namespace detail

namespace {

constexpr std::size_t kLineWidth = 80;

// The column (from 0) of label K of a real label line: the format puts the
// labels in columns 6, 21, 37 and 53.
std::size_t realLabelColumn(int k) {
    static constexpr std::array<std::size_t, 4> kColumns{5, 20, 36, 52};
    return kColumns[static_cast<std::size_t>(k)];
}

// A line of kLineWidth columns, built in place and handed on as a view:
// with one blank in front of it, so that the file's form of the line (one
// blank, then the first kLineWidth - 1 columns) needs no copy.
class BuiltLine {
public:
    // Every column blank.
    void clear() {
        std::memset(text_, ' ', sizeof text_);
        end_ = 0;
    }
    // A new line over the columns of the last one, for a caller that puts
    // every column up to the line's last that is not blank.
    void restart() {
        text_[0] = ' ';
        end_ = 0;
    }
    // Lets WRITE fill columns from column AT, which the line holds, and
    // give the columns from AT up to the last one it left not blank (or
    // more).
    template <class Write>
    void putField(std::size_t at, Write&& write) {
        end_ = std::max(end_, at + write(text_ + 1 + at));
    }
    // Puts TEXT from column AT, as far as the line goes.
    [[gnu::always_inline]] void put(std::size_t at, std::string_view text) {
        if (at >= kLineWidth) return;
        const std::size_t n = std::min(text.size(), kLineWidth - at);
        services::copyText(text_ + 1 + at, text.data(), n);
        end_ = std::max(end_, at + n);
    }
    // Puts the 12 characters at TEXT from column AT, which leaves room for
    // them.
    void putTwelve(std::size_t at, const char* text) {
        std::memcpy(text_ + 1 + at, text, 12);
        end_ = std::max(end_, at + 12);
    }
    // The line as built, without the blank columns after the last one that
    // is not blank (one blank when there is none).
    std::string_view columns() const { return {text_ + 1, std::max<std::size_t>(used(), 1)}; }
    // The line as written to a file: one blank, the 80th column lost.
    [[gnu::always_inline]] std::string_view shifted() const { return {text_, std::min(used() + 1, kLineWidth)}; }

private:
    // The columns up to the last one put that is not blank: the line goes
    // on to the writer without blanks at its end.
    [[gnu::always_inline]] std::size_t used() const { return services::trimmedLength({text_ + 1, end_}); }

    char text_[kLineWidth + 1] = {};
    std::size_t end_ = 0;  // at least the columns up to the last one put not blank
};

// Writes built lines to PLACE: to a file (through the lines of UNIT) with
// one blank in front (the 80th column lost), to the terminal as built.
class LineEmitter {
public:
    LineEmitter(char place, int unit, std::string_view trace)
        : unit_(unit),
          trace_(trace),
          lines_(unit),
          terminal_(place == 't' || place == 'b' || (place == 'u' && unit <= 0)),
          file_(place == 'f' || place == 'b' || (place == 'u' && unit > 0)),
          fileOnly_(!terminal_ && file_ && unit > 0) {}
    // Writes LINE; false on a failure (ERRTXT set, with the trace).
    [[gnu::always_inline]] bool emit(const BuiltLine& line, CharField errtxt) const {
        if (!fileOnly_) return emitAnywhere(line, errtxt);
        lines_.write(line.shifted(), errtxt);
        return !failedWithTrace(errtxt, trace_);
    }

private:
    // EMIT for every place: the terminal, a file, both, or a unit that is
    // not a file's.
    bool emitAnywhere(const BuiltLine& line, CharField errtxt) const {
        if (terminal_ && !detail::putLine(0, line.columns(), trace_, errtxt)) return false;
        if (!file_) return true;
        if (unit_ <= 0) return detail::putLine(unit_, line.shifted(), trace_, errtxt);
        lines_.write(line.shifted(), errtxt);
        return !failedWithTrace(errtxt, trace_);
    }

    int unit_;
    std::string_view trace_;
    services::FileLines lines_;
    bool terminal_;
    bool file_;
    bool fileOnly_;  // the most common place: a file's unit alone
};

// Writes the field of V, WIDTH columns, at OUT; gives the columns up to
// its last one that is not blank. A real's field (services::kRealFieldWidth
// columns) is followed by the blank that parts it from the next one: its
// fixed form ends in column 11, its other forms in column 15.
std::size_t putValue(char* out, float v, std::size_t) {
    services::writeRealField(out, v);
    out[services::kRealFieldWidth] = ' ';
    return out[services::kRealFieldWidth - 1] == ' ' ? 11 : services::kRealFieldWidth;
}
std::size_t putValue(char* out, int v, std::size_t width) {
    services::putIntegerField(out, static_cast<int>(width), v);
    return width;
}

// The field of the last real written, with its blank after it, copied for
// the next value when that has the same bits: arrays often hold runs of
// one value, which are written once.
class LastRealField {
public:
    LastRealField() : bits_(0) { end_ = putValue(text_, 0.0f, services::kRealFieldWidth); }
    // Writes the field of V, and its blank, at OUT as putValue does.
    std::size_t put(char* out, float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        if (bits != bits_) {
            end_ = putValue(text_, v, services::kRealFieldWidth);
            bits_ = bits;
        }
        std::memcpy(out, text_, sizeof text_);
        return end_;
    }

private:
    char text_[services::kRealFieldWidth + 1];
    std::uint32_t bits_;
    std::size_t end_;
};
// Integers keep no field.
struct NoLastField {};

// The shared writer of qvoare and qvoaie.
template <class T>
void writeVector(bool integers, std::string_view trace, char place, int unit, std::span<const T> work, int workLength,
                 std::int64_t first, int count, std::int64_t stride, bool labelling, bool elementNames,
                 bool firstOfMatrix, std::string_view fixedIndex, std::string_view varyingIndex, int fixedSet,
                 int fixedValue, int varyingSet, const SetTables& sets, CharField errtxt) {
    if (fixedSet < 0 || varyingSet < 0 || (labelling && (fixedSet > static_cast<int>(sets.firstElements.size()) ||
                                                         varyingSet > static_cast<int>(sets.firstElements.size())))) {
        failHere(errtxt, "E-Bad SETNO", trace, true);
        return;
    }
    if (place != 't' && place != 'f' && place != 'b' && place != 'u') {
        failHere(errtxt, "E-Unexpected PLACE", trace, true);
        return;
    }
    if (count <= 0) return;
    const std::int64_t limit = std::min<std::int64_t>(workLength, static_cast<std::int64_t>(work.size()));
    const std::int64_t last = first + (count - 1) * stride;
    if (first < 1 || last < 1 || first > limit || last > limit) {
        failHere(errtxt, "E-Values outside the vector", trace, true);
        return;
    }
    const int perLine = integers ? 5 : (labelling ? 4 : 5);
    // Columns (from 0) of the values and labels.
    const std::size_t valueWidth = integers ? (labelling ? 11 : 10) : services::kRealFieldWidth;
    auto valueColumn = [&](int k) -> std::size_t {
        const auto kk = static_cast<std::size_t>(k);
        if (!integers) return 16 * kk;
        return labelling ? 4 + 12 * kk : 1 + 11 * kk;
    };
    auto labelColumn = [&](int k) -> std::size_t {
        return integers ? 4 + 12 * static_cast<std::size_t>(k) : realLabelColumn(k);
    };
    const std::string_view varying = trimRight(varyingIndex);
    const bool oneDimension = varying.empty();
    const bool labelLines = labelling && varyingSet > 0 && (count > perLine || firstOfMatrix);
    const bool suffix = labelling && fixedSet > 0;
    const bool varyingNamed = elementNames && namesKnown(sets, varyingSet);

    // The texts of labels are put together on the stack, in room for more
    // than a line shows.
    constexpr std::size_t kShortText = kLineWidth + 16;
    auto joined = [](char* out, std::initializer_list<std::string_view> parts) {
        std::size_t n = 0;
        for (std::string_view part : parts) {
            const std::size_t take = std::min(part.size(), kShortText - n);
            std::memcpy(out + n, part.data(), take);
            n += take;
        }
        return std::string_view(out, n);
    };

    // The fixed element's text, placed after the first value line.
    char fixedBuffer[kShortText];
    std::string_view fixedText;
    if (suffix) {
        char digits[24];
        std::string_view element;
        if (elementNames && namesKnown(sets, fixedSet)) {
            if (!detail::elementName(sets, fixedSet, fixedValue, element, trace, errtxt)) return;
            element = trimRight(element);
        } else {
            element = {digits, services::writeInteger(digits, fixedValue)};
        }
        fixedText = joined(fixedBuffer, {" !%", trimRight(fixedIndex), "=", element});
    }
    char leadBuffer[kShortText];
    const std::string_view lead = oneDimension ? std::string_view("!   ") : joined(leadBuffer, {"!%", varying, "="});

    const std::int64_t firstPlace = varyingNamed ? elementPlace(sets, varyingSet, 1) : 0;
    const bool namesHeld = firstPlace > 0 && elementPlace(sets, varyingSet, count) > 0;
    const LineEmitter out(place, unit, trace);
    BuiltLine line;
    [[maybe_unused]] std::conditional_t<std::is_same_v<T, float>, LastRealField, NoLastField> lastReal;
    for (int lineStart = 0; lineStart < count; lineStart += perLine) {
        const int onLine = std::min(perLine, count - lineStart);
        if (labelLines && (lineStart == 0 || count > perLine)) {
            if (lineStart == 0) {
                line.clear();
                if (!out.emit(line, errtxt)) return;
            }
            line.clear();
            line.put(0, lead);
            // The names of the line's elements stand one after the other in
            // the table: the places of the first and the last are checked
            // (once for all lines when every name lies in the table).
            std::string_view firstName;
            if (namesHeld) {
                firstName = sets.elementNames.element(services::zeroBased(firstPlace + lineStart));
            } else if (varyingNamed) {
                std::string_view lastName;
                if (!detail::elementName(sets, varyingSet, lineStart + 1, firstName, trace, errtxt)) return;
                if (!detail::elementName(sets, varyingSet, lineStart + onLine, lastName, trace, errtxt)) return;
            }
            // Names of reals stored with 12 characters or more: cut at 12.
            const bool twelve = !integers && varyingNamed && firstName.size() >= 12;
            if (twelve) {
                for (int k = 0; k < onLine; ++k)
                    line.putTwelve(labelColumn(k), firstName.data() + static_cast<std::size_t>(k) * firstName.size());
            } else {
                for (int k = 0; k < onLine; ++k) {
                    const int element = lineStart + k + 1;
                    char textBuffer[kShortText];
                    std::string_view text;
                    if (varyingNamed) {
                        const std::string_view name(firstName.data() + static_cast<std::size_t>(k) * firstName.size(),
                                                    firstName.size());
                        text = integers ? trimRight(name) : name;
                    } else {
                        char digits[24];
                        const std::string_view number(digits, services::writeInteger(digits, element));
                        text = integers ? joined(textBuffer, {"#", number}) : joined(textBuffer, {number});
                    }
                    if (!integers && varyingNamed) {
                        // The stored name, cut at 12 characters; the line is
                        // blank after a shorter one.
                        line.put(labelColumn(k), {text.data(), std::min<std::size_t>(text.size(), 12)});
                        continue;
                    }
                    char fieldText[12];
                    const CharField field(fieldText, integers ? 11 : 12);
                    qvptcs(integers ? "r" : "c", text, field, errtxt);
                    if (failedWithTrace(errtxt, trace)) return;
                    line.put(labelColumn(k), field.view());
                }
            }
            if (!out.emit(line, errtxt)) return;
        }
        // The fields of reals and the blanks between them fill the line up
        // to its end; integers leave blanks in front.
        if (integers)
            line.clear();
        else
            line.restart();
        for (int k = 0; k < onLine; ++k) {
            const std::int64_t index = first + static_cast<std::int64_t>(lineStart + k) * stride;
            // Every field fits the line (five at most, the last ending in
            // column 79, a real's blank after it in column 80).
            line.putField(valueColumn(k), [&](char* at) {
                if constexpr (std::is_same_v<T, float>)
                    return lastReal.put(at, work[services::zeroBased(index)]);
                else
                    return putValue(at, work[services::zeroBased(index)], valueWidth);
            });
        }
        if (suffix && lineStart == 0) {
            const std::size_t at = integers ? 12 * static_cast<std::size_t>(onLine) + 4
                                            : 16 * static_cast<std::size_t>(onLine) - 1;
            line.put(at, fixedText);
        }
        if (!out.emit(line, errtxt)) return;
    }
}

}  // namespace

void qvoare(char place, int unit, std::span<const float> work, int workLength, std::int64_t first, int count,
            std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix, std::string_view fixedIndex,
            std::string_view varyingIndex, int fixedSet, int fixedValue, int varyingSet, const SetTables& sets,
            CharField errtxt) {
    writeVector(false, "QVOARE", place, unit, work, workLength, first, count, stride, labelling, elementNames,
                firstOfMatrix, fixedIndex, varyingIndex, fixedSet, fixedValue, varyingSet, sets, errtxt);
}

void qvoaie(char place, int unit, std::span<const int> work, int workLength, std::int64_t first, int count,
            std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix, std::string_view fixedIndex,
            std::string_view varyingIndex, int fixedSet, int fixedValue, int varyingSet, const SetTables& sets,
            CharField errtxt) {
    writeVector(true, "QVOAIE", place, unit, work, workLength, first, count, stride, labelling, elementNames,
                firstOfMatrix, fixedIndex, varyingIndex, fixedSet, fixedValue, varyingSet, sets, errtxt);
}

void txortr(int nsizes, CharField order, CharField errtxt) {
    constexpr std::string_view kTrace = "TXORTR";
    if (nsizes < 2) {
        order.assign("col");
        return;
    }
    services::qvtog('t', 0, R"(\n Are you going to input the data in row order [R] %s)", R"(\x)", R"(\x)",
                    "  (the default)", " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::qvto("                       or in column order     [c] ?", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::FixedString answer(1);
    services::ansck(answer, "rc ", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    order.assign(answer[0] == 'c' || answer[0] == 'C' ? "col" : "row");
}

namespace {

// Writes TEXT as a heading line completed, after one blank, with plus
// signs up to column 78.
bool headingLine(int unit, const std::string& text, std::string_view trace, CharField errtxt) {
    std::string line = text;
    if (line.size() + 1 < 78) line += " " + std::string(78 - line.size() - 1, '+');
    return detail::putLine(unit, line, trace, errtxt);
}

}  // namespace

void txsmhd(bool writeHeading, int unit, int ndim, bool elementNames, std::string_view name, char separator,
            std::span<const int, 7> argSets, std::span<const int, 7> positions, int rows, int cols,
            const SetTables& sets, CharField label, int& labelLen, CharField errtxt) {
    constexpr std::string_view kTrace = "TXSMHD";
    constexpr std::size_t kFits = 72;
    labelLen = 0;
    const int n = std::clamp(ndim, 1, 7);
    // The row and column arguments.
    int rowArg = -1, colArg = -1;
    for (int k = 0; k < n; ++k) {
        if (positions[static_cast<std::size_t>(k)] >= 0) continue;
        if (rowArg < 0) rowArg = k;
        else if (colArg < 0) colArg = k;
    }
    if (!elementNames) {
        if (!writeHeading) return;
        std::array<int, 7> counts{1, 1, 1, 1, 1, 1, 1};
        services::FixedString where(128);
        int len = 0;
        qvcpsz(n, positions, counts, where, len, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        const std::string text = " ! The " + std::string(where.view().substr(0, static_cast<std::size_t>(len))) +
                                 " submatrix with %1=1-" + std::to_string(rows) + ", %2=1-" + std::to_string(cols) +
                                 ".";
        if (text.size() + 1 > kFits) {
            failHere(errtxt, "E-Line too long", kTrace, true);
            return;
        }
        headingLine(unit, text, kTrace, errtxt);
        return;
    }
    // The argument description: the row and column arguments as placeholders
    // for the heading, as their set names for the label.
    std::array<int, 7> codes{};
    for (std::size_t k = 0; k < 7; ++k) codes[k] = positions[k] < 0 ? -1 : positions[k];
    services::FixedString description(256);
    int len = 0;
    qvses2(n, separator, codes, argSets, sets, description, len, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    const std::string head =
        " ! The matrix " + std::string(trimRight(name)) + std::string(description.view().substr(0, len));
    auto setName = [&](int arg) -> std::string {
        const int set = arg >= 0 ? argSets[static_cast<std::size_t>(arg)] : 0;
        if (set < 1 || static_cast<std::size_t>(set) > sets.names.count) return "";
        return std::string(trimRight(sets.names.element(services::zeroBased(set))));
    };
    const std::string tail = "with %1 in " + setName(rowArg) + " and %2 in " + setName(colArg) + ".";
    if (writeHeading) {
        if (head.size() + 1 + tail.size() + 1 <= kFits) {
            if (!headingLine(unit, head + " " + tail, kTrace, errtxt)) return;
        } else {
            if (!headingLine(unit, head, kTrace, errtxt)) return;
            if (!headingLine(unit, " ! " + tail, kTrace, errtxt)) return;
        }
    }
    for (std::size_t k = 0; k < 7; ++k) codes[k] = positions[k] < 0 ? 0 : positions[k];
    qvses2(n, separator, codes, argSets, sets, description, len, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    const std::string text = std::string(trimRight(name)) + std::string(description.view().substr(0, len));
    if (text.size() > 78 || text.size() > label.size()) {
        failHere(errtxt, "E-CSEXP too short", kTrace, true);
        return;
    }
    label.assign(text);
    labelLen = static_cast<int>(text.size());
}

}  // namespace textdata
