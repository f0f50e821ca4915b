// The two Auxiliary files that describe the model program to itself: the
// Auxiliary Statement file (unformatted records: a head, then one group of
// records per SET, SUBSET, READ, WRITE, DISPLAY and TRANSFER action) and
// the Auxiliary Table file (a Header Array file of the model's tables).
// Here they are named and opened, the head of the Statement file is read,
// and the status letters of the actual-file-name table are initialised.
//
// The routines serve a generated program (caller code "zg") and the
// interpreting simulator ("rv"); this program always passes "zg".
#pragma once

#include <string_view>

#include "command/statement_store.h"
#include "run_records/auxiliary_head.h"
#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// Names and opens both Auxiliary files "old", "unformatted", on units
// taken from the pool ("AXSUN " and "AXTUN "), and sets the open flags.
// The names (in and out, without suffix): for "zg" with the program's own
// path known, that path (without a final ".exe" in any case); otherwise,
// with Command-file input (CMFIN), the name of its "Auxiliary files ="
// statement with "<cmf>" replaced; otherwise, for "zg", the names passed
// in, and for "rv" a name asked for. A file that cannot be opened ends
// with "E-Unable to open an essential file". The Creation-Information
// check is off while the files are opened.
void zgoaxf(std::string_view caller, services::CharField axsName, services::CharField axtName, int& axsUnit,
            int& axtUnit, bool& axsOpen, bool& axtOpen, bool cmfin, command::StatementStore& store,
            services::CharField errtxt);

// Reads the head of the Statement file on UNIT, whose version must be
// VERSION: the counts of the stores (rvinc1, rvinc5, rvcomp), rvmxi, and
// the values and copies the main program keeps in HEAD. RUNSWITCH is
// cleared when the model has no complementarities. Leaves the file after
// the head's last record.
void zgraxs(int unit, int version, program::AuxiliaryHead& head, bool& runSwitch, services::CharField errtxt);

// Sets the status letters AFS(i, j) of files 1 to MMNFL, columns 1 to 9,
// and the temporary-copy letters FLTEMPCOPY(i) to "n".
void zgiafs(int mmnfl, const TextArray<1, 2>& afs, const TextArray<1>& fltempcopy, services::CharField errtxt);

}  // namespace tables
