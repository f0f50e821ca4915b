// Argument lists in brackets after the name of a variable or coefficient:
// each argument a set (all its elements) or one quoted element.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// Parses the bracketed argument list in LINE. ACTION: "s" a list starts
// (more words follow), "w" the whole list is in LINE, "c" it continues.
// Sets are looked up among the NSETS names of SETNAMES (NAMELISTSIZE in
// the caller's list); with ALLOWELEM quoted elements are allowed, with
// COLON each must be followed by ":" and a set's name. At most MAXARG
// arguments: NARG of them, ARGSET the set number of each (0 for an element,
// minus the set's number for an element with ":" and a set), ELEMNAMES the
// element names (12 characters each, one after another). GOON: parsing may
// go on; OK: no error; DONE: the ")" was read, at position ENDPOS.
//
// Stand-in until argument lists are parsed: it writes the internal-error
// advice and fails with "E-Argument lists not yet available".
void clas(std::string_view action, std::string_view line, int nameListSize, int nsets,
          services::CharArrayView setNames, bool allowElem, int maxArg, int& narg, std::span<std::int32_t> argset,
          services::CharField elemNames, bool& goon, bool& ok, bool& done, int& endpos, bool colon,
          services::CharField errtxt);

}  // namespace closure
