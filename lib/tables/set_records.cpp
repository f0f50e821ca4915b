// The set and subset records and the subset checks.
#include "tables/set_records.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "command/run_files.h"
#include "headerarray/matrices.h"
#include "platform/interrupts.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "logical_files/logical_files.h"
#include "tables/set_support.h"
#include "stores/run_tables.h"
#include "stores/work_arrays.h"

namespace tables {

using detail::RecordFields;
using detail::within;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// The record lengths read, the 4 leading characters included.
constexpr std::size_t kSetRecordLength = 74;
// The fields zgniss takes must add up to this: 4 leading characters, three 4-byte integers, 1 for
// the kind, 4 for the file number, 4 for the header, two names of 12 and 1 for the letter, 50 in
// all.
constexpr std::size_t kNRecordLength = 50;
// Shorter than the N-record by its file number and header: 50 - 8 = 42.
constexpr std::size_t kIRecordLength = 42;
// The 4 leading characters and three integers. The rest of this record varies in length with the
// third integer, so zgssc reads the head alone first.
constexpr std::size_t kCRecordHeadLength = 16;

// The code settles what stands before a record: a "zg" caller has a tag record to be read first,
// an "rv" caller has none. The subset readers refuse any other code; zgrsti accepts it.
enum class Caller { Zg, Rv, Other };

// Trailing blanks are dropped, so a padded "zg  " matches; letter case is not ignored.
Caller callerOf(std::string_view caller) {
    const std::string_view code = services::trimRight(caller);
    if (code == "zg") return Caller::Zg;
    if (code == "rv") return Caller::Rv;
    return Caller::Other;
}

// The record of subset SSNO on UNIT, as the place a failure is put down to
// (none for a caller code that is refused).
void blameSubsetRecord(services::FileBeingRead& blame, std::string_view caller, int unit, int ssno) {
    if (callerOf(caller) != Caller::Other) blame.reading(unit, "the subset record of subset " + std::to_string(ssno));
}

// The caller check and, for "zg", the subset tag of a subset reader.
bool subsetTag(std::string_view caller, int unit, std::string_view trace, CharField errtxt) {
    const Caller who = callerOf(caller);
    if (who == Caller::Other) {
        failHere(errtxt, "E-Unexpected CALLER", trace, true);
        return false;
    }
    // For "rv" the answer is true without touching the unit; for "zg" the result of reading the
    // tag is the answer.
    return who == Caller::Rv || detail::readTag(unit, "ss", "E-Expected SS", trace, errtxt);
}

// The fields of an N- or I-record that both readers use.
struct SubsetHead {
    // SMALL and BIG are set numbers as read, not to be used as subscripts before subsetSets has
    // checked them.
    std::int32_t number = 0, small = 0, big = 0;
    // Views, not copies: what they point to must outlive the head, which is why both readers
    // declare their record before it.
    std::string_view subsetName, supersetName;
    char letter = ' ';
};

// The sets a subset record names: the numbers within the sets in use
// (NUMST), each set formed already (its size known), and the names in the
// record those of the sets in the tables (names a model may have). A set
// number within range but of another set would otherwise give a wrong map
// without a word. SMALLNAME and BIGNAME are the record's names of the
// subset's own set SMALL and of the superset BIG; BLAME puts a failure down
// to the record on UNIT, or to it and the Table file when they disagree.
bool subsetSets(services::FileBeingRead& blame, int unit, int ssno, std::int32_t small, std::int32_t big,
                std::string_view smallName, std::string_view bigName, int mmnst, std::string_view trace,
                CharField errtxt) {
    const RunTables& r = rvinc5;
    // The smallest of the limits counts, so that a number passed here can also index ssz and stnm.
    // With NUMST 40, MMNST 100 and arrays of 60, numbers up to 40 pass.
    const std::int64_t sets =
        std::min<std::int64_t>({r.NUMST, mmnst, static_cast<std::int64_t>(std::min(r.ssz.size(), r.stnm.size()))});
    // The ranges come first because the steps below index the tables with both numbers; the chain
    // stops at the first failure, which is the one left in ERRTXT.
    if (!within(small, 1, sets, "E 3 110", "E 3 120", trace, errtxt) ||
        !within(big, 1, sets, "E 3 130", "E 3 140", trace, errtxt) ||
        !services::checkNameRead("set", smallName, true, trace, errtxt) ||
        !services::checkNameRead("set", bigName, true, trace, errtxt))
        return false;
    for (const std::int32_t set : {small, big}) {
        // A negative size marks a set not formed; 0 is a formed, empty set and passes.
        if (r.ssz(set) >= 0) continue;
        services::qvto2(R"(\n \%\% Set %i ("%t") is not formed yet.)", R"(\x)", r.stnm(set).trimmed(), " ", set, 0,
                        errtxt);
        // A failure of the message itself ends the routine here, so the error set below does not
        // take its place. The same pattern follows the other messages.
        if (failedWithTrace(errtxt, trace)) return false;
        failHere(errtxt, "E-Subset of a set not formed yet", trace, false);
        return false;
    }
    // Both names must agree, with trailing blanks and letter case ignored; one mismatch is enough
    // to go on to the report.
    if (services::equalIgnoringCase(services::trimRight(smallName), r.stnm(small).trimmed()) &&
        services::equalIgnoringCase(services::trimRight(bigName), r.stnm(big).trimmed()))
        return true;
    const std::string tableNames =
        "\"" + std::string(r.stnm(small).trimmed()) + "\" and \"" + std::string(r.stnm(big).trimmed()) + "\"";
    services::qvtog('t', 0, R"(\n \%\% Subset %i names "%t" and "%t" as its sets,)",
                    R"(\n  but the tables name them %t.)", R"(\x)", services::printable(smallName),
                    services::printable(bigName), tableNames, ssno, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    // The blame on the record alone is lifted before the report, which concerns the record and the
    // Table file together.
    blame.none();
    services::reportFilesDisagree(unit, command::runFileUnit(command::unit::kAuxTable),
                                  "the subset record of subset " + std::to_string(ssno), trace, errtxt);
    return false;
}

// What the N- and I-records share once read: the pass decision (false
// with no error when the record is not processed), the progress line, the
// subset number (WRONGNUMBER when it is not the expected SSNO) and the two
// sets (subsetSets).
bool subsetToProcess(services::FileBeingRead& blame, int unit, const SubsetHead& head, int ssno,
                     std::string_view wrongNumber, bool fstpas, int mmnst, std::string_view trace, CharField errtxt) {
    bool processed = false;
    // The pass decision comes before the other steps, so a record left for another pass prints no
    // progress line and has neither its number nor its sets checked.
    if (!detail::decidePass(head.letter, fstpas, processed, trace, errtxt) || !processed) return false;
    if (!detail::reportSubset(head.subsetName, head.supersetName, trace, errtxt)) return false;
    if (head.number != ssno) {
        failHere(errtxt, wrongNumber, trace, true);
        return false;
    }
    return subsetSets(blame, unit, ssno, head.small, head.big, head.subsetName, head.supersetName, mmnst, trace,
                      errtxt);
}

// The room of ssmp from position FIRST (at least 1) on: CAPACITY entries,
// as far as the array holds them.
std::span<std::int32_t> mapFrom(const NumberArray<std::int32_t>& ssmp, std::int32_t first, std::int64_t capacity) {
    // Counts the entries from FIRST to the end of the array: size 100 and FIRST 91 leave 10. It
    // goes negative when FIRST lies more than one past the end.
    const std::int64_t held = static_cast<std::int64_t>(ssmp.size()) - (first - 1);
    // The smaller of the two limits, never below 0: with 10 held, a CAPACITY of 20 gives 10 and
    // one of -3 gives 0.
    const std::int64_t n = std::clamp<std::int64_t>(std::min(capacity, held), 0, held < 0 ? 0 : held);
    // Returning here keeps a pointer outside the array from being formed when FIRST lies beyond
    // its end.
    if (n == 0) return {};
    return {ssmp.data() + (first - 1), static_cast<std::size_t>(n)};
}

// The integer scratch array iwork, freed on every way out.
class ScratchVector {
public:
    ~ScratchVector() {
        if (!held_) return;
        // Freeing on an early return uses an error text of its own, so the error that caused the
        // return stays as it is in the caller's ERRTXT.
        FixedString own = services::newErrorText();
        qvdiw(own);
    }
    bool allocate(int n, std::string_view trace, CharField errtxt) {
        qvaiw(n, errtxt);
        if (failedWithTrace(errtxt, trace)) return false;
        // Set only once the allocation has succeeded, so that the destructor does not free an
        // array this object never got.
        held_ = true;
        return true;
    }
    // Frees the array on the normal way out, where a failure to free can still be reported through
    // ERRTXT; the destructor drops such a failure.
    bool release(std::string_view trace, CharField errtxt) {
        // Cleared before the call, so the destructor does not free a second time even when qvdiw
        // fails.
        held_ = false;
        qvdiw(errtxt);
        return !failedWithTrace(errtxt, trace);
    }

private:
    bool held_ = false;
};

}  // namespace

// Looks ahead at a set record: hands back its number and its last three integers, then moves the
// unit back for "zg" and "rv" so that the record can be read again. When the tag or the record
// cannot be read, the output arguments keep their values.
void zgrsti(std::string_view caller, int unit, int& setno, int& szcn, int& iscn, int& iecn, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGRSTI";
    const Caller who = callerOf(caller);
    if (who == Caller::Zg && !detail::readTag(unit, "st", "E-Expected ST", kTrace, errtxt)) return;
    RecordFields set;
    if (!set.read(unit, kSetRecordLength, kTrace, errtxt)) return;
    setno = set.integer();
    // Fields without a use here are still taken, in record order, since each call moves on to the
    // next field and the last three integers are reached in no other way.
    set.text(kNameLength);
    set.integer();
    set.text(3);
    set.integer();
    set.text(4);
    set.integer();
    set.integer();
    szcn = set.integer();
    iscn = set.integer();
    iecn = set.integer();
    // As many records as were read: the tag and the set record for "zg", the set record alone for
    // "rv". For another caller the unit stays after the record.
    const int back = who == Caller::Zg ? 2 : who == Caller::Rv ? 1 : 0;
    services::qvbsp(unit, back, errtxt);
    failedWithTrace(errtxt, kTrace);
}

// Reads one N-record and, when its pass has come, fills the subset's map: entry i holds the
// position in the superset of the subset's i-th element. The kind picks the source, element names
// for 'e' or a Header Array for 'n'. The caller must have set ssmpst(SSNO) beforehand, as it fixes
// where in ssmp the map goes.
void zgniss(std::string_view caller, int unit, int ssno, int dssmp, const NumberArray<std::int32_t>& ssmp, int mmnst,
            const TextArray<12>& stnm, const NumberArray<std::int32_t>& ssz, const NumberArray<std::int32_t>&,
            const NumberArray<std::int32_t>& elad, int mmel, const TextArray<12>& stel, int mmnfl,
            const TextArray<512, 2>& afn, const TextArray<1, 2>& afs, int& lfnord, int rdfsno, int rdun, bool fstpas,
            int, const NumberArray<std::int32_t>& ssmpst, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGNISS";
    services::FileBeingRead blame(errtxt);
    blameSubsetRecord(blame, caller, unit, ssno);
    if (!subsetTag(caller, unit, kTrace, errtxt)) return;
    RecordFields record;
    if (!record.read(unit, kNRecordLength, kTrace, errtxt)) return;
    SubsetHead head;
    head.number = record.integer();
    head.small = record.integer();
    head.big = record.integer();
    const char kind = record.text(1)[0];
    const std::int32_t file = record.integer();
    const std::string_view header = record.text(4);
    head.subsetName = record.text(kNameLength);
    head.supersetName = record.text(kNameLength);
    head.letter = record.text(1)[0];
    if (!subsetToProcess(blame, unit, head, ssno, "E-Unexpected N1", fstpas, mmnst, kTrace, errtxt)) return;
    const std::int32_t small = head.small, big = head.big;

    const std::int32_t first = ssmpst(ssno);
    // The last position the map needs is compared with DSSMP: a map of 5 from 21 ends at 25. The
    // sum is formed in 64 bits and clamped, so large values cannot wrap round and pass as small
    // ones.
    services::incpar(services::clampToInt(static_cast<std::int64_t>(first) + ssz(small) - 1), dssmp, "DSSMP",
                     errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    // Kind 'f' makes no map here, so it ends after the room check and does not need a start above
    // 0.
    if (kind == 'f') return;
    if (kind != 'e' && kind != 'n') {
        failHere(errtxt, "E-Unexpected SSTP", kTrace, true);
        return;
    }
    // The map is made from the element tables or a data file.
    blame.none();
    // The map is written from ssmpst(SSNO) on, so it must have a place
    // (on every pass: a place below 1 would lie outside ssmp).
    if (first <= 0) {
        failHere(errtxt, "E-Expect SSMPST(SSNO) > 0", kTrace, true);
        return;
    }
    // The room that the DSSMP check has just found.
    const std::int64_t capacity = static_cast<std::int64_t>(dssmp) - first + 1;
    // With DSSMP 100 and a start of 21 the capacity is 80, cut further if ssmp itself is shorter.
    // The length that results goes to both makers as their limit.
    const std::span<std::int32_t> map = mapFrom(ssmp, first, capacity);
    const int room = static_cast<int>(map.size());
    if (kind == 'e') {
        zgssel(small, big, room, map, mmel, stel, mmnst, stnm, ssz, elad, errtxt);
    } else {
        zgssen(file, lfnord, rdfsno, mmnfl, afn, afs, rdun, header, ssz(small), ssz(big), room, map, errtxt);
    }
    failedWithTrace(errtxt, kTrace);
}

// Makes a map by name: each element of SMALL is looked up among the elements of BIG and its
// position there stored. The first element not found ends the work with an error, the entries
// before it already written.
void zgssel(int small, int big, int capacity, std::span<std::int32_t> map, int mmel, const TextArray<12>& stel, int,
            const TextArray<12>& stnm, const NumberArray<std::int32_t>& ssz, const NumberArray<std::int32_t>& elad,
            CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSSEL";
    const int n = ssz(small);
    // Both limits are tested because the loop below writes through the span by subscript, without
    // a further check.
    if (capacity < n || static_cast<std::int64_t>(map.size()) < n) {
        failHere(errtxt, "E-DIMMAP is too small", kTrace, false);
        return;
    }
    // An empty subset needs no map, so its start in stel is not looked at.
    if (n < 1) return;
    const services::CharArrayView names = stel.view();
    // The lower of the stated and the real number of names, so no subscript checked against it
    // runs past stel.
    const int dim = std::min<std::int64_t>(mmel, static_cast<std::int64_t>(names.count));
    // The small set's names are read from the table too.
    if (!detail::partWithin(elad(small), n, dim, "E 1 130", "E 1 140", kTrace, errtxt)) return;
    detail::NameIndex index;
    // The names of BIG are indexed once, before the loop, rather than searched afresh for each
    // element of SMALL.
    if (!index.build(names, dim, elad(big), ssz(big), kTrace, errtxt)) return;

    for (int i = 1; i <= n; ++i) {
        platform::interrupts::checkEvery(i);
        const std::string_view element = stel(elad(small) + i - 1).view();
        const int position = index.find(element);
        if (position > 0) {
            // The index answers with a place in stel, while the map counts from 1 within BIG: with
            // BIG starting at 11, a name found at 13 is stored as 3.
            map[static_cast<std::size_t>(i - 1)] = position - elad(big) + 1;
            continue;
        }
        const std::string_view smallName = stnm(small).view();
        const std::string_view bigName = stnm(big).view();
        services::qvto1(R"(\n Must stop because set '%t' is not)", smallName, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto1("  a subset of the set '%t'. This is because", bigName, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto2("   element '%t' of set '%t' is not", R"(\x)", element, smallName, 0, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto1("    an element of set '%t'.", bigName, 0, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        const std::string_view set = services::trimRight(smallName);
        // The hint is for one-element sets whose name starts with "S@" in either case and has
        // something after it: "s@1" qualifies, "S@" alone does not.
        if (n == 1 && set.size() > 2 && services::equalIgnoringCase(set.substr(0, 2), "S@")) {
            services::qvtog('t', 0, " Please note that the set '%t' is probably a set",
                            R"(\n  introduced by ZEMLO to handle the quoted element)",
                            R"(\n  "%t" in a statement in your ZEMLO Input file.\n%t)", smallName, element,
                            "  [See section 4.2.4 of QVD-2.]", 0, 0, 0.0f, 0.0f, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
        }
        failHere(errtxt, "E-Subset declaration not satisfied", kTrace, false);
        return;
    }
}

// Makes a map from integers in a file: they are read straight into MAP, then tested for shape,
// number, range and repeats. Since the tests come after the read, MAP can hold refused values when
// an error is returned, and callers must not use it then.
void zgssen(int lfno, int& lfnord, int rdfsno, int mmnfl, const TextArray<512, 2>& afn, const TextArray<1, 2>& afs,
            int rdun, std::string_view header, int subsetSize, int supersetSize, int capacity,
            std::span<std::int32_t> map, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSSEN";
    // LFNORD tells which logical file is on RDUN; when it is the one wanted, the opening is
    // skipped and the header is read at once.
    if (lfno != lfnord) {
        statements::zgcfn(mmnfl, afn, lfno, rdfsno, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        statements::zgcofl(afn(lfno, rdfsno).view(), rdun, lfnord, " ", "r", "h", lfno, rdfsno, mmnfl, afs, 0,
                           errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    // Declared after the opening, so that a failure to open the file is not put down to the
    // header.
    services::FileBeingRead blame(rdun, "header '" + std::string(header) + "'", errtxt);

    // Kept within the span whatever CAPACITY says, as this is the row limit given to the read; a
    // negative capacity becomes 0.
    const int room = std::clamp<std::int64_t>(capacity, 0, static_cast<std::int64_t>(map.size()));
    int rows = 0, columns = 0;
    FixedString longName(kLongNameLength);
    headerarray::getivn(rdun, header, std::span<int>(map.data(), map.size()), room, 1, rows, columns, longName,
                        errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    // A vector may lie either way: 7 by 1 and 1 by 7 both pass, 2 by 3 does not.
    if (rows != 1 && columns != 1) {
        services::qvto1(R"(\n  At header '%s' expected vector of %i integers but)", header, subsetSize, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::qvto2("   found a matrix of size %i by %i.", R"(\x)", " ", " ", rows, columns, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        failHere(errtxt, "E-Matrix found when vector expected", kTrace, false);
        return;
    }
    const int found = std::max(rows, columns);
    // With one side equal to 1, the product is the length of the vector. It must match exactly,
    // for the view of SUBSETSIZE values taken below relies on it.
    if (rows * columns != subsetSize) {
        services::qvtog('t', 0, R"(\n  At header '%s' expected %i integers but found %i.)", R"(\x)", R"(\x)", header, " ", " ",
                        subsetSize, found, 0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        failHere(errtxt, "E-Size mismatch", kTrace, false);
        return;
    }
    const std::span<const std::int32_t> values = map.first(static_cast<std::size_t>(subsetSize));
    for (std::int32_t v : values) {
        if (v >= 1 && v <= supersetSize) continue;
        services::qvto2(R"(\n  At header '%s' expected numbers between one and %i)",
                        R"(\n    but one is equal to %i.)", header, " ", supersetSize, v, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        failHere(errtxt, "E-Value out of range", kTrace, false);
        return;
    }
    // With less_equal the test holds only for strictly rising values, which cannot repeat: 2, 5, 9
    // returns here. Both 2, 5, 5 and 5, 2, 9 go on to the full search, as order alone is no error.
    if (std::is_sorted(values.begin(), values.end(), std::less_equal<>())) return;
    // The first value that occurs again later: the earliest place of every
    // value that occurs more than once; the first of those places.
    std::vector<std::pair<std::int32_t, std::size_t>> sorted;
    sorted.reserve(values.size());
    // Each value is paired with its place, so sorting brings equal values together with the
    // earliest place first.
    for (std::size_t k = 0; k < values.size(); ++k) sorted.emplace_back(values[k], k);
    std::sort(sorted.begin(), sorted.end());
    // The size is no valid place and so stands for "no repeat found".
    std::size_t repeated = values.size();
    for (std::size_t k = 0; k < sorted.size();) {
        std::size_t end = k + 1;
        while (end < sorted.size() && sorted[end].first == sorted[k].first) ++end;
        // For 7, 3, 3, 7 the run of 3 starts at place 1 and the run of 7 at place 0, counting from
        // 0; the minimum is 0, so 7 is the value reported.
        if (end - k > 1) repeated = std::min(repeated, sorted[k].second);
        k = end;
    }
    // Values that are distinct but not in rising order are accepted.
    if (repeated == values.size()) return;
    services::qvto2(R"(\n  At header '%s' expected numbers to be distinct,but)", R"(\n   found two equal to %i.)",
                    header, " ", values[repeated], 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    failHere(errtxt, "E-Values not distinct", kTrace, false);
}

// Reads one I-record and, when its pass has come, stores in ssios(SSNO) a single offset in place
// of a map: the position in the superset is the position in the subset plus the offset. The status
// says whether the offset comes from the starts in stist or from looking up an element name.
void zgiss(std::string_view caller, int unit, int ssno, int, const NumberArray<std::int32_t>& ssios, int mmnst,
           const NumberArray<std::int32_t>& ssz, const NumberArray<std::int32_t>& stist,
           const NumberArray<std::int32_t>& elad, int mmel, const TextArray<12>& stel, bool fstpas,
           CharField errtxt) {
    constexpr std::string_view kTrace = "ZGISS";
    services::FileBeingRead blame(errtxt);
    blameSubsetRecord(blame, caller, unit, ssno);
    if (!subsetTag(caller, unit, kTrace, errtxt)) return;
    RecordFields record;
    if (!record.read(unit, kIRecordLength, kTrace, errtxt)) return;
    SubsetHead head;
    head.number = record.integer();
    head.small = record.integer();
    head.big = record.integer();
    const char status = record.text(1)[0];
    head.subsetName = record.text(kNameLength);
    head.supersetName = record.text(kNameLength);
    head.letter = record.text(1)[0];
    if (!subsetToProcess(blame, unit, head, ssno, "E-N1 unexpected value", fstpas, mmnst, kTrace, errtxt)) return;
    const std::int32_t small = head.small, big = head.big;
    const std::string_view subsetName = head.subsetName, supersetName = head.supersetName;

    // The offset is worked out from the set tables.
    if (status == 'i' || status == 'f' || status == '=') blame.none();
    if (status == 'i') {
        // With starts of 5 for the subset and 2 for the superset the offset is 3, so the subset's
        // first element is the superset's fourth.
        const std::int32_t offset = stist(small) - stist(big);
        // Stored before the tests below, so the entry is changed even when the subset is then
        // refused.
        ssios(ssno) = offset;
        // A negative offset puts the subset's start before the superset's. At the other end,
        // offset plus subset size may not exceed the superset's size: with 10 elements and offset
        // 3, a subset of 7 just fits and one of 8 does not.
        if (offset < 0) {
            services::qvto2(R"(\n The first element of '%t' is not in '%t'.)", R"(\x)", subsetName, supersetName, 0, 0,
                            errtxt);
        } else if (static_cast<std::int64_t>(ssz(big)) < static_cast<std::int64_t>(offset) + ssz(small)) {
            services::qvto2(R"(\n The last element of '%t' is not in '%t'.)", R"(\x)", subsetName, supersetName, 0, 0,
                            errtxt);
        } else {
            return;
        }
        if (failedWithTrace(errtxt, kTrace)) return;
        failHere(errtxt, "E-Not a subset", kTrace, false);
        return;
    }
    if (status == 'f' || status == '=') {
        const services::CharArrayView names = stel.view();
        const int dim = std::min<std::int64_t>(mmel, static_cast<std::int64_t>(names.count));
        // The subset's first element is read from the table too.
        if (!detail::partWithin(elad(small), 1, dim, "E 3 150", "E 3 160", kTrace, errtxt)) return;
        bool found = false;
        int position = 0;
        services::gicfd(stel(elad(small)).view(), dim, names, elad(big), ssz(big), found, position, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        if (!found) {
            failHere(errtxt, "E-Element not found", kTrace, true);
            return;
        }
        // No 1 is added here, unlike in zgssel, because this is an offset and not a position: a
        // superset starting at 11 with the name found at 14 gives 3, the same scale as status 'i'.
        ssios(ssno) = position - elad(big);
        return;
    }
    failHere(errtxt, std::string("E-Unexpected ELST:") + status, kTrace, true);
}

// Builds the map of a complement: the elements of set A that no element of set B reaches through
// the chain of subset maps. The maps of the chain must already be in ssmp, as they are followed
// here. The result goes to ssmp from ssmpst(SSNO) on, in rising order, and only once its size has
// been found to agree with that of SETNO.
void zgssc(std::string_view caller, int unit, bool fstpas, int mmnss, int ssno, const NumberArray<std::int32_t>& ssmpst,
           int setno, int, int, int mmnst, const NumberArray<std::int32_t>& ssz, int dssmp, std::string_view dssmpName,
           const NumberArray<std::int32_t>& ssmp, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSSC";
    services::FileBeingRead blame(errtxt);
    blameSubsetRecord(blame, caller, unit, ssno);
    if (!subsetTag(caller, unit, kTrace, errtxt)) return;
    RecordFields head;
    if (!head.read(unit, kCRecordHeadLength, kTrace, errtxt)) return;
    const std::int32_t a = head.integer();
    const std::int32_t b = head.integer();
    const std::int32_t links = head.integer();
    // A chain holds distinct subsets.
    if (!within(links, 0, mmnss, "E 3 110", "E 3 120", kTrace, errtxt)) return;
    ScratchVector scratch;
    if (!scratch.allocate(links, kTrace, errtxt)) return;
    // The head was read only to learn the number of links; the unit goes back one record so that
    // the same record can be read again at its full length.
    services::qvbsp(unit, 1, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    RecordFields record;
    // With 3 links and names of 12 characters this is 16 + 12 + 24 = 52.
    if (!record.read(unit, kCRecordHeadLength + 4 * static_cast<std::size_t>(links) + 2 * kNameLength, kTrace,
                     errtxt))
        return;
    // The three integers of the head come round again and are passed over to reach the links.
    record.integer();
    record.integer();
    record.integer();
    // The links live in the shared scratch array, so it must stay allocated until the last use of
    // chain below.
    const NumberArray<std::int32_t>& chain = qviwk.iwork;
    for (int t = 1; t <= links; ++t) chain(t) = record.integer();
    const std::string_view subsetName = record.text(kNameLength);
    const std::string_view supersetName = record.text(kNameLength);

    bool processed = false;
    // This record carries no pass letter of its own; it is treated as one marked 'n'.
    if (!detail::decidePass('n', fstpas, processed, kTrace, errtxt)) return;
    if (!processed) {
        // Freed explicitly so that a failure is reported; the error returns leave the freeing to
        // the destructor.
        scratch.release(kTrace, errtxt);
        return;
    }
    if (!detail::reportSubset(subsetName, supersetName, kTrace, errtxt)) return;
    services::incpar(links, static_cast<int>(chain.size()), "DSSMAP", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    const std::int32_t first = ssmpst(ssno);
    const std::int32_t size = ssz(setno);
    // The room is tested with the size stated for SETNO, since the true number of elements is
    // known only after the marking below.
    services::incpar(services::clampToInt(static_cast<std::int64_t>(first) + size - 1), dssmp,
                     services::trimRight(dssmpName), errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    // The sets in use.
    const std::int64_t sets = std::min<std::int64_t>(mmnst, rvinc5.NUMST);
    if (!within(a, 1, sets, "E 3 130", "E 3 140", kTrace, errtxt) ||
        !within(b, 1, sets, "E 3 150", "E 3 160", kTrace, errtxt) ||
        !services::checkNameRead("set", subsetName, true, kTrace, errtxt) ||
        !services::checkNameRead("set", supersetName, true, kTrace, errtxt))
        return;
    for (int t = 1; t <= links; ++t) {
        // Each link is checked before the loop over B uses it as a subscript of ssmpst.
        if (!within(chain(t), 1, mmnss, "E 3 170", "E 3 180", kTrace, errtxt)) return;
    }

    // The elements of A that some element of B maps to, marked in one pass
    // over B.
    const std::int32_t sizeA = std::max(ssz(a), 0);
    const std::int64_t held = std::min<std::int64_t>(dssmp, static_cast<std::int64_t>(ssmp.size()));
    // One entry more than the set has elements, so that positions from 1 can be used as they are;
    // entry 0 stays unused.
    std::vector<bool> taken(static_cast<std::size_t>(sizeA) + 1, false);
    // When B is empty nothing is marked and the whole of A goes into the complement.
    for (std::int32_t j = 1; j <= ssz(b); ++j) {
        platform::interrupts::checkEvery(j);
        std::int64_t position = j;
        // Follows the links in their stored order, each map's result being the position looked up
        // in the next. For j = 2 and a first map starting at 21, place 22 is read; if it holds 5,
        // the next link starts from position 5. Without links the position is j itself.
        for (int t = 1; t <= links; ++t) {
            const std::int64_t place = static_cast<std::int64_t>(ssmpst(chain(t))) + position - 1;
            // Tested at every link, because the position comes from stored map values and may lead
            // outside ssmp.
            if (!within(place, 1, held, "E 3 190", "E 3 200", kTrace, errtxt)) return;
            position = ssmp(place);
        }
        // A position outside A marks nothing and is no error.
        if (position >= 1 && position <= sizeA) taken[static_cast<std::size_t>(position)] = true;
    }
    std::vector<std::int32_t> rest;
    // Going through A in order makes the map rise: with 5 elements and 2 and 4 marked, it is 1, 3,
    // 5.
    for (std::int32_t i = 1; i <= sizeA; ++i) {
        if (!taken[static_cast<std::size_t>(i)]) rest.push_back(i);
    }
    // The number left over must equal the stated size. The test stands before the copy, so a
    // mismatch leaves ssmp unchanged.
    services::tsteqi(static_cast<int>(rest.size()), size, "E 1 100", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    // An empty complement writes nothing and therefore needs no valid start.
    if (!rest.empty()) {
        // The map is written from ssmpst(SSNO) on, which must be a place.
        if (!within(first, 1, held - static_cast<std::int64_t>(rest.size()) + 1, "E 3 210", "E 3 220", kTrace,
                    errtxt))
            return;
        std::copy(rest.begin(), rest.end(), ssmp.data() + (first - 1));
    }
    scratch.release(kTrace, errtxt);
}

// Numbers the entries marked 'n' in order from 1 and gives those marked 'y' a 0: y, n, n, y, n
// becomes 0, 1, 2, 0, 3. Another letter stops the work with an error, the numbers before it
// already written.
void zgords(int, int n, services::CharArrayView letters, std::span<std::int32_t> numbers, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGORDS";
    // The shortest of the three lengths limits the loop, so neither array is overrun; with N zero
    // or negative nothing is done.
    const std::int64_t count = std::min<std::int64_t>(
        {n, static_cast<std::int64_t>(letters.count), static_cast<std::int64_t>(numbers.size())});
    std::int32_t counter = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const char letter = letters.element(static_cast<std::size_t>(k))[0];
        if (letter == 'y') {
            numbers[static_cast<std::size_t>(k)] = 0;
        } else if (letter == 'n') {
            // Raised before it is stored, so the first number given is 1 and 0 remains free to
            // mean 'y'.
            numbers[static_cast<std::size_t>(k)] = ++counter;
        } else {
            failHere(errtxt, std::string("E-Unexpected STPOSTSIM: ") + letter, kTrace, true);
            return;
        }
    }
}

}  // namespace tables
