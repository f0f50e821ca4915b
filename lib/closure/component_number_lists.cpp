// Component-number lists: the parser, the storing steps and the printers.
#include "closure/component_number_lists.h"

#include <algorithm>
#include <string>

#include "components/argument_lists.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/prompted_input.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

// Turns typed lists such as "1 - 5, 8" into integer arrays and prints integer arrays back in that
// compact form. clcmp2 takes a line word by word, stores through pone and prange, and keeps its
// state in a shared record so that a list can run over several lines; rdcmp feeds it prompted
// lines by way of clcmp. For printing there are two independent paths: qvlstc gathers numbers one
// at a time into runs that qvlspr lays out and prints, while prcmpc cuts an array into runs and
// fills one line through prseqc, prnumc and prdshc.
constexpr std::string_view kComponentListTrace = "CLCMP2";
// The farthest position at which a word of a list is shown with its marker.
constexpr int kComponentListMostMarkedStart = 200;
// The longest line rdcmp reads.
constexpr int kComponentListReadLength = 200;

// What clcmp2 keeps between the lines of one list: the state (1 expecting a
// number, 2 a number M read that may start a range, 3 "M -" read), the
// pending number M, and whether a "," may stand now.
struct ComponentListParse {
    int state = 1;
    std::int32_t m = 0;
    bool commaOk = false;
};
// There is one record for the whole program, so a continuing call takes up whichever list was
// started last. A list must be finished before another is begun.
ComponentListParse componentListParse;

// What went wrong in a line of a list.
enum class ComponentListFault { None, Duplicate, ReversedRange, Syntax };

// The number of entries a list array can take: its capacity, held to the
// array's own length.
std::int64_t componentListRoom(int max, std::span<const std::int32_t> list) {
    return std::min(static_cast<std::int64_t>(max), static_cast<std::int64_t>(list.size()));
}

// Writes PIECE into LINE where WIDTH - ROOM characters are used, and takes
// it from ROOM.
void writeIntoPrintedListRoom(CharField line, int width, int& room, std::string_view piece) {
    // The first free column is width - room. Nothing is tested here, so callers must make sure
    // beforehand that the piece fits.
    line.sub(static_cast<std::size_t>(width - room), piece.size()).assign(piece);
    room -= static_cast<int>(piece.size());
}

}  // namespace

void pone(int max, std::string_view, std::span<std::int32_t> list, int nsofar, std::int32_t x, int& count, bool& incr,
          int& status, std::int64_t& value) {
    status = kListNumberStored;
    value = 0;
    // The count goes up before the room is tested, so after kListFull it includes the number that
    // was refused.
    ++count;
    // Entries 1 to nsofar belong to earlier lists; this list's numbers follow them, and the sum is
    // taken in 64 bits to avoid overflow.
    const std::int64_t target = std::int64_t{nsofar} + count;
    if (target > componentListRoom(max, list)) {
        status = kListFull;
        value = target;
        return;
    }
    list[zeroBased(target)] = x;
    // While the list is strictly increasing, comparing with the last entry is enough to rule out a
    // duplicate, and the search is avoided.
    if (count == 1 || (incr && list[zeroBased(target - 1)] < x)) return;
    incr = false;
    // Once the order is broken, each later number is searched for. After 3, 5 the number 4 clears
    // incr and is not found; a following 5 is found and reported. The duplicate stays stored and
    // counted, so a caller that allows duplicates can simply go on.
    for (std::int64_t i = std::int64_t{nsofar} + 1; i < target; ++i) {
        if (list[zeroBased(i)] == x) {
            status = kListNumberDuplicated;
            value = x;
            return;
        }
    }
}

void prange(int max, std::string_view, std::span<std::int32_t> list, int nsofar, std::int32_t m, std::int32_t n,
            int& count, bool& incr, int& status, std::int64_t& value) {
    status = kListNumberStored;
    value = 0;
    if (n < m) {
        status = kListRangeReversed;
        return;
    }
    // In 64 bits: the range 0 - 2147483647 has 2147483648 numbers.
    const std::int64_t k = std::int64_t{n} - m + 1;
    const std::int64_t end = std::int64_t{nsofar} + count;
    // The whole range is tested before any of it is written, so a range that does not fit leaves
    // the list and the count as they were.
    if (end + k > componentListRoom(max, list)) {
        status = kListFull;
        value = end + k;
        return;
    }
    const bool hadNumbers = count > 0;
    const std::int32_t previous = hadNumbers ? list[zeroBased(end)] : 0;
    for (std::int64_t i = 1; i <= k; ++i) list[zeroBased(end + i)] = static_cast<std::int32_t>(m + i - 1);
    // After 1, 6 the range 5 - 8 starts at or below the last entry, so the earlier numbers are
    // searched, and 6 is reported as lying within 5 to 8. After 1, 2 the same range needs no
    // search.
    if (hadNumbers && (!incr || previous >= m)) {
        incr = false;
        for (std::int64_t i = std::int64_t{nsofar} + 1; i <= end; ++i) {
            const std::int32_t earlier = list[zeroBased(i)];
            if (earlier >= m && earlier <= n) {
                status = kListNumberDuplicated;
                value = earlier;
                break;
            }
        }
    }
    // This is reached after a duplicate too, since the range has been stored. The narrowing is
    // harmless: end + k was held to max, which is an int.
    count += static_cast<int>(k);
}

void clcmp2(std::string_view action, std::string_view line, bool check, std::string_view vname, int ncomp, int max,
            std::string_view pname, std::span<std::int32_t> list, int nsofar, int ntot, int& count, bool& ok,
            bool& incr, bool& done, int& endpos, bool endni, bool endsco, bool allowdup, CharField errtxt) {
    constexpr std::string_view kTrace = kComponentListTrace;
    ComponentListParse& p = componentListParse;
    const char act = action.size() == 1 ? action[0] : ' ';
    if (act != 's' && act != 'w' && act != 'c' && act != 'e') {
        services::failHere(errtxt, "E-Unexpected ACTION", kTrace, true);
        return;
    }
    // Exactly one way of ending the list must be chosen: a total number, the first word that is
    // not an integer, or a semicolon.
    if ((ntot > 0 ? 1 : 0) + (endni ? 1 : 0) + (endsco ? 1 : 0) != 1) {
        services::failHere(errtxt, "E-NTOT,ENDNI,ENDSCO problem", kTrace, true);
        return;
    }
    // "s" and "w" start a list and clear the state; "c" and "e" carry on with what the previous
    // call left, including a pending number and the caller's count and incr.
    if (act == 's' || act == 'w') {
        count = 0;
        p.state = 1;
        incr = true;
        p.commaOk = false;
        services::tstlei(0, nsofar, "E 1 110", errtxt);
        if (!services::isError(errtxt)) services::tstlei(nsofar, max, "E 1 120", errtxt);
        if (services::isError(errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        if (ntot > 0) {
            // With a stated total the room needed is known, so it is tested before any word is
            // read.
            services::incpar(services::clampToInt(std::int64_t{nsofar} + ntot), max, pname, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
    }
    // The caller's array must hold its stated capacity.
    if (!services::tstleiAdvised(max, static_cast<std::int64_t>(list.size()), "E 1 130", kTrace, errtxt)) return;

    int pos = 1;
    int wordStart = 1;
    ok = true;
    done = false;
    ComponentListFault fault = ComponentListFault::None;
    bool full = false;
    std::int64_t value = 0;
    // Judges the store just made.
    auto judge = [&](int status, std::int64_t found) {
        value = found;
        if (status == kListFull)
            full = true;
        else if (status == kListRangeReversed)
            fault = ComponentListFault::ReversedRange;
        else if (status == kListNumberDuplicated && !allowdup)
            fault = ComponentListFault::Duplicate;
    };
    auto stopped = [&] { return full || fault != ComponentListFault::None; };
    int status = 0;
    std::int64_t found = 0;

    // The words of the line.
    while (true) {
        bool any = false;
        int start = 0, end = 0;
        services::qvgnw2(line, pos, true, "-,;", any, start, end, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (!any) break;
        wordStart = start;
        const std::string_view word = line.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
        if (endsco && word == ";") {
            // A "-" still waiting for its upper end makes the semicolon an error. A single pending
            // number is left for the step after the loop to store.
            if (p.state == 3) {
                fault = ComponentListFault::Syntax;
            } else {
                done = true;
                endpos = end + 1;
            }
            break;
        }
        bool isNumber = false;
        int number = 0;
        services::qvctip(word, isNumber, number, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // One word may need two passes. In "3 5" the 3 is only pending until 5 shows that no range
        // follows; the first pass then stores 3, and the second makes 5 the pending number. A
        // comma is used up by the first pass.
        bool again = true;
        while (again && !done && !stopped()) {
            again = false;
            if (p.state == 1 && word == ",") {
                // A comma after a single number is taken in state 2, so this branch meets those
                // after a range, which sets commaOk. A list that opens with a comma is refused.
                if (p.commaOk)
                    p.commaOk = false;
                else
                    fault = ComponentListFault::Syntax;
            } else if ((p.state == 1 || p.state == 3) && !isNumber) {
                if (endni) {
                    done = true;
                    // The position is that of the ending word itself, so the caller can go on
                    // reading from it. After "5 -" the state stays 3, and the step after the loop
                    // turns this into a syntax error.
                    endpos = start;
                } else {
                    fault = ComponentListFault::Syntax;
                }
            } else if (p.state == 1) {
                // The number is held back, not stored, because a "-" may follow and make it the
                // lower end of a range.
                p.m = number;
                p.state = 2;
            } else if (p.state == 3) {
                prange(max, pname, list, nsofar, p.m, number, count, incr, status, found);
                p.state = 1;
                p.commaOk = true;
                judge(status, found);
            } else if (word == "-") {
                p.state = 3;
            } else {
                pone(max, pname, list, nsofar, p.m, count, incr, status, found);
                p.state = 1;
                judge(status, found);
                again = word != ",";
            }
        }
        if (done || stopped()) break;
        pos = end + 1;
    }

    if (!stopped()) {
        // The end of the line or of the list.
        bool tooMany = false;
        // With a total of 3, the line "1 2 3" leaves count at 2 and 3 pending, which completes the
        // list. With "1 2 3 4" the count is 3 and 4 is pending; it is counted without being
        // stored, so that the message can say 4 were found.
        if (ntot > 0) {
            if (count > ntot) {
                tooMany = true;
                done = true;
            } else if (count == ntot && (p.state == 2 || p.state == 3)) {
                ++count;
                tooMany = true;
                done = true;
            } else if (p.state == 2 && count == ntot - 1) {
                done = true;
            }
        }
        // More lines may follow, so the state is kept. A line ending in "2 -" can be completed by
        // "5" on the next one, and a pending number is not yet in count.
        if ((act == 's' || act == 'c') && !done) return;
        if (!tooMany && p.state == 2) {
            pone(max, pname, list, nsofar, p.m, count, incr, status, found);
            p.state = 1;
            judge(status, found);
        } else if (!tooMany && p.state == 3) {
            fault = ComponentListFault::Syntax;
        }
        if (!stopped()) {
            // A wrong total is reported by message and by ok, not by an error text, so callers
            // must look at both.
            if (ntot > 0 && count != ntot) {
                services::qvto2(R"(\n Expected %i integers but found %i.)", R"(\x)", " ", " ", ntot, count, errtxt);
                if (services::failedWithTrace(errtxt, kTrace)) return;
                ok = false;
            }
            return;
        }
    }

    if (full) {
        // The list array or the variable is too small for the list.
        ok = false;
        const int needed = services::clampToInt(value);
        // When the list outgrows the variable itself, the message blames the request rather than
        // the size of the array.
        if (check && ncomp < value) {
            services::qvto2(R"(\n You have specified at least %i components of )",
                            R"(\n variable '%t' but this only has %i components.)", vname, " ", needed, ncomp, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            services::failHere(errtxt, "E-Too many components specified", kTrace, false);
        } else if (value <= max) {
            services::failHere(errtxt, "E-Expect ERVAL > DCOMP", kTrace, true);
        } else {
            services::incpar(needed, max, pname, errtxt);
            services::failedWithTrace(errtxt, kTrace);
        }
        return;
    }

    // A line in error: the line, a marker under the word and the message.
    ok = false;
    showWordInLine(line, wordStart, kComponentListMostMarkedStart, kTrace, errtxt);
    if (services::isError(errtxt)) return;
    switch (fault) {
        case ComponentListFault::Duplicate:
            services::qvto1(" Number %i is duplicated.", " ", services::clampToInt(value), errtxt);
            break;
        case ComponentListFault::ReversedRange:
            services::qvto1(" Input of the form M - N is only accepted if M %s", "is less than or equal to N.", 0,
                            errtxt);
            break;
        default:
            // After a complete range a comma would have been accepted as well, so the message
            // names it.
            services::qvto(p.state == 1 && p.commaOk ? " Expecting ',' or an integer." : " Expecting an integer.",
                           errtxt);
            break;
    }
    services::failedWithTrace(errtxt, kTrace);
}

void clcmp(std::string_view action, std::string_view line, int max, std::string_view pname,
           std::span<std::int32_t> list, int nsofar, int ntot, int& count, bool& ok, bool& incr, bool& done,
           int& endpos, bool endni, bool endsco, bool allowdup, CharField errtxt) {
    // With check false, the blank name and the zero component count are not looked at.
    clcmp2(action, line, false, " ", 0, max, pname, list, nsofar, ntot, count, ok, incr, done, endpos, endni, endsco,
           allowdup, errtxt);
}

void rdcmp(int max, std::string_view pname, std::span<std::int32_t> list, int ntot, int nsofar, int lineLength,
           CharField answer, CharField errtxt) {
    constexpr std::string_view kTrace = "RDCMP";
    services::tstlei(1, lineLength, "E 1 105", errtxt);
    if (services::isError(errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    int length = lineLength;
    if (length > kComponentListReadLength) {
        services::qvto1(R"(\n \%\%WARNING from routine '%t'.)", kTrace, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvto1(R"(\n Only the first %i characters per line will be read.\n)", " ", kComponentListReadLength,
                        errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        int one = 1;
        services::qvwrn("in", one);
        // The shortening is only a warning: its text is set after the messages, and reading goes
        // on with the shorter length.
        errtxt.assign("W-INPUT LINE SHORTENED IN RDCMP ");
        length = kComponentListReadLength;
    }
    services::FixedString line(static_cast<std::size_t>(length));
    int count = 0, endpos = 0;
    bool ok = false, incr = true, done = false;
    bool first = true;
    while (true) {
        services::qvincs(line, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        int used = 0;
        services::zmsll(line, used, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // The first line starts the list and later ones continue it. Neither other way of ending
        // is switched on, so ntot must be above zero or clcmp2 refuses the call.
        clcmp(first ? "s" : "c", line.view().substr(0, static_cast<std::size_t>(used)), max, pname, list, nsofar, ntot,
              count, ok, incr, done, endpos, false, false, false, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        first = false;
        if (!ok) {
            answer.assign("no");
            return;
        }
        // The count decides, not done: for a total of 3 the line "1 - 3" fills the list while done
        // is still false. A blank line leaves the count alone, and another line is read.
        if (count == ntot) {
            answer.assign("ok");
            return;
        }
    }
}

void qvlspr(int unit, CharField line, int width, int& position, std::int32_t first, std::int32_t last, bool final,
            CharField errtxt) {
    constexpr std::string_view kTrace = "QVLSPR";
    std::string text = services::digitsOf(first, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (last > first) {
        const std::string to = services::digitsOf(last, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        text += "-" + to;
    }
    const int length = static_cast<int>(text.size());
    auto print = [&] {
        // position is the number of characters used; it is held to the line's length so that the
        // cut stays inside it.
        const std::size_t shown = std::min(static_cast<std::size_t>(std::max(position, 0)), line.size());
        services::qvtog('u', unit, "%t", R"(\x)", R"(\x)", line.view().substr(0, shown), " ", " ", 0, 0, 0.0f, 0.0f,
                        errtxt);
        return !services::failedWithTrace(errtxt, kTrace);
    };
    // The 2 is for ", ", and the last column is kept for a comma. With width 20, a run of 5
    // characters still fits at position 12, ending at 19, but at 13 it goes to the next line.
    if (std::int64_t{position} + length + 2 > width - 1) {
        // The run does not fit: the line ends with a comma and the run starts
        // the next one.
        line.sub(static_cast<std::size_t>(position), 1).assign(",");
        ++position;
        if (!print()) return;
        line.assign(text);
        position = length;
    } else if (position == 0) {
        line.assign(" " + text);
        position = length + 1;
    } else {
        line.sub(static_cast<std::size_t>(position), text.size() + 2).assign(", " + text);
        position += length + 2;
    }
    if (final) {
        if (!print()) return;
        // The line is free again, so the next list starts at its beginning.
        position = 0;
    }
}

void qvlstc(int unit, int width, CharField line, bool add, std::int32_t number, bool& inRun, std::int32_t& last,
            std::int32_t& first, int& position, CharField errtxt) {
    constexpr std::string_view kTrace = "QVLSTC";
    const int w = static_cast<int>(std::min<std::int64_t>(width, static_cast<std::int64_t>(line.size())));
    // Numbers 3, 4, 5, 9 followed by a call with add false print " 3-5, 9": the run 3-5 goes into
    // the line when 9 breaks it, and the closing call adds 9. inRun must be false before the first
    // number, and the run and position must be kept between calls.
    if (add) {
        if (!inRun) {
            inRun = true;
            first = last = number;
            position = 0;
        } else if (std::int64_t{number} == std::int64_t{last} + 1) {
            last = number;
        } else {
            qvlspr(unit, line, w, position, first, last, false, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            first = last = number;
        }
        return;
    }
    // A list to which no number was added prints nothing.
    if (!inRun) return;
    qvlspr(unit, line, w, position, first, last, true, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    inRun = false;
}

void prnumc(std::int32_t number, CharField line, int width, int& room, bool& fits) {
    fits = false;
    const std::string text = std::to_string(number);
    // room equal to width means an empty line, which needs no separator. Otherwise the separator
    // goes in first and stays even if the number then does not fit, so the line shows that the
    // list goes on.
    if (room < width) {
        if (room >= 2)
            writeIntoPrintedListRoom(line, width, room, ", ");
        else if (room == 1)
            writeIntoPrintedListRoom(line, width, room, ",");
        else
            return;
    }
    // One column more than the digits is required, which leaves space for a comma. With 3 columns
    // left, 456 is turned away.
    if (room <= static_cast<int>(text.size())) return;
    writeIntoPrintedListRoom(line, width, room, text);
    fits = true;
}

void prdshc(std::int32_t m, std::int32_t n, CharField line, int width, int& room, bool& fits, CharField errtxt) {
    fits = false;
    const std::string low = std::to_string(m);
    const std::string high = std::to_string(n);
    const bool empty = room >= width;
    // The 4 is " - " and one spare column for a comma; a line in use needs 2 more for ", ". So "12
    // - 15" on an empty line asks for 8 columns.
    const std::size_t need = low.size() + high.size() + (empty ? 4 : 6);
    if (need > static_cast<std::size_t>(std::max(room, 0))) {
        // Nothing of the range is written when it does not fit, only a comma behind the text
        // already there.
        if (width - room >= 2 && room >= 1) writeIntoPrintedListRoom(line, width, room, ",");
        return;
    }
    for (std::string_view piece : {empty ? std::string_view{} : std::string_view{", "}, std::string_view{low},
                                   std::string_view{" - "}, std::string_view{high}}) {
        if (piece.size() > static_cast<std::size_t>(room)) {
            services::failHere(errtxt, "E-Expected room", "PRDSHC", true);
            return;
        }
        writeIntoPrintedListRoom(line, width, room, piece);
    }
    fits = true;
}

void prseqc(std::span<const std::int32_t> list, int first, int last, CharField line, int width, int& room,
            int& nprinted, bool& fits, CharField errtxt) {
    constexpr std::string_view kTrace = "PRSEQC";
    fits = false;
    services::tstlei(1, first, "E 1 110", errtxt);
    if (!services::isError(errtxt)) services::tstlei(first, last, "E 1 120", errtxt);
    if (!services::isError(errtxt))
        services::tstleiWide(last, static_cast<std::int64_t>(list.size()), "E 1 130", errtxt);
    if (services::isError(errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    // One or two numbers are printed singly, so the first of a pair may fit and the second not;
    // nprinted counts just those printed. Three or more become one range, printed whole or not at
    // all, and the caller must have made sure that they are consecutive.
    if (last - first + 1 <= 2) {
        for (int i = first; i <= last; ++i) {
            prnumc(list[zeroBased(i)], line, width, room, fits);
            if (!fits) return;
            ++nprinted;
        }
        return;
    }
    prdshc(list[zeroBased(first)], list[zeroBased(last)], line, width, room, fits, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (fits) nprinted += last - first + 1;
}

void prcmpc(int total, std::span<const std::int32_t> list, int count, int offset, int width, CharField line, int& used,
            int& nprinted, CharField errtxt) {
    constexpr std::string_view kTrace = "PRCMPC";
    services::tstlei(0, offset, "E 1 110", errtxt);
    if (!services::isError(errtxt)) services::tstlei(1, count, "E 1 120", errtxt);
    // Summed in 64 bits; once it is within total, the int sum for end further down cannot
    // overflow.
    if (!services::isError(errtxt)) services::tstleiWide(std::int64_t{offset} + count, total, "E 1 130", errtxt);
    if (!services::isError(errtxt)) services::tstlei(1, width, "E 1 140", errtxt);
    // The caller's list and line must hold what they are said to.
    if (!services::isError(errtxt))
        services::tstleiWide(total, static_cast<std::int64_t>(list.size()), "E 1 150", errtxt);
    if (!services::isError(errtxt))
        services::tstleiWide(width, static_cast<std::int64_t>(line.size()), "E 1 160", errtxt);
    if (services::isError(errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    line.fill(' ');
    int room = width;
    nprinted = 0;
    const int end = offset + count;
    for (int i = offset + 1; i <= end;) {
        // j moves to the last entry of the consecutive run that begins at i. The entries 2, 3, 4,
        // 7, 9, 10 give "2 - 4, 7, 9, 10" on a line that is wide enough.
        int j = i;
        while (j < end && std::int64_t{list[zeroBased(j + 1)]} == std::int64_t{list[zeroBased(j)]} + 1) ++j;
        bool fits = false;
        prseqc(list, i, j, line, width, room, nprinted, fits, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // The line is full. nprinted tells the caller how far to move offset for the next line; it
        // stays 0 if even the first number is too wide.
        if (!fits) break;
        i = j + 1;
    }
    // This includes a comma or ", " left at the end when the list did not fit.
    used = width - room;
}

}  // namespace closure
