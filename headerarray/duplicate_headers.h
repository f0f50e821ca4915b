// Duplicate headers: a new Header Array file is checked when it is closed
// for headers that are equal apart from letter case, and the run's policy
// decides what follows (qvrun position 16: "d" delete the file and stop,
// "k" keep it and stop, "w" and "i" keep it and go on; position 18 records
// whether duplicates have been found).
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// Closes the new Header Array file on UNIT: with STATUS "delete" (any
// letter case) it is deleted unchecked; otherwise its headers are checked
// for duplicates and the policy applied before it is closed with keep.
void clnwhf(int unit, std::string_view status, services::CharField errtxt);

// Checks the N headers of HEADERS for equal ones (letter case ignored),
// writing the warning and a block of positions for each group found;
// NODUPLICATES false and ERRTXT "W-Duplicate headers" when there are any.
void duphd(int n, services::CharArrayView headers, bool& noDuplicates, services::CharField errtxt);

// The duplicate-header policy and record, by ACTION:
//   's' set: POLICY (d, k, w, i) and FOUND (y, n; blank leaves it); clears
//       the first file's name
//   'o' duplicates occurred on the file of UNIT: records FOUND and the
//       first such file; returns POLICY; "E-Duplicate headers" under d and k
//   '?' returns POLICY and FOUND
//   'm' end of run: the warning when duplicates occurred under w or i
void qvdphs(char action, char& policy, char& found, int unit, services::CharField errtxt);

}  // namespace headerarray
