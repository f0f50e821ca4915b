// The display, terminal and text-file options (option DTO of the start-up
// options menu): a sub-menu of nine options about the Display file, writes
// to the terminal and text files. Its selections change the sub-menu's
// state and, at once, the Display file's page width, page length and
// decimals; the options step turns the rest of the state into the main
// program's settings when it finishes.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace command {

// The sub-menu's state, kept by the options step from its start to its
// end; the start values are those below.
struct DisplayOptions {
    // DWS: displays and terminal writes at all steps.
    bool DWS = false;
    // TWC: terminal writes in column order.
    bool TWC = false;
    // DPL, DPW, DDC chosen: the page length, the page width, the decimals
    // were changed (markers only).
    bool DPL = false;
    bool DPW = false;
    bool DDC = false;
    // DPN: a new Display-file page only when needed.
    bool DPN = true;
    // D1C: one-dimensional arrays as a column.
    bool D1C = false;
    // DOI: omit the "identical" row messages.
    bool DOI = false;
    // NEL: no element labels on row-order and column-order text files.
    bool NEL = false;
};

// Runs the sub-menu until an empty selection line: shows it, reads
// selections ("/" shows it again, "?" asks for help, "-" deselects) and
// carries them out, printing a confirmation line for each. PGLEN, PGWID
// and NDEC are the Display file's page length, page width and decimals,
// changed at once; the "-" forms return them to DEFLEN, DEFWID and
// DEFDEC. An invalid code is an error ("E-Unexpected input in
// non-recovery mode") when BAT is set or STI (the Stored-input letter) is
// not 'n'; otherwise it is reported and the next selection read.
void zgcxo1(bool bat, char sti, DisplayOptions& dto, int& pglen, int deflen, int& pgwid,
            int defwid, int& ndec, int defdec, services::CharField err);

// Prints the sub-menu, with "-->" before the options in effect.
void zgdxo1(const DisplayOptions& dto, services::CharField err);

}  // namespace command
