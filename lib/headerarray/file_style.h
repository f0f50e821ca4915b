// The housekeeping headers that say how a Header Array file is written:
// XXWT, the write style ("ha" or "4b"; "4b" when absent), and XXNB, the
// number of blanks that begin each non-header record (4 when absent).
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// ACTION "wr" writes STYLE at header XXWT; "rd" reads the file's style
// into STYLE ("4b" when XXWT is not among the first six header records).
void qvflwt(std::string_view action, int unit, services::CharField style,
            services::CharField errtxt);

// ACTION "wr" writes BLANKS at header XXNB; "rd" reads it (4 when absent).
void qvflnb(std::string_view action, int unit, int& blanks, services::CharField errtxt);

}  // namespace headerarray
