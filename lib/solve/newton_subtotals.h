// Two set-up steps of a multi-step simulation: the Newton answer of a
// solution (usual shocks, or a Newton correction added, and how many
// corrections follow), and the subtotal columns kept from one subinterval
// to the next on the ENSUN and PNSUN scratch files.
//
// ENSUN (the columns reached at the end of a subinterval) and PNSUN (those
// of the previous subinterval) are unformatted sequential files holding,
// for each subtotal j from 1 to NSUBT and then one final column tagged 0,
// a tag record (4 blanks, the subtotal number j or 0, the subinterval the
// column belongs to, 4-byte integers) and the column as a block of real
// records (wr1r1b, 4 blanks, at most "mmrlr" values a record).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace solve {

// zgnewt: settles the Newton answer of a solution: ASK 1 and ANSWER "u"
// (usual shocks) or "c" (a Newton correction added), with CORRECTIONS
// subsequent corrections, or ASK 0 and ANSWER "n" (no Newton step) when
// SUPPRESS is set, the solution number exceeds SOLUTIONS or corrections
// are not ALLOWED. The answers come from the terminal (newtl word 1) or
// from the Command file's Newton statements (newtc, newti: the extra steps
// at the end when STEPTARGET equals STEPCOUNT); the corrections are added
// to STEPCOUNT. Newton's method with a SIMULATION needs METHOD "euler":
// else "E - Newton solution needs Euler method".
void zgnewt(bool suppress, bool allowed, std::int32_t& ask, bool newtonMethod, char& answer, std::int32_t& corrections,
            std::int32_t stepTarget, std::int32_t& stepCount, std::string_view method, std::int32_t solution,
            std::int32_t solutions, std::int32_t unused1, std::int32_t unused2, bool preliminaryPass, bool simulation,
            services::CharField errtxt);

// zgceps: in subinterval 1 (FORCE clear) writes NSUBT + 1 zero columns of
// TBCOL values to PNSUN; otherwise, unless automatic accuracy (AUTOACC) is
// on and FORCE clear, copies the NSUBT + 1 columns of ENSUN to PNSUN,
// tagging them with SUBINTERVAL (minus 1 without automatic accuracy).
// WORK (MBNCOL values) holds each column on its way. Both files must be
// open ("E - ENSUN,PNSUN not open").
void zgceps(std::int32_t mbncol, std::span<float> work, int ensun, int pnsun, bool ensunOpen, bool pnsunOpen,
            std::int32_t tbcol, std::int32_t nsubt, bool autoAcc, bool force, std::int32_t subinterval,
            services::CharField errtxt);

}  // namespace solve
