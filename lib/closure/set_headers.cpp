// The model identification and the set, subset and element headers of
// Solution-type files.
#include "closure/set_headers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "closure/solution_arrays.h"
#include "headerarray/char_arrays.h"
#include "headerarray/record_blocks.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "tables/set_records.h"
#include "stores/store_array.h"

namespace closure {

using services::CharArrayView;
using services::CharField;
using services::zeroBased;

namespace {

constexpr std::string_view kWmodelTrace = "WMODEL";
constexpr std::string_view kWrstsTrace = "WRSTS";
constexpr std::string_view kWrssmpTrace = "WRSSMP";
constexpr std::string_view kWrstelTrace = "WRSTEL";
// Length of set names and of element names alike; wrstel refuses a non-empty STEL whose texts have
// another length.
constexpr std::size_t kSetNameLength = 12;
// Length of each of the three texts in the Header Array form of the model identification.
constexpr int kModelFieldLength = 60;

// The first letter of element I (1-based) of TEXTS.
char letterAt(CharArrayView texts, std::int64_t i) { return texts.element(zeroBased(i))[0]; }

// Copies element I (1-based) of FROM to element K (0-based) of the copy TO.
void copyText(CharArrayView from, std::int64_t i, const tables::NumberArray<char>& to, std::size_t k) {
    textIn(to, from.length, k).assign(from.element(zeroBased(i)));
}

// True when each of the tables holds at least N entries; else an internal
// error of TRACE.
bool tablesHold(std::int64_t n, std::initializer_list<std::size_t> sizes, std::string_view trace, CharField err) {
    // The first table that is too short ends the test, and its error is already in ERR when false
    // is returned.
    for (std::size_t size : sizes)
        if (!services::tstleiAdvised(n, static_cast<std::int64_t>(size), "E 9 930", trace, err)) return false;
    return true;
}

// What the post-simulation letters of one table (sets or subsets) say.
struct PostsimMarks {
    // Some entries are left out.
    bool leaveOut = false;
    // The entries marked "n" (all N when nothing is checked).
    std::int64_t ordinary = 0;
};

// Reads the N post-simulation letters LETTERS when KNOWPS and IGNOREPS
// hold: each must be "n" or "y" (else BADLETTER followed by the letter).
// The caller has checked that the table holds N letters.
bool readPostsimMarks(bool knowps, bool ignoreps, std::int64_t n, CharArrayView letters, std::string_view badLetter,
                      std::string_view trace, PostsimMarks& marks, CharField err) {
    // Set for the unchecked case first, so ORDINARY is the number of entries to write whether or
    // not letters are read.
    marks = PostsimMarks{false, n};
    if (!knowps || !ignoreps) return true;
    // Now counted from the letters: "n", "y", "n" gives ORDINARY 2 and LEAVEOUT true.
    marks.ordinary = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const char letter = letterAt(letters, i);
        if (letter == 'n') {
            ++marks.ordinary;
        } else if (letter == 'y') {
            marks.leaveOut = true;
        } else {
            return failInternal(std::string(badLetter) + letter, trace, err);
        }
    }
    return true;
}

// The marks of the NSET sets, whose table holds DIMPS letters. The bound
// is checked first, so that no letter beyond the table is read.
bool readSetMarks(bool knowps, bool ignoreps, int nset, int dimps, CharArrayView stpostsim, std::string_view trace,
                  PostsimMarks& marks, CharField err) {
    // NSET is held against both the declared DIMPS and the real number of letters; when the
    // letters are not to be used, their table may be shorter.
    if (knowps && ignoreps && (nset > dimps || nset > static_cast<std::int64_t>(stpostsim.count)))
        return failInternal("E-DimSTPostsim error", trace, err);
    return readPostsimMarks(knowps, ignoreps, nset, stpostsim, "E-Unexpected STPostsim value:", trace, marks, err);
}

// The texts of the sets marked "n" in STPOSTSIM, copied from TEXTS into
// COPY (allocated for them).
void copyOrdinaryTexts(int nset, CharArrayView stpostsim, CharArrayView texts, const tables::NumberArray<char>& copy,
                       std::int64_t& copied) {
    // Restarted on each call, so one counter can serve several tables in turn. The kept texts
    // close up: with letters "n", "y", "n", text 1 goes to element 0 and text 3 to element 1.
    copied = 0;
    for (int i = 1; i <= nset; ++i)
        if (letterAt(stpostsim, i) == 'n') copyText(texts, i, copy, static_cast<std::size_t>(copied++));
}

// The names, sizes and labelling texts of N sets.
bool writeSetArrays(SolutionArrays& out, CharArrayView names, std::span<const int> sizes, CharArrayView labels,
                    std::int64_t n) {
    // The chain fixes the order of the arrays in the file and stops at the first one that fails.
    return out.texts("STNM", "STNM", names, n, kSetNameLength, "STNAM(NUMST) - names of the sets") &&
           out.integers("SSZ ", "STSZ", sizes, n, "SSZ(NUMST) - sizes of the sets") &&
           out.texts("STLB", "STLB", labels, n, 80, "STLB(NUMST) - labelling information for the sets");
}

// The type letters of NTYPES sets and the tables of NSUBSETS subsets with
// their NMAPS map values.
bool writeSubsetArrays(SolutionArrays& out, CharArrayView types, std::int64_t nTypes, std::span<const int> small,
                       std::span<const int> big, std::span<const int> offsets, std::span<const int> starts,
                       std::int64_t nSubsets, std::span<const int> maps, std::int64_t nMaps) {
    // The types are counted by sets, the next four arrays by subsets and the last by map values,
    // so the three counts must not be interchanged.
    return out.texts("STTP", "STTP", types, nTypes, 1,
                     "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)") &&
           out.integers("SSLS", "SSI1", small, nSubsets, "SSLTSN(NUMSS) - Subsets. Small set numbers") &&
           out.integers("SSBS", "", big, nSubsets, "SSBGSN(NUMSS) - Subsets. Big set numbers") &&
           out.integers("SSIO", "", offsets, nSubsets, "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal") &&
           out.integers("SSMS", "", starts, nSubsets, "SSMPST(NUMSS) - Start position in SSMP of subset mappings") &&
           out.integers("SSMP", "SSMP", maps, nMaps, "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS");
}

// The "4b" form of the element names: for each set with known elements
// and a size of 0 or more, a record "Eddd" (the set's number in three
// digits) and the block of its names, which follow those of the earlier
// such sets in STEL.
bool writeNamesBySet(SolutionArrays& out, int unit, int nset, std::span<const int> sizes, CharArrayView stelst,
                     CharArrayView stel, CharField err) {
    // Position in STEL (1-based) of the next set's first name. It moves only past sets that are
    // written, so a skipped set is taken to have no names in STEL.
    std::int64_t position = 1;
    for (int i = 1; i <= nset; ++i) {
        const int size = sizes[zeroBased(i)];
        // A known set of size 0 is not skipped: it still gets its header and a block of no names.
        if (size < 0 || letterAt(stelst, i) != 'k') continue;
        // The header name has four characters, "E" and three digits: set 7 is "E007", while set
        // 1000 would need five.
        if (i > 999) {
            // The message naming the set is made first, and its own failure is handled before the
            // internal error is raised.
            services::qvto2("Unable to write header Eddd for set %i", R"(\x)", " ", " ", i, 0, err);
            if (services::failedWithTrace(err, kWrstelTrace)) return false;
            return failInternal("E - too many sets", kWrstelTrace, err);
        }
        char header[8];
        const int written = std::snprintf(header, sizeof header, "E%03d", i);
        // snprintf returns the length it wanted to write, or a negative number on failure, so
        // anything but 4 means that the name in HEADER is unusable.
        if (written != 4) {
            services::qviwer(written, err);
            services::peretm(kWrstelTrace, err);
            return false;
        }
        // The header name must precede its block of names, since a reader finds the block by it.
        if (!out.headerName(std::string_view(header, 4))) return false;
        headerarray::wr1c1b(unit, services::clampToInt(static_cast<std::int64_t>(stel.count)), stel,
                            services::clampToInt(position), size, out.charLimit(), "    ", err);
        if (services::failedWithTrace(err, kWrstelTrace)) return false;
        position += size;
    }
    return true;
}

}  // namespace

// Header Array style stores the identification as one character array of three equal texts, with
// the version as digits; blocked style stores a header name and one mixed record with the version
// in binary. Any other write type writes nothing here.
void wmodel(int unit, std::string_view style, std::string_view name, int version, std::string_view ident,
            CharField errtxt) {
    const WriteType type = writeTypeOf(style);
    if (type == WriteType::ha) {
        // One blank buffer of 180 characters holds the three texts end to end, at offsets 0, 60
        // and 120.
        std::string strings(3 * kModelFieldLength, ' ');
        // Each field is a window on the buffer, not a copy, so the buffer must not be resized
        // while the fields are in use.
        const auto field = [&](int k) { return CharField(strings.data() + k * kModelFieldLength, kModelFieldLength); };
        field(0).assign(name);
        int length = 0;
        // The array holds characters only, so the version has to be turned into text.
        services::qvpitc(version, field(1), length, errtxt);
        if (services::failedWithTrace(errtxt, kWmodelTrace)) return;
        field(2).assign(ident);
        headerarray::putcv(unit, "MODL", {strings.data(), kModelFieldLength, 3}, 3, 1, 3, kModelFieldLength,
                           "Model name, version number and model identifier", errtxt);
        services::failedWithTrace(errtxt, kWmodelTrace);
    } else if (type == WriteType::blocked) {
        SolutionArrays out(unit, style, kWmodelTrace, errtxt);
        if (!out.headerName("MODL")) return;
        // Held in a 32-bit variable so that the record has four bytes for the version, whatever
        // the width of int.
        const std::int32_t number = version;
        // The record is four blanks, the name, the version and the identifier, with name and
        // identifier at the lengths the caller passed; no padding is added here, unlike in the
        // Header Array form.
        const int status = platform::writeRecordParts(
            unit, {std::string_view("    "), name, platform::itemBytes(number), ident});
        if (status != platform::kStatusOk) {
            services::qvwerr(unit, status, errtxt);
            services::peretm(kWmodelTrace, errtxt);
        }
    }
}

// Without sets to leave out, the caller's tables are written as they are. Otherwise the entries
// marked "n" are first gathered into shorter copies, in their old order, and those are written.
void wrsts(int unit, std::string_view style, int /*numst*/, int nset, CharArrayView names, std::span<const int> sizes,
           CharArrayView labels, bool knowps, bool ignoreps, int dimps, CharArrayView stpostsim, CharField errtxt) {
    SolutionArrays out(unit, style, kWrstsTrace, errtxt);
    PostsimMarks marks;
    // The start must succeed before the letters are looked at, and the marks are valid only once
    // both calls have returned true.
    if (!out.start() || !readSetMarks(knowps, ignoreps, nset, dimps, stpostsim, kWrstsTrace, marks, errtxt)) return;
    if (!marks.leaveOut) {
        writeSetArrays(out, names, sizes, labels, nset);
        return;
    }
    // The loops below index these tables up to NSET, so their sizes are tested before anything is
    // copied.
    if (!tablesHold(nset, {names.count, sizes.size(), labels.count}, kWrstsTrace, errtxt)) return;
    tables::NumberArray<char> nameCopy, labelCopy;
    tables::NumberArray<std::int32_t> sizeCopy;
    // Text copies are sized in characters, not entries: 5 kept sets with names of 12 characters
    // need 60.
    const tables::ArrayGroup copies{{nameCopy, {marks.ordinary * static_cast<std::int64_t>(names.length)}},
                                    {sizeCopy, {marks.ordinary}},
                                    {labelCopy, {marks.ordinary * static_cast<std::int64_t>(labels.length)}}};
    if (!allocateCopies(copies, kWrstsTrace, errtxt)) return;
    std::int64_t kept = 0;
    copyOrdinaryTexts(nset, stpostsim, names, nameCopy, kept);
    copyOrdinaryTexts(nset, stpostsim, labels, labelCopy, kept);
    // Used again as the index of the size copy; it ends as the number of sets written.
    kept = 0;
    for (int i = 1; i <= nset; ++i)
        if (letterAt(stpostsim, i) == 'n') sizeCopy[static_cast<std::size_t>(kept++)] = sizes[zeroBased(i)];
    // The letters were counted once to size the copies and once more while copying; the two counts
    // must agree before the copies are written.
    if (kept != marks.ordinary) {
        failInternal("E-NumOrdSets problem", kWrstsTrace, errtxt);
        return;
    }
    if (!writeSetArrays(out, textsIn(nameCopy, names.length), sizeCopy.values(), textsIn(labelCopy, labels.length),
                        kept))
        return;
    releaseCopies(copies, kWrstsTrace, errtxt);
}

// When sets or subsets are left out, the work goes in two passes. The first checks the kept
// subsets and adds up their map lengths, which gives the sizes of the copies; the second fills
// them, with set numbers and map starts changed to fit the shorter tables. The second pass relies
// on the checks of the first and does not repeat them.
void wrssmp(int unit, std::string_view style, int nss, std::span<const int> ssltsn, std::span<const int> ssbgsn,
            std::span<const int> ssios, std::span<const int> ssmpst, int nssmp, std::span<const int> ssmp,
            int /*numst*/, int nset, CharArrayView sttp, std::span<const int> sizes, bool knowps, bool ignoreps,
            int dimps, CharArrayView stpostsim, CharArrayView sspostsim, CharField errtxt) {
    constexpr std::string_view trace = kWrssmpTrace;
    SolutionArrays out(unit, style, trace, errtxt);
    PostsimMarks sets, subsets;
    // The subset letters are read only after their table is known to hold NSS of them, as
    // readPostsimMarks does not test this itself.
    if (!out.start() || !readSetMarks(knowps, ignoreps, nset, dimps, stpostsim, trace, sets, errtxt) ||
        (knowps && ignoreps && !tablesHold(nss, {sspostsim.count}, trace, errtxt)) ||
        !readPostsimMarks(knowps, ignoreps, nss, sspostsim, "E-Unexpected SSPostsim value:", trace, subsets, errtxt))
        return;
    // Both must be complete: leaving out a set alone already changes the set numbers that the
    // subsets refer to.
    if (!sets.leaveOut && !subsets.leaveOut) {
        writeSubsetArrays(out, sttp, nset, ssltsn, ssbgsn, ssios, ssmpst, nss, ssmp, nssmp);
        return;
    }
    if (!tablesHold(nset, {sttp.count, sizes.size()}, trace, errtxt) ||
        !tablesHold(nss, {ssltsn.size(), ssbgsn.size(), ssios.size(), ssmpst.size()}, trace, errtxt))
        return;
    // Map positions are tested against this, the smaller of the declared and the real length of
    // the map store.
    const std::int64_t mapValues = std::min<std::int64_t>(nssmp, static_cast<std::int64_t>(ssmp.size()));

    // The sets numbered again, the "y" ones 0.
    tables::NumberArray<std::int32_t> numbers;
    // Allocated apart from the other copies, because the numbers are needed to find out how large
    // those must be.
    if (!allocateCopies({{numbers, {nset}}}, trace, errtxt)) return;
    // With letters "n", "y", "n" the new numbers are 1, 0, 2, so a subset of set 1 in set 3
    // becomes one of set 1 in set 2.
    tables::zgords(0, nset, stpostsim, numbers.values(), errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;

    // The kept subsets: each must lie between kept sets, and its map within
    // the map store; their maps make the new store.
    std::int64_t kept = 0;
    // Summed in 64 bits and compared with the 4-byte limit before the arrays are written.
    std::int64_t newMapLength = 0;
    for (int j = 1; j <= nss; ++j) {
        if (letterAt(sspostsim, j) != 'n') continue;
        const std::size_t k = zeroBased(j);
        // Both set numbers must lie in 1 to NSET before they serve as indexes into the new numbers
        // and the sizes.
        for (const int set : {ssltsn[k], ssbgsn[k]})
            if (!services::tstleiAdvised(1, set, "E 2 210", trace, errtxt) ||
                !services::tstleiAdvised(set, nset, "E 2 220", trace, errtxt))
                return;
        // A kept subset that refers to a left-out set is an error. Leaving the loop without
        // counting it makes KEPT smaller than the number of "n" letters, and the comparison after
        // the loop reports it.
        if (numbers[zeroBased(ssltsn[k])] == 0 || numbers[zeroBased(ssbgsn[k])] == 0) break;
        // A map has one value for each element of the small set; a negative size counts as no
        // values.
        const std::int64_t size = std::max(sizes[zeroBased(ssltsn[k])], 0);
        // An empty map has no values to find, so its start is not tested. Otherwise first and last
        // position must lie in the store: start 11 and size 5 need position 15.
        if (size > 0 && (!services::tstleiAdvised(1, ssmpst[k], "E 2 230", trace, errtxt) ||
                         !services::tstleiAdvised(ssmpst[k] + size - 1, mapValues, "E 2 240", trace, errtxt)))
            return;
        newMapLength += size;
        ++kept;
    }
    if (kept != subsets.ordinary) {
        failInternal("E-NumOrdSubsets2 problem", trace, errtxt);
        return;
    }

    tables::NumberArray<char> typeCopy;
    tables::NumberArray<std::int32_t> smallCopy, bigCopy, offsetCopy, startCopy, mapCopy;
    // The type letters follow the kept sets, the four number tables the kept subsets, and the map
    // store the total length found above.
    const tables::ArrayGroup copies{{typeCopy, {sets.ordinary * static_cast<std::int64_t>(sttp.length)}},
                                    {smallCopy, {kept}},
                                    {bigCopy, {kept}},
                                    {offsetCopy, {kept}},
                                    {startCopy, {kept}},
                                    {mapCopy, {newMapLength}}};
    if (!allocateCopies(copies, trace, errtxt)) return;
    std::int64_t types = 0;
    copyOrdinaryTexts(nset, stpostsim, sttp, typeCopy, types);
    std::size_t at = 0;
    // Start of the next map in the new store, from 1: maps of 3 and 2 values start at 1 and 4, and
    // it ends at 6.
    std::int64_t nextStart = 1;
    for (int j = 1; j <= nss; ++j) {
        if (letterAt(sspostsim, j) != 'n') continue;
        const std::size_t k = zeroBased(j);
        // Zero cannot occur here, as the first pass has refused kept subsets whose small or big
        // set was left out.
        smallCopy[at] = numbers[zeroBased(ssltsn[k])];
        bigCopy[at] = numbers[zeroBased(ssbgsn[k])];
        // The offset is carried over unchanged; only set numbers and map starts depend on what was
        // left out.
        offsetCopy[at] = ssios[k];
        startCopy[at] = services::clampToInt(nextStart);
        // Must be worked out just as in the first pass, or the copies would run past the room
        // allocated for them.
        const std::int64_t size = std::max(sizes[zeroBased(ssltsn[k])], 0);
        if (size > 0)
            std::copy_n(ssmp.begin() + static_cast<std::ptrdiff_t>(ssmpst[k] - 1), size,
                        mapCopy.begin() + static_cast<std::ptrdiff_t>(nextStart - 1));
        nextStart += size;
        ++at;
    }
    // The length is tested before the write because the starts are stored as 4-byte numbers and
    // were clamped to that range.
    if (!services::tstleiAdvised(newMapLength, services::kLargest4ByteInteger, "E 2 250", trace, errtxt) ||
        !writeSubsetArrays(out, textsIn(typeCopy, sttp.length), types, smallCopy.values(), bigCopy.values(),
                           offsetCopy.values(), startCopy.values(), kept, mapCopy.values(), newMapLength))
        return;
    if (releaseCopies(copies, trace, errtxt)) releaseCopies({{numbers}}, trace, errtxt);
}

// The status letters go out first, then outside Header Array style the names set by set, and at
// the end the STEL array with ELAD if asked for. When sets are left out, ELAD is also read, to
// find each kept set's names in STEL, and a new one is built for the shortened table.
void wrstel(int unit, std::string_view style, int /*numst*/, int nset, std::span<const int> sizes,
            CharArrayView stelst, CharArrayView stel, bool knowps, bool ignoreps, int dimps, CharArrayView stpostsim,
            bool writeElad, std::span<const int> elad, CharField errtxt) {
    constexpr std::string_view trace = kWrstelTrace;
    SolutionArrays out(unit, style, trace, errtxt);
    PostsimMarks marks;
    // ELAD is needed as input only when sets are left out, so its length is not demanded here
    // otherwise, even if it is to be written.
    if (!out.start() ||
        !readSetMarks(knowps, ignoreps, nset, dimps, stpostsim, trace, marks, errtxt) ||
        !tablesHold(nset, {sizes.size(), stelst.count}, trace, errtxt) ||
        (marks.leaveOut && !tablesHold(nset, {elad.size()}, trace, errtxt)))
        return;
    // The names are copied and written with a fixed length, so a table of another length cannot be
    // used; an empty table is let through.
    if (stel.count > 0 && stel.length != kSetNameLength) {
        failInternal("E-Unexpected size of STEL(1)", trace, errtxt);
        return;
    }
    const auto known = [&](int i) { return letterAt(stelst, i) == 'k'; };

    // The status letters, and the per-set names of "4b".
    tables::NumberArray<char> statusCopy;
    // The size is 0 when nothing is left out, so that the same group can be allocated and released
    // on both paths.
    const tables::ArrayGroup statusGroup{
        {statusCopy, {marks.leaveOut ? marks.ordinary * static_cast<std::int64_t>(stelst.length) : 0}}};
    if (!allocateCopies(statusGroup, trace, errtxt)) return;
    CharArrayView status = stelst;
    std::int64_t statusCount = nset;
    if (marks.leaveOut) {
        // This also replaces NSET in STATUSCOUNT by the number of letters copied.
        copyOrdinaryTexts(nset, stpostsim, stelst, statusCopy, statusCount);
        status = textsIn(statusCopy, stelst.length);
    }
    const std::string elstLongName = "STELST(NUMST) - whether sets have known elements (k means known)";
    if (!out.texts("ELST", "ELST", status, statusCount, 1, elstLongName)) return;
    if (!out.ha() && !writeNamesBySet(out, unit, nset, sizes, stelst, stel, errtxt)) return;

    // STEL and ELAD are Header Array headers in either write type.
    SolutionArrays headers(unit, "ha", trace, errtxt);
    // The names are written straight from the front of STEL. Their number is the sum of the known
    // sets' sizes, negative ones as 0: known sets of sizes 3, -1 and 2 give 5.
    if (!marks.leaveOut) {
        std::int64_t names = 0;
        for (int i = 1; i <= nset; ++i)
            if (known(i)) names += std::max(sizes[zeroBased(i)], 0);
        if (!headers.texts("STEL", "", stel, names, kSetNameLength, "STEL array") ||
            (writeElad && !headers.integers("ELAD", "", elad, nset, "ELAD array")))
            return;
        releaseCopies(statusGroup, trace, errtxt);
        return;
    }

    // Sets left out: the names of the kept sets with known elements, copied
    // set by set from their positions in the element-name table.
    std::int64_t expected = 0;
    // A first pass over the kept sets checks their places in STEL and counts the names, so that
    // the copy can be allocated in one piece.
    for (int i = 1; i <= nset; ++i) {
        if (letterAt(stpostsim, i) != 'n' || !known(i)) continue;
        const int size = sizes[zeroBased(i)];
        // A negative size is refused on this path, while the path without left-out sets counts it
        // as 0.
        if (size < 0) {
            failInternal("E-STSZ should not be negative here", trace, errtxt);
            return;
        }
        const int first = elad[zeroBased(i)];
        // The whole stretch of a set's names must lie in STEL: first position 10 with 4 names
        // needs 13 entries. A set without elements is not tested, since its position is not used.
        if (size > 0 && (!services::tstleiAdvised(1, first, "E 3 310", trace, errtxt) ||
                         !services::tstleiAdvised(static_cast<std::int64_t>(first) + size - 1,
                                                  static_cast<std::int64_t>(stel.count), "E 3 320", trace, errtxt)))
            return;
        expected += size;
    }
    tables::NumberArray<char> nameCopy;
    tables::NumberArray<std::int32_t> eladCopy;
    const tables::ArrayGroup copies{{nameCopy, {expected * static_cast<std::int64_t>(kSetNameLength)}},
                                    {eladCopy, {writeElad ? marks.ordinary : 0}}};
    if (!allocateCopies(copies, trace, errtxt)) return;
    std::int64_t copied = 0;
    std::int64_t keptSets = 0;
    for (int i = 1; i <= nset; ++i) {
        if (letterAt(stpostsim, i) != 'n') continue;
        // Taken before the set's names are copied, so it is the position (from 1) of its first
        // name in the new STEL. A set without known elements gets the position where the next
        // names will go: sizes 3, unknown, 2 give 1, 4, 4.
        if (writeElad) eladCopy[static_cast<std::size_t>(keptSets)] = services::clampToInt(copied + 1);
        // Counted before the test for known elements, because ELAD has an entry for every kept
        // set.
        ++keptSets;
        if (!known(i)) continue;
        const std::size_t k = zeroBased(i);
        // The old ELAD gives the place in the full table, COPIED the place in the new one; the two
        // drift apart after the first set left out.
        for (int e = 0; e < sizes[k]; ++e)
            copyText(stel, static_cast<std::int64_t>(elad[k]) + e, nameCopy, static_cast<std::size_t>(copied++));
    }
    // Guards against the two passes disagreeing on which names belong to the kept sets, before
    // STEL is written with this count.
    if (copied != expected) {
        failInternal("E-NumEltToWrite2 problem", trace, errtxt);
        return;
    }
    if (!headers.texts("STEL", "", textsIn(nameCopy, kSetNameLength), copied, kSetNameLength, "STEL array")) return;
    if (writeElad) {
        // ELAD must have as many entries as there are kept sets, the number its copy was allocated
        // for.
        if (keptSets != marks.ordinary) {
            failInternal("E-NumOrdSets3 problem", trace, errtxt);
            return;
        }
        if (!headers.integers("ELAD", "", eladCopy.values(), keptSets, "ELAD array")) return;
    }
    // The status letters are released last, and only if releasing the other copies succeeded.
    if (releaseCopies(copies, trace, errtxt)) releaseCopies(statusGroup, trace, errtxt);
}

}  // namespace closure
