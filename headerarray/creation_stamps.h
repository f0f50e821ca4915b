// Stamps of the program and library release on Header Array files.
#pragma once

#include "services/fixed_text.h"

namespace headerarray {

// Writes header XXPR: the program version integer and the library's
// release integer, as an integer matrix of 2 rows and 1 column.
void qvwpri(int unit, services::CharField errtxt);

}  // namespace headerarray
