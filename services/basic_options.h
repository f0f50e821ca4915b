// The basic options of a run (batch mode, prompts, Stored-input, SIF, LOG
// and report files, ...).
//
// Only the entry of the basic-options dialogue is here for now, and only as
// a stand-in: the basic options replace it.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The basic-options dialogue at the start of a run; IDENT is the program's
// identity line, FROMKEYS lets the command line's keys answer it, CMDONLY
// ends it once they are used. Stand-in: writes the internal-error advice and
// fails with "E-Basic options not yet available".
void qvcbop(std::string_view ident, bool fromkeys, bool cmdonly, CharField err);

}  // namespace services
