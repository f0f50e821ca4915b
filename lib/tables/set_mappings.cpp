// Reading and checking set mappings.
#include "tables/set_mappings.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_array_ref.h"
#include "headerarray/char_arrays.h"
#include "headerarray/record_io.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/prompted_input.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "logical_files/logical_files.h"
#include "tables/set_support.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "textdata/amount_line.h"

namespace tables {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using detail::within;

namespace {

// Reads the values of a set mapping as element names, stores them as positions in the codomain,
// and checks finished mappings. zgrmpe takes the names from the terminal, a text file or a Header
// Array file into a local array, and only when all have been read does it look each one up and
// work out where its value belongs. That place is direct for a whole mapping or a single element,
// and is followed through a chain of subsets otherwise. zgchmr works on the stored numbers alone:
// first their range, then, if wanted, whether every codomain element is reached. Failures travel
// in errtxt, which is tested after nearly every call.
constexpr std::string_view kMappingTrace = "ZGRMPE";

// The width of the fixed text in which zgrmpe holds its description of what is being read.
constexpr std::size_t kDescriptionLength = 80;
// The longest chain of subsets.
constexpr int kMostLinks = 6;

// The first of the two messages of a refused list of names.
bool reportListProblem(std::string_view mapName, CharField errtxt) {
    // The answer is false when printing the message itself failed; the callers then stop, so that
    // this error is the one passed on.
    services::qvto1(R"(\n \%\% Error reading elements for set mapping '%t'.)", mapName, 0, errtxt);
    return !failedWithTrace(errtxt, kMappingTrace);
}

// The list holds FOUND strings where COUNT were expected.
void failStringCount(std::string_view mapName, std::string_view header, int count, int found, CharField errtxt) {
    // Shared by the text reader and the Header Array branch of zgrmpe, so a wrong number of names
    // gives the same messages from both.
    if (!reportListProblem(mapName, errtxt)) return;
    services::qvtog('t', 0, R"(\n  Expected %i strings at header '%s' but found %i.)", R"(\x)", R"(\x)", header, " ", " ", count,
                    found, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return;
    failHere(errtxt, "E-Unexpected number of strings", kMappingTrace, false);
}

// The report of a text read that failed: end of file, or a read error
// with STATUS.
void failTextRead(int unit, bool endOfFile, int status, CharField errtxt) {
    // A caller passes either the end-of-file flag or a status; the trace line is added here, so
    // callers just return afterwards.
    headerarray::detail::reportStoppedRead(unit, endOfFile, status, errtxt);
    services::peretm(kMappingTrace, errtxt);
}

// Reads the COUNT names of a text data file on UNIT into NAMES: the "how
// much data" line, then one name a line.
bool readTextNames(int unit, std::string_view mapName, std::string_view header, int count,
                   const TextArray<kNameLength>& names, CharField errtxt) {
    // txhmdf needs all these variables for its answers, but only sizes, accepted and nothingFound
    // are looked at afterwards.
    std::array<int, 7> sizes{};
    std::array<int, 7> argumentSets{};
    int nsizes = 0;
    FixedString type(1, "c"), order(3), lineHeader(4), longName(kLongNameLength), coefficient(kNameLength),
        argumentNames(7 * kNameLength);
    bool nothingFound = true, accepted = true, headerGiven = false, longNameGiven = false, coefficientGiven = false;
    textdata::txhmdf(unit, sizes, nsizes, true, type, order, nothingFound, accepted, headerGiven, lineHeader,
                     longNameGiven, longName, false, coefficientGiven, services::CharArrayView{" ", 1, 0}, 0, 0,
                     coefficient, argumentSets, argumentNames, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return false;
    // Tested before nothingFound, so a refused line is reported as a read error with status -1 and
    // not as the end of the file.
    if (!accepted) {
        failTextRead(unit, false, -1, errtxt);
        return false;
    }
    if (nothingFound) {
        failTextRead(unit, true, 0, errtxt);
        return false;
    }
    // The first size is the number of names. It must equal COUNT exactly, because the loop below
    // reads COUNT lines into an array the caller allocated for that number.
    if (sizes[0] != count) {
        failStringCount(mapName, header, count, sizes[0], errtxt);
        return false;
    }
    // The second size is the string length. Shorter strings are accepted, since each name is
    // blanked before it is read.
    if (sizes[1] > static_cast<int>(kNameLength)) {
        if (!reportListProblem(mapName, errtxt)) return false;
        services::qvto1(R"(\n Found strings of length %i but expect strings of %s.)", "length 12 or less", sizes[1],
                        errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return false;
        failHere(errtxt, "E-Unexpected length of strings", kMappingTrace, false);
        return false;
    }
    for (int k = 1; k <= count; ++k) {
        const CharField name = names(k);
        // Blanks first, so that nothing but the line's own characters and blanks can be left in
        // the name that is later compared with the element names.
        name.fill(' ');
        bool longer = false;
        const int status = platform::readLine(unit, std::span<char>(name.data(), name.size()), longer);
        if (status != 0) {
            failTextRead(unit, platform::isEndOfFile(status), status, errtxt);
            return false;
        }
    }
    return true;
}

// Reads the COUNT names from the terminal (or the Stored-input file).
bool readTypedNames(std::string_view mapName, std::string_view domainName, std::string_view codomainName, char form,
                    int chainLength, std::string_view elementName, std::string_view subsetName, int count,
                    const TextArray<kNameLength>& names, CharField errtxt) {
    services::qvto1(R"(\n Reading the set mapping '%t' which maps)", mapName, 0, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return false;
    services::qvto2("  the set '%t' into the set '%t'.", R"(\x)", domainName, codomainName, 0, 0, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return false;
    // Form "e" is tested first. zgrmpe passes a chain length of 0 with it, so at most one of the
    // two explanations is printed, and none for a whole mapping.
    if (form == 'e') {
        services::qvto2(R"(Just reading %s "%t".)", R"(\x)", "where the mapping maps the element", elementName, 0, 0,
                        errtxt);
    } else if (chainLength >= 1) {
        services::qvto2(R"(Just reading %s \n the subset %t.)", R"(\x)", "where the mapping maps the elements of",
                        subsetName, 0, 0, errtxt);
    }
    if (failedWithTrace(errtxt, kMappingTrace)) return false;
    services::qvto2(R"(\n Expecting %i character strings, all elements of)",
                    R"(\n  the set '%t'. Please input them one per line.)", codomainName, " ", count, 0, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return false;
    // Stops at the first name that cannot be read. Whether a name belongs to the codomain is not
    // tested here but in zgrmpe, after all of them are in.
    for (int k = 1; k <= count; ++k) {
        services::qvincs(names(k), errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return false;
    }
    return true;
}

}  // namespace

// FORM decides where the values go. With "e" a single value goes to one domain element; with a
// chain of length 0 the values fill the domain in order; otherwise each value's place is found
// through the subsets in CHAIN, by lists of positions for "n" or by offsets for "i". Values stored
// before a failure stay in VALUES.
void zgrmpe(int lfno, std::string_view header, int countArgument, int codomainSize, int domainSize,
            std::string_view mapName, std::string_view domainName, std::string_view codomainName, int,
            std::span<std::int32_t> values, int start, int mmel, const TextArray<12>& stel, int codomainElad,
            int domainElad, int chainArgument, std::span<const std::int32_t, 6> chain, std::string_view subsetName,
            std::string_view form, std::string_view elementName, int, const NumberArray<std::int32_t>& ssmp, int,
            const NumberArray<std::int32_t>& ssmpst, const NumberArray<std::int32_t>& ssios, int rdun, int& lfnord,
            int rdfsno, int mmnfl, const TextArray<512, 2>& afn, const TextArray<1, 2>& afs, CharField errtxt) {
    const char letter = form.empty() ? ' ' : form[0];
    const bool oneElement = letter == 'e';
    // For a single element the count and chain length passed in are ignored: one name is read and
    // no subset is followed.
    const int count = oneElement ? 1 : countArgument;
    const int chainLength = oneElement ? 0 : chainArgument;
    // CHAIN has exactly six entries, so this bound must hold before the loop over the links
    // indexes it.
    if (!within(chainLength, 0, kMostLinks, "E 3 190", "E 3 200", kMappingTrace, errtxt)) return;
    const services::CharArrayView names = stel.view();
    // Name lookups are limited both by the stated table size and by the entries the table really
    // has.
    const int dim = std::min<std::int64_t>(mmel, static_cast<std::int64_t>(names.count));

    // What is read, for the messages.
    std::string description(services::trimRight(mapName));
    // A mapping M read over subset S is described as M(S), and one read for element e as M("e").
    if (chainLength >= 1) {
        description += "(" + std::string(services::trimRight(subsetName)) + ")";
    } else if (oneElement) {
        description += "(\"" + std::string(services::trimRight(elementName)) + "\")";
    }
    const FixedString described(kDescriptionLength, description);
    services::qvto1(R"(\n Reading the values of set mapping '%t')", described.view(), 0, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return;

    // Form "e": the element's position in the domain.
    std::int64_t elementPosition = 1;
    // Done before any file is opened, so an unknown element fails without touching the data.
    if (oneElement) {
        bool found = false;
        int position = 0;
        services::gicfd(elementName, dim, names, domainElad, domainSize, found, position, errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return;
        if (!found) {
            services::qvto2(R"(\n \%\% Element "%t" is not in the domain "%t")", " of this mapping.", elementName,
                            domainName, 0, 0, errtxt);
            if (failedWithTrace(errtxt, kMappingTrace)) return;
            failHere(errtxt, "E-Element not in domain of mapping", kMappingTrace, false);
            return;
        }
        // The lookup answers with a position in the whole element table. Taking off the domain's
        // start makes it relative to the domain: start 101 and position 103 give element 3.
        elementPosition = static_cast<std::int64_t>(position) - domainElad + 1;
    }

    bool recovery = false;
    services::qvrec(recovery, errtxt);
    if (failedWithTrace(errtxt, kMappingTrace)) return;

    // Logical file number -1 stands for the terminal, and a blank header for a text file. The
    // terminal is tested first wherever the source is chosen, so the header does not matter there.
    const bool terminal = lfno == -1;
    const bool text = services::trimRight(header).empty();
    // The file is opened only when it differs from the one LFNORD records, so repeated reads from
    // the same file go on with the unit as it stands.
    if (!terminal && lfno != lfnord) {
        statements::zgcfn(mmnfl, afn, lfno, rdfsno, errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return;
        statements::zgcofl(afn(lfno, rdfsno).view(), rdun, lfnord, " ", "r", text ? "t" : "h", lfno, rdfsno, mmnfl,
                           afs, 0, errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return;
    }
    // A failure while the names are read, and a name that is no element of
    // the codomain, are put down to the data file.
    const std::string where = text ? "the values of " + std::string(services::trimRight(mapName))
                                   : "header '" + std::string(header) + "'";
    services::FileBeingRead blame(errtxt);
    if (!terminal) blame.reading(rdun, where);

    // The names read.
    TextArray<kNameLength> read;
    // The header's size is compared before the array is allocated and read, since the array is
    // made for COUNT names only. The text branch makes the same comparison in readTextNames.
    if (!terminal && !text) {
        int size = 0;
        headerarray::hahmd1(rdun, header, size, errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return;
        if (size != count) {
            failStringCount(mapName, header, count, size, errtxt);
            return;
        }
    }
    // At least one entry is allocated, so a count of 0 still gives a usable array.
    if (const int status = read.allocate({std::max(count, 1)})) {
        services::qvaerr(status, errtxt);
        services::peretm(kMappingTrace, errtxt);
        return;
    }
    if (terminal) {
        if (!readTypedNames(mapName, domainName, codomainName, letter, chainLength, elementName, subsetName, count,
                            read, errtxt))
            return;
    } else if (text) {
        if (!readTextNames(rdun, mapName, header, count, read, errtxt)) return;
    } else {
        int strings = 0, length = 0;
        FixedString longName(kLongNameLength);
        // Refers straight to the array's characters, so the names arrive in READ without a further
        // copy.
        const headerarray::CharArrayRef ref{read.chars().data(), kNameLength, read.size()};
        headerarray::getcvn(rdun, header, ref, static_cast<int>(read.size()), 1, strings, length, longName, errtxt);
        if (failedWithTrace(errtxt, kMappingTrace)) return;
    }

    // From here on the work concerns the tables in memory, so a failure is no longer put down to
    // the data file.
    blame.none();

    // Each name's position in the codomain, stored at its place.
    detail::NameIndex codomain;
    // Built once and then asked for every name, in place of a search through the codomain for
    // each. With a count of 0 it is not needed, as the loop below does not run.
    if (count >= 1 && !codomain.build(names, dim, codomainElad, codomainSize, kMappingTrace, errtxt)) return;
    const std::int64_t mmnss = rvinc5.MMNSS;
    // The mapping positions are limited both by the recorded size and by the array's real size, so
    // the check on AT below covers either being smaller.
    const std::int64_t dssmp = std::min<std::int64_t>(rvinc6.DSSMP, static_cast<std::int64_t>(ssmp.size()));
    for (int k = 1; k <= count; ++k) {
        platform::interrupts::checkEvery(k);
        const std::string_view name = read(k).view();
        const int position = codomain.find(name);
        // Position 0 means that the name was not found; found names have positions from 1 in the
        // element table.
        if (position == 0) {
            services::qvto2(R"(\n \%\% The element '%t' is not in the codomain of)",
                            R"(\n     the set mapping '%t'.)", name, mapName, 0, 0, errtxt);
            if (failedWithTrace(errtxt, kMappingTrace)) return;
            failHere(errtxt, "E-Element not in codomain", kMappingTrace, false);
            // The blame was lifted after the reading, but a wrong name does come from the file, so
            // the file is named again before returning. Names typed at the terminal have no file
            // to name.
            if (!terminal) blame.reading(rdun, where);
            return;
        }
        std::int64_t place = 0;
        if (chainLength == 0) {
            // START is the 1-based position of the mapping's first value. With START 21, the third
            // name goes to place 23, as does the single name read for domain element 3.
            place = static_cast<std::int64_t>(start) + (oneElement ? elementPosition : k) - 1;
        } else {
            // P begins as the position in the subset being read, and each link turns it into the
            // position in the next set, ending in the domain. The links must therefore be taken in
            // the order given, since each one starts from the result of the one before.
            std::int64_t p = k;
            for (int link = 0; link < chainLength; ++link) {
                const std::int32_t t = chain[static_cast<std::size_t>(link)];
                if (!within(t, 1, mmnss, "E 3 110", "E 3 120", kMappingTrace, errtxt)) return;
                if (letter == 'n') {
                    // The subset's part of SSMP begins at its start position: with start 11 and P
                    // 2, entry 12 is read, and its content becomes the new P.
                    const std::int64_t at = static_cast<std::int64_t>(ssmpst(t)) + p - 1;
                    if (!within(at, 1, dssmp, "E 3 130", "E 3 140", kMappingTrace, errtxt)) return;
                    p = ssmp(at);
                } else if (letter == 'i') {
                    // Here the subset is a run of neighbouring elements, so a shift is enough: an
                    // offset of 4 takes P from 2 to 6.
                    p += ssios(t);
                } else {
                    failHere(errtxt, "E-Unexpected SSTP0", kMappingTrace, true);
                    return;
                }
            }
            // The chain's result comes from table contents, so it is checked against the domain
            // before it is used to form a place; otherwise a value could land in another mapping's
            // part of VALUES.
            if (!within(p, 1, domainSize, "E 3 150", "E 3 160", kMappingTrace, errtxt)) return;
            place = static_cast<std::int64_t>(start) + p - 1;
        }
        // The caller's array must hold the place.
        if (!within(place, 1, static_cast<std::int64_t>(values.size()), "E 3 170", "E 3 180", kMappingTrace, errtxt))
            return;
        // Stored relative to the codomain, counting from 1, which is the form zgchmr checks. With
        // the codomain starting at 201, a name found at 204 is stored as 4. Several places may
        // hold the same value.
        values[static_cast<std::size_t>(place - 1)] = position - codomainElad + 1;
    }

    // Released explicitly so that a failure to free the array is reported through errtxt with the
    // trace.
    if (const int status = read.release()) {
        services::qvderr(status, errtxt);
        services::peretm(kMappingTrace, errtxt);
    }
}

// Makes up to two passes over the mapping's values. The range pass must succeed first, because the
// second pass uses the values as indexes. With CHECK false nothing is examined and errtxt is left
// alone.
void zgchmr(bool check, std::string_view mapName, int domainSet, int codomainSet, int,
            const NumberArray<std::int32_t>& ssz, int, std::span<const std::int32_t> values, int start,
            std::string_view onto, std::string_view domainName, std::string_view codomainName, int mmel,
            const TextArray<12>& stel, int codomainElad, CharField errtxt) {
    constexpr std::string_view kCheckTrace = "ZGCHMR";
    if (!check) return;
    const std::int32_t n = ssz(codomainSet);
    const std::int32_t domain = ssz(domainSet);
    // The mapping must lie wholly inside VALUES before any element of it is read.
    if (!detail::partWithin(start, domain, static_cast<std::int64_t>(values.size()), "E 3 110", "E 3 120",
                            kCheckTrace, errtxt))
        return;

    bool outOfRange = false;
    for (std::int32_t k = 1; k <= domain; ++k) {
        // START and K both count from 1, hence the 2 taken off: START 21 and K 1 give index 20.
        const std::int32_t v = values[static_cast<std::size_t>(start + k - 2)];
        if (v >= 1 && v <= n) continue;
        // The loop carries on, so that every bad value is listed before the routine fails once for
        // all of them.
        outOfRange = true;
        services::qvtog('t', 0, R"(\n \%\% The value %i in position %i of set mapping '%t')",
                        R"(\n     is out of range.)", R"(\x)", mapName, " ", " ", v, k, 0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt, kCheckTrace)) return;
        services::qvto1(" (This value should be between 1 and %i.)", " ", n, errtxt);
        if (failedWithTrace(errtxt, kCheckTrace)) return;
    }
    if (outOfRange) {
        failHere(errtxt, "E-Set mapping goes out of range", kCheckTrace, false);
        return;
    }

    const char letter = onto.empty() ? ' ' : onto[0];
    // A question mark or a blank means that the onto check is not asked for; any letter but "o"
    // beyond these is a program error.
    if (letter == '?' || letter == ' ') return;
    if (letter != 'o') {
        failHere(errtxt, std::string("E-Unexpected ONTOCH: ") + letter, kCheckTrace, true);
        return;
    }

    // The codomain elements that some value hits, marked in one pass.
    std::vector<bool> hit(static_cast<std::size_t>(std::max(n, 0)) + 1, false);
    // Entry 0 stays unused so that values index the marks directly. One pass over the domain and
    // one over the codomain are enough, however many elements share a value. An empty domain
    // leaves all marks false, so every codomain element is then reported as missed.
    for (std::int32_t k = 1; k <= domain; ++k) hit[static_cast<std::size_t>(values[static_cast<std::size_t>(start + k - 2)])] = true;
    const std::int64_t held = std::min<std::int64_t>(mmel, static_cast<std::int64_t>(stel.size()));
    // Names are printed only when the whole codomain lies in the element table; otherwise the
    // messages fall back on element numbers. With start 201 and 5 elements, the table must hold at
    // least 205 names.
    const bool named = codomainElad >= 1 && static_cast<std::int64_t>(codomainElad) + n - 1 <= held;
    bool missed = false;
    for (std::int32_t s = 1; s <= n; ++s) {
        if (hit[static_cast<std::size_t>(s)]) continue;
        // The separating blank line is printed once, ahead of the first missed element.
        if (!missed) {
            services::qvto(" ", errtxt);
            if (failedWithTrace(errtxt, kCheckTrace)) return;
        }
        missed = true;
        services::qvto1(R"( \%\% Set mapping "%t" is not onto since nothing from)", mapName, 0, errtxt);
        if (failedWithTrace(errtxt, kCheckTrace)) return;
        if (named) {
            services::qvtog('t', 0, R"(  set "%t" maps onto element "%t" of set "%t".)", R"(\x)", R"(\x)", domainName,
                            stel(codomainElad + s - 1).view(), codomainName, 0, 0, 0.0f, 0.0f, errtxt);
        } else {
            services::qvto2(R"(\n  set "%t" maps onto element number %i of set "%t".)", R"(\x)", domainName, codomainName,
                            s, 0, errtxt);
        }
        if (failedWithTrace(errtxt, kCheckTrace)) return;
    }
    // As with the range check, all missed elements are listed first and the routine then fails
    // once, with the mapping's name in the error text.
    if (missed) {
        const FixedString name(kNameLength, mapName);
        failHere(errtxt, "E-Mapping " + std::string(name.view()) + " is not onto", kCheckTrace, false);
    }
}

}  // namespace tables
