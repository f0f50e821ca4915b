// Blocks of text lines on Header Array files, and the accuracy summaries.
//
// Some headers hold whole text files, one line per string, so that a
// results file carries the input it was made from: TBFL (the model
// translator's input file), CMDF (the Command file) and STFL (the
// Stored-input file that ran the translator). A block of N lines is
// written in either write style:
//  - "ha": a character array of N strings of length L, the longest line
//    without its trailing blanks (at least 1);
//  - "4b": the header record, one record of 4 blanks, N and L, then N
//    records, each 4 blanks and the first L characters of a line.
// Lines pass through a buffer of 256 characters: a longer line or record
// is cut to 256 characters.
//
// The accuracy summaries of a simulation (store qvaccsum) are written as
// character arrays at ACSV (the variables) and ACSD (the updated data).
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// The length of the line buffer of text blocks (and the longest record of
// a direct-access file they are copied to or from).
inline constexpr int kTextBlockLine = 256;

// Copies the block of lines at HEADER (4 characters) by ACTION:
//   "tto4b", "ttoha"  from the text file on UNIT (rewound first) to the
//                     Header Array file on HAUNIT, style "4b" or "ha";
//                     N := the number of lines
//   "dto4b", "dtoha"  records 1 to N of the direct-access file on UNIT
//                     (records of RECORDLENGTH characters) to HAUNIT
//   "4btot", "hatot"  from the Header Array file on HAUNIT to the text
//                     file on UNIT; N := the number of lines
//   "4btod", "hatod"  from HAUNIT to records 1 to N of the direct-access
//                     file on UNIT
//   "4bto4b"          from the Header Array file on UNIT (rewound first)
//                     to the one on HAUNIT, both of style "4b"
// FOUND tells, for a Header Array source, whether the header is there; a
// missing header is no error in style "4b", and an error in style "ha".
void qvdt4b(std::string_view action, int unit, int haUnit, int recordLength,
            std::string_view header, bool& found, int& n, services::CharField errtxt);

// The accuracy summaries by ACTION: "i" sets both line counts to 0 and
// both types to blank; "w" writes each summary that has lines at its
// header on the file of DEST; "rw" copies ACSV and ACSD, where they are
// on the file of SOURCE, to DEST. The echo of array reads and writes is
// off during the call.
void qvwiacs(std::string_view action, int dest, int source, services::CharField errtxt);

}  // namespace headerarray
