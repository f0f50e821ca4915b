// The model and run tables allocated from the head of the Auxiliary
// Statement file as the main program sizes them for a run without extra
// statements, and the value-range codes sized from the Table file.
#pragma once

#include "run_records/auxiliary_head.h"
#include "services/fixed_text.h"

namespace test_models {

// Allocates the tables of the stores from the counts that zgraxs left in
// the stores and in HEAD (each size at least 1; the margins of a run: 100
// more actions, 50 more sets and subsets, 3 more logical files).
void allocateModelTables(const program::AuxiliaryHead& head, services::CharField errtxt);

// Reads "TPCR" from the Table file on UNIT (when the model has
// coefficients) and allocates the value-range codes with at least one.
void allocateValueRanges(int unit, services::CharField errtxt);

// Frees every store of the tables (each store back to its empty state).
void freeModelTables();

}  // namespace test_models
