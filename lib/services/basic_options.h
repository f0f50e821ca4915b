// The basic options of a run: batch mode, brief prompts, a Stored-input
// file to take the answers from (STI) or to add to (ASI), a SIF file that
// stores the answers typed, a LOG file, a report file, keeping the
// temporary LOG, sparse writing and its echo, and a file to delete at the
// end of a run by its outcome. Each has a three-letter code:
//   bat bpr sti asi sif log rpt klg whs esh dro dre
//
// qvpbop carries out one option for a dialogue whose state (the flags
// below) belongs to the caller; qvcbop is the dialogue at the start of a
// run; the start-up options menu uses qvbop, qvpbop, qvsbop and qvdbsl for
// the same options. The menu lines and the help texts are in
// basic_options_menu.h.
//
// The dialogue's flags:
//   BAT     batch mode chosen
//   BPR     brief prompts chosen
//   STI     'n' no Stored-input file, 'u' taking inputs from one, 'a' adding
//           to an incomplete one
//   SIF     answers are being stored on a SIF file
//   LOG     a LOG file has been chosen
//   TEMPLOG the temporary LOG of the start of the run is still the LOG
//   RPT     a report file has been opened
//   KLG     keep the temporary LOG file at its end
//
// A selection that cannot be carried out is an error ("E-Unexpected input
// in non-recovery mode") in batch mode or while inputs come from a
// Stored-input file; otherwise only its account says so and the dialogue
// goes on.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// ISBOP := WORD, without trailing blanks, is one of the twelve codes (lower
// case). ERR is not set.
void qvbop(std::string_view word, bool& isbop, CharField err);

// Carries out option OPT (three characters, lower case): selects it when
// ONOFF is '+', deselects it when '-'. The flags are the dialogue's (see
// above); EFFECT (70 characters) receives a one-line account of what was
// done, blank when there is none; IDENT is the program's identity line for
// the header of a new LOG file.
void qvpbop(char onoff, std::string_view opt, bool& bat, bool& bpr, char& sti, bool& sif,
            bool& log, CharField effect, std::string_view ident, bool& templog, bool& rpt,
            bool& klg, CharField err);

// Applies the batch and brief-prompt choices, and writes the release line
// and the Stored-input file's name into the report file when one is open.
void qvsbop(bool bat, bool bpr, CharField err);

// The basic-options dialogue at the start of a run; IDENT is the program's
// identity line. With FROMKEYS, a command line carrying -sti, -cmf, -log or
// -lon answers it first (the LOG file, then the Stored-input file, opened
// without a question); CMDONLY then ends it, otherwise it goes on at the
// terminal (or from the Stored-input file) with the menu.
void qvcbop(std::string_view ident, bool fromkeys, bool cmdonly, CharField err);

// Whether the LOG in use is a file -log, -lon, -los or the menu's log opened, not the temporary LOG.
bool startLogInUse();

// Reads which option help is wanted for from the first word of LINE (a new
// line is asked for while there is none): "?" asks for all of them
// (ALLHELP, OPTION blank), any other word is OPTION, cut to MAXLEN
// characters; ISBOP tells whether it is a basic option.
void qvibop(CharField line, int maxlen, CharField option, bool& isbop, bool& allhelp,
            CharField err);

// Help for the basic option named by the first word of LINE, or for all of
// them (see qvibop).
void qvhop(CharField line, int maxlen, CharField option, CharField err);

// The DEBUG dialogue: clears the N FLAGS, asks for a count and the list of
// flag numbers, and sets each listed flag to 1. A number outside 1 to N is
// reported and ignored, or is an error when recovery mode is off.
void qvdbsl(int n, std::span<std::int32_t> flags, CharField err);

}  // namespace services
