// A real written into a fixed width with a given number of decimals.
#pragma once

#include "services/fixed_text.h"

namespace services {

// Writes R with NDEC decimals, right-justified, into the first L-1
// positions of TEXT (L its length); position L is a marker, "*" for a zero
// R and blank otherwise. Zero is written "0.", NDEC zeros, then the marker.
// Other values take the fixed form when it is sure to fit, else the
// exponent form with a mantissa below 1 (" 0.2E+07"); the leading "0" is
// left out when the field is one short for it. A value that fits neither
// form (or is not finite) gives "+" or "-" and asterisks. Fails with
// "E-NDEC too large" when L < NDEC+3 and "E-NDEC too small" when NDEC < 0.
void rtoch(float r, int ndec, CharField text, CharField err);

}  // namespace services
