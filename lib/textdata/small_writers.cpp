// Small writers of pieces of text files and the short texts of comments,
// headings and messages.
#include "textdata/small_writers.h"

#include <array>
#include <string>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/numbering.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;
using services::trimRight;

namespace {

// Checks that SET is a set of the tables (labels "E 3 210", "E 3 220").
bool checkSet(const SetTables& sets, int set, CharField errtxt) {
    // Each later test is skipped once ERRTXT holds an error, so the first failing label is the one
    // kept. SET has to lie within both the sizes and the names. The codes and first elements are
    // not tested here, which is why code that reads them compares SET with their counts itself.
    services::tstlei(1, set, "E 3 210", errtxt);
    if (!isError(errtxt)) services::tstleiWide(set, static_cast<std::int64_t>(sets.sizes.size()), "E 3 220", errtxt);
    if (!isError(errtxt)) services::tstleiWide(set, static_cast<std::int64_t>(sets.names.count), "E 3 220", errtxt);
    return !isError(errtxt);
}

// Needs a SET that has passed checkSet, as the index is not tested again; the same holds for
// nameOf.
std::int32_t sizeOf(const SetTables& sets, int set) { return sets.sizes[services::zeroBased(set)]; }
std::string_view nameOf(const SetTables& sets, int set) {
    return trimRight(sets.names.element(services::zeroBased(set)));
}

// Stores the bracketed text BUILT in TEXT and its length in LEN; a text
// that does not fit is the internal error TOOLONG.
void storeText(const std::string& built, CharField text, int& len, std::string_view tooLong, std::string_view trace,
               CharField errtxt) {
    // A text exactly as long as TEXT still fits. On failure TEXT and LEN stay as they were, so the
    // callers set LEN to 0 before they start building.
    if (built.size() > text.size()) {
        failHere(errtxt, tooLong, trace, true);
        return;
    }
    text.assign(built);
    len = static_cast<int>(built.size());
}

// Writes LINE to the file on UNIT as it stands.
bool writeTextLine(int unit, std::string_view line, std::string_view trace, CharField errtxt) {
    // The result is true while ERRTXT is free of errors, so callers leave at the first false;
    // lines already written stay in the file.
    services::writeFileLine(unit, line, errtxt);
    return !failedWithTrace(errtxt, trace);
}

}  // namespace

// Tells whether the elements of SET have names to print, which takes a code starting with 'k' and
// an entry in the first elements. It accepts any number, even 0 or a negative one: && stops at the
// first false test, so the code is read only after SET is known to be in range.
bool namesKnown(const SetTables& sets, int set) {
    return set >= 1 && static_cast<std::size_t>(set) <= sets.codes.count &&
           set <= static_cast<int>(sets.firstElements.size()) &&
           sets.codes.element(services::zeroBased(set))[0] == 'k';
}

// All sets share one list of element names, and firstElements holds the place, counted from 1,
// where each set starts. With a first element of 4, N = 3 gives place 6, which is index 5. The
// tests bound the place by the whole list only, so N has to stay within the set's own size. NAME
// is a view and not a copy, and it is left unchanged on failure.
bool elementOf(const SetTables& sets, int set, std::int64_t n, std::string_view& name, CharField errtxt) {
    const std::int64_t place = static_cast<std::int64_t>(sets.firstElements[services::zeroBased(set)]) + n - 1;
    services::tstleiWide(1, place, "E 3 230", errtxt);
    if (!isError(errtxt))
        services::tstleiWide(place, static_cast<std::int64_t>(sets.elementNames.count), "E 3 240", errtxt);
    if (isError(errtxt)) return false;
    name = trimRight(sets.elementNames.element(services::zeroBased(place)));
    return true;
}

void txtbgf(std::string_view position, int unit, CharField errtxt) {
    constexpr std::string_view kTrace = "TXTBGF";
    // Trailing blanks are dropped before comparing, so a blank-padded "top" is accepted.
    if (trimRight(position) != "top") {
        failHere(errtxt, "E-Unexpected ACTION", kTrace, true);
        return;
    }
    // The $eolcom line makes ! the start of a comment, as the text above it promises. The remarks
    // that wrmptx puts behind its values begin with the same character, so the two have to change
    // together.
    static constexpr std::array<std::string_view, 9> kPreamble{
        "*",
        "* In what follows, any part of a line beginning with !",
        "* is treated as a comment.",
        "* [This is the QOLVENT comment style.]",
        "*",
        " ",
        "$offeolcom",
        "$eolcom !",
        " ",
    };
    for (std::string_view line : kPreamble)
        if (!writeTextLine(unit, line, kTrace, errtxt)) return;
}

void zgwseg(int unit, int set, const SetTables& sets, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGWSEG";
    if (!checkSet(sets, set, errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    // checkSet does not look at the number of codes, so a set beyond them gets a blank code here
    // and ends in the error below instead of an access out of range.
    const char code = set <= static_cast<int>(sets.codes.count) ? sets.codes.element(services::zeroBased(set))[0] : ' ';
    if (code != 'k') {
        failHere(errtxt, std::string("E-Unexpected STELST ") + code, kTrace, true);
        return;
    }
    // Returns false once ERRTXT holds an error, with the trace already added, so the callers of
    // this lambda just return.
    auto write = [&](std::string_view fmt, std::string_view text) {
        services::qvtog('u', unit, fmt, R"(\x)", R"(\x)", text, " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
        return !failedWithTrace(errtxt, kTrace);
    };
    if (!write(R"(\nSET %t /)", nameOf(sets, set))) return;
    // A set of size 0 skips the loop, leaving only the opening and closing parts of the statement.
    for (std::int64_t n = 1; n <= sizeOf(sets, set); ++n) {
        std::string_view element;
        if (!elementOf(sets, set, n, element, errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        if (!write("%t", element)) return;
    }
    // The result can be ignored because nothing follows; a failure is already in ERRTXT.
    write(R"(\n/;)", " ");
}

void wrmptx(std::string_view kind, int unit, std::string_view mapName, int domain, int codomain,
            std::span<const std::int32_t> values, const SetTables& sets, CharField errtxt) {
    constexpr std::string_view kTrace = "WRMPTX";
    const std::string_view k = trimRight(kind);
    if (k != "c" && k != "i") {
        failHere(errtxt, "E-Unexpected WRTP", kTrace, true);
        return;
    }
    // The second set is tested only if the first passed, so ERRTXT keeps the first error.
    if (!checkSet(sets, domain, errtxt) || !checkSet(sets, codomain, errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    const bool domainNamed = namesKnown(sets, domain);
    const bool codomainNamed = namesKnown(sets, codomain);
    // Kind "c" writes each value as the name of an element of CODOMAIN, so those names must be
    // known. Kind "i" writes plain numbers and can do without them.
    if (k == "c" && !codomainNamed) {
        failHere(errtxt, "E-Unexpected CODESK for WRTP c", kTrace, true);
        return;
    }
    const std::int32_t domainSize = sizeOf(sets, domain);
    const std::int32_t codomainSize = sizeOf(sets, codomain);
    const std::string_view domainName = nameOf(sets, domain);
    const std::string_view codomainName = nameOf(sets, codomain);
    std::string longName = "Mapping " + std::string(trimRight(mapName)) + " from " + std::string(domainName) + "(" +
                           std::to_string(domainSize) + ") to " + std::string(codomainName) + "(" +
                           std::to_string(codomainSize) + ")";
    // The cut comes before the quotes are added, so the closing quote is never lost.
    if (longName.size() > 70) longName.resize(70);
    const std::string amount =
        " " + std::to_string(domainSize) + (k == "c" ? " strings length 12 longname" : " integer longname");
    if (!writeTextLine(unit, amount, kTrace, errtxt)) return;
    if (!writeTextLine(unit, " \"" + longName + "\" ;", kTrace, errtxt)) return;

    const std::size_t commentColumn = k == "c" ? 15 : 10;  // column 16 or 11, from 0
    // Taking the smaller count keeps the index J within VALUES.
    const std::int64_t count = std::min<std::int64_t>(domainSize, static_cast<std::int64_t>(values.size()));
    for (std::int64_t j = 1; j <= count; ++j) {
        const std::int32_t v = values[services::zeroBased(j)];
        std::string_view domainElement, codomainElement;
        if (domainNamed && !elementOf(sets, domain, j, domainElement, errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        // A value out of range is not an error: it has no name to look up, so its line gets a
        // remark instead. For kind "c" the value part stays blank, for kind "i" the number is
        // still shown.
        const bool inRange = v >= 1 && v <= codomainSize;
        if (inRange && codomainNamed && !elementOf(sets, codomain, v, codomainElement, errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        std::string line;
        if (k == "c") {
            if (inRange) line.assign(codomainElement);
        } else {
            line = std::to_string(v);
        }
        // Pads only, never cuts. For kind "i" the value 7 becomes "7" and nine blanks, so the !
        // lands in column 11; a longer value pushes the remark to the right.
        if (line.size() < commentColumn) line.resize(commentColumn, ' ');
        if (!inRange) {
            line += "! %% Value not in the required range 1 to " + std::to_string(codomainSize);
        } else {
            line += "! ";
            const std::string from = domainNamed ? std::string(domainElement)
                                                 : "Element number " + std::to_string(j) + " of set " +
                                                       std::string(domainName);
            if (codomainNamed) {
                line += from + " maps to " + std::string(codomainElement);
            } else {
                std::string padded = from;
                // Names shorter than 12 are padded so that the words "maps to" line up; taking the
                // maximum keeps resize from cutting longer names.
                if (domainNamed) padded.resize(std::max<std::size_t>(12, padded.size()), ' ');
                line += padded + " maps to element number " + std::to_string(v) + " of set " +
                        std::string(codomainName);
            }
        }
        if (!writeTextLine(unit, line, kTrace, errtxt)) return;
    }
}

// Builds a bracketed argument list in which the sign of each code picks the form: negative gives a
// numbered placeholder, 0 the name of the set, and positive an element, quoted by name if known
// and otherwise as a number. Codes 0, -1, 3, -2 with a comma give (name,%1,"element",%2) when the
// third set has names. NARG = 0 gives "()".
void qvses2(int narg, char separator, std::span<const int> codes, std::span<const int> argSets,
            const SetTables& sets, CharField text, int& len, CharField errtxt) {
    constexpr std::string_view kTrace = "QVSES2";
    len = 0;
    if (narg < 0 || narg > static_cast<int>(std::min(codes.size(), argSets.size()))) {
        failHere(errtxt, "E-Unexpected NARG", kTrace, true);
        return;
    }
    std::string built = "(";
    int running = 0;
    for (int a = 1; a <= narg; ++a) {
        if (a > 1) built += separator;
        const int code = codes[services::zeroBased(a)];
        // This branch comes before checkSet, so the set belonging to a negative code is never
        // read. Placeholders count only themselves, not the position of the argument.
        if (code < 0) {
            built += "%" + std::to_string(++running);
            continue;
        }
        const int set = argSets[services::zeroBased(a)];
        if (!checkSet(sets, set, errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        if (code == 0) {
            built += nameOf(sets, set);
        } else if (namesKnown(sets, set)) {
            std::string_view element;
            if (!elementOf(sets, set, code, element, errtxt)) {
                services::peretm(kTrace, errtxt);
                return;
            }
            built += "\"" + std::string(element) + "\"";
        } else {
            built += std::to_string(code);
        }
    }
    built += ")";
    storeText(built, text, len, "E-SECH too small", kTrace, errtxt);
}

void qvsesz(int narg, std::span<const int> codes, std::span<const int> argSets, const SetTables& sets,
            CharField text, int& len, CharField errtxt) {
    qvses2(narg, ',', codes, argSets, sets, text, len, errtxt);
    // On failure this adds a second trace after the one from qvses2, showing the path of the call.
    failedWithTrace(errtxt, "QVSESZ");
}

void qvptcs(std::string_view placement, std::string_view text, CharField out, CharField errtxt) {
    constexpr std::string_view kTrace = "QVPTCS";
    const std::size_t width = out.size();
    // Shortening keeps WIDTH - 2 characters and adds two dots, so at least 3 are needed; the size
    // is unsigned and would wrap around below 2.
    if (width <= 2) {
        failHere(errtxt, "E-WIDTH too small", kTrace, true);
        return;
    }
    const std::string_view where = trimRight(placement);
    if (where != "l" && where != "c" && where != "r") {
        failHere(errtxt, "E-Unexpected POSCH", kTrace, true);
        return;
    }
    const std::string_view t = trimRight(text);
    // With a width of 10, a text of 12 becomes its first 8 characters and "..". The result fills
    // the whole field, so the placement no longer matters.
    if (t.size() > width) {
        out.assign(std::string(t.substr(0, width - 2)) + "..");
        return;
    }
    // Only the characters of the text are written below, so the rest of the field has to be
    // blanked first.
    out.fill(' ');
    std::size_t offset = 0;
    if (where == "r") offset = width - t.size();
    // An odd blank goes to the right: 5 characters in a width of 10 start at offset 2, with 3
    // blanks after them.
    if (where == "c") offset = (width - t.size()) / 2;
    out.sub(offset, t.size()).assign(t);
}

// Describes N index ranges, each given by a first value and a count. Values 3, -1, 5 with counts
// 4, 9, 1 give "(3-6, %1, 5)".
void qvcpsz(int n, std::span<const int, 7> values, std::span<const int, 7> counts, CharField text, int& len,
            CharField errtxt) {
    constexpr std::string_view kTrace = "QVCPSZ";
    len = 0;
    if (n < 1) {
        failHere(errtxt, "E-Expected ACDIM at least 1", kTrace, true);
        return;
    }
    if (n > 7) {
        failHere(errtxt, "E-Unexpected ACDIM", kTrace, true);
        return;
    }
    std::string built = "(";
    int running = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        if (k > 0) built += ", ";
        // Widened to 64 bits so that the end of the range, value + count - 1, cannot overflow.
        const std::int64_t value = values[k];
        const std::int64_t count = counts[k];
        // The value is looked at before the count, so beside a negative value even a negative
        // count is accepted.
        if (value < 0) {
            built += "%" + std::to_string(++running);
        } else if (count < 0) {
            failHere(errtxt, "E-Unexpected N value", kTrace, true);
            return;
        } else if (count == 0) {
            built += "0";
        } else if (count == 1) {
            built += std::to_string(value);
        } else {
            built += std::to_string(value) + "-" + std::to_string(value + count - 1);
        }
    }
    built += ")";
    storeText(built, text, len, "E-CHAR not long enough", kTrace, errtxt);
}

}  // namespace textdata
