// Reading the amounts of data an Equations file holds.
#include "headerarray/equations_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "headerarray/record_io.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/numbering.h"

namespace headerarray {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// Works out how large the tables of an Equations file are, and reads its variable and set tables.
// The widest routine, rdneq, settles the write style, leaves variables and sets to rdneqsl, then
// takes the equation headers itself. In turn rdneqsl calls rdvars and rdsts with scratch tables
// sized from counts on the file, and gives the set sizes so obtained to qvhmel. They all share the
// position of the file on UNIT: a header search sets the place where the next read begins, so the
// two must stay together. A routine returns at its first error, and outputs it had not yet reached
// keep the caller's values.
constexpr std::size_t kVariableNameLength = 15;
constexpr std::size_t kSetNameLength = 12;
constexpr std::size_t kSetLabelLength = 80;

// The blanks that begin the records of a block.
constexpr std::string_view kBlanks = "    ";

// RESOLVED := the write style: STYLE when STYLEGIVEN, else the file's own
// (XXWT). Neither "ha" nor "4b" fails with UNEXPECTED followed by the
// style, after the internal-error advice. False on failure (with the trace
// of NAME).
bool learnStyle(int unit, bool styleGiven, std::string_view style, CharField resolved,
                std::string_view unexpected, std::string_view name, CharField errtxt) {
    // RESOLVED can be relied on only after a true answer. Callers go on with RESOLVED and not with
    // STYLE, which need not hold a style when STYLEGIVEN is false.
    if (!styleGiven) {
        qvflwt("rd", unit, resolved, errtxt);
        return !failedWithTrace(errtxt, name);
    }
    if (!services::equalPadded(style, "ha") && !services::equalPadded(style, "4b")) {
        // The rejected style ends the message: "xx" from rdneq gives "E-Unexpected
        // ThisReadType:xx".
        failHere(errtxt, std::string(unexpected).append(style), name, true);
        return false;
    }
    resolved.assign(style);
    return true;
}

bool isHa(std::string_view style) { return services::equalPadded(style, "ha"); }

// The work storage of a routine is sized from counts read from the file:
// a damaged file must not decide how much memory is taken. COUNT values of
// at least BYTESEACH bytes must fit in what follows HEADER on the file;
// otherwise "E-UNEXPECTED SIZE OF DATA" with the trace of NAME.
bool fileCanHold(int unit, std::string_view header, int count, int bytesEach,
                 std::string_view name, CharField errtxt) {
    // Counts up to 1 need no check, because the callers reserve room for one entry in any case.
    if (count <= 1) return true;
    bool found = false;
    // The search places the file just after HEADER, so the bytes left are measured from there. It
    // also moves the file, so whoever reads the data afterwards must position it again, as rdvars
    // and rdsts do.
    ps4bfs(unit, header, found, errtxt);
    if (failedWithTrace(errtxt, name)) return false;
    std::int64_t left = 0;
    // When the header is missing, LEFT stays 0 and a count above 1 is refused below.
    if (found) {
        if (const int status = platform::bytesLeft(unit, left)) {
            services::qvrerr(unit, status, errtxt);
            services::peretm(name, errtxt);
            return false;
        }
    }
    // Multiplied in 64 bits, since a count from a damaged file could overflow an int: 200,000,000
    // names of 15 bytes are 3,000,000,000 bytes. For 200 names, 3000 bytes must be left.
    if (static_cast<std::int64_t>(count) * bytesEach <= left) return true;
    failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", name, false);
    return false;
}

// Reads the value of NROW.
void readNrow(int unit, std::string_view style, int& nrow, std::string_view name, CharField errtxt) {
    // In "ha" the value is stored as an integer matrix of 1 row and 1 column; otherwise it is a
    // plain record found by its header.
    if (isHa(style)) {
        std::array<int, 1> value{0};
        FixedString longName(70);
        getimc(unit, "NROW", value, 1, 1, 1, 1, longName, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        nrow = value[0];
        return;
    }
    FixedString work(4);
    services::posfil(unit, "NROW", work, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    char lead[4];
    int value = 0;
    // The record begins with 4 characters that are not part of the number. They are read into LEAD
    // and dropped, so that the integer is taken from the right place.
    const int status = platform::readRecordParts(unit, {lead, detail::itemBytes(value)});
    if (status != 0) {
        services::reportReadFailure(unit, status, errtxt);
        services::peretm(name, errtxt);
        return;
    }
    // Assigned only after a good read, so a failure leaves the caller's NROW as it was.
    nrow = value;
}

}  // namespace

// Learns the amounts of data of an Equations file.
void rdneq(int unit, bool styleGiven, std::string_view style, int& numVariables, int& vcarSize,
           int& largestCount, int& eqnmSize, int& eqarSize, int& nrow, int& nonzSize,
           int& cptrSize, bool& stnmFound, int& numSets, int& numElements,
           bool& stelOrElstFound, bool& vclbPresent, bool& eqlbPresent, bool& subsetFound,
           int& subsetSize, int& ssmpSize, CharField errtxt) {
    constexpr std::string_view name = "RDNEQ";
    FixedString ownStyle(2);
    if (!learnStyle(unit, styleGiven, style, ownStyle, "E-Unexpected ThisReadType:", name, errtxt))
        return;
    // A missing EQNM or EQAR is an error in "ha" only.
    const bool report = isHa(ownStyle);

    // The style is settled by now, so it is passed on as given and rdneqsl need not ask the file
    // again.
    rdneqsl(unit, true, ownStyle, numVariables, vcarSize, largestCount, stnmFound, numSets,
            numElements, stelOrElstFound, vclbPresent, subsetFound, subsetSize, ssmpSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    readNrow(unit, ownStyle, nrow, name, errtxt);
    // A plain test without a trace, because readNrow has already added the trace line under this
    // routine's name.
    if (services::isError(errtxt)) return;

    bool found = false;
    // NONZ and CPTR are required in both styles. FOUND is therefore not looked at here: a missing
    // header comes back as an error.
    rhmdv2(unit, ownStyle, "NONZ", true, found, nonzSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    rhmdv2(unit, ownStyle, "CPTR", true, found, cptrSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // Set before the search for EQNM, because a "4b" file without it returns just below with no
    // error, and these two values are then the answer.
    eqlbPresent = false;
    eqarSize = 0;
    rhmdv2(unit, ownStyle, "EQNM", report, found, eqnmSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!found) return;
    rhmdv2(unit, ownStyle, "EQAR", report, found, eqarSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!found) return;
    ps4bfs(unit, "EQLB", eqlbPresent, errtxt);
    failedWithTrace(errtxt, name);
}

// The variables and sets part of rdneq.
void rdneqsl(int unit, bool styleGiven, std::string_view style, int& numVariables,
             int& vcarSize, int& largestCount, bool& stnmFound, int& numSets, int& numElements,
             bool& stelOrElstFound, bool& vclbPresent, bool& subsetFound, int& subsetSize,
             int& ssmpSize, CharField errtxt) {
    constexpr std::string_view name = "RDNEQSL";
    FixedString ownStyle(2);
    if (!learnStyle(unit, styleGiven, style, ownStyle, "E-Unexpected ThisReadType:", name, errtxt))
        return;
    const bool report = isHa(ownStyle);

    // The variables, read into work storage only to learn the largest count.
    bool found = false;
    rhmdv2(unit, ownStyle, "VARS", true, found, numVariables, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    {
        // At least one entry, so that the tables are never empty even when the file has no
        // variables.
        const int capacity = std::max(1, numVariables);
        // Must come before the tables are allocated, since their size follows from numVariables.
        if (!fileCanHold(unit, "VARS", numVariables, static_cast<int>(kVariableNameLength), name,
                         errtxt))
            return;
        std::string names;
        std::vector<int> counts;
        if (!detail::allocated(
                [&] {
                    // Each variable takes 15 characters and one int: 200 variables need 3000
                    // characters and 200 ints.
                    names.assign(static_cast<std::size_t>(capacity) * kVariableNameLength, ' ');
                    counts.assign(static_cast<std::size_t>(capacity), 0);
                },
                name, errtxt))
            return;
        // The count that rdvars finds goes into a local, so numVariables keeps the value taken
        // from the header. Names and counts are dropped at the end of this block; only
        // largestCount is kept.
        int read = 0;
        rdvars(unit, true, ownStyle, capacity, "MMNVC - local to this routine", largestCount, read,
               CharArrayRef{names.data(), kVariableNameLength, static_cast<std::size_t>(capacity)},
               counts, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    // The sets, read when both STNM and ELST are there.
    rhmdv2(unit, ownStyle, "STNM", true, stnmFound, numSets, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    bool elst = false;
    ps4bfs(unit, "ELST", elst, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // Without ELST these values stand, since qvhmel is then not called.
    numElements = 0;
    stelOrElstFound = false;
    if (stnmFound && elst) {
        const int capacity = std::max(1, numSets);
        // Only the 12-character names are counted here. The four tables together take 12 + 80 + 1
        // characters and one int for each set, so their size still stays within a small multiple
        // of the bytes left in the file.
        if (!fileCanHold(unit, "STNM", numSets, static_cast<int>(kSetNameLength), name, errtxt))
            return;
        const auto entries = static_cast<std::size_t>(capacity);
        std::string names, labels, codes;
        std::vector<int> sizes;
        if (!detail::allocated(
                [&] {
                    names.assign(entries * kSetNameLength, ' ');
                    // The zeros matter: in "4b", rdsts can stop at a missing STSZ without an
                    // error, and qvhmel would then add up these values.
                    sizes.assign(entries, 0);
                    labels.assign(entries * kSetLabelLength, ' ');
                    codes.assign(entries, ' ');
                },
                name, errtxt))
            return;
        bool setsRead = false;
        int read = 0;
        rdsts(unit, true, ownStyle, capacity, "MMNST - local to this routine", setsRead, read,
              CharArrayRef{names.data(), kSetNameLength, entries}, sizes,
              CharArrayRef{labels.data(), kSetLabelLength, entries}, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // Must follow rdsts, which fills SIZES. They are used only when the file has no STEL and
        // the elements have to be added up from the sets.
        qvhmel(unit, capacity, numSets, sizes, stelOrElstFound,
               CharArrayRef{codes.data(), 1, entries}, numElements, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    vclbPresent = false;
    rhmdv2(unit, ownStyle, "VCAR", report, found, vcarSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // VCLB is looked for only when VCAR is there; otherwise vclbPresent stays false.
    if (found) {
        ps4bfs(unit, "VCLB", vclbPresent, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    // The subsets: SSI1 in "4b", SSLS in "ha"; SSMP only after them.
    ssmpSize = -1;
    rhmdv2(unit, ownStyle, report ? "SSLS" : "SSI1", false, subsetFound, subsetSize, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (subsetFound) {
        rhmdv2(unit, ownStyle, "SSMP", false, subsetFound, ssmpSize, errtxt);
        failedWithTrace(errtxt, name);
    }
}

// Reads the variable names and their counts.
void rdvars(int unit, bool styleGiven, std::string_view style, int capacity,
            std::string_view capacityName, int& largestCount, int& numVariables,
            CharArrayRef names, std::span<int> counts, CharField errtxt) {
    constexpr std::string_view name = "RDVARS";
    FixedString ownStyle(2);
    if (!learnStyle(unit, styleGiven, style, ownStyle, "E-Unexpected ReadType:", name, errtxt))
        return;
    // The tables must hold the CAPACITY entries they are said to hold.
    services::tstleiWide(capacity,
                         static_cast<std::int64_t>(std::min(names.count, counts.size())),
                         "E 1 100", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    if (isHa(ownStyle)) {
        int length = 0;
        FixedString longName(70);
        getcvn(unit, "VARS", names, capacity, 1, numVariables, length, longName, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // The names on the file must be exactly as long as the entries of the table, 15
        // characters.
        if (length != static_cast<int>(kVariableNameLength)) {
            failHere(errtxt, "E-NCRead/LLVC problem", name, true);
            return;
        }
        // Comes after VARS because numVariables, just learned there, is passed in as the size of
        // VNCP.
        getimc(unit, "VNCP", counts, capacity, 1, numVariables, 1, longName, errtxt);
        if (failedWithTrace(errtxt, name)) return;
    } else {
        FixedString work(4), buffer(4);
        services::posfil(unit, "VARS", work, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // The counts follow the names directly, with no header search between the two blocks. The
        // names must therefore be read first, even by a caller that needs only the counts.
        r1c1bd(unit, capacity, capacityName, names, 1, numVariables, kBlanks, buffer, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        int numCounts = 0;
        r1i1bd(unit, capacity, capacityName, counts, 1, numCounts, kBlanks, buffer, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // Entry k of both tables belongs to the same variable, so the two blocks must be equally
        // long.
        services::tsteqi(numCounts, numVariables, "E 2 110", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }

    // No variables: no counts, and a largest count of 0.
    const int n = std::clamp(numVariables, 0, capacity);
    largestCount = 0;
    if (n > 0) largestCount = *std::max_element(counts.begin(), counts.begin() + n);
}

// Reads the set names, sizes and labels.
void rdsts(int unit, bool styleGiven, std::string_view style, int capacity,
           std::string_view capacityName, bool& setsRead, int& numSets, CharArrayRef names,
           std::span<int> sizes, CharArrayRef labels, CharField errtxt) {
    constexpr std::string_view name = "RDSTS";
    // False until the last step, so that an early return, with or without an error, says that the
    // sets were not read completely.
    setsRead = false;
    FixedString ownStyle(2);
    if (!learnStyle(unit, styleGiven, style, ownStyle, "E-Unexpected ReadType:", name, errtxt))
        return;
    // The tables must hold the CAPACITY entries they are said to hold.
    services::tstleiWide(capacity,
                         static_cast<std::int64_t>(std::min({names.count, sizes.size(), labels.count})),
                         "E 1 100", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    if (isHa(ownStyle)) {
        int length = 0;
        FixedString longName(70);
        getcvn(unit, "STNM", names, capacity, 1, numSets, length, longName, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        if (length != static_cast<int>(kSetNameLength)) {
            failHere(errtxt, "E-NCRead/LLST problem", name, true);
            return;
        }
        // The header is padded with a blank to the 4 characters of a header.
        getimc(unit, "SSZ ", sizes, capacity, 1, numSets, 1, longName, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        int numLabels = 0;
        getcvn(unit, "STLB", labels, capacity, 1, numLabels, length, longName, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // LENGTH now holds the entry length of STLB, not that of STNM: labels must be 80
        // characters, names 12.
        if (length != static_cast<int>(kSetLabelLength)) {
            failHere(errtxt, "E-NCRead/LLABEL problem", name, true);
            return;
        }
    } else {
        // A missing header ends the reading of the sets, without an error.
        FixedString buffer(4);
        // Each of the three blocks has its own header and is searched for separately. What was
        // read before a missing header stays in the tables: without STLB, names and sizes are
        // filled but setsRead is false.
        bool found = false;
        ps4bfs(unit, "STNM", found, errtxt);
        if (failedWithTrace(errtxt, name) || !found) return;
        r1c1bd(unit, capacity, capacityName, names, 1, numSets, kBlanks, buffer, errtxt);
        if (failedWithTrace(errtxt, name)) return;

        ps4bfs(unit, "STSZ", found, errtxt);
        if (failedWithTrace(errtxt, name) || !found) return;
        int numSizes = 0;
        r1i1bd(unit, capacity, capacityName, sizes, 1, numSizes, kBlanks, buffer, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // Names and sizes belong together by position, so 5 names with 4 sizes is an error. The
        // labels are held to the same rule below.
        services::tsteqi(numSizes, numSets, "E 1 110", errtxt);
        if (failedWithTrace(errtxt, name)) return;

        ps4bfs(unit, "STLB", found, errtxt);
        if (failedWithTrace(errtxt, name) || !found) return;
        int numLabels = 0;
        r1c1bd(unit, capacity, capacityName, labels, 1, numLabels, kBlanks, buffer, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tsteqi(numLabels, numSets, "E 1 120", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    setsRead = true;
}

// The number of elements, from STEL or from the set codes at ELST.
void qvhmel(int unit, int capacity, int numSets, std::span<const int> setSizes, bool& found,
            CharArrayRef codes, int& numElements, CharField errtxt) {
    constexpr std::string_view name = "QVHMEL";
    // STEL is tried first because it gives the number directly; the set codes and sizes serve only
    // when it is missing. FOUND ends true when either header is on the file.
    ps4bfs(unit, "STEL", found, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (found) {
        // The file stands just after the header record of STEL.
        hahmd0(unit, numElements, errtxt);
        failedWithTrace(errtxt, name);
        return;
    }
    ps4bfs(unit, "ELST", found, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!found) {
        numElements = 0;
        return;
    }
    FixedString buffer(4);
    int numCodes = 0;
    // Reads the block right after the ELST header, one character for each set. No other search may
    // come between.
    r1c1bd(unit, capacity, "MMNST", codes, 1, numCodes, kBlanks, buffer, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The codes are matched to the sets by position, so there must be exactly one for each set.
    if (numCodes != numSets) {
        failHere(errtxt, "E-NUMST problem", name, true);
        return;
    }
    // The sizes must be there for every set.
    services::tstleiWide(numSets, static_cast<std::int64_t>(setSizes.size()), "E 1 100", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // Summed in 64 bits: the sizes come from the file.
    std::int64_t sum = 0;
    for (int k = 0; k < numSets; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Only sets with the code "k" count, in lower case, and a negative size is passed over.
        // Sizes 3, 5 and 2 with codes "k", "k" and blank give 8.
        if (services::trimRight(codes.element(i).view()) == "k" && setSizes[i] >= 0) sum += setSizes[i];
    }
    // Tested before the sum is narrowed to an int; on failure numElements keeps its earlier value.
    if (sum > std::numeric_limits<int>::max()) {
        failHere(errtxt, "E-UNEXPECTED SIZE OF DATA", name, false);
        return;
    }
    numElements = static_cast<int>(sum);
}

}  // namespace headerarray
