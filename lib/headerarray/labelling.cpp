// Set and element labelling of "RE" arrays: writing and reading.
#include "headerarray/labelling.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace headerarray {

using detail::itemBytes;
using detail::textBytes;
using services::CharArrayView;
using services::CharField;
using services::clampToInt;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::zeroBased;

namespace {

// The reader refuses an argument count above this before filling its fixed arrays of this size, so
// a count taken from the file cannot run past them.
constexpr int kMostArguments = 7;

// The 4-byte logical of a file for FLAG.
std::int32_t fileLogical(bool flag) { return flag ? 1 : 0; }

// The labelling code of an entry: its first character (blank when empty).
char codeOf(std::string_view entry) { return entry.empty() ? ' ' : entry[0]; }

// The first argument before argument I (0-based) whose code is "k" over
// the same set as I (set names compared without regard to letter case); I
// when there is none. Such an argument's names were written, and are read,
// with that first one.
std::size_t firstOverSameSet(CharArrayView codes, CharArrayView setNames, std::size_t i) {
    for (std::size_t j = 0; j < i; ++j)
        if (codeOf(codes.element(j)) == 'k' &&
            services::equalIgnoringCase(setNames.element(j), setNames.element(i)))
            return j;
    return i;
}

// Fails with TEXT followed by the code CODE, after the internal-error advice.
void failWithCode(std::string_view text, char code, std::string_view name, CharField errtxt) {
    std::string full(text);
    full += code;
    failHere(errtxt, full, name, true);
}

}  // namespace

// Makes a 4-byte logical 1 or 0 by its first byte.
void qvclog(std::int32_t& logical) {
    // Only the first byte in memory decides, whatever the other three hold: -1, with all bytes
    // set, becomes 1.
    unsigned char first = 0;
    std::memcpy(&first, &logical, 1);
    logical = first != 0 ? 1 : 0;
}

namespace detail {

// Writes the labelling record and the element-name blocks.
bool writeLabelling(int unit, std::span<const int, 7> c, bool argCountCheck, int acdim,
                    std::string_view coefName, bool labelsPresent, CharArrayView setNames,
                    CharArrayView codes, std::span<const int> setSizes, std::span<const int> elad,
                    int tableEntries, CharArrayView table, std::string_view name,
                    CharField errtxt) {
    // The caller's tables must hold what they are said to hold.
    const auto n = static_cast<std::size_t>(std::max(acdim, 0));
    // The loops below index all four tables up to the argument count, so the shortest of them sets
    // the limit.
    const std::int64_t least = std::min({static_cast<std::int64_t>(setNames.count),
                                         static_cast<std::int64_t>(codes.count),
                                         static_cast<std::int64_t>(setSizes.size()),
                                         static_cast<std::int64_t>(elad.size())});
    services::tstleiWide(static_cast<std::int64_t>(n), least, "E 1 150", errtxt);
    if (failedWithTrace(errtxt, name)) return false;
    // The entry count must be neither negative nor above what the table holds, because the test of
    // ELAD below relies on it as the upper bound for reaching into the table.
    services::tstlei(0, tableEntries, "E 1 152", errtxt);
    if (failedWithTrace(errtxt, name)) return false;
    services::tstleiWide(tableEntries, static_cast<std::int64_t>(table.count), "E 1 154", errtxt);
    if (failedWithTrace(errtxt, name)) return false;

    // This pass only counts and checks. The labelling record carries NSETK and the single names
    // ahead of the blocks, so both must be complete before anything is written, and a bad code or
    // position fails with no record written.
    int nsetk = 0;
    int nelt = 0;
    std::array<bool, kMostArguments> counted{};
    std::string singles;
    if (labelsPresent && acdim > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const char code = codeOf(codes.element(i));
            if (code == 'k') {
                // A set used by several arguments gets one block. Codes k, k, e with the first two
                // over the same set give COUNTED = true, false, false, NSETK = 1 and NELT = 1.
                if (firstOverSameSet(codes, setNames, i) == i) {
                    counted[i] = true;
                    ++nsetk;
                }
            } else if (code == 'e') {
                ++nelt;
                // ELAD holds positions counted from 1, so 0 is refused here as well as anything
                // past the end of the table.
                if (elad[i] < 1 || elad[i] > tableEntries) {
                    failHere(errtxt, "E-Unexpected ELAD", name, true);
                    return false;
                }
                singles.append(table.element(zeroBased(elad[i])));
            } else if (code != 'u') {
                // An empty entry has the code blank and so ends here too; with labels present,
                // every argument needs one of k, e or u.
                failWithCode("E-Unexpected STELST ", code, name, errtxt);
                return false;
            }
        }
    }

    // The record holds exactly one character per argument, however long the caller's code entries
    // are.
    std::string codeItems(n, ' ');
    for (std::size_t i = 0; i < n; ++i) codeItems[i] = codeOf(codes.element(i));
    const std::int32_t check = fileLogical(argCountCheck);
    const std::int32_t present = fileLogical(labelsPresent);
    const std::span<const char> names(setNames.data, n * setNames.length);
    // The order of these items is the record's layout, and rdhse must take them in the same order.
    // NSETK stands directly after the blanks, which lets mode "t" read it without the rest. The
    // names, codes and sizes depend on ACDIM for their length, and the single names on NELT, so
    // each count precedes what it measures.
    if (!writeChecked(unit,
                      {textBytes(kRecordBlanks), itemBytes(nsetk), itemBytes(check),
                       itemBytes(acdim), somewhere(textBytes(coefName)), itemBytes(present),
                       somewhere(names), somewhere(textBytes(std::string_view(codeItems))),
                       somewhere(platform::asBytes(setSizes.first(n))), itemBytes(nelt),
                       somewhere(textBytes(std::string_view(singles)))},
                      errtxt)) {
        services::peretm(name, errtxt);
        return false;
    }

    int limit = 0;
    services::qvbnf1("mmrlch", limit, errtxt);
    if (failedWithTrace(errtxt, name)) return false;
    int blocks = 0;
    // Blocks go out in argument order, and rdhse relies on that order, since it assigns each block
    // it reads to the next first use of a set. Without labels nothing was counted, so no block is
    // written.
    for (std::size_t i = 0; i < n; ++i) {
        if (!counted[i]) continue;
        xmpwcb(unit, tableEntries, table, elad[i], c[i], clampToInt(static_cast<std::int64_t>(table.length)),
               limit, kRecordBlanks, errtxt);
        if (failedWithTrace(errtxt, name)) return false;
        ++blocks;
    }
    services::tsteqi(blocks, nsetk, "E 1 160", errtxt);
    return !failedWithTrace(errtxt, name);
}

}  // namespace detail

// Reads or passes over the labelling.
void rdhse(int unit, std::span<const int, 7> dims, std::string_view mode, bool& argCountCheck,
           int& acdim, CharField coefName, int& nsetk, int& nelt, CharArrayRef singles,
           bool& labelsPresent, int ddset, CharArrayRef setNames, std::span<int> firstSameSet,
           CharArrayRef codes, std::span<int> setSizes, std::span<int> elad, int& blocksRead,
           std::span<int> namesPerBlock, int tableEntries, std::string_view limitName,
           CharArrayRef table, int& tpstel, CharField errtxt) {
    // The mode selects a stage: "T" reads the labelling record and "B" the element-name blocks
    // after it, while "t" and "b" pass over the same parts. A "B" call works on the values a "T"
    // call left in the caller's variables, and "b" needs the NSETK that "t" or "T" obtained.
    constexpr std::string_view name = "RDHSE";
    auto readFailed = [&](int status) {
        if (status == 0) return false;
        detail::reportStoppedRead(unit, status, errtxt);
        services::peretm(name, errtxt);
        return true;
    };
    char blanks[4];

    // Only NSETK is set here, because it tells the later "b" call how many blocks to skip. The
    // other outputs keep the values the caller gave them.
    if (mode == "t") {
        return void(readFailed(platform::readRecordParts(unit, {blanks, itemBytes(nsetk)})));
    }
    if (mode == "b") {
        if (nsetk > 0) {
            FixedString buffer(detail::kRecordBlanks.size());
            skarb(unit, nsetk, detail::kRecordBlanks, buffer, errtxt);
            failedWithTrace(errtxt, name);
        }
        return;
    }
    // An array may have up to seven arguments and the tables are filled by argument number, so
    // fewer than seven entries are refused before any are touched.
    if (ddset < kMostArguments) {
        failHere(errtxt, "E-DDSET problem", name, true);
        return;
    }
    const bool modeT = mode == "T";
    if (!modeT && mode != "B") {
        failHere(errtxt, "E-Unexpected HMTORD", name, true);
        return;
    }
    // The caller's tables must hold DDSET entries (and, for the blocks, the
    // element table its stated number).
    std::int64_t least = std::min({static_cast<std::int64_t>(singles.count),
                                   static_cast<std::int64_t>(setNames.count),
                                   static_cast<std::int64_t>(firstSameSet.size()),
                                   static_cast<std::int64_t>(codes.count),
                                   static_cast<std::int64_t>(setSizes.size())});
    // ELAD and NAMESPERBLOCK are used only for the blocks. rdhset passes empty spans for them,
    // which would fail this check if it covered mode "T".
    if (!modeT)
        least = std::min({least, static_cast<std::int64_t>(elad.size()),
                          static_cast<std::int64_t>(namesPerBlock.size())});
    services::tstleiWide(ddset, least, "E 1 105", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!modeT) {
        services::tstleiWide(std::max(tableEntries, 0), static_cast<std::int64_t>(table.count),
                             "E 1 106", errtxt);
        if (failedWithTrace(errtxt, name)) return;
    }
    // DDSET is at least 7 by now, so this comes to 7 however large the caller's tables are.
    const int most = std::min(ddset, kMostArguments);
    const auto ddsetEntries = static_cast<std::size_t>(ddset);

    if (modeT) {
        // The record is read in three steps, each one taking the record
        // again, so that no count read from the file decides how many items
        // are taken before it has been checked.
        std::int32_t check = 0;
        std::int32_t present = 0;
        int readAcdim = 0;
        // The first step stops before the set names, whose length depends on ACDIM. NSETK and
        // COEFNAME go straight to the caller, even if a later step fails; the other counts and
        // flags stay local until the whole record has been read.
        int status = detail::peekRecord(unit, {blanks, itemBytes(nsetk), itemBytes(check),
                                               itemBytes(readAcdim), textBytes(coefName),
                                               itemBytes(present)});
        if (readFailed(status)) return;
        if (readAcdim < 0 || readAcdim > most) {
            failHere(errtxt, "E-ACDIM problem", name, true);
            return;
        }
        const auto n = static_cast<std::size_t>(readAcdim);
        std::string names(n * setNames.length, ' ');
        std::array<char, kMostArguments> codeItems{};
        std::array<int, kMostArguments> sizes{};
        int readNelt = 0;
        // NELT lies behind the names, codes and sizes, so it can be reached only once ACDIM is
        // known and those parts have their proper lengths.
        status = detail::peekRecord(
            unit, {blanks, itemBytes(nsetk), itemBytes(check), itemBytes(readAcdim),
                   textBytes(coefName), itemBytes(present), std::span<char>(names),
                   std::span<char>(codeItems.data(), n),
                   platform::asWritableBytes(std::span<int>(sizes.data(), n)), itemBytes(readNelt)});
        if (readFailed(status)) return;
        // Each single element belongs to one argument, so seven is the limit here too. The test
        // comes before NELT sizes the buffer for the names.
        if (readNelt < 0 || readNelt > most) {
            failHere(errtxt, "E-NELTRD problem", name, true);
            return;
        }
        const auto e = static_cast<std::size_t>(readNelt);
        std::string singleNames(e * singles.length, ' ');
        // The last step uses readRecordParts instead of peekRecord, so the record is now taken for
        // good and the element-name blocks are next on the file.
        status = platform::readRecordParts(
            unit, {blanks, itemBytes(nsetk), itemBytes(check), itemBytes(readAcdim),
                   textBytes(coefName), itemBytes(present), std::span<char>(names),
                   std::span<char>(codeItems.data(), n),
                   platform::asWritableBytes(std::span<int>(sizes.data(), n)), itemBytes(readNelt),
                   std::span<char>(singleNames)});
        if (readFailed(status)) return;
        qvclog(check);
        qvclog(present);
        argCountCheck = check != 0;
        labelsPresent = present != 0;
        acdim = readAcdim;
        nelt = readNelt;
        // All DDSET entries are set, so nothing from an earlier array lingers in the names and
        // codes: with 3 arguments and DDSET = 7, entries 4 to 7 become blank. Sizes beyond the
        // arguments become 0 only when labels are present.
        for (std::size_t i = 0; i < ddsetEntries; ++i) {
            const bool argument = i < n;
            setNames.element(i).assign(
                argument ? std::string_view(names).substr(i * setNames.length, setNames.length)
                         : std::string_view());
            codes.element(i).assign(argument ? std::string_view(&codeItems[i], 1) : std::string_view());
            // Single names are packed by their order among the "e" arguments, not by argument
            // number: for codes k, e, u, e the fourth argument's name is entry 2.
            singles.element(i).assign(
                i < e ? std::string_view(singleNames).substr(i * singles.length, singles.length)
                      : std::string_view());
            if (argument)
                setSizes[i] = sizes[i];
            else if (labelsPresent)
                setSizes[i] = 0;
        }
        tpstel = 0;
    } else {
        blocksRead = 0;
        // In mode "B" ACDIM comes from the caller, so it is checked again before it serves as an
        // index limit.
        if (acdim < 0 || acdim > most) {
            failHere(errtxt, "E-ACDIM problem", name, true);
            return;
        }
    }

    int e = 0;  // single elements met
    // Both modes make the same walk, "T" to count table positions and "B" to fill them. Take codes
    // k, k, e, u with sizes 3, 3, 1, 5 and the first two over one set: "T" gives TPSTEL = 3 + 1 =
    // 4, and "B" gives ELAD = 1, 1, 4, 0 and FIRSTSAMESET = 1, 1, 3, 4, with one block read.
    if (labelsPresent) {
        const auto n = static_cast<std::size_t>(acdim);
        FixedString buffer(detail::kRecordBlanks.size());
        // The sum is kept in 64 bits because up to seven sizes from the file could overflow an
        // int; it is clamped wherever an int is handed on.
        std::int64_t p = 0;  // element-table positions taken so far
        for (std::size_t i = 0; i < n; ++i) {
            firstSameSet[i] = static_cast<int>(i) + 1;
            const char code = codeOf(codes.element(i).view());
            if (code == 'k') {
                const std::size_t earlier = firstOverSameSet(codes.view(), setNames.view(), i);
                std::int64_t size = 0;
                if (earlier != i) {
                    if (!modeT) {
                        // A repeated set has no block of its own, so it shares the positions of
                        // the earlier argument, whose ELAD is already set because the walk goes
                        // upwards.
                        elad[i] = elad[earlier];
                        firstSameSet[i] = static_cast<int>(earlier) + 1;
                    }
                    size = dims[earlier];
                } else if (!modeT) {
                    elad[i] = clampToInt(p + 1);
                    int nRead = 0;
                    xmrcbd(unit, tableEntries, limitName, table, clampToInt(p + 1),
                           clampToInt(static_cast<std::int64_t>(table.length)), nRead,
                           detail::kRecordBlanks, buffer, errtxt);
                    if (failedWithTrace(errtxt, name)) return;
                    namesPerBlock[static_cast<std::size_t>(blocksRead)] = nRead;
                    ++blocksRead;
                    size = nRead;
                } else {
                    size = dims[i];
                }
                // A block must hold as many names as the argument's dimension, and arguments over
                // the same set must have equal dimensions. In mode "T" only the second case can
                // fail, since a first use takes its size from DIMS itself.
                if (size != dims[i]) {
                    failHere(errtxt, "E-Size problem", name, true);
                    return;
                }
                // Only a first use takes up table positions; adding a repeat would put the
                // following names too far along and make TPSTEL too large.
                if (earlier == i) p += size;
            } else if (code == 'e') {
                ++e;
                ++p;
                if (!modeT) {
                    // The position is tested against the table's capacity before the name is
                    // stored, and a failure returns with the table entry untouched.
                    services::incpar(clampToInt(p), tableEntries, limitName, errtxt);
                    if (failedWithTrace(errtxt, name)) return;
                    table.element(zeroBased(p)).assign(singles.element(zeroBased(e)).view());
                    elad[i] = clampToInt(p);
                }
            } else if (code == 'u') {
                // An argument coded "u" has no names and takes no position; 0 cannot be mistaken
                // for a position, as those start at 1.
                if (!modeT) elad[i] = 0;
            } else {
                failWithCode("E-Unexpected RDELST ", code, name, errtxt);
                return;
            }
        }
        for (std::size_t i = n; i < ddsetEntries; ++i) firstSameSet[i] = 0;
        if (modeT) {
            // The caller can use this count to size the element table between the two stages, as
            // readLabelling does in header_transfer.cpp.
            tpstel = clampToInt(p);
        } else if (p != tpstel) {
            // The positions filled must equal the count found in mode "T"; a difference means the
            // two calls did not work from the same labelling.
            failHere(errtxt, "E-TPSTEL problem", name, true);
            return;
        }
    }
    if (!modeT) {
        // These checks also run without labels. The walk is then skipped and both tallies are 0,
        // so NSETK and NELT must be 0 as well.
        services::tsteqi(blocksRead, nsetk, "E 1 160", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tsteqi(nelt, e, "E 1 170", errtxt);
        failedWithTrace(errtxt, name);
    }
}

// Reads the labelling record, or only its NSETK.
void rdhset(int unit, std::span<const int, 7> dims, bool read, bool& argCountCheck, int& acdim,
            CharField coefName, int& nsetk, int& nelt, CharArrayRef singles, bool& labelsPresent,
            int ddset, CharArrayRef setNames, std::span<int> firstSameSet, CharArrayRef codes,
            std::span<int> setSizes, int& tpstel, CharField errtxt) {
    // The block count and the one-entry table only fill out the parameter list, since neither mode
    // used here stores element names.
    int blocksRead = 0;
    char dummyName[12];
    const CharArrayRef table{dummyName, sizeof dummyName, 1};
    rdhse(unit, dims, read ? "T" : "t", argCountCheck, acdim, coefName, nsetk, nelt, singles,
          labelsPresent, ddset, setNames, firstSameSet, codes, setSizes, {}, blocksRead, {}, 1,
          "MMEL", table, tpstel, errtxt);
    failedWithTrace(errtxt, "RDHSET");
}

// Reads the element-name blocks, or passes over them.
void rdhseb(int unit, std::span<const int, 7> dims, bool read, int& acdim, int& nsetk, int& nelt,
            CharArrayRef singles, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int& blocksRead, std::span<int> namesPerBlock, int tableEntries,
            std::string_view limitName, CharArrayRef table, int& tpstel, CharField errtxt) {
    // Mode "B" neither reads nor sets these two, so local ones do. The remaining arguments must be
    // passed as rdhset left them.
    bool argCountCheck = false;
    FixedString coefName(12);
    rdhse(unit, dims, read ? "B" : "b", argCountCheck, acdim, coefName, nsetk, nelt, singles,
          labelsPresent, ddset, setNames, firstSameSet, codes, setSizes, elad, blocksRead,
          namesPerBlock, tableEntries, limitName, table, tpstel, errtxt);
    failedWithTrace(errtxt, "RDHSEB");
}

// Reads, or passes over, the whole labelling.
void rdhase(int unit, std::span<const int, 7> dims, bool read, bool& argCountCheck, int& acdim,
            CharField coefName, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int& blocksRead, std::span<int> namesPerBlock, int tableEntries,
            std::string_view limitName, CharArrayRef table, int& tpstel, CharField errtxt) {
    constexpr std::string_view name = "RDHASE";
    // Both counts come from the first stage and are needed by the second; they are not returned to
    // the caller.
    int nsetk = 0;
    int nelt = 0;
    // The single element names, kept here between the two stages.
    std::string singleNames(static_cast<std::size_t>(std::max(ddset, 0)) * table.length, ' ');
    // The entries have the width of the table's, so the single names are cut from the record at
    // that width and fit their table positions unchanged.
    const CharArrayRef singles{singleNames.data(), table.length,
                               static_cast<std::size_t>(std::max(ddset, 0))};
    rdhset(unit, dims, read, argCountCheck, acdim, coefName, nsetk, nelt, singles, labelsPresent,
           ddset, setNames, firstSameSet, codes, setSizes, tpstel, errtxt);
    // After a failed first stage NSETK and the codes cannot be relied on, so the blocks must not
    // be attempted.
    if (failedWithTrace(errtxt, name)) return;
    // Both stages run in one call, so the caller cannot size the table from TPSTEL in between and
    // must supply one that is large enough beforehand.
    rdhseb(unit, dims, read, acdim, nsetk, nelt, singles, labelsPresent, ddset, setNames,
           firstSameSet, codes, setSizes, elad, blocksRead, namesPerBlock, tableEntries, limitName,
           table, tpstel, errtxt);
    failedWithTrace(errtxt, name);
}

}  // namespace headerarray
