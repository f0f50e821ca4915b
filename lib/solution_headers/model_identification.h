// The model identification on Solution-type files (the Solution, BCV and
// Equations files): the model's name, version number and identifier at
// header MODL.
//
// In write type "ha" MODL is a character array of three 60-character
// strings: the name, the version number in digits and the identifier. In
// write type "4b" a record "MODL" is followed by one record of 4 blanks,
// the name, the version number (a 4-byte integer) and the identifier, the
// texts at the lengths the writer gave them.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// The length of each string of MODL in write type "ha".
inline constexpr int kModelStringLength = 60;

// Reads the model identification from the file on UNIT into MODEL, VERSION
// and IDENT (in "4b" at the lengths of MODEL and IDENT). The write type is
// STYLE when STYLEKNOWN, else the file's own (XXWT); a write type other
// than "ha" and "4b" reads nothing. A version number that is not an
// integer fails with "E-Problem getting model version number".
void rmodel(int unit, bool styleKnown, std::string_view style, services::CharField model, int& version,
            services::CharField ident, services::CharField errtxt);

}  // namespace closure
