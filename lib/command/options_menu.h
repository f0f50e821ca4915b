// The start-up options step of a run: the start-up options menu, with the
// basic options (batch mode, Stored-input, SIF, LOG and report files, ...),
// the program's own options and the DTO sub-menu, and the opening of the
// Command file (option CMF).
//
// The step gives every start-up setting its start value, shows the menu,
// reads the user's selections one line at a time (from the terminal or a
// Stored-input file) and ends on an empty line or when a Command file has
// been opened. With "-cmf" on the command line the menu is shown once and
// the named Command file opened without reading anything.
#pragma once

#include <string_view>

#include "run_records/startup_settings.h"
#include "services/fixed_text.h"

namespace command {

// The state of the basic options while the menu runs: batch mode, brief
// prompts, the Stored-input letter ('n' none, 'u' taking inputs from a
// Stored-input file, 'a' adding to an incomplete one), a SIF file, a LOG
// file and a report file.
struct BasicOptionState {
    bool bat = false;
    bool bpr = false;
    char sti = 'n';
    bool sif = false;
    bool log = false;
    bool rpt = false;
};

// The choices only the menu keeps: options NWE, SSI, NAX and M28 chosen,
// and one of the check-on-read options CRN, CRW, CRF in effect.
struct MenuChoices {
    bool NWE = false;
    bool SSI = false;
    bool NAX = false;
    bool M28 = false;
    bool CheckOnRead = false;
};

// The start-up options step for a program of kind CALLER ("zg" a generated
// program, "rv" the interpreting simulator; any other code is "E-Unexpected
// CALLER"). SETTINGS, the Display records (program::zgdspi, zgdspl), the
// solve plan (program::zgpf1), the check-on-read levels (zgchel) and the
// debug flags (services::zgdebg) receive the choices; IDENT is the
// program's identity line, for the header of a new LOG file. On return
// with a Command file, SETTINGS.CommandFileInput is true, the file is open
// on SETTINGS.CommandFileUnit, its full name is in services::qvbas1 and
// the run is in batch mode.
void zgcop(std::string_view caller, program::StartupSettings& settings, std::string_view ident,
           services::CharField err);

// Prints the start-up options menu for CALLER, with "-->" before the
// options in effect.
void zgdop(std::string_view caller, const program::StartupSettings& settings,
           const MenuChoices& choices, const BasicOptionState& basic, services::CharField err);

}  // namespace command
