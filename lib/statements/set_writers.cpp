// Writers of set elements and of arrays in GAMS form. Every set number is
// checked against the set tables before it indexes them, and every value
// position against the array that holds it.
#include "statements/set_writers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "headerarray/char_arrays.h"
#include "headerarray/echo.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/number_text.h"
#include "services/numbering.h"
#include "tables/set_support.h"
#include "textdata/array_text.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::trimRight;

namespace {

using tables::kNameLength;
using tables::kLongNameLength;
// Longest header line, in characters, that zgwrig writes; longer text is cut to this.
constexpr std::size_t kGamsSetLineLength = 200;
// Array names longer than this are cut in the header line of zgwrig.
constexpr std::size_t kGamsNameLength = 10;

// SET lies within the N sets of the tables: else the check "E 1 110"
// fails, an internal error traced with TRACE.
bool setInTables(int set, std::int64_t n, std::string_view trace, CharField errmes) {
    // The lower bound is tested first and && stops there, so a bad number raises one message, not
    // two. With N = 0 every set number fails.
    return services::tstleiAdvised(1, set, "E 1 110", trace, errmes) &&
           services::tstleiAdvised(set, n, "E 1 110", trace, errmes);
}

// The smallest of the four tables decides, so a number that passes setInTables with this count can
// index sizes, codes, names and first elements alike.
std::int64_t setCount(const textdata::SetTables& sets) {
    return std::min({static_cast<std::int64_t>(sets.sizes.size()), static_cast<std::int64_t>(sets.codes.count),
                     static_cast<std::int64_t>(sets.names.count), static_cast<std::int64_t>(sets.firstElements.size())});
}

// Reads the table without a check: SET must have passed setInTables first.
char codeOf(const textdata::SetTables& sets, int set) { return sets.codes.element(services::zeroBased(set))[0]; }

// The names of SET as the Header Array writer takes them: the element
// table from the set's first name.
void putNames(int unit, int set, const textdata::SetTables& sets, std::string_view header,
              std::string_view longName, CharField errmes) {
    // A first position below 1 is raised to 1, so the start handed on is a 1-based position even
    // where the set has none recorded.
    const int first = sets.firstElements[services::zeroBased(set)];
    const int n = sets.sizes[services::zeroBased(set)];
    headerarray::putcv(unit, header, sets.elementNames, static_cast<int>(sets.elementNames.count), std::max(first, 1),
                       n, static_cast<int>(kNameLength), longName, errmes);
}

}  // namespace

// Writes one set in the form FLFORM chooses: 'h' through the Header Array writer, 't' as a text
// array, 'g' as a GAMS set. The number is checked before the code is looked up, and a set whose
// code is not 'k' is refused before anything goes to UNIT.
void zgwse(char flform, int unit, int setno, const textdata::SetTables& sets, std::string_view header,
           std::string_view longName, CharField errmes) {
    constexpr std::string_view kTrace = "ZGWSE";
    if (!setInTables(setno, setCount(sets), kTrace, errmes)) return;
    const char code = codeOf(sets, setno);
    if (code != 'k') {
        failHere(errmes, std::string("E-Unexpected STELST ") + code, kTrace, true);
        return;
    }
    switch (flform) {
    case 'h':
        putNames(unit, setno, sets, header, longName, errmes);
        break;
    case 't':
        textdata::txwcar(unit, sets.elementNames, static_cast<int>(sets.elementNames.count),
                         sets.firstElements[services::zeroBased(setno)], sets.sizes[services::zeroBased(setno)],
                         static_cast<int>(kNameLength), false, header, longName, errmes);
        break;
    case 'g':
        // HEADER and LONGNAME have no part in this form.
        textdata::zgwseg(unit, setno, sets, errmes);
        break;
    default:
        failHere(errmes, "E-Unexpected FLFORM", kTrace, true);
        return;
    }
    // The three writers report into ERRMES; their breaks all lead here, so one call adds the trace
    // for whichever ran.
    failedWithTrace(errmes, kTrace);
}

// Writes, in set order, the sets with code 'k' that belong to the present pass, each under a
// header that no other set's header matches. It stops at the first failure, leaving the sets
// already written on the file.
void zgwase(char flform, int unit, bool fstpas, bool pspass3, int numst, const textdata::SetTables& sets,
            services::CharArrayView stlb, services::CharArrayView stelhd, services::CharArrayView stpostsim,
            CharField errmes) {
    constexpr std::string_view kTrace = "ZGWASE";
    if (!fstpas && !pspass3) {
        failHere(errmes, "E-Expect FSTPAS or PostsimPass3 to be true here", kTrace, true);
        return;
    }
    services::qvto(R"(\n (Writing all sets with known elements.))", errmes);
    if (failedWithTrace(errmes, kTrace)) return;
    if (flform != 'h') {
        failHere(errmes, "E-Unexpected FLFORM", kTrace, true);
        return;
    }
    // The three extra text arrays are indexed by set number as well, so they lower the limit too.
    // Checking NUMST alone covers each i and j of the loops below; with NUMST of 0 or less the
    // check is skipped and no set is written.
    const std::int64_t held = std::min({setCount(sets), static_cast<std::int64_t>(stlb.count),
                                        static_cast<std::int64_t>(stelhd.count),
                                        static_cast<std::int64_t>(stpostsim.count)});
    if (numst > 0 && !setInTables(numst, held, kTrace, errmes)) return;
    // Only the first four characters take part in the comparison, and both sides of it pass
    // through upperKey so that they have the same form.
    const auto elementHeader = [&](int set) {
        return tables::detail::upperKey(stelhd.element(services::zeroBased(set)).substr(0, 4));
    };
    for (int i = 1; i <= numst; ++i) {
        if (codeOf(sets, i) != 'k') continue;
        const char postsim = stpostsim.element(services::zeroBased(i))[0];
        // FSTPAS takes precedence: when it is true the sets marked 'n' are written, otherwise
        // those marked 'y'.
        if (!(fstpas ? postsim == 'n' : postsim == 'y')) continue;
        std::int64_t k = i;
        // Pads to at least four digits: 7 gives "0007", while 12345 keeps its five and is refused
        // by the length test below.
        const auto digits = [](std::int64_t n) {
            std::string d = std::to_string(n);
            return d.size() < 4 ? std::string(4 - d.size(), '0') + d : d;
        };
        const std::string own = elementHeader(i);
        // OWNER is the set left out of the clash test because the header tried is its own. 0
        // matches no set, so a made-up number is compared with all of them.
        int owner = own.empty() ? 0 : i;
        std::string header = own.empty() ? digits(k) : std::string(trimRight(stelhd.element(services::zeroBased(i))));
        // Tries headers until none clashes. Steps of NUMST keep the numbers of different sets
        // apart: with 30 sets, set 5 tries "0005", "0035", "0065", which no other set can reach.
        // Two sets sharing one header both clash, so both get numbers. The loop ends because NUMST
        // sets can block only NUMST numbers.
        for (;;) {
            const std::string wanted = tables::detail::upperKey(header);
            bool clash = false;
            for (int j = 1; j <= numst && !clash; ++j) clash = j != owner && elementHeader(j) == wanted;
            if (!clash) break;
            k += numst;
            header = digits(k);
            owner = 0;
        }
        // Reached by a set's own header of more than four characters, or by a number that has
        // grown past 9999.
        if (header.size() > 4) {
            services::qviwer(1, errmes);
            services::peret(kTrace);
            return;
        }
        // The label gives at most 53 characters; with a twelve-character name that makes 4 + 12 +
        // 1 + 53 = 70.
        std::string longName = "Set " + std::string(sets.names.element(services::zeroBased(i))) + " " +
                               std::string(stlb.element(services::zeroBased(i)).substr(0, 53));
        // Pads or cuts, so the long name has the fixed length in either case.
        longName.resize(kLongNameLength, ' ');
        services::qvto1(R"( (Set '%t'))", trimRight(sets.names.element(services::zeroBased(i))), 0, errmes);
        if (failedWithTrace(errmes, kTrace)) return;
        putNames(unit, i, sets, header, longName, errmes);
        if (failedWithTrace(errmes, kTrace)) return;
    }
}

// Fills exactly kGamsValueWidth characters at OUT, right-aligned and without a terminating null;
// the caller provides the room. The number's text must not exceed that width, as the count of
// leading blanks is an unsigned difference.
void putGamsValue(char* out, double value) {
    char text[services::kNumberTextRoom];
    // A value of a real array is a 4-byte real, which has a path of its own.
    const auto single = static_cast<float>(value);
    // The single path is taken only when the conversion loses nothing: 0.5 takes it, 16777217 does
    // not fit a 4-byte real and is written as a double.
    const std::size_t length = static_cast<double>(single) == value ? services::writeScientific(text, single, 11)
                                                                     : services::writeScientific(text, value, 11);
    std::memset(out, ' ', kGamsValueWidth - length);
    std::memcpy(out + kGamsValueWidth - length, text, length);
}

// The same field as putGamsValue, as a string; zgwrig uses the buffer form instead, which builds
// no string for each value.
std::string gamsValue(double value) {
    char field[kGamsValueWidth];
    putGamsValue(field, value);
    return std::string(field, kGamsValueWidth);
}

// Writes an array as a GAMS SCALAR or PARAMETER: checks of the argument sets, then the set lists
// still due, the header line, the nonzero values and the closing "/;". SETDN carries over between
// calls which set lists have been written.
void zgwrig(int unit, const GamsArray& array, const textdata::SetTables& sets, int mmnst, bool echo, bool wrsets,
            int mmnst2, CharField setdn, bool wrargs, std::string_view text, CharField errmes) {
    constexpr std::string_view kTrace = "ZGWRIG";
    if (array.dattp != 'r' && array.dattp != 'i') {
        failHere(errmes, "E-Unexpected DATTP", kTrace, true);
        return;
    }
    if (wrsets && mmnst2 != mmnst) {
        failHere(errmes, "E-MMNST2 problem", kTrace, true);
        return;
    }
    // Seven is the length of the size and index arrays below, so no loop over the arguments can
    // leave them.
    const int narg = std::clamp(array.narg, 0, 7);
    const std::int64_t nsets = std::min<std::int64_t>(setCount(sets), mmnst);
    // All argument sets are checked before the first write, so a bad one leaves nothing on UNIT.
    for (int k = 0; k < narg; ++k) {
        const int set = array.argset[static_cast<std::size_t>(k)];
        if (set < 1) {
            failHere(errmes, "E-SETNO problem", kTrace, true);
            return;
        }
        if (!setInTables(set, nsets, kTrace, errmes)) return;
        if (codeOf(sets, set) != 'k') {
            failHere(errmes, "E-The elements of one of the sets have not been specified", kTrace, true);
            return;
        }
    }
    // The set lists not yet on the file.
    if (wrsets) {
        for (int k = 0; k < narg; ++k) {
            const int set = array.argset[static_cast<std::size_t>(k)];
            if (!setInTables(set, static_cast<std::int64_t>(setdn.size()), kTrace, errmes)) return;
            char& letter = setdn[services::zeroBased(set)];
            // 'w' means already written, 'n' still due. A set that is an argument twice is written
            // once, since its second visit finds 'w'.
            if (letter == 'w') continue;
            if (letter != 'n') {
                failHere(errmes, "E-SETDN problem", kTrace, true);
                return;
            }
            textdata::zgwseg(unit, set, sets, errmes);
            if (failedWithTrace(errmes, kTrace)) return;
            // Marked only after the write succeeded, so a failed list stays due.
            letter = 'w';
        }
    }
    // The header line.
    const std::string_view name = trimRight(array.name);
    // Name ABC over sets S1 and S2 gives "PARAMETER ABC( S1, S2) text /"; without arguments, or
    // with WRARGS false, the bracket is left out.
    std::string line = narg == 0 ? "SCALAR" : "PARAMETER";
    line += " " + std::string(name.substr(0, std::min(name.size(), kGamsNameLength)));
    if (narg > 0 && wrargs) {
        line += "(";
        for (int k = 0; k < narg; ++k) {
            if (k > 0) line += ",";
            const int set = array.argset[static_cast<std::size_t>(k)];
            line += " " + std::string(trimRight(sets.names.element(services::zeroBased(set))));
        }
        line += ")";
    }
    line += " " + std::string(trimRight(text)) + " /";
    if (line.size() > kGamsSetLineLength) line.resize(kGamsSetLineLength);
    // Returns false once a failure has been traced, so callers just return.
    const auto write = [&](std::string_view fmt, std::string_view t) {
        services::qvtog('u', unit, fmt, R"(\x)", R"(\x)", t, " ", " ", 0, 0, 0.0f, 0.0f, errmes);
        return !failedWithTrace(errmes, kTrace);
    };
    if (!write(R"(\n%t\n)", line)) return;
    // The values, first index fastest.
    std::array<int, 7> sizes{1, 1, 1, 1, 1, 1, 1};
    // Dimensions past NARG keep size 1, so the seven-dimension loops serve any number of arguments
    // and a scalar has one value.
    for (int k = 0; k < narg; ++k) sizes[static_cast<std::size_t>(k)] = sets.sizes[services::zeroBased(array.argset[static_cast<std::size_t>(k)])];
    // The declared dimensions set the spacing of values in memory; the set sizes say how much of
    // each is in use.
    const std::array<int, 7>& decl = array.dattp == 'r' ? array.dimr : array.dimi;
    const std::int64_t held = array.dattp == 'r' ? static_cast<std::int64_t>(array.rvals.size())
                                                  : static_cast<std::int64_t>(array.ivals.size());
    std::int64_t total = 1;
    for (std::size_t d = 0; d < 7; ++d) {
        // A negative size counts as an empty set, which makes the total 0.
        if (sizes[d] < 0) sizes[d] = 0;
        if (sizes[d] > decl[d]) {
            services::tstlei(sizes[d], decl[d], "E 1 110", errmes);
            services::qvpger(0);
            services::peret(kTrace);
            return;
        }
        total *= sizes[d];
    }
    if (total == 0) {
        if (!write(R"(\n%t)", "/;")) return;
    } else {
        // Position of the last value used, found before any is read. Sizes 2 and 3 in an array
        // declared 4 by 5 give 1 + 2 * 4 = 9, so at least 10 values must be held. Every other
        // offset is smaller.
        std::int64_t lastOffset = 0, stride = 1;
        for (std::size_t d = 0; d < 7; ++d) {
            lastOffset += (sizes[d] - 1) * stride;
            stride *= decl[d];
        }
        if (!services::tstleiAdvised(lastOffset + 1, held, "E 1 110", kTrace, errmes)) return;
        std::array<int, 7> index{};
        bool written = false;
        std::string valueLine;  // kept from line to line
        for (std::int64_t n = 0; n < total; ++n) {
            std::int64_t offset = 0;
            stride = 1;
            // Strides come from the declared dimensions, not the sizes: in that 4 by 5 array,
            // index (1, 2) lies at offset 9.
            for (std::size_t d = 0; d < 7; ++d) {
                offset += index[d] * stride;
                stride *= decl[d];
            }
            const double value = array.dattp == 'r' ? static_cast<double>(array.rvals[static_cast<std::size_t>(offset)])
                                                    : static_cast<double>(array.ivals[static_cast<std::size_t>(offset)]);
            const bool lastOne = n == total - 1;
            // Zeros are left out, but if nothing was written before the last value, that one is
            // written even when zero, so the list is never empty. A 2 by 3 array of zeros gives
            // one line, for its last element.
            if (value != 0.0 || (lastOne && !written)) {
                valueLine.clear();
                if (narg == 0) {
                    valueLine = " ";
                } else {
                    for (int k = 0; k < narg; ++k) {
                        std::string_view element;
                        // INDEX counts from 0, element positions from 1. The names are quoted and
                        // joined by dots, as in "a"."b".
                        if (!textdata::elementOf(sets, array.argset[static_cast<std::size_t>(k)],
                                                 index[static_cast<std::size_t>(k)] + 1, element, errmes)) {
                            services::peret(kTrace);
                            return;
                        }
                        if (k > 0) valueLine += '.';
                        valueLine += '"';
                        valueLine += element;
                        valueLine += '"';
                    }
                    valueLine += "  ";
                }
                char field[kGamsValueWidth];
                putGamsValue(field, value);
                valueLine.append(field, kGamsValueWidth);
                if (!write("%t", valueLine)) return;
                written = true;
            }
            // Steps the index with the first dimension fastest: for sizes 2 and 3, (0,0), (1,0),
            // (0,1). A dimension that reaches its size returns to 0 and carries into the next.
            for (std::size_t d = 0; d < 7; ++d) {
                if (++index[d] < sizes[d]) break;
                index[d] = 0;
            }
        }
        if (!write(R"(\n%t)", "/;")) return;
    }
    // Reached only when all writes succeeded; it passes on the sizes in use, not the declared
    // ones.
    if (echo) {
        headerarray::rprwhs("w", "r", narg, sizes, false, "    ", 200, errmes);
        failedWithTrace(errmes, kTrace);
    }
}

}  // namespace statements
