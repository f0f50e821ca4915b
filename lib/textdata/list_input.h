// Rows of numbers read from a text data file by list-directed input: as
// many records as the values need, each read whole, however long.
#pragma once

#include <span>

#include "services/fixed_text.h"

namespace textdata {

// How a list read ended.
enum class ListRead { Ok, EndOfFile, Bad };

// Reads VALUES.size() reals from UNIT. Values are separated by blanks,
// tabs or one comma; "r*v" stands for r copies of v; an empty field
// between two commas, or a word that is no number, is Bad. Once the values
// are read, the rest of the last record is passed over.
ListRead readListReals(int unit, std::span<float> values);
// The same for integers.
ListRead readListIntegers(int unit, std::span<int> values);

// Writes the message of a list read that ended at the end of the file or
// at a bad value; false when the message could not be written (ERRTXT set).
bool reportListRead(ListRead outcome, services::CharField errtxt);

}  // namespace textdata
