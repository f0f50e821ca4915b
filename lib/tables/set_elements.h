// The element names of the fixed sets (those whose elements the model
// translator knew) on their way from the Table file ("STEL") into the
// element table stel. At start-up the table's final size is not known, so
// zgrfe copies the names, one a record, to the EL2 scratch file (direct
// access, 12-character records; record r holds element position r); once
// the extra statements are counted, zgtem allocates stel, reads the names
// back and deletes the file; zgmels then marks every set whose elements
// are in memory as known. Until then a name is read or written by its
// position in the file, afterwards in stel (readElementName,
// writeElementName).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// Copies the fixed sets' element names from the Table file on TABLEUNIT to
// a new EL2 file on EL2UNIT (out, a pool unit "EL2UN "), named after the
// Command file "name.cmf" as "name.el2", else with a fresh temporary name
// ending ".el2"; reads "ELAD" into ELAD again and sets TPSTEL to the number
// of fixed elements. The file stays open.
void zgrfe(int tableUnit, int mmnst, int numst, const TextArray<1>& stelst, const NumberArray<std::int32_t>& elad,
           const NumberArray<std::int32_t>& szub, int& el2Unit, services::CharField errtxt);

// Allocates stel with TPSTEL positions, reads the names back from the EL2
// file on EL2UNIT into their positions, closes the file with delete and
// gives its unit back.
void zgtem(int mmnst, int numst, const TextArray<1>& stelst, const NumberArray<std::int32_t>& elad,
           const NumberArray<std::int32_t>& szub, int el2Unit, services::CharField errtxt);

// Sets the element status of every set 1 to NUMST to "k" (known), except
// the sets with status "u", whose elements a set statement supplies.
void zgmels(int mmnst, int numst, const TextArray<1>& stelst, services::CharField errtxt);

// Reads the element name at POSITION into NAME (12 characters): record
// POSITION of the EL2 file on EL2UNIT or, with EL2UNIT 0 (the names in
// memory), entry POSITION of STEL. A record that cannot be read is
// reported as zmgtrc reports it, without a trace line of this routine.
void readElementName(int el2Unit, const TextArray<12>& stel, int position, services::CharField name,
                     services::CharField errtxt);

// Writes NAME (12 characters) as the element name at POSITION: record
// POSITION of the EL2 file on EL2UNIT or, with EL2UNIT 0, entry POSITION of
// STEL, which the caller has made room for. A record that cannot be
// written is reported as zmptrc reports it, without a trace line of this
// routine.
void writeElementName(int el2Unit, const TextArray<12>& stel, int position, std::string_view name,
                      services::CharField errtxt);

// Reads the COUNT element names from position FIRST on into NAMES (12
// characters each), each as readElementName reads it; the names read
// before a failure stay in NAMES.
void readElementNames(int el2Unit, const TextArray<12>& stel, int first, int count, std::vector<std::string>& names,
                      services::CharField errtxt);

}  // namespace tables
