// The writers of the EXS file's records: each lays out its fields in the
// order and widths of the header's description and writes them as one
// record.
#include "extra/action_records.h"

#include <cassert>
#include <cstring>
#include <span>

#include "platform/files.h"
#include "services/error_return.h"
#include "services/io_reports.h"

namespace extra {

using services::CharField;

namespace {

// A run of fixed-width fields of a record, laid out one after another.
class ExsFieldBytes {
public:
    // Padding an empty text to width 4 gives the blanks that open a record. Like the other adders
    // it returns the object itself, so a chain of calls reads in field order and that order is the
    // record's layout.
    ExsFieldBytes& blanks() { return text("", 4); }
    // Copies the value's bytes as the machine holds them, with no conversion, so the little-endian
    // layout depends on a little-endian host.
    ExsFieldBytes& integer(std::int32_t value) {
        char bytes[4];
        std::memcpy(bytes, &value, sizeof bytes);
        bytes_.append(bytes, sizeof bytes);
        return *this;
    }
    // A logical takes a full integer's four bytes, not one, so it cannot be exchanged for letter()
    // without shifting the fields after it.
    ExsFieldBytes& logical(bool value) { return integer(value ? 1 : 0); }
    // VALUE cut at WIDTH characters or padded with blanks to it.
    ExsFieldBytes& text(std::string_view value, std::size_t width) {
        // N never exceeds WIDTH, so the padding count below cannot wrap round. With width 12,
        // "ABC" gives 3 characters and 9 blanks; a 14-character value gives its first 12 and no
        // blanks.
        const std::size_t n = value.size() < width ? value.size() : width;
        bytes_.append(value.substr(0, n));
        bytes_.append(width - n, ' ');
        return *this;
    }
    // Adds a single byte without alignment, so the integers after a letter may start at any offset
    // in the record.
    ExsFieldBytes& letter(char value) {
        bytes_.push_back(value);
        return *this;
    }
    // The span looks into this object's own storage: it holds only while the object lives and no
    // further field is added.
    std::span<const char> bytes() const { return {bytes_.data(), bytes_.size()}; }

private:
    std::string bytes_;
};

// The bytes of a run of integers, as a record holds them.
std::span<const char> exsIntegerBytes(std::span<const std::int32_t> values) {
    // Nothing is copied: the span views the caller's integers, which must stay alive and unchanged
    // until the write is done. Three values give 12 bytes; an empty run gives no bytes.
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(std::int32_t)};
}

// STATUS of a record written on UNIT: true for success; otherwise the
// write failure is reported for TRACE.
bool exsRecordWritten(int unit, int status, std::string_view trace, CharField errtxt) {
    // On failure qvwerr has to come first, because the trace call takes its message from ERRTXT.
    if (status == 0) return true;
    services::qvwerr(unit, status, errtxt);
    services::peretm(trace, errtxt.trimmed());
    return false;
}

// Writes the record made of the fixed fields FIELDS.
void writeExsFields(int unit, const ExsFieldBytes& fields, std::string_view trace, CharField errtxt) {
    // The result is dropped on purpose of the interface: callers learn of a failure from ERRTXT,
    // which they test after each record.
    exsRecordWritten(unit, platform::writeRecordParts(unit, {fields.bytes()}), trace, errtxt);
}

}  // namespace

// A code record is 6 bytes long: the blanks and the two characters of the code.
void writeExsRecord(int unit, const CodeRecord& record, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks().text(record.code, 2);
    writeExsFields(unit, f, trace, errtxt);
}

// The chain below is the layout itself: adding, dropping or moving a call shifts each later field
// for the readers. The record comes to 75 bytes, whatever the lengths of the texts given.
void writeExsRecord(int unit, const SetRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks()
        .integer(r.SETNO)
        .text(r.name, 12)
        .integer(r.size)
        .letter(r.type)
        .letter(r.SZST)
        .letter(r.ELST)
        .integer(r.elementFile)
        .text(r.elementHeader, 4)
        .integer(r.start)
        .integer(r.IEIN)
        .integer(r.SZCN)
        .integer(r.ISCN)
        .integer(r.IECN)
        .text(r.ISTEM, 6)
        .letter(r.SETCND)
        .integer(r.firstOperand)
        .integer(r.secondOperand)
        .logical(r.flag)
        .letter(r.Postsim);
    writeExsFields(unit, f, trace, errtxt);
}

// Comes to 14 bytes: blanks, two integers and two letters.
void writeExsRecord(int unit, const KindRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks().integer(r.SSNO).letter(r.type).integer(r.smallSet).letter(r.kind);
    writeExsFields(unit, f, trace, errtxt);
}

void writeExsRecord(int unit, const CRecord& r, std::string_view trace, CharField errtxt) {
    // NSSMAP is written ahead of the path and tells a reader how many integers follow, so the two
    // must agree. An empty path with a count of 0 is accepted.
    assert(r.NSSMAP >= 0 && static_cast<std::size_t>(r.NSSMAP) == r.path.size());
    ExsFieldBytes head, tail;
    head.blanks().integer(r.superset).integer(r.otherSet).integer(r.NSSMAP);
    tail.text(r.smallName, 12).text(r.supersetName, 12).letter(r.Postsim);
    // The three parts go out in one call and so form one record, with the path between the fixed
    // fields. A path of 2 declarations gives 16 + 8 + 25 = 49 bytes.
    exsRecordWritten(unit, platform::writeRecordParts(unit, {head.bytes(), exsIntegerBytes(r.path), tail.bytes()}),
                     trace, errtxt);
}

// The file number and header are written for either kind, so the length is 50 bytes throughout;
// the caller supplies neutral values where they do not apply.
void writeExsRecord(int unit, const NRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks()
        .integer(r.SSNO)
        .integer(r.smallSet)
        .integer(r.superset)
        .letter(r.kind)
        .integer(r.file)
        .text(r.header, 4)
        .text(r.smallName, 12)
        .text(r.supersetName, 12)
        .letter(r.Postsim);
    writeExsFields(unit, f, trace, errtxt);
}

// Unlike the N-record it has no file or header, and comes to 42 bytes.
void writeExsRecord(int unit, const IRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks()
        .integer(r.SSNO)
        .integer(r.smallSet)
        .integer(r.superset)
        .letter(r.ELST)
        .text(r.smallName, 12)
        .text(r.supersetName, 12)
        .letter(r.Postsim);
    writeExsFields(unit, f, trace, errtxt);
}

void writeExsRecord(int unit, const ActionRecord1& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks().text(r.IGTYPE, 2).integer(r.action);
    writeExsFields(unit, f, trace, errtxt);
}

// LN closes the record as a number only; the long name itself goes into a record of its own.
void writeExsRecord(int unit, const MapRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks().letter(r.form).integer(r.coefficient).text(r.name, 12).integer(r.domain).integer(r.codomain).integer(
        r.LN);
    writeExsFields(unit, f, trace, errtxt);
}

void writeExsRecord(int unit, const ArgsRecord& r, std::string_view trace, CharField errtxt) {
    // NARG stands before the arguments and must equal their number, since all fields of the tail
    // are found by counting past them. With 2 arguments the record has 13 + 8 + 141 = 162 bytes.
    assert(r.NARG >= 0 && static_cast<std::size_t>(r.NARG) == r.arguments.size());
    ExsFieldBytes head, tail;
    head.blanks().letter(r.ACTP).integer(r.object).integer(r.NARG);
    tail.integer(r.file)
        .integer(r.NWFLNO)
        .letter(r.fileKind)
        .text(r.header, 4)
        .text(r.header2, 4)
        .integer(r.LN)
        .letter(r.CSTP)
        .logical(r.ownWork)
        .text(r.name, 15)
        .logical(r.UPDMOD)
        .letter(r.readLetter)
        .text(r.RDTXOR, 3)
        .letter(r.separator)
        .integer(r.READNO)
        .letter(r.formLetter)
        .text(r.text, 80)
        .letter(r.Postsim)
        .logical(r.variableValues)
        .letter(r.parserLetter);
    exsRecordWritten(unit,
                     platform::writeRecordParts(unit, {head.bytes(), exsIntegerBytes(r.arguments), tail.bytes()}),
                     trace, errtxt);
}

void writeExsRecord(int unit, const LongNameRecord& r, std::string_view trace, CharField errtxt) {
    // LN becomes an unsigned width below, where a negative value would turn into an enormous one.
    // The record does not carry LN, so a reader must already know it.
    assert(r.LN >= 0);
    ExsFieldBytes f;
    f.blanks().text(r.longName, static_cast<std::size_t>(r.LN));
    writeExsFields(unit, f, trace, errtxt);
}

// No count is written with the map. An empty map leaves just the blanks and the flag, 8 bytes.
void writeExsRecord(int unit, const CoeffMapRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes head, tail;
    head.blanks();
    tail.logical(r.flag);
    exsRecordWritten(unit, platform::writeRecordParts(unit, {head.bytes(), exsIntegerBytes(r.map), tail.bytes()}),
                     trace, errtxt);
}

void writeExsRecord(int unit, const SetMapRecord& r, std::string_view trace, CharField errtxt) {
    // The map, sets and counts are parallel runs with one entry per argument, and no count of
    // their own in the record, so unequal lengths would displace the fields after them.
    assert(r.sets.size() == r.map.size() && r.counts.size() == r.map.size());
    assert(r.K >= 0 && static_cast<std::size_t>(r.K) == r.subsets.size());
    ExsFieldBytes head, count, tail;
    head.blanks();
    // K stands between two variable runs and therefore needs a part of its own. With 2 arguments
    // and K = 3 the record has 4 + 24 + 4 + 12 + 4 = 48 bytes.
    count.integer(r.K);
    tail.logical(r.flag);
    exsRecordWritten(unit,
                     platform::writeRecordParts(unit, {head.bytes(), exsIntegerBytes(r.map), exsIntegerBytes(r.sets),
                                                       exsIntegerBytes(r.counts), count.bytes(),
                                                       exsIntegerBytes(r.subsets), tail.bytes()}),
                     trace, errtxt);
}

void writeExsRecord(int unit, const MappingReadRecord& r, std::string_view trace, CharField errtxt) {
    // The chain array goes out whole whatever its length, and chainLength, written later in the
    // tail, tells how many entries count. The length must therefore stay within the array's room.
    assert(r.chainLength >= 0 && r.chainLength <= kMappingReadChainRoom);
    ExsFieldBytes head, tail;
    head.blanks().integer(r.coefficient).integer(r.domain).integer(r.codomain).integer(r.file).text(r.header, 4);
    tail.integer(r.chainLength).letter(r.form).text(r.name, 12).text(r.subsetName, 12);
    exsRecordWritten(unit,
                     platform::writeRecordParts(unit, {head.bytes(), exsIntegerBytes(r.chain), exsIntegerBytes(r.map),
                                                       tail.bytes()}),
                     trace, errtxt);
}

// Has a fixed length of 16 bytes; a header shorter than 4 characters is padded on the right.
void writeExsRecord(int unit, const TransferRecord& r, std::string_view trace, CharField errtxt) {
    ExsFieldBytes f;
    f.blanks().text(r.TRHD, 4).integer(r.TRFLN1).integer(r.TRFLN2);
    writeExsFields(unit, f, trace, errtxt);
}

}  // namespace extra
