// The checks made on a header and a long name before an array is written
// to a Header Array file.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// Checks that HEADER has 4 characters, not all blank, and copies LONGNAME
// into LONGNAME70 (which must be 70 characters long). A longer long name is
// cut, with a counted warning and the error text "W-Long name truncated".
void ckhln(std::string_view header, std::string_view longName, services::CharField longName70,
           services::CharField errtxt);

}  // namespace headerarray
