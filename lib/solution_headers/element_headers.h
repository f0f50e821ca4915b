// The element addresses and element names of the sets on a BCV file: the
// status letters at ELST, the addresses at ELAD (or worked out from the set
// sizes when ELAD is missing), and the names at STEL or, on a file of
// write type "4b" without STEL, at one header per set, "E001" to "E999".
#pragma once

#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace closure {

// Reads the element status letters of the NUMST sets into STELST (which
// holds MMNST of them, named MMNSTNAME in messages), their element
// addresses into ELAD (ELADFOUND: read from the file) and the names of the
// sets with known elements into STEL (which holds MMEL, named MMELNAME);
// NELT := the number of names read. The write type is STYLE when STYLESET,
// else the file's own. FOUND becomes true only when everything was read; a
// missing "4b" header leaves it false without an error. Every address of a
// set with known elements is checked to lie within STEL.
void rdste2(int unit, bool styleSet, std::string_view style, int mmnst, std::string_view mmnstName, int numst,
            std::span<const int> ssz, std::span<int> elad, bool& eladFound, bool& found,
            headerarray::CharArrayRef stelst, int mmel, std::string_view mmelName, headerarray::CharArrayRef stel,
            int& nelt, services::CharField errtxt);

}  // namespace closure
