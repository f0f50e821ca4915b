// Reading numbers from text: lists of integers or reals from the terminal
// (answers to prompts) or from a text data file, the item converters, and
// the two line-cleaning routines that the line reader shares.
//
// A list of N values is read in the free form "qv": items separated by
// blanks, tabs and commas (one comma after a value is a separator), each a
// value or a repeat count, a "*" and a value ("3*7" is three sevens). The
// values may run over several lines and must end at the end of a line.
// They are stored at VALUES(START), VALUES(START+STRIDE), ... A bad item
// is shown with a "?" under it; in recovery mode the terminal asks for all
// N values again and a file read returns OK false without an error; in
// batch mode it is "E-Unexpected input in non-recovery mode". A line with
// anything but blanks after position 500 is refused the same way.
//
// Entry checks: "E 1 110" 1 <= START, "E 1 120" 0 <= N, "E 1 130"
// START + (N-1)*STRIDE <= DIM (when N >= 1), "E 1 140" STRIDE >= 1. The
// count of values read is kept in 64 bits, so huge repeat counts never
// store outside the array.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Reads N integers from UNIT (0 = terminal or Stored-input file) in STYLE
// "qv" into IVALUES (DIM elements) from START in steps of STRIDE; OK true
// when all N were read. The style "ft" is refused ("E-Unexpected STYLE").
void qvini2(int unit, std::string_view style, int dim, std::span<int> ivalues, int start, int n,
            int stride, bool& ok, CharField err);
// The same for reals.
void qvinra(int unit, std::string_view style, int dim, std::span<float> rvalues, int start, int n,
            int stride, bool& ok, CharField err);

// A signed integer: an optional "-" and decimal digits only.
void qvctai(std::string_view text, bool& valid, int& value, CharField err);
// One real item with an optional repeat count ("3*1.5"); when not valid,
// MSG says why and POS is the position in TEXT where it went wrong.
void qvctmr(std::string_view text, bool& valid, int& repeat, float& value, CharField msg, int& pos,
            CharField err);

// Copies INSTR into OUTSTR (at least as long): characters of BLANKOUT
// become blanks silently; other characters of code below 32 or 127 that
// are not in ALLOW become blanks too, and the first one's position is
// given in POS with FOUND true.
void qvrmcc(std::string_view instr, std::string_view blankout, std::string_view allow,
            CharField outstr, bool& found, int& pos, CharField err);
// Strips a "!" comment from LINE ("!!" stands for one "!") and gives in K
// the length of what is left. ERR is never set.
void qvisex(CharField line, int& k, CharField err);

}  // namespace services
