// Size texts: the dimensions of an array joined by "x" ("3x4x5"), as shown
// in Display headings, comment lines of text data files and messages.
#pragma once

#include "services/fixed_text.h"

namespace services {

// Writes the size text of the first N (0 to 7) of the dimensions D1..D7
// into TEXT (callers pass a 20-character field) and its length into LEN;
// N = 0 gives "1". The caller's N is not changed.
void qvcxsz(int n, int d1, int d2, int d3, int d4, int d5, int d6, int d7,
            CharField text, int& len, CharField err);
// As qvcxsz for the first K dimensions. A negative K is first replaced by
// the position of the last dimension that is 0 or greater than 1; a K of 0
// gives "1" and becomes 1.
void qvcxsz2(int& k, int d1, int d2, int d3, int d4, int d5, int d6, int d7,
             CharField text, int& len, CharField err);

}  // namespace services
