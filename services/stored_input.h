// Prompted input from the terminal or a Stored-input file: the line-count
// record of the two input sources.
#pragma once

#include "services/fixed_text.h"

namespace services {

// The line-count record of the input sources: slot 1 the terminal
// (STIMODE "n"), slot 2 the Stored-input file (any other STIMODE). Each
// slot remembers a Control-Z accepted at the end of a line (CH, its line
// LINENO and position POS) and counts the lines read (COUNT). ACTION:
//   "b" resets both slots (STIMODE not used)
//   "s" the slot remembers CH, LINENO and POS
//   "i" adds 1 to the slot's lines read and returns the count in COUNT
//   "?" returns the slot's CH, LINENO, POS and lines read
//   "L" returns the slot's lines read in COUNT
void qvstil(char action, char stimode, char& ch, int& lineno, int& pos, int& count,
            CharField err);

}  // namespace services
