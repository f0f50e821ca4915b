// The first headers of the new Header Array files that the run set-up
// creates for results: what wrote them, when, in which write style, and
// from which model files and Command file they came.
//
// Header by header (long names padded to 70 characters):
//  - XXCR, XXCD: the Creation Information (kind "header" for write style
//    "ha", "unformatted" for "4b", none for another style);
//  - XXTD: the time and date the file was opened (40 characters);
//  - XXWT, XXNB: the write style and the 4 blanks before each data record;
//  - XXPG: the first 6 characters of the program's name; XXPR: the program
//    and release version integers; XXVN: the file version number 1;
//  - PGNM, WDIR, CMDL: the program's full path, the current directory
//    ("<not known>" when not known) and the command line, as pieces of 128
//    characters;
//  - TBFL, STFL, TSFN, XXTT: copied from the Auxiliary Table file (XXTT
//    from its DTXT);
//  - CMDF, CMFN: the lines and the name of the Command file.
// Failures return with the trace line of the run set-up, "ZGONDF".
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace command {

// The Creation-Information kind of a new file of write STYLE: "header" for
// "ha", "unformatted" for "4b", empty (none written) for any other.
std::string_view creationKind(std::string_view style);

// Writes the first headers of a new Equations file on UNIT (style of
// qvbas1 for Equations files): the Creation Information naming the program
// IDENTITY, XXWT, XXNB, XXPG, XXPR and XXVN.
void writeEquationsPreamble(int unit, std::string_view identity, services::CharField errtxt);

// Writes the first headers of a new Solution file on UNIT (style of qvbas1
// for Solution-type files): the Creation Information, XXTD with TMDATE,
// XXWT, XXNB, XXPG, XXPR, XXVN, then PGNM, WDIR and CMDL with the echo of
// Header Array writes off.
void writeSolutionPreamble(int unit, std::string_view identity, std::string_view tmdate,
                           services::CharField errtxt);

// Writes XXTD (TMDATE with LONGNAME), XXWT and XXNB on the coefficient-value
// file on UNIT.
void writeCoefficientStamp(int unit, std::string_view tmdate, std::string_view longName,
                           services::CharField errtxt);

// Writes the headers taken from the Auxiliary Table file on TABLEUNIT and
// from the Command file, with the echo of Header Array writes off: TBFL
// (when there) and, in a SIMULATION, STFL (when there) on TARGET; XXTT and
// TSFN (when there) on every file of STAMPED; with Command-file input
// (CMFIN), CMDF on TARGET when the Command file opens again and CMFN on
// every file of STAMPED. A Table file without DTXT fails with
// "E-Time/date stamp not found on AXT/RVT file".
void writeModelFileHeaders(int tableUnit, int target, bool simulation, std::span<const int> stamped, bool cmfin,
                           services::CharField errtxt);

}  // namespace command
