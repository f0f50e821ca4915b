// Copying the array at one header of a Header Array file to another
// Header Array file.
//
// The array is read whole into a work array and written again with the
// writer of its type, so that the copy is a well-formed array of the
// destination file: its records are those of the writer (a real array of
// up to seven dimensions may change between FULL and SPSE storage by the
// writer's own choice). Character arrays ("1C", strings of at most 1024
// characters), integer and real matrices ("2I", "2R") and real arrays of
// up to seven dimensions ("RL", and "RE" with its set and element
// labelling) are copied, from files of write style "ha".
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace headerarray {

// Copies the array at HEADER (4 characters; found on the file of unit
// SOURCE exactly or without regard to case, and required there) to the
// current position of the file of unit DEST. The copy takes the header as
// stored on the source file, except that an "RL" array is written under
// HEADER as given. Nothing is written when the array cannot be read.
void qvtrhd(std::string_view header, int source, int dest, services::CharField errtxt);

}  // namespace headerarray
