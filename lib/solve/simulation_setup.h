// The set-up of a simulation: the choice of the cumulatively-retained (and
// XAC-retained) endogenous components, the verbal description, and the
// top of the Solution file (variables, model, closure lists, shock values,
// cumulative-answer switches, sets and subsets), with the two retained
// lists left on the CND work file.
//
// The backsolved-variable list is the variables of status "c" or "b", in
// variable order. The k-th "c" variable is condensed variable k, whose
// closure counts are excmp, endcmp and shcomp with its entries in exlst,
// endlst and shlst; a "b" variable is wholly endogenous (counts 0, its
// number of components, 0; no entries).
#pragma once

#include <string_view>

#include "command/run_file_opening.h"
#include "services/fixed_text.h"

namespace solve {

// zgssim: ACTION "all" chooses the retained components, takes the verbal
// description and writes the top of the Solution file with the sets;
// "notstss" the same without the sets; "juststss" only the sets. The shock
// values of the shock work file are copied when SHOCKVALUES is set; SUP is
// the subtotals switch ('n' not selected); AUTOACC goes to the verbal
// description; MODEL is the model's identification for its header. The
// top may be written once a run.
void zgssim(std::string_view action, bool shockValues, char sup, int unused, bool autoacc,
            const command::ModelIdentification& model, services::CharField errtxt);

// The start value of the simulation set-up: the top of the Solution file
// not yet written.
void setSimulationSetupStartValues();

}  // namespace solve
