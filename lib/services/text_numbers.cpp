// Reading lists of integers and reals from text, the item converters and
// the line-cleaning routines.
#include "services/text_numbers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/stored_input.h"
#include "services/strings.h"

namespace services {

namespace {

// The longest line a list may take; anything but blanks after it is refused.
constexpr std::size_t kListLineLimit = 500;
// The part of a refused long line that is shown at its end.
constexpr int kTailFrom = 460;
constexpr int kTailTo = 510;
// A bad item is shown under its whole line when the line and the place fit
// on the terminal.
constexpr int kMostMarkedPlace = 78;
constexpr int kMostShownLine = 79;

// What differs between the integer and the real reader.
struct Twin {
    std::string_view trace;
    std::string_view middle;     // of the too-many-values message
    std::string_view fileNote;   // before the long-line report, for a file
    std::string_view againOne;   // asking again for N = 1
    std::string_view againMany;  // ... and for more
};

constexpr Twin kIntegers{
    "QVINI2", " integers but found (at least) ", R"(\n (Reading integer data from a text file.))",
    R"(\n Please input the integer again.)", R"(\n Please input the %i integers again.)"};
constexpr Twin kReals{
    "QVINRA", " real numbers but found (at least) ", R"(\n (Reading real data from a text file.))",
    R"(\n Please input the number again.)", R"(\n Please input the %i numbers again.)"};

// One item converted: its repeat count and value, or why it was refused and
// the 1-based place in the line to mark.
template <class T>
struct Item {
    bool valid = false;
    std::int64_t repeat = 1;
    T value{};
    std::string message;
    int mark = 0;
};

// An integer item at positions START..END of the line.
bool convertInteger(std::string_view item, int start, int end, Item<int>& out, CharField err) {
    const std::size_t star = item.find('*');
    std::string_view valuePart = item;
    int valueStart = start;
    out.repeat = 1;
    if (star == 0) {
        out.message = "Expecting a (positive) integer.";
        out.mark = start;
        return true;
    }
    if (star != std::string_view::npos && star == item.size() - 1) {
        out.message = "Expecting an integer.";
        out.mark = end;
        return true;
    }
    if (star != std::string_view::npos) {
        bool valid = false;
        int count = 0;
        qvctip(item.substr(0, star), valid, count, err);
        if (isError(err)) return false;
        if (!valid) {
            out.message = "Expecting a (positive) integer.";
            out.mark = start;
            return true;
        }
        out.repeat = count;
        valuePart = item.substr(star + 1);
        valueStart = start + static_cast<int>(star) + 1;
    }
    bool valid = false;
    int value = 0;
    qvctai(valuePart, valid, value, err);
    if (isError(err)) return false;
    if (!valid) {
        out.message = "Expecting an integer.";
        out.mark = valueStart;
        return true;
    }
    out.value = value;
    out.valid = true;
    return true;
}

// A real item at positions START..END of the line.
bool convertReal(std::string_view item, int start, int /*end*/, Item<float>& out, CharField err) {
    bool valid = false;
    int repeat = 1, pos = 0;
    float value = 0.0f;
    // qvctmr's own message is not shown: a field on the stack, since this
    // runs for every value read.
    char msgText[40];
    qvctmr(item, valid, repeat, value, CharField(msgText, sizeof msgText), pos, err);
    if (isError(err)) return false;
    if (!valid) {
        out.message = "Expecting one or more real numbers.";
        out.mark = start + pos - 1;
        return true;
    }
    out.repeat = repeat;
    out.value = value;
    out.valid = true;
    return true;
}

bool convertItem(std::string_view item, int start, int end, Item<int>& out, CharField err) {
    return convertInteger(item, start, end, out, err);
}
bool convertItem(std::string_view item, int start, int end, Item<float>& out, CharField err) {
    return convertReal(item, start, end, out, err);
}

// Reports a line with something after position 500; false when a message
// failed.
bool reportLongLine(int unit, const Twin& twin, std::string_view line, CharField err) {
    if (unit != 0) {
        qvto(twin.fileNote, err);
        if (failedWithTrace(err, twin.trace)) return false;
    }
    std::string shown(line.substr(0, std::min<std::size_t>(line.size(), kTailTo)));
    shown.resize(kTailTo, ' ');
    qvto1(R"( \%\% Line is too long. Line length should not exceed %i.)", " ",
          static_cast<int>(kListLineLimit), err);
    if (failedWithTrace(err, twin.trace)) return false;
    qvto1(R"( Positions 1 to 70 in this line are \n '%s')", std::string_view(shown).substr(0, 70), 0,
          err);
    if (failedWithTrace(err, twin.trace)) return false;
    qvto2(R"( Positions %i to %i in this line are \n '%s')", R"(\x)",
          std::string_view(shown).substr(zeroBased(kTailFrom)), " ", kTailFrom, kTailTo, err);
    return !failedWithTrace(err, twin.trace);
}

// Shows the refused ITEM (ending at the line's position END) with a "?"
// under the place MARK, then MESSAGE; false when a message failed.
bool showBadItem(int unit, const Twin& twin, std::string_view line, std::string_view item, int mark,
                 std::string_view message, CharField err) {
    int tabCode = 0;
    qvbnf1("tab", tabCode, err);
    if (failedWithTrace(err, twin.trace)) return false;
    const char tab = static_cast<char>(tabCode);
    const std::size_t shownLength = trimmedLength(line);
    if (unit == 0 || (mark <= kMostMarkedPlace && shownLength <= kMostShownLine)) {
        qvto1(R"(\n%t)", line, 0, err);
        if (failedWithTrace(err, twin.trace)) return false;
        std::string marker;
        for (int k = 1; k < mark; ++k) {
            const std::size_t i = zeroBased(k);
            marker.push_back(i < line.size() && line[i] == tab ? tab : ' ');
        }
        marker.push_back('?');
        qvto1("%t", marker, 0, err);
        if (failedWithTrace(err, twin.trace)) return false;
    } else {
        qvto1("%t", item, 0, err);
        if (failedWithTrace(err, twin.trace)) return false;
        std::string marker(item.size() > 0 ? item.size() - 1 : 0, ' ');
        marker.push_back('?');
        qvto1("%t", marker, 0, err);
        if (failedWithTrace(err, twin.trace)) return false;
    }
    qvto1("%t", message, 0, err);
    return !failedWithTrace(err, twin.trace);
}

// The message for more values than N: "Expecting N ... COUNT."
bool tooManyMessage(const Twin& twin, int n, std::int64_t count, std::string& message,
                    CharField err) {
    FixedString digits(20);
    int len = 0;
    message = "Expecting ";
    qvpitc(n, digits, len, err);
    if (failedWithTrace(err, twin.trace)) return false;
    message.append(digits.view().substr(0, static_cast<std::size_t>(len)));
    message.append(twin.middle);
    qvpitc(clampToInt(count), digits, len, err);
    if (failedWithTrace(err, twin.trace)) return false;
    message.append(digits.view().substr(0, static_cast<std::size_t>(len)));
    message.push_back('.');
    return true;
}

// Style "ft": the N values are the next unformatted record of UNIT (N
// 4-byte values, a longer record's rest passed over), stored from
// VALUES(START) in steps of STRIDE. The end of the file or a read error
// (a record too short, a damaged record, a unit that is not an unformatted
// file) is told on the terminal and gives OK false, not an error.
template <class T>
void readOneRecord(const Twin& twin, int unit, std::span<T> values, int start, int n, int stride,
                   bool& ok, CharField err) {
    static_assert(sizeof(T) == 4);
    const std::size_t first = zeroBased(start);
    const auto count = static_cast<std::size_t>(n);
    int status = 0;
    if (count == 0) {
        status = platform::readRecord(unit, {});  // the record is passed over
    } else if (stride == 1) {
        status = platform::readRecord(unit, platform::asWritableBytes(values.subspan(first, count)));
    } else {
        std::vector<T> record(count);
        status = platform::readRecord(unit, platform::asWritableBytes(std::span<T>(record)));
        if (status == 0)
            for (std::size_t j = 0; j < count; ++j) values[first + j * static_cast<std::size_t>(stride)] = record[j];
    }
    if (status == 0) {
        ok = true;
        return;
    }
    qvto1(platform::isEndOfFile(status) ? R"(\n  End of file reached unexpectedly while reading %s)"
                                        : R"(\n  There was an error reading %s)",
          "data from a text file.", 0, err);
    failedWithTrace(err, twin.trace);
}

// The list reader of both twins.
template <class T>
void readList(const Twin& twin, int unit, std::string_view style, int dim, std::span<T> values,
              int start, int n, int stride, bool& ok, CharField err) {
    ok = false;
    const bool qv = equalPadded(style, "qv");
    if (!qv && !equalPadded(style, "ft")) {
        failHere(err, "E-Unexpected STYLE", twin.trace, true);
        return;
    }
    if (unit == 0 && !qv) {
        failHere(err, "E-Bad terminal STYLE", twin.trace, true);
        return;
    }

    // The array's last place is checked against the smaller of DIM and the
    // array itself, in 64 bits.
    const std::int64_t limit = std::min<std::int64_t>(dim, static_cast<std::int64_t>(values.size()));
    tstlei(1, start, "E 1 110", err);
    if (!isError(err)) tstlei(0, n, "E 1 120", err);
    if (!isError(err) && n >= 1)
        tstleiWide(static_cast<std::int64_t>(start) + static_cast<std::int64_t>(n - 1) * stride, limit,
                   "E 1 130", err);
    if (!isError(err)) tstlei(1, stride, "E 1 140", err);
    if (isError(err)) {
        peretm(twin.trace, err);
        return;
    }
    bool recovery = false;
    qvrec(recovery, err);
    if (failedWithTrace(err, twin.trace)) return;
    if (!qv) {
        readOneRecord(twin, unit, values, start, n, stride, ok, err);
        return;
    }

    std::string line;
    for (;;) {  // once per asking for the N values
        std::int64_t count = 0;
        std::string message;
        std::string item;
        int mark = 0;
        bool refused = false;   // a bad item or too many values: show it
        bool longLine = false;  // a line too long: already reported
        int lastStart = 0, lastEnd = 0;  // the last item read
        while (!refused && !longLine) {
            if (count == n) {
                ok = true;
                return;
            }
            if (count > n) {
                if (!tooManyMessage(twin, n, count, message, err)) return;
                item.assign(std::string_view(line).substr(zeroBased(lastStart),
                                                           static_cast<std::size_t>(lastEnd - lastStart + 1)));
                mark = lastEnd;
                refused = true;
                break;
            }
            bool lineOk = false;
            readInputLine(unit, line, lineOk, err);
            if (failedWithTrace(err, twin.trace)) return;
            if (!lineOk) return;

            if (line.size() > kListLineLimit && trimmedLength(std::string_view(line).substr(kListLineLimit)) > 0) {
                if (!reportLongLine(unit, twin, line, err)) return;
                longLine = true;
                break;
            }
            if (line.size() > kListLineLimit) line.resize(kListLineLimit);

            bool lastWasValue = false;  // one comma after a value is a separator
            int pos = 1;
            for (;;) {
                bool found = false;
                int first = 0, last = 0;
                qvgnw2(line, pos, true, ",", found, first, last, err);
                if (failedWithTrace(err, twin.trace)) return;
                if (!found) break;
                pos = last + 1;
                const std::string_view word =
                    std::string_view(line).substr(zeroBased(first), static_cast<std::size_t>(last - first + 1));
                if (word == "," && lastWasValue) {
                    lastWasValue = false;
                    continue;
                }
                Item<T> got;
                if (!convertItem(word, first, last, got, err)) {
                    peret(twin.trace);
                    return;
                }
                if (!got.valid) {
                    message = got.message;
                    mark = got.mark;
                    item.assign(word);
                    refused = true;
                    break;
                }
                // Only the places left are filled; the count goes on in full.
                const std::int64_t places =
                    std::max<std::int64_t>(0, std::min<std::int64_t>(got.repeat, n - count));
                for (std::int64_t j = 0; j < places; ++j) {
                    const std::int64_t index = start + static_cast<std::int64_t>(stride) * (count + j);
                    values[zeroBased(index)] = got.value;
                }
                count += got.repeat;
                lastWasValue = true;
                lastStart = first;
                lastEnd = last;
            }
        }
        if (refused) {
            if (!showBadItem(unit, twin, line, item, mark, message, err)) return;
        }
        if (!recovery) {
            failHere(err, kNonRecoveryError, twin.trace, false);
            return;
        }
        if (unit != 0) return;
        if (n == 1)
            qvto(twin.againOne, err);
        else
            qvto1(twin.againMany, " ", n, err);
        if (failedWithTrace(err, twin.trace)) return;
    }
}

}  // namespace

void qvini2(int unit, std::string_view style, int dim, std::span<int> ivalues, int start, int n,
            int stride, bool& ok, CharField err) {
    readList(kIntegers, unit, style, dim, ivalues, start, n, stride, ok, err);
}

void qvinra(int unit, std::string_view style, int dim, std::span<float> rvalues, int start, int n,
            int stride, bool& ok, CharField err) {
    readList(kReals, unit, style, dim, rvalues, start, n, stride, ok, err);
}

// A signed integer: "-" and the digits of qvctip, or those digits alone.
void qvctai(std::string_view text, bool& valid, int& value, CharField err) {
    valid = false;
    if (text.empty() || text[0] != '-') {
        qvctip(text, valid, value, err);
        failedWithTrace(err, "QVCTAI");
        return;
    }
    if (text.size() == 1) return;
    int magnitude = 0;
    qvctip(text.substr(1), valid, magnitude, err);
    if (failedWithTrace(err, "QVCTAI")) return;
    if (valid) value = -magnitude;
}

// A real item, with a repeat count before a "*".
void qvctmr(std::string_view text, bool& valid, int& repeat, float& value, CharField msg, int& pos,
            CharField err) {
    valid = false;
    const std::size_t star = text.find('*');
    std::string_view valuePart = text;
    int valueStart = 1;
    if (star == std::string_view::npos) {
        repeat = 1;
    } else if (star == 0) {
        msg.assign("Expecting a (positive) integer.");
        pos = 1;
        return;
    } else if (star == text.size() - 1) {
        msg.assign("Expecting a real number.");
        pos = static_cast<int>(text.size());
        return;
    } else {
        bool countValid = false;
        int count = 0;
        qvctip(text.substr(0, star), countValid, count, err);
        if (failedWithTrace(err, "QVCTMR")) return;
        if (!countValid) {
            msg.assign("Expecting a (positive) integer.");
            pos = 1;
            return;
        }
        repeat = count;
        valuePart = text.substr(star + 1);
        valueStart = static_cast<int>(star) + 2;
    }
    qvchtr(valuePart, valid, value, err);
    if (failedWithTrace(err, "QVCTMR")) return;
    if (!valid) {
        msg.assign("Expecting a real number.");
        pos = valueStart;
    }
}

// Control characters to blanks.
void qvrmcc(std::string_view instr, std::string_view blankout, std::string_view allow,
            CharField outstr, bool& found, int& pos, CharField err) {
    found = false;
    pos = 0;
    outstr.fill(' ');
    if (outstr.size() < instr.size()) {
        failHere(err, "E-OUTSTR not long enough", "QVRMCC", true);
        return;
    }
    for (std::size_t i = 0; i < instr.size(); ++i) {
        char c = instr[i];
        if (blankout.find(c) != std::string_view::npos) c = ' ';
        const unsigned char code = static_cast<unsigned char>(c);
        if ((code < 32 || code == 127) && allow.find(c) == std::string_view::npos) {
            c = ' ';
            if (!found) {
                found = true;
                pos = static_cast<int>(oneBased(i));
            }
        }
        outstr[i] = c;
    }
}

// Comment stripping. A doubled "!!" closes up to one "!"; the characters
// after it move one place to the left. Done in one pass: W is where the
// line (as closed up so far) has its next character, R where that
// character was in the original line.
void qvisex(CharField line, int& k, CharField /*err*/) {
    const std::size_t n = line.size();
    k = static_cast<int>(n);
    std::size_t w = 0, r = 0;
    auto blankFrom = [&](std::size_t from) {
        for (std::size_t i = from; i < n; ++i) line[i] = ' ';
    };
    while (r < n) {
        const char c = line[r];
        if (c != '!') {
            line[w++] = line[r++];
            continue;
        }
        if (w == n - 1) {  // a "!" in the last position (never after a closing up)
            line[w] = ' ';
            k -= 1;
            return;
        }
        const char next = r + 1 < n ? line[r + 1] : ' ';
        if (next != '!') {  // the comment starts here
            blankFrom(w);
            k = static_cast<int>(w);
            return;
        }
        if (w + 1 == n - 1) {  // "!!" at the end: the second becomes a blank
            line[w] = '!';
            line[w + 1] = ' ';
            k -= 1;
            return;
        }
        line[w++] = '!';
        r += 2;
        k -= 1;
    }
    blankFrom(w);
}

}  // namespace services
