// Printable names of components for messages.
#include "components/component_names.h"

#include <algorithm>
#include <array>
#include <string>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

// Products of set sizes are held within plus and minus this: it lies
// beyond every 4-byte component number, and a product held there times a
// 4-byte size still fits in 64 bits.
constexpr std::int64_t kBeyondComponents = std::int64_t{1} << 32;

// The length of an element name taken from the element-name table.
constexpr std::size_t kElementNameLength = 12;

// The argument text qvcta2 has qvatc2 build.
constexpr std::size_t kArgumentTextLength = 100;

// PRODUCT must itself have come from here or be small, or the multiplication could overflow. A
// size of 0 still brings a held product back to 0.
std::int64_t timesSize(std::int64_t product, std::int32_t size) {
    return std::clamp(product * size, -kBeyondComponents, kBeyondComponents);
}

// VALUE within LOW to HIGH, checked with the two labels; after a failure
// the trace with message for TRACE, and false.
bool within(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
            std::string_view highLabel, std::string_view trace, CharField errtxt) {
    // The upper bound is tested only when the lower one holds, so the label in ERRTXT names the
    // first bound broken.
    services::tstleiWide(low, value, lowLabel, errtxt);
    if (!services::isError(errtxt)) services::tstleiWide(value, high, highLabel, errtxt);
    if (!services::isError(errtxt)) return true;
    services::peretm(trace, errtxt);
    return false;
}

// The length of a text as the 4-byte length the routines return.
int lengthOf(std::size_t n) { return static_cast<int>(n); }

// Appends PIECE to TEXT at LENGTH, cut to what fits; the new length.
std::size_t appendCut(CharField text, std::size_t length, std::string_view piece) {
    // LENGTH must not exceed the size of TEXT, or the unsigned difference wraps. Starting from 0
    // and passing on each returned length keeps to that.
    const std::size_t n = std::min(piece.size(), text.size() - length);
    text.sub(length, n).assign(piece.substr(0, n));
    return length + n;
}

}  // namespace

// The braces fill SetTables by position, so this order must follow the order of its fields.
SetTables runSetTables() {
    const tables::RunTables& r = tables::rvinc5;
    return {r.ssz.values(), r.stnm.view(), r.stelst.view(), r.elad.values(), tables::rvinc3.stel.view()};
}

// No sizes give 1. A result at the bound means "at least this many", not an exact count: sizes
// 100000 and 100000 give 4294967296.
std::int64_t sizeProduct(std::span<const std::int32_t> sizes) {
    std::int64_t product = 1;
    for (std::int32_t size : sizes) product = timesSize(product, size);
    return product;
}

// Cuts what does not fit and reports nothing. Name x1 and argument e2 with brackets give "x1(e2)",
// length 6; in a field of 5 characters the result is "x1(e2", length 5. Only the name is trimmed,
// so ARGUMENTS must come without padding.
int joinComponentName(std::string_view name, std::string_view arguments, bool brackets, CharField text) {
    text.fill(' ');
    std::size_t length = appendCut(text, 0, services::trimRight(name));
    if (brackets) length = appendCut(text, length, "(");
    length = appendCut(text, length, arguments);
    if (brackets) length = appendCut(text, length, ")");
    return lengthOf(length);
}

// Undoes the numbering of qvparg with the first argument fastest. For sizes 3 and 4 and CMPNO 8
// the divisors are 1 and 3 and the rest is 7: 7 / 3 = 2 gives position 3 for argument 2, and the
// remaining 1 gives position 2 for argument 1. Positions are filled from the last argument down,
// so a failure can leave some of them set.
void qvcnta(std::int32_t cmpno, int narg, std::span<const std::int32_t> sizes, std::span<std::int32_t> positions,
            CharField errtxt) {
    constexpr std::string_view kTrace = "QVCNTA";
    if (narg > kMostArguments) {
        services::failHere(errtxt, "E-NARG too big", kTrace, true);
        return;
    }
    // Without arguments CMPNO is not checked and POSITIONS is left alone.
    if (narg <= 0) return;
    services::tstleiWide(narg, static_cast<std::int64_t>(std::min(sizes.size(), positions.size())), "E 1 110",
                         errtxt);
    if (services::failedWithAdvice(errtxt, kTrace)) return;
    // DIV(k), at div[k-1]: the number of components one step of argument k
    // spans.
    std::array<std::int64_t, kMostArguments> div{};
    div[0] = 1;
    // The size of the last argument enters no divisor; it serves only as the limit of the last
    // quotient.
    for (int k = 1; k < narg; ++k) div[zeroBased(k + 1)] = timesSize(div[zeroBased(k)], sizes[zeroBased(k)]);
    std::int64_t rest = std::int64_t{cmpno} - 1;
    for (int k = narg; k >= 1; --k) {
        const std::size_t at = zeroBased(k);
        // An empty set before argument K makes the divisor 0, so this must be tested ahead of the
        // division.
        if (div[at] < 1) {
            services::failHere(errtxt, "E-Cannot divide by DIV here", kTrace, true);
            return;
        }
        const std::int64_t q = rest / div[at];
        // A number that is too large shows at the last argument, which is handled first; after it
        // the rest is smaller than the divisor just used. The numbers are printed before the
        // failure is raised.
        if (k == narg && q >= sizes[at]) {
            services::qvtog('t', 0, "CMPNO=%i, NARG=%i, N1=%r, SETSZ(NARG)=%r", R"(\x)", R"(\x)", " ", " ", " ",
                            cmpno, narg, static_cast<float>(q), static_cast<float>(sizes[at]), errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            services::failHere(errtxt, "E-CMPNO too big", kTrace, true);
            return;
        }
        // Catches a CMPNO below 1, though perhaps not at once: for CMPNO 0 and sizes 3 and 4 the
        // rest is -1, and -1 / 3 truncates to 0, which passes as position 1; argument 1 then gets
        // quotient -1 and is refused.
        if (q + 1 < 1 || q + 1 > sizes[at]) {
            services::failHere(errtxt, "E-Argument out of range", kTrace, true);
            return;
        }
        positions[at] = static_cast<std::int32_t>(q + 1);
        rest -= q * div[at];
    }
}

// Builds the text piece by piece, and a piece that does not fit is a failure, not a cut. LENGTH
// becomes the full length only at the end, so test ERRTXT before using TEXT, which may hold a
// partial list.
void qvatc2(int narg, int mmarg, std::span<const std::int32_t> positions, std::span<const std::int32_t> argsets,
            const SetTables& sets, std::string_view separator, bool quote, CharField text, int& length,
            CharField errtxt) {
    constexpr std::string_view kTrace = "QVATC2";
    const std::size_t room = std::min({static_cast<std::size_t>(std::max(mmarg, 0)), positions.size(), argsets.size()});
    services::tstleiWide(narg, static_cast<std::int64_t>(room), "E 1 110", errtxt);
    if (!services::isError(errtxt))
        services::tstlei(lengthOf(kElementNameLength), lengthOf(sets.elementNames.length), "E 1 120", errtxt);
    if (services::isError(errtxt)) {
        services::peretm(kTrace, errtxt);
        return;
    }
    text.fill(' ');
    std::size_t used = 0;
    // Appends PIECE whole; false after "E-CHAR too short".
    auto put = [&](std::string_view piece) {
        if (piece.size() > text.size() - used) {
            services::failHere(errtxt, "E-CHAR too short", kTrace, false);
            return false;
        }
        text.sub(used, piece.size()).assign(piece);
        used += piece.size();
        return true;
    };
    length = 0;
    // The single component of something without arguments is written as "1"; qvcta2 leaves this
    // text out of its names.
    if (narg <= 0) {
        if (put("1")) length = 1;
        return;
    }
    // A single argument comes back bare, as e1, and two as (e1,e2). A caller that wants brackets
    // round one argument adds them, as qvcta2 does through joinComponentName.
    const bool brackets = narg >= 2;
    if (brackets && !put("(")) return;
    const std::int64_t setCount = static_cast<std::int64_t>(std::min(sets.codes.count, sets.firstElements.size()));
    for (int k = 1; k <= narg; ++k) {
        const std::int32_t set = argsets[zeroBased(k)];
        const std::int32_t position = positions[zeroBased(k)];
        if (!within(set, 1, setCount, "E 1 130", "E 1 140", kTrace, errtxt)) return;
        std::string piece;
        // Only sets with code "k" are looked up by name: with a first element at 21, position 3
        // reads name 23. For other codes the position is written as a number, without quotes even
        // when QUOTE is set.
        if (sets.codes.element(zeroBased(set))[0] == 'k') {
            const std::int64_t entry = std::int64_t{sets.firstElements[zeroBased(set)]} + position - 1;
            if (!within(entry, 1, static_cast<std::int64_t>(sets.elementNames.count), "E 1 150", "E 1 160", kTrace,
                        errtxt))
                return;
            const std::string_view name =
                services::trimRight(sets.elementNames.element(zeroBased(entry)).substr(0, kElementNameLength));
            piece = quote ? "\"" + std::string(name) + "\"" : std::string(name);
        } else {
            piece = std::to_string(position);
        }
        if (!put(piece)) return;
        if (k < narg && !put(separator)) return;
    }
    if (brackets && !put(")")) return;
    length = lengthOf(used);
}

// Writes the names of NARG sets from entry START on as one bracketed list. LENGTH stays 0 after a
// failure, although TEXT may already hold the first names.
void qvagst(int narg, std::span<const std::int32_t> argsets, int start, services::CharArrayView setNames,
            std::string_view separator, CharField text, int& length, CharField errtxt) {
    constexpr std::string_view kTrace = "QVAGST";
    length = 0;
    text.fill(' ');
    if (narg <= 0) return;
    // The last entry read is START + NARG - 1, so with 10 entries and 3 arguments START may be at
    // most 8.
    if (!within(start, 1, static_cast<std::int64_t>(argsets.size()) - narg + 1, "E 3 120", "E 3 130", kTrace,
                errtxt))
        return;
    // Only the first character of SEPARATOR is used, and a blank when it is empty; the room check
    // below counts on one character.
    const char between = separator.empty() ? ' ' : separator[0];
    std::size_t used = 0;
    for (int i = 1; i <= narg; ++i) {
        const std::int32_t set = argsets[zeroBased(std::int64_t{start} + i - 1)];
        if (!within(set, 1, static_cast<std::int64_t>(setNames.count), "E 3 140", "E 3 150", kTrace, errtxt)) return;
        const std::string_view name = services::trimRight(setNames.element(zeroBased(set)));
        const std::size_t opening = i == 1 ? 1 : 0;
        // Counts the opening bracket, the name and the one character after it, so the unchecked
        // writes below stay inside TEXT. A first name of 3 characters needs 5.
        services::tstleiWide(static_cast<std::int64_t>(used + opening + name.size() + 1),
                             static_cast<std::int64_t>(text.size()), "E 3 110", errtxt);
        if (services::isError(errtxt)) {
            services::peretm(kTrace, errtxt);
            return;
        }
        if (opening == 1) text[used++] = '(';
        text.sub(used, name.size()).assign(name);
        used += name.size();
        text[used++] = i < narg ? between : ')';
    }
    length = lengthOf(used);
}

// Finds the argument sets of VCNO, splits CMPNO into positions, turns these into text and joins it
// to the name. A long argument text is a failure in qvatc2, whereas the finished name is cut to
// TEXT.
void qvcta2(int vcno, std::int32_t cmpno, int nvar, services::CharArrayView names, std::span<const std::int32_t> nind,
            std::span<const std::int32_t> stn, const SetTables& sets, std::string_view separator, bool quote,
            CharField text, int& length, CharField errtxt) {
    constexpr std::string_view kTrace = "QVCTA2";
    const std::int64_t known = std::min({std::int64_t{nvar}, static_cast<std::int64_t>(names.count),
                                         static_cast<std::int64_t>(nind.size())});
    if (vcno < 1 || vcno > known) {
        services::failHere(errtxt, "E-VCNO out of range", kTrace, true);
        return;
    }
    const int narg = nind[zeroBased(vcno)];
    std::int64_t before = 0;
    // The argument sets of all entries lie one after another in STN. With argument counts 2, 0 and
    // 3, entry 3 skips 2 and takes STN(3) to STN(5).
    for (int v = 1; v < vcno; ++v) before += nind[zeroBased(v)];
    const std::int64_t count = std::max(narg, 0);
    if (count > 0 && !within(before + 1, 1, static_cast<std::int64_t>(stn.size()) - count + 1, "E 1 110", "E 1 120",
                             kTrace, errtxt))
        return;
    // Without arguments the offset is 0, since BEFORE has not been checked against STN then.
    const std::span<const std::int32_t> argsets =
        stn.subspan(static_cast<std::size_t>(count > 0 ? before : 0), static_cast<std::size_t>(count));
    std::array<std::int32_t, kMostArguments> sizes{};
    std::array<std::int32_t, kMostArguments> positions{};
    // Stops at the capacity of SIZES. A larger count is refused by qvcnta below, before the
    // shortened vectors are used.
    for (std::size_t k = 0; k < argsets.size() && k < sizes.size(); ++k) {
        if (!within(argsets[k], 1, static_cast<std::int64_t>(sets.sizes.size()), "E 1 130", "E 1 140", kTrace,
                    errtxt))
            return;
        sizes[k] = sets.sizes[zeroBased(argsets[k])];
    }
    qvcnta(cmpno, narg, sizes, positions, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::FixedString arguments(kArgumentTextLength);
    int argumentLength = 0;
    qvatc2(narg, kMostArguments, positions, argsets, sets, separator, quote, arguments, argumentLength, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    // Drops the "1" of qvatc2, so a name without arguments is shown alone.
    const std::string_view argumentText = narg > 0 ? arguments.view().substr(0, argumentLength) : std::string_view{};
    // Brackets are asked for with one argument only, because qvatc2 has already put them round two
    // or more.
    length = joinComponentName(names.element(zeroBased(vcno)), argumentText, narg == 1, text);
}

}  // namespace closure
