// The SET statement of the extra statements, which defines a new set:
// its name, information, size or size coefficient, or its fixed list of
// elements (with ranges such as c1 - c10).
#pragma once

#include <cstdint>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"

namespace extra {

// The width of the stem of intertemporal elements.
inline constexpr std::size_t kSetStemLength = 6;
// The width of the header of the READ ELEMENTS clause.
inline constexpr std::size_t kSetHeaderLength = 4;

// The values of the SET action that the parse hands back, with their
// start values.
struct SetActionValues {
    // The size status SZST: "u" unknown, "f" fixed size or listed
    // elements, "c" size from a coefficient, "e" read elements.
    char SZST = 'u';
    // The READ ELEMENTS file number and header.
    std::int32_t fileNumber = 0;
    services::FixedString header{kSetHeaderLength};
    // The size coefficient's number SZCN.
    std::int32_t SZCN = 0;
    // The start and end coefficients of an intertemporal range.
    std::int32_t ISCN = -1;
    std::int32_t IECN = -1;
    // Record fields 9 (start offset) and 10 (IEIN).
    std::int32_t start = 0;
    std::int32_t IEIN = 0;
    services::FixedString ISTEM{kSetStemLength};
    char SETCND = ' ';
    // 1 when "=" is followed by "( ALL ,".
    std::int32_t conditionFlag = 0;
};

// The subset declaration that a set expression implies last, handed back
// with the SET values: its number, its kind letter ("e" by elements, "C"
// complement), and the file number and header of its action.
struct ImpliedSubsetValues {
    std::int32_t number = 0;
    char kind = ' ';
    std::int32_t fileNumber = 0;
    services::FixedString header{kSetHeaderLength};
};

// Parses the text after "xset" into set NUMST+1 of TABLES.run (the caller
// has checked that it fits): stnm, szub, elad, stelst, stlb and sttp, the
// names of listed elements written to the element scratch file (units1
// EL2UN) from TPSTEL+1 on. VALUES receives the SET action values. Free of
// errors, the statement raises NUMST by one, SETNUMBER is the new set's
// number, and a listed set's names count into TPSTEL. ENDOFTEXT is set
// when the text ended too early. A set expression ("s = a UNION b") also
// enters the subset declarations it implies, each with an "ss" action, and
// hands back the last in IMPLIED.
void zmsst(bool& endOfText, ExtraTables& tables, int& setNumber, SetActionValues& values,
           ImpliedSubsetValues& implied, const StatementContext& statement, services::CharField errtxt);

}  // namespace extra
