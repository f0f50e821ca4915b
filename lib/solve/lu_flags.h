// The return flags of the sparse LU routines turned into messages, a
// singularity mark and the error or warning text of the caller.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace solve {

// zgsin1: 1 once the left-hand-side matrix was found structurally or
// numerically singular; the main program sets it to 0 before any solve.
inline std::int32_t zgsin1 = 0;

// pkiflg: reports the flag of one LU routine. CALLER is the caller code
// ("zg", "rv" or "pk"); WHICHR "br28a" (its flag in IFLAG), "br48a",
// "br48b" or "br48c" (INFO entries 1, 3, 4, 5 and 10 read); CALCTP "1" a
// single solution or "m" a multi-step one; PVAL1/PNAME1/PNEED1 and
// PVAL2/PNAME2/PNEED2 the present value, name and needed value of the two
// size parameters of the memory reports. For "br48c" only CALLER, WHICHR
// and INFO matter. ERRTXT: unchanged for flag 0, "W-..." for a refinement
// of BR48C that did not converge, else an "E" text with the trace.
void pkiflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, std::span<const std::int32_t> info,
            std::string_view calctp, std::int32_t pval1, std::string_view pname1, std::int32_t pval2,
            std::string_view pname2, std::int32_t pneed1, std::int32_t pneed2, services::CharField errtxt);

}  // namespace solve
