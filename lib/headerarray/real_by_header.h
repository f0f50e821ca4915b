// Getting the real array at a header into a one-dimensional array, for
// callers that keep values in flat stores and learn the array's dimensions
// from the file. Accepted: a "2R" matrix stored FULL (dimensions 3 to 7
// taken as 1), and "RL" or "RE" arrays of seven dimensions stored FULL or
// SPSE. The values go to elements START, START + 1, ... of the caller's
// array in the order of the array's elements, first index fastest.
//
// It works in two stages: the first finds the header, checks the data
// type and storage, gives the dimensions and the long name and, for "RE",
// reads the labelling record; the second checks that the values fit, reads
// or passes over the element names of "RE", reads the values with the
// reader of the form found and echoes the read.
#pragma once

#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Reads the real array at HEADER (4 characters) into ARRAY (ROOM elements)
// from position START. DIMS := its seven dimensions; NDIMCOUNT is the
// number of dimensions over which the values are counted and echoed (at
// most 7 are used). LONGNAME := its long name. CALLERTEXT is not used.
// The labelling arguments are those of rdhset and rdhseb (see labelling.h):
// READ asks for the full labelling and the element names, else they are
// passed over; for an array that is not "RE" the outputs are false, 0,
// blank and false. The read is echoed when ECHO, except at headers
// beginning "XX".
void grvade(int unit, std::string_view header, std::span<float> array, int room,
            std::string_view callerText, int start, std::span<int, 7> dims, int ndimCount,
            services::CharField longName, bool read, bool& argCountCheck, int& acdim,
            services::CharField coefName, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int tableEntries, std::string_view limitName,
            CharArrayRef table, bool echo, services::CharField errtxt);

// grvade without the set and element labelling.
void gtrvad(int unit, std::string_view header, std::span<float> array, int room,
            std::string_view callerText, int start, std::span<int, 7> dims, int ndimCount,
            services::CharField longName, bool echo, services::CharField errtxt);

}  // namespace headerarray
