// Stand-in for the extra-statement phase of a run (zgpeac), until the
// parsers of the extra statements are built; the real driver keeps these
// arguments.
#pragma once

#include <cstdint>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace program {

// zgpeac: refuses a Command file that holds an extra statement (its first
// word exactly "xfile", "xset", "xsubset", "xwrite", "xdisplay",
// "xtransfer" or "xpostsim"; statements already taken are passed over)
// with the internal-error advice and "E-Extra statements not yet
// available". Otherwise it opens no scratch file: the EXS unit and its open
// flag are left as they are and EXSACTS (the EXS file holds extra actions)
// stays false. EXTRASALLOWED is the head's switch that allows extra
// statements; EL2UNIT the unit of the element names' scratch file.
void zgpeac(std::int32_t& exsUnit, bool& exsOpen, bool& exsActs, bool extrasAllowed, command::StatementStore& store,
            int el2Unit, services::CharField errtxt);

}  // namespace program
