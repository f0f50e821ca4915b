// The run's duplicate-header policy (qvrun position 16: "d" delete the new
// file and stop, "k" keep it and stop, "w" and "i" keep it and go on) and
// the record of whether duplicates have been found (position 18), with the
// name of the first new file that had them.
#pragma once

#include "services/fixed_text.h"

namespace services {

// The duplicate-header policy and record, by ACTION:
//   's' set: POLICY (d, k, w, i) and FOUND (y, n; blank leaves it); clears
//       the first file's name
//   'o' duplicates occurred on the file of UNIT: records FOUND and the
//       first such file; returns POLICY; "E-Duplicate headers" under d and k
//   '?' returns POLICY and FOUND
//   'm' end of run: the warning when duplicates occurred under w or i
void qvdphs(char action, char& policy, char& found, int unit, CharField errtxt);

}  // namespace services
