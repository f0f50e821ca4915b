// The basic-options menu and help: the menu lines that mark the options in
// effect with "-->", the heading of a help block, the pause between help
// blocks, and the help texts of the basic options. The start-up options
// menu uses the same routines for its own options.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The width of a help line.
inline constexpr int kHelpLineWidth = 79;

// Writes the top part of the menu (PART "top": the heading with KIND, and
// the option lines with BAT, BPR, LOG, STI (STI 'u'), SIF and ASI (STI 'a')
// marked when in effect) or its bottom part (PART "bot": the instructions).
void qvdbop(std::string_view kind, std::string_view part, bool bat, bool bpr, char sti, bool sif,
            bool log, CharField err);

// Fills the three heading lines of a help block: a blank line, a rule of
// "=" from column 2 to WIDTH-1 with CODE and TITLE written over it, and a
// blank line.
void qvbhm(std::string_view code, std::string_view title, int width,
           std::span<const CharField, 3> lines, CharField err);

// The pause between help blocks: STOP is true unless the answer is blank.
void qvbbm(bool& stop, CharField err);

// Help on the basic option OPTION (lower case), or on all of them with
// ALLHELP, with a pause after each block but ASI's.
void qvbhop(std::string_view option, bool allhelp, CharField err);

}  // namespace services
