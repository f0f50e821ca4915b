// The set executor. Every number of the SET record that indexes a table is
// checked before it is used, sizes, counts and positions are computed in
// 64 bits, and the set expressions compare names through an index of one
// operand's names, so that a set is formed in time linear in the sizes.
#include "statements/set_executor.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/name_hash.h"
#include "services/strings.h"
#include "logical_files/logical_files.h"
#include "statements/model_interface.h"
#include "statements/store_growth.h"
#include "services/numbering.h"
#include "tables/derived_sets.h"
#include "tables/set_records.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace statements {

using platform::interrupts::checkEvery;
using services::CharField;
using services::failedWithTrace;
using services::failHere;
using tables::NumberArray;
using tables::TextArray;

namespace {

// The routine name given in the traces of this executor, so that a failure in one of its helpers
// is reported under the same name.
constexpr std::string_view kSetTrace = "ZGST";
using tables::kNameLength;
// The SET record's length, the 4 leading characters included.
constexpr std::size_t kSetRecordLength = 75;

// The SET record's fields.
struct SetRecord {
    // The set's own number. For caller "zg" it must equal the number read ahead; for "rv" it is
    // what tells zgst which set is meant.
    std::int32_t n1 = 0;
    std::string name;
    // The maximum size. It must agree with SZUB in the tables, and it serves as the size itself
    // where the size is fixed.
    std::int32_t szub0 = 0;
    // TYPE is "n" or, for an intertemporal set, "i". SZST says where the size comes from: "f" the
    // maximum, "c" a coefficient, "e" the count at the header. ELST says where the elements come
    // from and steers steps 8 to 10.
    char type = ' ', szst = ' ', elst = ' ';
    // The logical file holding the names, used together with HEADER when ELST is "r".
    std::int32_t file = 0;
    std::string header;
    // START and IEIN have two uses: the ends of an intertemporal range, or, for a ranked set, the
    // number of the base set and of the coefficient (positive) or variable (negative) to rank by.
    // SZCN, ISCN and IECN are coefficient numbers when positive.
    std::int32_t start = 0, iein = 0, szcn = 0, iscn = 0, iecn = 0;
    // The stem of intertemporal element names; for a ranked set it holds the direction instead,
    // "d" or "u".
    std::string istem;
    // The kind of set expression: "c" complement, "u" union, "i" intersection, "p" product, "="
    // equality, "r" ranked, blank for none.
    char setcnd = ' ';
    // Operand set numbers, but for a set defined by a condition SECOND is a subset number, an
    // index into SSMPST.
    std::int32_t first = 0, second = 0;
    bool iscomp = false;
    // Decides the pass in which the set is formed: "n" in the ordinary passes, "y" in the second
    // post-simulation pass.
    char postsim = ' ';
};

bool readSetRecord(int unit, SetRecord& r, CharField errmes) {
    // The fields have no separators, so the calls must follow the record's order and widths. With
    // 4 characters for an integer or logical they come to 71, which with the 4 leading ones makes
    // kSetRecordLength, 75.
    tables::detail::RecordFields f;
    if (!f.read(unit, kSetRecordLength, kSetTrace, errmes)) return false;
    r.n1 = f.integer();
    r.name = std::string(f.text(kNameLength));
    r.szub0 = f.integer();
    r.type = f.text(1)[0];
    r.szst = f.text(1)[0];
    r.elst = f.text(1)[0];
    r.file = f.integer();
    r.header = std::string(f.text(4));
    r.start = f.integer();
    r.iein = f.integer();
    r.szcn = f.integer();
    r.iscn = f.integer();
    r.iecn = f.integer();
    r.istem = std::string(f.text(6));
    r.setcnd = f.text(1)[0];
    r.first = f.integer();
    r.second = f.integer();
    r.iscomp = f.logical();
    r.postsim = f.text(1)[0];
    return true;
}

// A failure found here: with the internal-error advice for an
// inconsistency, without it for a data error.
bool inconsistency(CharField errmes, std::string_view text) {
    failHere(errmes, text, kSetTrace, true);
    return false;
}
bool dataError(CharField errmes, std::string_view text) {
    failHere(errmes, text, kSetTrace, false);
    return false;
}
// A size or table size beyond the 4-byte range: the failure of an
// allocation.
bool setStoreTooLarge(CharField errmes) {
    services::qvaerr(platform::kStatusAllocFailed, errmes);
    services::peretm(kSetTrace, errmes);
    return false;
}
// Used after calls that may have set ERRMES: it adds this executor's trace to a failure and tells
// the caller whether to go on.
bool setOk(CharField errmes) { return !failedWithTrace(errmes, kSetTrace); }

// A number of the record, or a position, checked with its labels: a breach
// is an inconsistency, reported by the check, then the internal-error
// advice and the trace.
bool inRange(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
             std::string_view highLabel, std::string_view trace, CharField errmes) {
    // The upper limit is tried only if the lower one held, so one bad number gives one report,
    // under the label of the limit it broke.
    services::tstleiWide(low, value, lowLabel, errmes);
    if (!services::isError(errmes)) services::tstleiWide(value, high, highLabel, errmes);
    if (!services::isError(errmes)) return true;
    services::qvpger(0);
    services::peret(trace);
    return false;
}
// Positions FIRST to FIRST+COUNT-1 within 1 to DIM (nothing to check for
// COUNT below 1).
bool partIn(std::int64_t first, std::int64_t count, std::int64_t dim, std::string_view lowLabel,
            std::string_view highLabel, std::string_view trace, CharField errmes) {
    // The first test keeps FIRST at 1 or more and the second looks at the last position: from 5 a
    // count of 3 ends at 7, which fails for a DIM of 6. An empty part passes whatever FIRST is, as
    // an empty set may have no position.
    return count < 1 || (inRange(first, 1, services::kLargest4ByteInteger, lowLabel, lowLabel, trace, errmes) &&
                         inRange(first + count - 1, 1, dim, lowLabel, highLabel, trace, errmes));
}

// The element table's names, MMEL of them at most.
std::int64_t tableLength() {
    // Both the recorded length and the storage limit the table, so a position tested against this
    // result is within both.
    return std::min<std::int64_t>(tables::rvinc3.MMEL, static_cast<std::int64_t>(tables::rvinc3.stel.size()));
}
// Positions count from 1. The field returned refers to the table itself, so assigning to it
// changes the stored name.
CharField element(std::int64_t position) { return tables::rvinc3.stel(position); }

// Grows the element table to hold LAST positions.
bool holdPositions(std::int64_t last, CharField errmes) {
    // The limit is tested before the cast to int; a larger number would otherwise turn into a
    // wrong, possibly negative, length.
    if (last > services::kLargest4ByteInteger) return setStoreTooLarge(errmes);
    zgincp(static_cast<int>(last), tables::rvinc3.MMEL, "MMEL", errmes);
    return setOk(errmes);
}

// The executor's state for one call.
class SetAction {
public:
    // The record and the tables are kept by reference and have to outlive the object. Sizes and
    // positions are looked up afresh at each use, so changes made by zgst in between are seen.
    SetAction(const SetRecord& r, int setno, const NumberArray<std::int32_t>& ssz,
              const NumberArray<std::int32_t>& elad, CharField errmes)
        : r_(r), setno_(setno), ssz_(ssz), elad_(elad), err_(errmes) {}

    // The names of set S lie within the element table (positions ELAD(S)
    // to ELAD(S)+SSZ(S)-1).
    bool operandNames(int s) {
        // Has to succeed before nameOf is used on the set, which does no test of its own.
        return partIn(elad_(s), ssz_(s), tableLength(), "E 1 105", "E 1 106", kSetTrace, err_);
    }
    // An index of set S's names.
    bool index(int s, tables::detail::NameIndex& idx) {
        if (!operandNames(s)) return false;
        // An empty set, or one whose size is still negative, gives an empty index starting at 1,
        // because its position may not be set and must not be relied on.
        const int n = std::max(ssz_(s), 0);
        return idx.build(tables::rvinc3.stel.view(), static_cast<int>(tableLength()), n > 0 ? elad_(s) : 1, n,
                         kSetTrace, err_);
    }
    // Stores NAME as element I (from 1) of the new set.
    bool store(std::int64_t i, std::string_view name) {
        // With the set's names starting at 41, element 3 goes to 41 + 3 - 1 = 43. The place is
        // tested at every store, so a wrong size cannot lead to writing beyond the table.
        const std::int64_t position = static_cast<std::int64_t>(elad_(setno_)) + i - 1;
        if (!partIn(position, 1, tableLength(), "E 1 105", "E 1 103", kSetTrace, err_)) return false;
        element(position).assign(name);
        return true;
    }
    std::string_view nameOf(int s, std::int64_t i) const { return element(elad_(s) + i - 1).view(); }

    // Step 7: the sizes of unions, intersections and equalities.
    bool union_size() {
        // Counts the names of FIRST and then those of SECOND not found among them: sets of 5 and 4
        // names with 1 in common give 8. The names are read here just to count; union_elements
        // stores them once the set has its place.
        tables::detail::NameIndex idx;
        if (!index(r_.first, idx) || !operandNames(r_.second)) return false;
        std::int64_t size = std::max(ssz_(r_.first), 0);
        for (std::int64_t i = 1; i <= ssz_(r_.second); ++i) {
            checkEvery(i);
            const std::string_view name = nameOf(r_.second, i);
            if (idx.find(name) == 0) {
                ++size;
            } else if (r_.iscn == -112) {
                // An ISCN of -112 asks for a disjoint union, so the first name found in both sets
                // ends the run as a data error. Without it a shared name is simply not counted
                // twice.
                services::qvtog('t', 0, R"(\n \%\% Union is not disjoint since element "%t")",
                                R"(\n   is in both of the sets whose union is %t.)", R"(\x)", name, "being formed", " ", 0,
                                0, 0.0f, 0.0f, err_);
                if (!setOk(err_)) return false;
                return dataError(err_, "E-Sets not disjoint");
            }
        }
        return setSize(size);
    }
    bool intersection_size() {
        // SECOND is indexed and FIRST is walked, as in intersection_elements, so the two passes
        // count the same names.
        tables::detail::NameIndex idx;
        if (!index(r_.second, idx) || !operandNames(r_.first)) return false;
        std::int64_t size = 0;
        for (std::int64_t i = 1; i <= ssz_(r_.first); ++i) {
            checkEvery(i);
            if (idx.find(nameOf(r_.first, i)) != 0) ++size;
        }
        return setSize(size);
    }

    // Step 10: the elements of a complement, union or intersection; the
    // count formed must equal the size (LABEL).
    bool complement() {
        // Keeps the names of FIRST that are not in SECOND, in the order of FIRST. Step 5 took the
        // size as a plain difference, so a name of SECOND missing from FIRST shows up here: sizes
        // 5 and 2 give 3, but with one such name 4 are stored and the count test fails.
        tables::detail::NameIndex idx;
        if (!index(r_.second, idx) || !operandNames(r_.first)) return false;
        std::int64_t count = 0;
        for (std::int64_t i = 1; i <= ssz_(r_.first); ++i) {
            checkEvery(i);
            // The name is copied out before the store, since source and target lie in the same
            // table.
            const std::string name(nameOf(r_.first, i));
            if (idx.find(name) != 0) continue;
            if (!store(++count, name)) return false;
        }
        return countIs(count, "E 1 240");
    }
    bool union_elements() {
        // FIRST goes in whole, then the names of SECOND that are new, each in its own order; the
        // total must match what union_size counted.
        tables::detail::NameIndex idx;
        if (!index(r_.first, idx) || !operandNames(r_.second)) return false;
        std::int64_t count = 0;
        for (std::int64_t i = 1; i <= ssz_(r_.first); ++i) {
            checkEvery(i);
            if (!store(++count, std::string(nameOf(r_.first, i)))) return false;
        }
        for (std::int64_t i = 1; i <= ssz_(r_.second); ++i) {
            checkEvery(i);
            const std::string name(nameOf(r_.second, i));
            if (idx.find(name) != 0) continue;
            if (!store(++count, name)) return false;
        }
        return countIs(count, "E 1 340");
    }
    bool intersection_elements() {
        // The result keeps the order of FIRST, whatever the order of SECOND.
        tables::detail::NameIndex idx;
        if (!index(r_.second, idx) || !operandNames(r_.first)) return false;
        std::int64_t count = 0;
        for (std::int64_t i = 1; i <= ssz_(r_.first); ++i) {
            checkEvery(i);
            const std::string name(nameOf(r_.first, i));
            if (idx.find(name) == 0) continue;
            if (!store(++count, name)) return false;
        }
        return countIs(count, "E 1 440");
    }

    bool setSize(std::int64_t size) {
        // The size arrives in 64 bits and is tested before it is narrowed; a union or a product
        // can pass the 4-byte range even though its operands do not.
        if (size > services::kLargest4ByteInteger) return setStoreTooLarge(err_);
        ssz_(setno_) = static_cast<std::int32_t>(size);
        return true;
    }

private:
    bool countIs(std::int64_t count, std::string_view label) {
        // A mismatch means the set's slot and its contents disagree, which would upset the places
        // of the sets after it, so it stops the run.
        services::tsteqiWide(count, ssz_(setno_), label, err_);
        return setOk(err_);
    }

    const SetRecord& r_;
    int setno_;
    // The reference is const, but the entries can still be assigned through it; setSize changes
    // the shared size table this way.
    const NumberArray<std::int32_t>& ssz_;
    const NumberArray<std::int32_t>& elad_;
    CharField err_;
};

// NAME with the first "[" and then the first "]" removed, blank-filled.
std::string withoutBrackets(std::string_view name) {
    std::string s(name);
    // "t[5]" becomes "t5", then blanks up to the full name width. A name without brackets comes
    // back unchanged apart from the padding.
    for (char bracket : {'[', ']'}) {
        const std::size_t at = s.find(bracket);
        if (at != std::string::npos) s.erase(at, 1);
    }
    s.resize(kNameLength, ' ');
    return s;
}

// The naming rules of element names read from files: false after the
// messages of the first rule NAME (element I) breaks.
bool followsNamingRules(std::string_view name, std::int64_t i, CharField errmes) {
    // Trailing blanks are dropped first, so that just a blank inside the name counts as a space.
    // The rules are tried in order: first a letter, then no space, then the allowed characters.
    const std::string_view used = services::trimRight(name);
    const int number = static_cast<int>(i);
    bool letter = false;
    // An empty name is tested as a blank, which avoids reading a first character that is not
    // there.
    services::qvislt(used.empty() ? ' ' : used[0], letter);
    const std::string_view allowed = "abcdefghijklmnopqrstuvwxyz0123456789_@";
    if (!letter) {
        services::qvtog('t', 0, R"(\n Element number %i "%t" does not begin with a letter.)",
                        R"(\n  This is normally not allowed.)", R"(\x)", used, " ", " ", number, 0, 0.0f, 0.0f,
                        errmes);
    } else if (used.find(' ') != std::string_view::npos) {
        services::qvtog('t', 0, R"(\n Element number %i "%t" has a space in its name.)",
                        R"(\n  Normally characters must be letters, digits, "_" or "@".)", R"(\x)", used, " ", " ",
                        number, 0, 0.0f, 0.0f, errmes);
    } else {
        // The name is turned to lower case in a copy, so the list of allowed characters needs one
        // case only and the stored name keeps its own.
        std::string lower(used);
        services::zmtrcs(CharField(lower), "LOWER", errmes);
        if (services::isError(errmes)) return false;
        const std::size_t bad = lower.find_first_not_of(allowed);
        // The one way to succeed; the other branches go on to the advice and the failure at the
        // end.
        if (bad == std::string::npos) return true;
        const std::string character(1, lower[bad]);
        services::qvtog('t', 0, R"(\n Element number %i "%t" contains character "%t".)",
                        R"(\n  Normally characters must be letters, digits, "_" or "@".)", R"(\x)", used, character,
                        " ", number, 0, 0.0f, 0.0f, errmes);
    }
    if (services::isError(errmes)) return false;
    // The advice names the statement that turns these rules off, and is given before the failure
    // for whichever rule was broken.
    services::qvtog('t', 0, R"(\n If you wish to use this element name, add the statement)",
                    R"(\n   "set elements read style = flexible ;" \n%s)", R"(\x)",
                    " to your Command file (see section 4.6.9 of QVD-2).", " ", " ", 0, 0, 0.0f, 0.0f, errmes);
    if (services::isError(errmes)) return false;
    failHere(errmes, "E-Illegal element name (ZEMLO style)", kSetTrace, false);
    return false;
}

// The integer store entry at position POS of a coefficient's values for
// the "rv" paths: icmem, or icmemps for a post-simulation coefficient.
bool rvInteger(std::int32_t coefficient, const NumberArray<std::int32_t>& cspos, const TextArray<1>& cspostsim,
               std::string_view failure, std::int32_t& value, CharField errmes) {
    const std::int32_t pos = cspos(coefficient);
    // Whatever is not "n" counts as post-simulation and is looked up in the second store; position
    // and length must then be those of that same store.
    const bool post = cspostsim(coefficient).view() != "n";
    const NumberArray<std::int32_t>& store = post ? tables::psimmod2.icmemps : tables::rvinc4.icmem;
    const std::int64_t size = std::min<std::int64_t>(post ? tables::psimmod2.DICMEMPS : tables::rvinc4.DICMEM,
                                                     static_cast<std::int64_t>(store.size()));
    // The position is tested against the chosen store before it is read, and a coefficient without
    // a valid place is reported in the caller's own words.
    if (pos < 1 || pos > size) return inconsistency(errmes, failure);
    value = store(pos);
    return true;
}

}  // namespace

char intertemporalForm(int stemLength, std::int64_t size) {
    // The largest number with the given number of digits: 2 gives 99, and 0 or less gives 0.
    // Stopping at 18 digits keeps the product within 64 bits.
    const auto limit = [](int digits) -> std::int64_t {
        if (digits <= 0) return 0;
        std::int64_t p = 1;
        for (int k = 0; k < digits && k < 18; ++k) p *= 10;
        return p - 1;
    };
    // A name has room for 12 characters and the brackets take 2 of them. A stem of 10 leaves no
    // digits for the bracketed form and 2 for the plain one: size 50 gives "p", and size 100 gives
    // a blank, meaning that the stem is too long.
    if (size <= limit(10 - stemLength)) return 'b';
    if (size <= limit(12 - stemLength)) return 'p';
    return ' ';
}

void zgst(std::string_view caller, int axsun, int& setno, int mmnst, int numst, const NumberArray<std::int32_t>& ssz,
          const NumberArray<std::int32_t>& szub, const NumberArray<std::int32_t>& stist,
          const NumberArray<std::int32_t>& elad, const TextArray<12>& stnm, const TextArray<1>& stelst,
          const TextArray<1>& sttp, int mmnfl, const TextArray<512, 2>& afn, const TextArray<1, 2>& afs, int& lfnord,
          int rdfsno, int rdun, bool fstpas, int, const NumberArray<std::int32_t>& cspos,
          const TextArray<1>& cspostsim, int, const NumberArray<std::int32_t>& vcwkst, int dssmp,
          const NumberArray<std::int32_t>& ssmp, int, const NumberArray<std::int32_t>& ssmpst, bool sertab,
          CharField errmes) {
    // The caller code settles two things later on: whether the set number is known beforehand, and
    // whether coefficient values are computed here ("zg") or fetched from the stores ("rv").
    const std::string_view code = services::trimRight(caller);
    if (code != "zg" && code != "rv") {
        inconsistency(errmes, "E-Unexpected CALLER");
        return;
    }
    const bool zg = code == "zg";
    const program::PreliminaryPass& prei = program::zgprei;
    const bool pass2 = program::zgpostsim1.Pass2;
    const std::int32_t numcs = tables::rvinc1.NUMCS;

    // 1. The records. A failure from them on is put down to the record
    // file, and to the data file once the elements are read from one.
    services::FileBeingRead blame(axsun, "the SET record of a set", errmes);
    SetRecord r;
    if (zg) {
        // The statement's own set number, read ahead: the caller need not
        // know it, and the SET record read next must carry the same.
        int szcn = 0, iscn = 0, iecn = 0;
        tables::zgrsti(caller, axsun, setno, szcn, iscn, iecn, errmes);
        if (!setOk(errmes)) return;
        // The number read ahead came from a different record; the tag is read next so that the
        // unit stands at the start of the SET record.
        if (!tables::detail::readTag(axsun, "st", "E-Expected ST", kSetTrace, errmes)) return;
    }
    if (!readSetRecord(axsun, r, errmes)) return;

    // 2. Record checks.
    if (r.type != 'n' && ((r.setcnd != ' ' && r.setcnd != '=') || r.iscomp)) {
        // A set that is not of type "n" may be defined by equality but by no other expression, and
        // not by a condition.
        inconsistency(errmes, "E-Unexpected ISCOMP/SETCND,TYPE");
        return;
    }
    if (zg && r.n1 != setno) {
        inconsistency(errmes, "E-Unexpected N1");
        return;
    }
    // For "rv" the number goes back to the caller through SETNO, so it is set even if the pass
    // decision below ends the call early.
    if (!zg) setno = r.n1;
    // From here SETNO indexes the set tables, so this test must stay ahead of the first such use,
    // the name comparison below.
    if (setno < 1 || setno > numst || setno > mmnst) {
        inconsistency(errmes, "E-Unexpected N1");
        return;
    }
    blame.at("the SET record of set " + std::to_string(setno));
    if (!services::checkNameRead("set", r.name, true, kSetTrace, errmes)) return;
    // The model's own set is named in its record as in the tables.
    if (zg && !services::equalIgnoringCase(services::trimRight(r.name), stnm(setno).trimmed())) {
        services::qvto2(R"(\n \%\% Set %i is "%t" in the tables,)", R"(\n  but its SET record names "%t".)",
                        stnm(setno).trimmed(), services::printable(r.name), setno, 0, errmes);
        if (!setOk(errmes)) return;
        // The record was read without trouble; the problem is that two files differ. The blame on
        // one file is lifted first and the disagreement between both is reported instead.
        blame.none();
        services::reportFilesDisagree(axsun, command::runFileUnit(command::unit::kAuxTable),
                                      "the SET record of set " + std::to_string(setno), kSetTrace, errmes);
        return;
    }
    // The coefficient numbers (set expressions hold negative codes).
    const std::pair<std::int32_t, std::string_view> coefficients[] = {
        {r.szcn, "E 3 240"}, {r.iscn, "E 3 250"}, {r.iecn, "E 3 260"}};
    // Zero and negative numbers are passed over here, since they are codes and not coefficients;
    // -112 in ISCN is one of them.
    for (const auto& [number, label] : coefficients) {
        if (number >= 1 && !inRange(number, 1, numcs, label, label, kSetTrace, errmes)) return;
    }

    // 3. The size and range coefficients' values into icmem 1 to 3 (the
    // model's values, not the file's).
    blame.none();
    // The values are worked out only in the pass in which the set is formed: the preliminary pass
    // for an ordinary set, the second pass for a post-simulation one. "rv" skips this and reads
    // its values later through rvInteger.
    if (zg && ((r.postsim == 'n' && prei.PreliminaryPass) || (r.postsim == 'y' && pass2))) {
        tables::allicm("?", 3, errmes);
        if (!setOk(errmes)) return;
        // SZCN, ISCN and IECN go to entries 1, 2 and 3. Each call is handed the store from its own
        // entry on, with the length cut to match, so it cannot disturb the entries before it;
        // coefficientValue relies on this numbering.
        for (int k = 0; k < 3; ++k) {
            const std::int32_t number = coefficients[k].first;
            if (number < 1) continue;
            tables::CoefficientValues& v = tables::rvinc4;
            ssctri(mmnst, ssz, number, v.DRCMEM, v.rcmem.values(), static_cast<std::int64_t>(v.DICMEM) - k,
                   v.icmem.values().subspan(static_cast<std::size_t>(k)), errmes);
            if (!setOk(errmes)) return;
        }
    }

    // The blame goes back to the record file, since the tests that follow judge the record's
    // contents again.
    blame.reading(axsun, "the SET record of set " + std::to_string(setno));

    // 4. The pass decision.
    const std::int32_t oldSize = ssz(setno);
    // Leaving here is no error: the set is not formed in this pass. It comes after the record has
    // been read and checked, so the unit has already moved past it.
    if (r.postsim == 'n' && !fstpas && !prei.PreliminaryPass) return;
    if (r.postsim == 'y' && !pass2) return;
    if (fstpas && prei.StartPositionsGiven) return;

    // 5. The size.
    if (r.szub0 != szub(setno)) {
        // Both numbers are shown before the failure, since the failure text alone does not tell
        // which of record and table is off.
        services::qvto2("SZUB0=%i, SZUB(SETNO)=%i", R"(\x)", " ", " ", r.szub0, szub(setno), errmes);
        inconsistency(errmes, "E-SZUB0 problem");
        return;
    }
    services::qvto1("Set '%t'", r.name, 0, errmes);
    if (!setOk(errmes)) return;
    SetAction act(r, setno, ssz, elad, errmes);
    const auto operand = [&](std::int32_t s, std::string_view low, std::string_view high) {
        if (inRange(s, 1, numst, low, high, kSetTrace, errmes)) return true;
        return false;
    };
    // These four expressions use two sets. A condition also fills SECOND, but with a subset
    // number, which selection() tests against a different limit.
    const bool needsSecond = r.setcnd == 'c' || r.setcnd == 'u' || r.setcnd == 'i' || r.setcnd == 'p';
    // A ranked set is left out because it names its base set in START, not in FIRST.
    if (r.setcnd != ' ' && r.setcnd != 'r' && !operand(r.first, "E 3 110", "E 3 120")) return;
    if (needsSecond && !operand(r.second, "E 3 130", "E 3 140")) return;
    // The selection of a set defined by a condition: subset SECOND's part
    // of the subset-map store, one entry per element of FIRST.
    const auto selection = [&] {
        // The tests go in order of use: the set number, the subset number, then the start looked
        // up with it.
        if (!operand(r.first, "E 3 110", "E 3 120") ||
            !inRange(r.second, 1, tables::rvinc5.NUMSS, "E 3 150", "E 3 160", kSetTrace, errmes) ||
            !inRange(ssmpst(r.second), 1, services::kLargest4ByteInteger, "E 3 170", "E 3 170", kSetTrace, errmes)) {
            return false;
        }
        // A part starting at 51 for a set of 10 elements ends at 60. The lower limit is 0, so that
        // an empty set at the start of the store is accepted.
        const std::int64_t last = static_cast<std::int64_t>(ssmpst(r.second)) + std::max(ssz(r.first), 0) - 1;
        return inRange(last, 0, std::min<std::int64_t>(dssmp, static_cast<std::int64_t>(ssmp.size())), "E 3 180",
                       "E 3 180", kSetTrace, errmes);
    };
    const auto coefficientValue = [&](std::int32_t number, int entry, std::string_view failure,
                                      std::int32_t& value) {
        // For "zg" step 3 has left the value in one of the first three entries, so the coefficient
        // number is not needed. For "rv" the number leads to the coefficient's own place, and the
        // entry is ignored.
        if (zg) {
            value = tables::rvinc4.icmem(entry);
            return true;
        }
        return rvInteger(number, cspos, cspostsim, failure, value, errmes);
    };
    // Kept in 64 bits because a coefficient's value may be added to it; step 9 names the elements
    // from this sum, not from the record's START.
    std::int64_t start = r.start;
    // Set where the size is known only after reading a header or comparing names; steps 6 and 7
    // then fill it in.
    bool sizeLater = false;
    std::int64_t size = 0;
    if (r.setcnd == 'c') {
        // The difference is right only if SECOND lies wholly within FIRST; complement() finds out
        // in step 10 by counting what it stores.
        size = static_cast<std::int64_t>(ssz(r.first)) - ssz(r.second);
    } else if (r.setcnd == 'u' || r.setcnd == 'i' || r.setcnd == '=') {
        sizeLater = true;
    } else if (r.setcnd == 'r') {
        if (!operand(r.start, "E 3 190", "E 3 200")) return;
        // Ranking reorders the elements of the base set, so the size is the same.
        size = ssz(r.start);
    } else if (r.setcnd == 'p') {
        // One factor is widened first, so the product is formed in 64 bits and setSize can refuse
        // it if it is too large.
        size = static_cast<std::int64_t>(ssz(r.first)) * ssz(r.second);
    } else if (r.iscomp) {
        if (!selection()) return;
        const std::int64_t part = ssmpst(r.second);
        const std::int64_t n = std::max(ssz(r.first), 0);
        // In this first pass an entry of 1 marks a chosen element, and the marks are counted.
        for (std::int64_t i = 0; i < n; ++i) {
            if (ssmp(part + i) == 1) ++size;
        }
        std::int64_t k = 0;
        // The marks are now replaced by the numbers of the chosen elements, packed to the front:
        // 1, 0, 1, 1 becomes 1, 3, 4, 0. The write place is never ahead of the read place, so no
        // mark is lost. Since the marks are gone afterwards, this cannot be run twice on the same
        // part.
        for (std::int64_t i = 0; i < n; ++i) {
            if (ssmp(part + i) == 1) ssmp(part + k++) = static_cast<std::int32_t>(i + 1);
        }
        if (k != size) {
            inconsistency(errmes, "E-ELPOS problem");
            return;
        }
        // The rest of the part is cleared, so that step 10 can take a positive entry as a chosen
        // element and skip the others.
        for (std::int64_t i = k; i < n; ++i) ssmp(part + i) = 0;
        const bool scheme = (prei.PreliminaryPass || pass2) && program::zgtpsi.Scheme;
        // The total of subset-map entries grows by the real size where the scheme applies and by
        // the maximum size elsewhere, and it stops at the largest 4-byte integer instead of
        // wrapping.
        program::zgtpsi.NSSMP = static_cast<std::int32_t>(
            std::min<std::int64_t>(program::zgtpsi.NSSMP + (scheme ? size : r.szub0), services::kLargest4ByteInteger));
    } else if (r.type == 'n' && r.szst == 'f') {
        size = r.szub0;
    } else if (r.type == 'n' && r.szst == 'c') {
        // The size is to come from a coefficient, so a number below 1 here contradicts SZST.
        if (r.szcn < 1) {
            inconsistency(errmes, "E-Unexpected SZCN");
            return;
        }
        std::int32_t v = 0;
        if (!coefficientValue(r.szcn, 1, "E-Unexpected CSWKST(SZCN)", v)) return;
        size = v;
    } else if (r.type == 'i' && r.elst == 'f') {
        size = r.szub0;
    } else if (r.type == 'i' && r.elst == 'i') {
        // Both ends count as elements. A START of 0 with no coefficient, and an end of 0 plus a
        // coefficient value of 5, give 5 - 0 + 1 = 6.
        std::int64_t end = r.iein;
        std::int32_t v = 0;
        if (r.iscn >= 1) {
            if (!coefficientValue(r.iscn, 2, "E-Unexpected CSWKST(ISCN)", v)) return;
            start += v;
        }
        if (r.iecn >= 1) {
            if (!coefficientValue(r.iecn, 3, "E-Unexpected CSWKST(IECN)", v)) return;
            end += v;
        }
        // A range whose end lies before its start is an empty set, not an error.
        size = std::max<std::int64_t>(end - start + 1, 0);
        // A range marked as fixed must come to exactly the maximum size recorded for it.
        if (r.szst == 'f' && size != r.szub0) {
            inconsistency(errmes, "E-Size and Max size expected equal");
            return;
        }
    } else if (r.type == 'n' && r.szst == 'e') {
        sizeLater = true;
    } else {
        inconsistency(errmes, "E-Unexpected TYPE, SZST and/or ELST");
        return;
    }
    // The size is stored before the set is placed, because steps 8 to 10 read it back from the
    // table.
    if (!sizeLater && !act.setSize(size)) return;

    // 6. The number of names at a header.
    const bool fromHeader = r.type == 'n' && r.elst == 'r';
    int found = 0;
    // The maximum size is enforced only while this is true; otherwise a set may come out larger
    // than the record foresaw.
    const bool limited = !program::zgtpei.AllStores;
    // Sets the error and returns nothing, so that it can stand in a return statement; it is used
    // in steps 6 and 10, which test at different times.
    const auto tooMany = [&]() {
        services::qvtog('t', 0, R"(\n  At header '%s' expected at most %i)", " names but found %i.", R"(\x)", r.header,
                        " ", " ", r.szub0, found, 0.0f, 0.0f, errmes);
        if (!setOk(errmes)) return;
        dataError(errmes, "E-Too many names");
    };
    if (fromHeader) {
        // LFNORD tells which file is open on the reading unit. Sets read one after another from
        // the same file do not open it again.
        if (r.file != lfnord) {
            zgcfn(mmnfl, afn, r.file, rdfsno, errmes);
            if (!setOk(errmes)) return;
            zgcofl(afn(r.file, rdfsno).view(), rdun, lfnord, " ", "r", "h", r.file, rdfsno, mmnfl, afs, 0, errmes);
            if (!setOk(errmes)) return;
        }
        blame.reading(rdun, "header '" + r.header + "'");
        // Just the number of names is fetched now. The names must wait until the set has its place
        // in the element table.
        headerarray::hahmd1(rdun, r.header, found, errmes);
        if (!setOk(errmes)) return;
        // Here the header decides the size. For a set with a size of its own the number found is
        // compared in step 10 instead.
        if (r.szst == 'e') {
            if (found > r.szub0 && limited) return tooMany();
            ssz(setno) = found;
        }
    }

    // 7. Sizes from other sets.
    if (r.setcnd == 'u' && !act.union_size()) return;
    // Both sizes depend on the operands' names, so the operands must have been formed by now.
    if (r.setcnd == 'i' && !act.intersection_size()) return;
    if (r.setcnd == '=') {
        // The size is copied now and the names in step 10. A change between the two types is
        // allowed either way and announced; equal types pass without a message.
        ssz(setno) = ssz(r.first);
        const char to = sttp(setno).view()[0], from = sttp(r.first).view()[0];
        if (to == 'i' && from == 'n') {
            services::qvto("  [Converting non-intertemporal set to intertemporal]", errmes);
        } else if (to == 'n' && from == 'i') {
            services::qvto("  [Converting intertemporal set to non-intertemporal]", errmes);
        } else if (to != from) {
            inconsistency(errmes, "E-Unexpected STTP combination in Set Equality case");
            return;
        }
        if (!setOk(errmes)) return;
    }

    // 8. The set's place in the element table; MOVED when the sets after it
    // moved up to make room.
    bool moved = false;
    // The kinds of set that get a place here, by their ELST letter; the search is case-sensitive,
    // so "r" and "R", or "I" and "i", are separate entries.
    const std::string_view placed = "riCUIpF=R";
    // Uses the size from before step 5: in the second pass only a set whose size was still -1 is
    // given a place, so one formed earlier is not placed twice.
    const bool due = prei.PreliminaryPass || (pass2 && oldSize == -1);
    if (program::zgtpei.Scheme && due && placed.find(r.elst) != std::string_view::npos) {
        const std::int64_t n = ssz(setno);
        if (n < 0) {
            inconsistency(errmes, "E-SSZ(SETNO) problem");
            return;
        }
        // With 120 names in use and 5 to come, the set is first given position 121 and the total
        // becomes 125.
        const std::int64_t used = static_cast<std::int64_t>(program::zgtpei.TPSTEL) + n;
        if (used > services::kLargest4ByteInteger) {
            setStoreTooLarge(errmes);
            return;
        }
        elad(setno) = program::zgtpei.TPSTEL + 1;
        program::zgtpei.TPSTEL = static_cast<std::int32_t>(used);
        // The table has to be long enough for the new total before the names behind the new set
        // are shifted up.
        if (!holdPositions(used, errmes)) return;
        int later = 0;
        // Finds the next set that already has a place. The table follows the order of set numbers,
        // so the new set belongs in front of that one and not at the end.
        for (int j = setno + 1; j <= numst; ++j) {
            if (elad(j) > 0) {
                later = j;
                break;
            }
        }
        if (later > 0) {
            moved = true;
            // The new set takes over the old place of that later set, and the shift below clears
            // it.
            elad(setno) = elad(later);
            // The shift runs from the last set down, so that a block moves into room already
            // vacated. For 5 new names, blocks at 101 (10 names) and 111 (4 names) go to 106 and
            // 116, the one at 111 first.
            for (int i = numst; i >= later; --i) {
                if (elad(i) <= 0) continue;
                // The width of a slot is SZUB, which for a set already formed has been brought
                // down to its real size by the last line of this function.
                const std::int64_t count = std::max(szub(i), 0);
                if (!partIn(elad(i), count + n, tableLength(), "E 1 105", "E 1 102", kSetTrace,
                                                errmes)) {
                    return;
                }
                if (count > 0) {
                    char* from = tables::rvinc3.stel.chars().data() + (elad(i) - 1) * kNameLength;
                    // memmove is needed and not memcpy: the old and new places overlap whenever
                    // the shift is smaller than the block.
                    std::memmove(from + n * kNameLength, from, static_cast<std::size_t>(count) * kNameLength);
                }
                elad(i) += static_cast<std::int32_t>(n);
            }
        }
    }

    // 9. Intertemporal names.
    stist(setno) = 0;
    if (r.type == 'i' && r.elst == 'i') {
        const std::string stem(services::trimRight(r.istem));
        const std::int64_t n = ssz(setno);
        // One form is chosen for the whole set, so that its names do not mix "t[3]" and "t3".
        const char form = intertemporalForm(static_cast<int>(stem.size()), n);
        if (form == ' ') {
            inconsistency(errmes, "E-ISTEM too long");
            return;
        }
        if (n > 0 && !holdPositions(static_cast<std::int64_t>(elad(setno)) + n - 1, errmes)) return;
        // No more names are formed than the maximum allows, so a set that is too large does not
        // run into its neighbour's slot; step 11 then reports it.
        const std::int64_t names = limited ? std::min<std::int64_t>(n, r.szub0) : n;
        for (std::int64_t i = 0; i < names; ++i) {
            checkEvery(i + 1);
            const std::int64_t value = start + i;
            std::string digits = std::to_string(value);
            // With stem "t" and value 3 this gives "t[3]" in the bracketed form and "t3" in the
            // plain one.
            std::string name = form == 'b' ? stem + "[" + digits + "]" : stem + digits;
            name.resize(kNameLength, ' ');
            const std::int64_t position = static_cast<std::int64_t>(elad(setno)) + i;
            if (!partIn(position, 1, tableLength(), "E 1 105", "E 1 101", kSetTrace, errmes)) return;
            element(position).assign(name);
        }
        // The first value is kept for later use, held within the 4-byte range of the table. Sets
        // of other kinds keep the 0 given above.
        stist(setno) = static_cast<std::int32_t>(std::clamp<std::int64_t>(start, -services::kLargest4ByteInteger - 1, services::kLargest4ByteInteger));
    }

    // 10. The elements of the other sources.
    const std::int64_t n = ssz(setno);
    // The operands of the set expressions, whichever record names them.
    const bool twoOperands = r.elst == 'C' || r.elst == 'U' || r.elst == 'I' || r.elst == 'p';
    // The earlier tests went by SETCND, while the branches below go by ELST. The operands are
    // tested again under that letter, so a record in which the two disagree cannot lead to a bad
    // index.
    if ((twoOperands || r.elst == '=' || r.elst == 'F') && !operand(r.first, "E 3 110", "E 3 120")) return;
    if (twoOperands && !operand(r.second, "E 3 130", "E 3 140")) return;
    // Step 8 does not place a set under all circumstances, so the room for the names is secured
    // here for the kinds that store them below.
    const bool forms = fromHeader || std::string_view("CUI=pFR").find(r.elst) != std::string_view::npos;
    if (forms && n > 0 && elad(setno) > 0 &&
        !holdPositions(static_cast<std::int64_t>(elad(setno)) + n - 1, errmes)) {
        return;
    }
    if (fromHeader) {
        // Repeats the limit for sets that do not take their size from the header, before the
        // comparison with the expected number, so that too many names get their own message.
        if (found > r.szub0 && limited) return tooMany();
        if (r.szst != 'e' && found != n) {
            services::qvtog('t', 0, R"(\n  At header '%s' expected %i)", " names but found %i.", R"(\x)", r.header, " ",
                            " ", static_cast<int>(n), found, 0.0f, 0.0f, errmes);
            if (!setOk(errmes)) return;
            dataError(errmes, "E-Unexpected number of names");
            return;
        }
        int ns = 0, length = 0;
        if (n > 0) {
            if (!partIn(elad(setno), n, tableLength(), "E 1 105", "E 1 103", kSetTrace, errmes)) {
                return;
            }
            // The names are read straight into the set's slot. The range test before it is what
            // keeps the read within the table.
            const headerarray::CharArrayRef names{tables::rvinc3.stel.chars().data() + (elad(setno) - 1) * kNameLength,
                                                  kNameLength, static_cast<std::size_t>(n)};
            services::FixedString longName(70);
            headerarray::getcvn(rdun, r.header, names, static_cast<int>(n), 1, ns, length, longName, errmes);
            if (!setOk(errmes)) return;
        }
        // The number of names read must be the number counted in step 6. For an empty set nothing
        // is read and both are 0.
        services::tsteqi(ns, found, "E 1 642", errmes);
        if (!setOk(errmes)) return;
        // Names on the file may be shorter than the full width: with a length of 8, characters 9
        // to 12 are blanked, so that comparisons do not see what was there before.
        if (n > 0 && length < static_cast<int>(kNameLength)) {
            for (std::int64_t i = 1; i <= n; ++i) {
                element(elad(setno) + i - 1).sub(static_cast<std::size_t>(std::max(length, 0)),
                                                 kNameLength - static_cast<std::size_t>(std::max(length, 0)))
                    .fill(' ');
            }
        }
        for (std::int64_t i = 1; i <= n; ++i) {
            checkEvery(i);
            const std::string_view name = element(elad(setno) + i - 1).view();
            // A blank name is refused whatever the reading style; the stricter naming rules apply
            // only if SERTAB is true.
            if (services::trimRight(name).empty()) {
                services::qvto2(R"(\n  Element name number %i is all blanks.)", R"(\n  This is not allowed.)", " ",
                                " ", static_cast<int>(i), 0, errmes);
                if (!setOk(errmes)) return;
                dataError(errmes, "E-One name blank");
                return;
            }
            if (sertab && !followsNamingRules(name, i, errmes)) return;
        }
        if (n > 0) {
            bool duplicate = false;
            int i = 0, j = 0;
            const services::CharArrayView all = tables::rvinc3.stel.view();
            // A view of this set's names alone, so that the element numbers reported count from
            // the start of the set and equal names in other sets do not matter.
            const services::CharArrayView names{all.data + (elad(setno) - 1) * kNameLength, kNameLength,
                                                static_cast<std::size_t>(n)};
            services::qvcda("first", static_cast<int>(n), names, true, duplicate, i, j, errmes);
            if (!setOk(errmes)) return;
            if (duplicate) {
                services::qvtog('t', 0, R"(\n  Element numbers %i and %i are the same '%t' %s.)",
                                R"(\n  This is not allowed.)", R"(\x)", names.element(services::zeroBased(i)),
                                "(ignoring case)", " ", i, j, 0.0f, 0.0f, errmes);
                if (!setOk(errmes)) return;
                dataError(errmes, "E-Duplicate names");
                return;
            }
        }
    } else if (r.elst == 'C') {
        // The size of a complement was worked out under SETCND "c"; with another value there the
        // size would belong to something else.
        if (r.setcnd != 'c') {
            inconsistency(errmes, "E-Expect SETCND");
            return;
        }
        if (!act.complement()) return;
    } else if (r.elst == 'U') {
        if (!act.union_elements()) return;
    } else if (r.elst == 'I') {
        if (!act.intersection_elements()) return;
    } else if (r.elst == '=') {
        if (!act.operandNames(r.first)) return;
        const std::int64_t m = ssz(r.first);
        // Brackets are taken off only when an intertemporal set becomes an ordinary one. The first
        // name decides for the whole set, which fits with step 9 using one form throughout.
        const bool convert = sttp(setno).view() == "n" && sttp(r.first).view() == "i" && m > 0 &&
                             act.nameOf(r.first, 1).find('[') != std::string_view::npos;
        for (std::int64_t i = 1; i <= m; ++i) {
            checkEvery(i);
            const std::string name(act.nameOf(r.first, i));
            // The copied name is stored under the same element number, so both sets list their
            // elements in the same order.
            if (!act.store(i, convert ? withoutBrackets(name) : name)) return;
        }
    } else if (r.elst == 'p') {
        if (!act.operandNames(r.first) || !act.operandNames(r.second)) return;
        if (!partIn(elad(setno), n, tableLength(), "E 1 105", "E 1 103", kSetTrace, errmes)) return;
        bool distinct = true;
        services::FixedString sElement(kNameLength), tElement(kNameLength);
        int i = 0, j = 0;
        // Both operands and the target slot have been tested before this, as the routine receives
        // bare positions into the whole element table.
        tables::zgelpr(0, 0, tables::rvinc3.stel, stnm(r.first).view(), stnm(r.second).view(), " ", elad(r.first),
                       elad(r.second), elad(setno), ssz(r.first), ssz(r.second), distinct, sElement, tElement, i, j,
                       errmes);
        if (!setOk(errmes)) return;
        // If the product names cannot be made distinct, the pair of elements at which this
        // happened is shown and the set is refused.
        if (!distinct) {
            services::qvtog('t', 0, " Unable to allocate names for elements of Set product.",
                            R"(\n [Problem occurs with element "%t" (number %i) of first)",
                            R"(\n   set, and element "%t" (number %i) of second set.])", sElement, tElement, " ", i, j,
                            0.0f, 0.0f, errmes);
            if (!setOk(errmes)) return;
            dataError(errmes, "E-Product not set up");
            return;
        }
    } else if (r.elst == 'F') {
        if (!r.iscomp) {
            inconsistency(errmes, "E-Expect ISCOMP true");
            return;
        }
        // The operand and its part of the store are tested again here, as the entries are now used
        // as element numbers.
        if (!selection() || !act.operandNames(r.first)) return;
        const std::int64_t part = ssmpst(r.second);
        std::int64_t k = 0;
        for (std::int64_t i = 0; i < ssz(r.first); ++i) {
            checkEvery(i + 1);
            // Reads what step 5 left in the part: element numbers first, then zeros. With 1, 3, 4,
            // 0 the new set gets elements 1, 3 and 4 of FIRST, in that order.
            const std::int32_t v = ssmp(part + i);
            if (v <= 0) continue;
            if (!inRange(v, 1, ssz(r.first), "E 1 106", "E 1 106", kSetTrace, errmes)) return;
            if (!act.store(++k, std::string(act.nameOf(r.first, v)))) return;
        }
    } else if (r.elst == 'R') {
        if (!operand(r.start, "E 3 190", "E 3 200")) return;
        const std::int32_t base = r.start;
        const std::int64_t m = ssz(base);
        std::span<const float> values;
        // Turns false for "rv" outside the two forming passes: the record is still checked, but
        // there are no values yet and the elements are left alone.
        bool formed = true;
        if (r.iein == 0) {
            inconsistency(errmes, "E-Unexpected IEIN value for ranked set");
            return;
        }
        if (r.iein > 0) {
            if (!inRange(r.iein, 1, numcs, "E 3 210", "E 3 210", kSetTrace, errmes)) return;
            int count = 0;
            zgcvsiz("cs", r.iein, count, errmes);
            if (!setOk(errmes)) return;
            // The limits are equal on purpose: the coefficient must have exactly one value for
            // every element of the base set.
            if (!inRange(count, m, m, "E 3 220", "E 3 220", kSetTrace, errmes)) return;
            tables::CoefficientValues& v = tables::rvinc4;
            if (zg) {
                // At least one entry is asked for, even for an empty base set. The values are then
                // computed to the start of the real store, from where the span is taken.
                tables::allrcm("?", static_cast<int>(std::max<std::int64_t>(1, m)), errmes);
                if (!setOk(errmes)) return;
                ssctri(mmnst, ssz, r.iein, v.DRCMEM, v.rcmem.values(), v.DICMEM, v.icmem.values(), errmes);
                if (!setOk(errmes)) return;
                values = std::span<const float>(v.rcmem.values()).first(static_cast<std::size_t>(m));
            } else if (prei.PreliminaryPass || pass2) {
                // In the second pass, unless it is also a preliminary one, the values come from
                // the post-simulation store, and its own length must be used for the range test.
                const bool post = !prei.PreliminaryPass;
                const NumberArray<float>& store = post ? tables::psimmod2.rcmemps : v.rcmem;
                const std::int64_t held = std::min<std::int64_t>(post ? tables::psimmod2.DRCMEMPS : v.DRCMEM,
                                                                 static_cast<std::int64_t>(store.size()));
                if (!partIn(cspos(r.iein), m, held, "E 1 104", "E 1 104", kSetTrace, errmes)) return;
                if (m > 0) values = {store.data() + (cspos(r.iein) - 1), static_cast<std::size_t>(m)};
            } else {
                formed = false;
            }
        } else {
            // A negative IEIN is a variable number with its sign changed: -4 ranks by the
            // simulation results of variable 4. It is negated in 64 bits, where that cannot
            // overflow.
            const std::int64_t variable = -static_cast<std::int64_t>(r.iein);
            if (!inRange(variable, 1, tables::rvinc1.NUMVC, "E 3 230", "E 3 230", kSetTrace, errmes)) return;
            const tables::SimulationResults& s = tables::simres0;
            const std::int64_t held = std::min<std::int64_t>(s.DSMRES, static_cast<std::int64_t>(s.simres.size()));
            const std::int32_t from = vcwkst(static_cast<std::int32_t>(variable));
            if (!partIn(from, m, held, "E 1 104", "E 1 104", kSetTrace, errmes)) return;
            if (m > 0) values = {s.simres.data() + (from - 1), static_cast<std::size_t>(m)};
        }
        // The direction is tested even if no ranking takes place in this pass, so a bad record is
        // noticed early.
        const std::string_view order = services::trimRight(r.istem);
        if (order != "d" && order != "u") {
            inconsistency(errmes, "E-Unexpected ISTEM value for Set Ranked:" + r.istem);
            return;
        }
        if (formed && m > 0) {
            if (!act.operandNames(base)) return;
            if (!partIn(elad(setno), m, tableLength(), "E 1 105", "E 1 103", kSetTrace, errmes)) {
                return;
            }
            // The base set's names are put into the new slot in the order of the values. The base
            // set has its own slot and keeps its order.
            tables::zgstrnk(static_cast<int>(m), order == "d", elad(base), elad(setno), 0, tables::rvinc3.stel, values,
                            errmes, 0);
            if (!setOk(errmes)) return;
        }
    }

    // 11. The size against the maximum.
    if (n > r.szub0 && limited) {
        // The other kinds of set meet the maximum here; names at a header were tested before being
        // read, as that message also gives the header.
        services::qvto1(R"(\n Error in specifying size of set '%t'.)", r.name, 0, errmes);
        services::qvto2(" Specified size %i exceeds maximum size %i.", R"(\x)", " ", " ", static_cast<int>(n), r.szub0,
                        errmes);
        if (!setOk(errmes)) return;
        dataError(errmes, "E-Unexpected set size");
        return;
    }
    if (elad(setno) > 0 && n > 0 && !holdPositions(static_cast<std::int64_t>(elad(setno)) + n - 1, errmes)) return;
    services::qvto1(R"(  [Set has size %i.])", " ", static_cast<int>(n), errmes);
    if (!setOk(errmes)) return;

    // 12. The layout of the element table, where forming this set can have
    // changed it: from the second set with a slot before this one (or the
    // start of the table) to the first set with a slot after this one, or,
    // when the set was placed before later sets, after the last of those
    // it moved. The layout elsewhere was checked when the sets there were
    // formed: checking the whole table for every set formed would make
    // many sets take time growing with the square of their number.
    const auto slotted = [&](int i) { return stelst(i)[0] == 'k' && !(ssz(i) < 0 && elad(i) <= 0); };
    // Walks back to the second set with a slot before this one. For slots at 1 (10 names), 11 (5
    // names) and 16 (this set) it stops at the first, with a total of 0, and then expects 11 and
    // 16.
    int from = setno;
    int before = 0;
    while (before < 2 && from > 1) {
        --from;
        if (slotted(from)) ++before;
    }
    std::int64_t total = 0;
    if (before == 2) {
        // The earlier set's own position is taken as correct and gives the starting total; the
        // sets after it are measured against it.
        total = elad(from) - 1;
    } else {
        // With fewer than two slots before this set, the walk covers the table from its start,
        // where the first slot has to be at position 1.
        from = 1;
    }
    // If sets were shifted in step 8, every later position has changed, so the test runs to the
    // last set.
    const int to = moved ? numst : setno;
    bool beyond = false;
    for (int i = from; i <= numst && !beyond; ++i) {
        if (!slotted(i)) continue;
        // The first slot after the range is still tested, as its position shows whether this set's
        // size fits; the loop ends after it.
        beyond = i > to;
        if (elad(i) != total + 1) {
            services::qvtog('t', 0, R"(\n \%\% For set number %i, ELAD is %i but it should be %r.)", R"(\x)", R"(\x)",
                            " ", " ", " ", i, elad(i), static_cast<float>(total + 1), 0.0f, errmes);
            inconsistency(errmes, "E-ELAD,SSZ,STELST not consistent");
            return;
        }
        // A set not yet formed has a negative size and counts with its maximum, the room set aside
        // for it.
        total += ssz(i) >= 0 ? ssz(i) : szub(i);
    }
    // From now on the slot is as wide as the set is large. Step 8 uses this width when a set
    // formed later has to be placed in front of this one.
    szub(setno) = ssz(setno);
}

}  // namespace statements
