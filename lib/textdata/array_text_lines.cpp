// The lines of arrays written as text: one row or column of values with
// its labels, the heading of each matrix, the order asked at the terminal,
// and the line writers the array writers share.
#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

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
    // The columns from column AT (from 0), for a caller that fills them and
    // tells the line how far it got.
    char* at(std::size_t column) { return text_ + 1 + column; }
    // Notes that the columns up to END hold what was put.
    void reach(std::size_t end) { end_ = std::max(end_, end); }
    // Lets WRITE fill columns from column AT, which the line holds, and
    // give the columns from AT up to the last one it left not blank (or
    // more).
    template <class Write>
    void putField(std::size_t at, Write&& write) {
        reach(at + write(text_ + 1 + at));
    }
    // Puts TEXT from column AT, as far as the line goes.
    [[gnu::always_inline]] void put(std::size_t at, std::string_view text) {
        if (at >= kLineWidth) return;
        const std::size_t n = std::min(text.size(), kLineWidth - at);
        services::copyText(text_ + 1 + at, text.data(), n);
        reach(at + n);
    }
    // Puts the 12 characters at TEXT from column AT, which leaves room for
    // them; the caller notes how far the line reaches.
    void putTwelve(std::size_t at, const char* text) { std::memcpy(text_ + 1 + at, text, 12); }
    // The columns up to the last one that is not blank, among the first
    // END.
    std::size_t usedUpTo(std::size_t end) const { return services::trimmedLength({text_ + 1, end}); }
    // The columns up to the last one put that is not blank.
    std::size_t used() const { return usedUpTo(end_); }
    // The first USED columns as built (one blank when there are none).
    std::string_view columns(std::size_t used) const { return {text_ + 1, std::max<std::size_t>(used, 1)}; }
    // The first USED columns as written to a file: one blank in front, the
    // 80th column lost.
    [[gnu::always_inline]] std::string_view shifted(std::size_t used) const {
        return {text_, std::min(used + 1, kLineWidth)};
    }

private:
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
    // Writes the first USED columns of LINE (its columns up to the last
    // that is not blank); false on a failure (ERRTXT set, with the trace).
    [[gnu::always_inline]] bool emit(const BuiltLine& line, std::size_t used, CharField errtxt) const {
        if (!fileOnly_) return emitAnywhere(line, used, errtxt);
        lines_.write(line.shifted(used), errtxt);
        return !failedWithTrace(errtxt, trace_);
    }

private:
    // EMIT for every place: the terminal, a file, both, or a unit that is
    // not a file's.
    bool emitAnywhere(const BuiltLine& line, std::size_t used, CharField errtxt) const {
        if (terminal_ && !detail::putLine(0, line.columns(used), trace_, errtxt)) return false;
        if (!file_) return true;
        if (unit_ <= 0) return detail::putLine(unit_, line.shifted(used), trace_, errtxt);
        lines_.write(line.shifted(used), errtxt);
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
    LastRealField() : bits_(0) { make(0.0f); }
    // Writes the fields of the N values VALUES[0], VALUES[STRIDE], ... one
    // after the other from OUT, each with its blank, as putValue does;
    // gives the columns of the last field up to its last one that is not
    // blank.
    std::size_t put(char* out, const float* values, std::int64_t stride, int n) {
        // The field and its bits are held in locals while the line is
        // filled: the line's characters, written through a char pointer,
        // could change the members for all the compiler knows, which would
        // then be read again for every value.
        std::uint32_t bits = bits_;
        char text[sizeof text_];
        std::memcpy(text, text_, sizeof text);
        auto putField = [&](std::size_t k, float v) {
            if (std::bit_cast<std::uint32_t>(v) != bits) {
                make(v);
                bits = std::bit_cast<std::uint32_t>(v);
                std::memcpy(text, text_, sizeof text);
            }
            std::memcpy(out + k * sizeof text, text, sizeof text);
        };
        if (n == 4) {
            // A full line of labelled values, in four steps.
            putField(0, values[0]);
            putField(1, values[stride]);
            putField(2, values[2 * stride]);
            putField(3, values[3 * stride]);
        } else {
            std::int64_t at = 0;
            for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k, at += stride) putField(k, values[at]);
        }
        bits_ = bits;
        return used_;
    }

private:
    void make(float v) {
        used_ = services::trimmedLength({text_, putValue(text_, v, services::kRealFieldWidth)});
    }

    char text_[services::kRealFieldWidth + 1];
    std::uint32_t bits_;
    std::size_t used_;
};
// Integers keep no field.
struct NoLastField {};

// At most this many label lines of a matrix's vectors are kept, to be
// written again for every vector.
constexpr std::size_t kKeptLabelLines = 1024;

// A label line built for the first vector of a matrix and written again
// for the others.
struct KeptLabelLine {
    BuiltLine line;
    std::size_t used = 0;
};

// The shared writer of qvoare and qvoaie, and of the vectors of a matrix:
// VECTORS vectors of COUNT values each, the first from FIRST and every next
// one VECTORSTEP further on, their fixed elements FIXEDVALUE, FIXEDVALUE +
// 1, ...; only the first can be the first of its matrix. The label lines
// of vectors of more than one line, the same for every vector, are built
// for the first and kept.
template <class T>
void writeVectors(bool integers, std::string_view trace, char place, int unit, std::span<const T> work,
                  int workLength, std::int64_t first, std::int64_t vectors, std::int64_t vectorStep, int count,
                  std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix,
                  std::string_view fixedIndex, std::string_view varyingIndex, int fixedSet, std::int64_t fixedValue,
                  int varyingSet, const SetTables& sets, CharField errtxt) {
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
    const bool labelled = labelling && varyingSet > 0;
    const bool suffix = labelling && fixedSet > 0;
    const bool varyingNamed = elementNames && namesKnown(sets, varyingSet);
    const bool fixedNamed = suffix && elementNames && namesKnown(sets, fixedSet);

    // The texts of labels are put together on the stack, in room for more
    // than a line shows.
    constexpr std::size_t kShortText = kLineWidth + 16;
    auto joined = [](char* out, std::initializer_list<std::string_view> parts) {
        std::size_t n = 0;
        for (std::string_view part : parts) {
            const std::size_t take = std::min(part.size(), kShortText - n);
            services::copyText(out + n, part.data(), take);
            n += take;
        }
        return std::string_view(out, n);
    };

    // The fixed element's text, placed after the first value line: this
    // lead, then the element.
    char fixedBuffer[kShortText];
    const std::string_view fixedLead =
        suffix ? joined(fixedBuffer, {" !%", trimRight(fixedIndex), "="}) : std::string_view();
    char leadBuffer[kShortText];
    const std::string_view lead = oneDimension ? std::string_view("!   ") : joined(leadBuffer, {"!%", varying, "="});

    const std::int64_t firstPlace = varyingNamed ? elementPlace(sets, varyingSet, 1) : 0;
    const bool namesHeld = firstPlace > 0 && elementPlace(sets, varyingSet, count) > 0;

    // Puts in LABELS the label line of the ONLINE values from LINESTART
    // (from 0); false on a failure.
    auto putLabels = [&](BuiltLine& labels, int lineStart, int onLine) {
        labels.clear();
        labels.put(0, lead);
        // The names of the line's elements stand one after the other in
        // the table: the places of the first and the last are checked
        // (once for all lines when every name lies in the table).
        std::string_view firstName;
        if (namesHeld) {
            firstName = sets.elementNames.element(services::zeroBased(firstPlace + lineStart));
        } else if (varyingNamed) {
            std::string_view lastName;
            if (!detail::elementName(sets, varyingSet, lineStart + 1, firstName, trace, errtxt)) return false;
            if (!detail::elementName(sets, varyingSet, lineStart + onLine, lastName, trace, errtxt)) return false;
        }
        // Names of reals stored with 12 characters or more: cut at 12.
        if (!integers && varyingNamed && firstName.size() >= 12) {
            for (int k = 0; k < onLine; ++k)
                labels.putTwelve(labelColumn(k), firstName.data() + static_cast<std::size_t>(k) * firstName.size());
            labels.reach(labelColumn(onLine - 1) + 12);
            return true;
        }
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
                // The stored name, cut at 12 characters; the line is blank
                // after a shorter one.
                labels.put(labelColumn(k), {text.data(), std::min<std::size_t>(text.size(), 12)});
                continue;
            }
            char fieldText[12];
            const CharField field(fieldText, integers ? 11 : 12);
            qvptcs(integers ? "r" : "c", text, field, errtxt);
            if (failedWithTrace(errtxt, trace)) return false;
            labels.put(labelColumn(k), field.view());
        }
        return true;
    };

    const LineEmitter out(place, unit, trace);
    BuiltLine line;  // value lines, and the blank line in front of the first labels
    BuiltLine labelLine;
    std::vector<KeptLabelLine> kept;
    if (vectors > 1 && labelled && count > perLine)
        kept.resize(std::min(static_cast<std::size_t>((count - 1) / perLine) + 1, kKeptLabelLines));
    const int keptLines = static_cast<int>(kept.size());
    int builtLines = 0;
    [[maybe_unused]] std::conditional_t<std::is_same_v<T, float>, LastRealField, NoLastField> lastReal;
    for (std::int64_t vector = 0; vector < vectors; ++vector) {
        const std::int64_t start = first + vector * vectorStep;
        const std::int64_t last = start + (count - 1) * stride;
        if (start < 1 || last < 1 || start > limit || last > limit) {
            failHere(errtxt, "E-Values outside the vector", trace, true);
            return;
        }
        char digits[24];
        std::string_view fixedElement;
        if (fixedNamed) {
            if (!detail::elementName(sets, fixedSet, fixedValue + vector, fixedElement, trace, errtxt)) return;
            fixedElement = trimRight(fixedElement);
        } else if (suffix) {
            fixedElement = {digits, services::writeInteger(digits, fixedValue + vector)};
        }
        // A label line stands above every value line of a vector of more
        // than one line, above the one line of the first of a matrix.
        const bool labelLines = labelled && (count > perLine || (vector == 0 && firstOfMatrix));
        std::int64_t index = services::zeroBased(start);  // of the next value
        for (int lineStart = 0, group = 0; lineStart < count; lineStart += perLine, ++group) {
            const int onLine = std::min(perLine, count - lineStart);
            if (labelLines) {
                if (lineStart == 0) {
                    line.clear();
                    if (!out.emit(line, 0, errtxt)) return;
                }
                // The kept lines are built in their order, on the first
                // vector with label lines.
                if (group < builtLines) {
                    const KeptLabelLine& keep = kept[static_cast<std::size_t>(group)];
                    if (!out.emit(keep.line, keep.used, errtxt)) return;
                } else {
                    const bool keeping = group < keptLines;
                    BuiltLine& labels = keeping ? kept[static_cast<std::size_t>(group)].line : labelLine;
                    if (!putLabels(labels, lineStart, onLine)) return;
                    const std::size_t used = labels.used();
                    if (keeping) {
                        kept[static_cast<std::size_t>(group)].used = used;
                        ++builtLines;
                    }
                    if (!out.emit(labels, used, errtxt)) return;
                }
            }
            // Every field fits the line (five at most, the last ending in
            // column 79, a real's blank after it in column 80).
            std::size_t used = 0;
            if constexpr (std::is_same_v<T, float>) {
                // The fields of reals and the blanks between them fill the
                // line up to its end, which is the last field's.
                line.restart();
                const std::size_t lastUsed = lastReal.put(line.at(0), work.data() + index, stride, onLine);
                index += onLine * stride;
                const std::size_t lastColumn = valueColumn(onLine - 1);
                used = lastUsed > 0 ? lastColumn + lastUsed : line.usedUpTo(lastColumn);
            } else {
                // Integers leave blanks in front.
                line.clear();
                for (int k = 0; k < onLine; ++k) {
                    line.putField(valueColumn(k), [&](char* at) {
                        return putValue(at, work[static_cast<std::size_t>(index)], valueWidth);
                    });
                    index += stride;
                }
                used = line.used();
            }
            if (suffix && lineStart == 0) {
                const std::size_t at = integers ? 12 * static_cast<std::size_t>(onLine) + 4
                                                : 16 * static_cast<std::size_t>(onLine) - 1;
                line.reach(used);
                line.put(at, fixedLead);
                line.put(at + fixedLead.size(), fixedElement);
                used = line.used();
            }
            if (!out.emit(line, used, errtxt)) return;
        }
    }
}

}  // namespace

void qvoare(char place, int unit, std::span<const float> work, int workLength, std::int64_t first, int count,
            std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix, std::string_view fixedIndex,
            std::string_view varyingIndex, int fixedSet, int fixedValue, int varyingSet, const SetTables& sets,
            CharField errtxt) {
    writeVectors(false, "QVOARE", place, unit, work, workLength, first, 1, 0, count, stride, labelling, elementNames,
                 firstOfMatrix, fixedIndex, varyingIndex, fixedSet, fixedValue, varyingSet, sets, errtxt);
}

void qvoaie(char place, int unit, std::span<const int> work, int workLength, std::int64_t first, int count,
            std::int64_t stride, bool labelling, bool elementNames, bool firstOfMatrix, std::string_view fixedIndex,
            std::string_view varyingIndex, int fixedSet, int fixedValue, int varyingSet, const SetTables& sets,
            CharField errtxt) {
    writeVectors(true, "QVOAIE", place, unit, work, workLength, first, 1, 0, count, stride, labelling, elementNames,
                 firstOfMatrix, fixedIndex, varyingIndex, fixedSet, fixedValue, varyingSet, sets, errtxt);
}

namespace detail {

void writeRealVectors(char place, int unit, std::span<const float> work, int workLength, std::int64_t first,
                      std::int64_t vectors, std::int64_t vectorStep, int count, std::int64_t stride, bool labelling,
                      bool elementNames, std::string_view fixedIndex, std::string_view varyingIndex, int fixedSet,
                      std::int64_t fixedValue, int varyingSet, const SetTables& sets, CharField errtxt) {
    writeVectors(false, "QVOARE", place, unit, work, workLength, first, vectors, vectorStep, count, stride, labelling,
                 elementNames, true, fixedIndex, varyingIndex, fixedSet, fixedValue, varyingSet, sets, errtxt);
}

}  // namespace detail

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
