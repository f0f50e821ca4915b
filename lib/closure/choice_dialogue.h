// The dialogue in which a user builds a choice of components command by
// command: "a" (all components of listed variables), "s" (some of them),
// "m" (the macro variables), "w" (which are available), "c" (which are
// chosen so far), "f" (finish), "q" (quit) and "?" (help).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/terminal_menu.h"
#include "services/fixed_text.h"

namespace closure {

// The widest input line of the dialogue.
inline constexpr int kDialogueLineLength = 200;

// chssl: one attempt at a choice, from an empty one, until "f" or "q":
// QUIT 1 when the user quit; otherwise the chosen choice and its total.
void chssl(const TerminalChooser& chooser, ChosenComponents& chosen, int& quit, services::CharField errtxt);

// chasl: carries out the command COMMAND ("a" or "s") over the variables
// listed in LINE from position POS (after the command word); OFF the
// component offsets, CNT the chosen counts, NOMINATED the work list
// (capacity MMLIST).
void chasl(std::string_view line, int pos, char command, const TerminalChooser& chooser,
           std::span<const std::int32_t> off, std::span<std::int32_t> cnt, std::span<std::int32_t> nominated,
           services::CharField errtxt);

// chhlp: the table of commands when LINE holds no word from POS on, else
// the detailed help of each command named there.
void chhlp(std::string_view line, int pos, std::string_view avadj, std::string_view desc, services::CharField errtxt);

// chwch: lists on UNIT the components of the NV variables that hold LETTER
// in the choice array STAT (CNT of each), numbers in lines of LINE
// characters.
void chwch(int unit, int nv, services::CharArrayView names, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> cnt, std::string_view stat, std::string_view desc, char letter, int line,
           services::CharField errtxt);

}  // namespace closure
