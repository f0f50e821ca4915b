// The records of the EXS file, on which the extra-statement phase leaves
// the actions of the Command file's extra statements for the passes.
//
// Layout. The file is unformatted and sequential: every record below is
// one record of the file layer (its length before and after it). Inside a
// record the fields follow one another with nothing between them:
// integers are 4 bytes, little-endian, two's complement; logicals are 4
// bytes holding 1 (true) or 0 (false); texts have a fixed width, padded
// with blanks, without a terminator (a longer text is cut at the width).
// Every record opens with 4 blanks, which the readers pass over; a reader
// may stop before a record's last field.
//
// The records come in groups, each opened by a code record (4 blanks and a
// 2-character code), in the order of the statements:
//   "st"  the SET record of a set;
//   "ss"  the KIND record, then the C-, N- or I-record of a subset
//         declaration (C when the kind is "C"; else N for two
//         non-intertemporal sets, I for two intertemporal ones);
//   "3t"  a read, write or display: ACTION record 1; the MAP record for
//         a write of a set mapping ("wm"); the ARGS record; the LONG NAME
//         record for writes; then the COEFF-MAP record (ACTP "c") or the
//         SET-MAP record (ACTP "S");
//   "me"  a read of a set mapping by element names: the MAPPING READ
//         record alone, in place of a "3t" group;
//   "tr"  the TRANSFER record;
//   "dn"  the code record alone, which ends the file.
// The SET record and the C-, N-, I- and TRANSFER records have the layouts
// of the same records of the Auxiliary Statement file; the KIND record,
// the "3t" group and "dn" belong to the EXS file alone.
//
// Variable-length fields are written with exactly the number of values
// that their count field (or, in the COEFF-MAP and SET-MAP records, the
// ARGS record's NARG) gives; the writers take the counts from their
// callers and check only that each matches the values given.
//
// Each writer puts one record, with exactly its fields in order, through
// the file layer. A failed write is reported by qvwerr and ends with the
// trace line and message of TRACE, the routine on whose behalf the record
// is written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace extra {

// Code record: 4 blanks, the code (2 characters): "st", "ss", "3t", "me", "tr"
// or "dn".
struct CodeRecord {
    std::string code{};
};

// SET record (the 19 fields after the blanks).
struct SetRecord {
    std::int32_t SETNO = 0;
    std::string name{};  // 12 characters
    std::int32_t size = 0;
    char type = 'n';  // "n" or "i"
    char SZST = 'f';
    char ELST = ' ';
    std::int32_t elementFile = 0;
    std::string elementHeader{};  // 4 characters
    // The start offset of an intertemporal set, or the first operand of a
    // set expression.
    std::int32_t start = 0;
    // IEIN: the end offset, or the second operand.
    std::int32_t IEIN = 0;
    std::int32_t SZCN = 0;
    std::int32_t ISCN = 0;
    std::int32_t IECN = 0;
    std::string ISTEM{};  // 6 characters
    char SETCND = ' ';
    std::int32_t firstOperand = 0;
    std::int32_t secondOperand = 0;
    bool flag = false;
    char Postsim = 'n';
};

// KIND record, between "ss" and the subset record.
struct KindRecord {
    std::int32_t SSNO = 0;
    char type = 'n';  // sttp of the small set
    std::int32_t smallSet = 0;
    char kind = 'e';  // "C", or the declaration's kind "e" or "n"
};

// C-record: the small set is the superset without the other set's
// elements; PATH holds the NSSMAP subset declarations from the other set
// up to the superset.
struct CRecord {
    std::int32_t superset = 0;
    std::int32_t otherSet = 0;
    std::int32_t NSSMAP = 0;
    std::vector<std::int32_t> path{};
    std::string smallName{};     // 12 characters
    std::string supersetName{};  // 12 characters
    char Postsim = 'n';
};

// N-record: a subset declaration of two non-intertemporal sets.
struct NRecord {
    std::int32_t SSNO = 0;
    std::int32_t smallSet = 0;
    std::int32_t superset = 0;
    char kind = 'e';  // "e" BY_ELEMENTS, "n" BY_NUMBERS
    std::int32_t file = 0;
    std::string header{};        // 4 characters
    std::string smallName{};     // 12 characters
    std::string supersetName{};  // 12 characters
    char Postsim = 'n';
};

// I-record: a subset declaration of two intertemporal sets.
struct IRecord {
    std::int32_t SSNO = 0;
    std::int32_t smallSet = 0;
    std::int32_t superset = 0;
    char ELST = 'i';
    std::string smallName{};     // 12 characters
    std::string supersetName{};  // 12 characters
    char Postsim = 'n';
};

// ACTION record 1: the action code and the action's number.
struct ActionRecord1 {
    std::string IGTYPE{};  // 2 characters: "wr", "ds", "wm" or "rd"
    std::int32_t action = 0;
};

// MAP record of a write of a set mapping.
struct MapRecord {
    char form = 'i';  // "c" by element names, "i" by element numbers
    std::int32_t coefficient = 0;
    std::string name{};  // 12 characters
    std::int32_t domain = 0;
    std::int32_t codomain = 0;
    std::int32_t LN = 1;
};

// ARGS record (the 23 fields after the blanks).
struct ArgsRecord {
    char ACTP = 's';
    std::int32_t object = 0;
    std::int32_t NARG = 0;
    std::vector<std::int32_t> arguments{};
    std::int32_t file = 0;
    std::int32_t NWFLNO = 0;
    char fileKind = ' ';
    std::string header{};   // 4 characters
    std::string header2{};  // 4 characters
    std::int32_t LN = 1;
    char CSTP = ' ';
    bool ownWork = false;  // field 12: the coefficient's csow word
    std::string name{};      // 15 characters
    bool UPDMOD = false;
    char readLetter = 'y';  // field 15
    std::string RDTXOR{};     // 3 characters
    char separator = ' ';   // field 17: flspsp of the file
    std::int32_t READNO = 0;
    char formLetter = ' ';  // field 19
    std::string text{};       // 80 characters
    char Postsim = 'n';
    bool variableValues = false;  // field 22
    char parserLetter = ' ';      // field 23
};

// LONG NAME record: the long name in exactly LN characters.
struct LongNameRecord {
    std::string longName{};
    std::int32_t LN = 1;
};

// COEFF-MAP record: per argument 0 for an index, or the element number.
struct CoeffMapRecord {
    std::vector<std::int32_t> map{};
    bool flag = false;
};

// SET-MAP record: per argument its map entry, the set it runs over and
// its count of subset maps; then K and the K subset declarations.
struct SetMapRecord {
    std::vector<std::int32_t> map{};
    std::vector<std::int32_t> sets{};
    std::vector<std::int32_t> counts{};
    std::int32_t K = 0;
    std::vector<std::int32_t> subsets{};
    bool flag = false;
};

// The most subset maps a read of a set mapping by element names can carry
// the mapping's argument through, from the set it runs over up to the
// mapping's domain.
inline constexpr int kMappingReadChainRoom = 6;

// MAPPING READ record (12 fields; written under the code "me"): what the
// set-mapping reader needs to read a mapping's values as element names.
//   0 blanks; 1 the mapping coefficient's number; 2 its domain set
//   (csmpdm); 3 its codomain set (csmpcd); 4 the logical file (-1 the
//   terminal); 5 the header (4 ch; blanks for a file other than a Header
//   Array file); 6 the subset chain, always kMappingReadChainRoom
//   integers: the subset declarations from the set the argument runs over
//   up to the domain, 0 after the last; 7 the argument map, one integer per
//   argument of the mapping: the element number for an element, 0 for an
//   index; 8 the chain's length; 9 the form letter: "e" one element, "n" a
//   subset of the domain through the chain, "i" an intertemporal subset
//   through the chain, blank the whole mapping; 10 the mapping's name
//   (12 ch); 11 the name of the subset read (12 ch; blanks unless "n" or
//   "i").
struct MappingReadRecord {
    std::int32_t coefficient = 0;
    std::int32_t domain = 0;
    std::int32_t codomain = 0;
    std::int32_t file = 0;
    std::string header{};  // 4 characters
    std::array<std::int32_t, kMappingReadChainRoom> chain{};
    std::vector<std::int32_t> map{};
    std::int32_t chainLength = 0;
    char form = ' ';
    std::string name{};        // 12 characters
    std::string subsetName{};  // 12 characters
};

// TRANSFER record.
struct TransferRecord {
    std::string TRHD{};  // 4 characters, or " % r", " % w"
    std::int32_t TRFLN1 = 0;
    std::int32_t TRFLN2 = 0;
};

// Writes one record of the EXS file on UNIT; TRACE names the routine whose
// record it is.
void writeExsRecord(int unit, const CodeRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const SetRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const KindRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const CRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const NRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const IRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const ActionRecord1& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const MapRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const ArgsRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const LongNameRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const CoeffMapRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const SetMapRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const MappingReadRecord& record, std::string_view trace, services::CharField errtxt);
void writeExsRecord(int unit, const TransferRecord& record, std::string_view trace, services::CharField errtxt);

}  // namespace extra
