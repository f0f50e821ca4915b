// Help on the options of the start-up options menu and of its display,
// terminal and text-file sub-menu (DTO). A selection line that begins with
// "?" asks for help: the rest of the line names one option, or "?" asks
// for help on all of them, with a pause after each entry.
//
// Each entry is printed as a heading (its code and title over a rule of
// "=") and a few text lines indented by ten blanks. Help changes no
// setting. Help on the withdrawn options NSC and NSE ends the run, as
// selecting them does.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace command {

// The help of the start-up options menu for a program of kind CALLER ("zg"
// a generated program, "rv" the interpreting simulator, which has no NAX).
// LINE is the selection line after its "?" (69 characters; a new line is
// read while it holds no word); MAXLEN (3) the length of a code; OPTION a
// work field that receives the code. A basic option gets the basic
// options' help; help on all options shows every entry, then the basic
// options' help. A code without help prints " Either '<code>' is not an
// option or help is not available yet.". "nsc" and "nse" fail with
// "E-Options NSC/NSE no longer available".
void zghop(std::string_view caller, services::CharField line, int maxlen,
           services::CharField option, services::CharField err);

// The help of the DTO sub-menu: as zghop for its nine options, without
// basic options and without the closing line of the basic options' help.
void zghxo1(services::CharField line, int maxlen, services::CharField option,
            services::CharField err);

}  // namespace command
