// The SUBSET statement of the extra statements, which declares one set a
// subset of another.
#pragma once

#include "extra/extra_statements.h"
#include "services/fixed_text.h"

namespace extra {

// Parses the text after "xsubset", with the sets, earlier declarations
// and logical files of TABLES.run; the small set's elements are looked for
// among the big set's on the element scratch file (units1 EL2UN) or, when
// there is none, in the element table rvinc3. Fills ssltsn and ssbgsn of
// declaration NUMSS+1 (the caller has checked that it fits), and gives the
// kind letter KIND ("e" by elements, "n" by numbers), the FILENUMBER and
// the HEADER (4 characters) of the READ ELEMENT NUMBERS clause. Free of
// errors, the statement raises NUMSS by one and SUBSETNUMBER is the new
// declaration's number. ENDOFTEXT is set when the text ended too early.
void zmsss(bool& endOfText, ExtraTables& tables, int& subsetNumber, char& kind, int& fileNumber,
           services::CharField header, const StatementContext& statement, services::CharField errtxt);

}  // namespace extra
