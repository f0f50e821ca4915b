// The two tolerances of every complementarity of the model: the expression
// tolerance and the variable tolerance, from the Command file's
// "complementarity tolerance", "complementarity expression_tolerance" and
// "complementarity variable_tolerance" statements or from the default.
#pragma once

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace command {

// The tolerance a complementarity gets when no statement gives one.
inline constexpr float kDefaultComplementarityTolerance = 2.0E-5f;

// Gives each of the NUMCP complementarities of tables::rvcomp its
// expression tolerance (cpeactol) and variable tolerance (cpbactol). With
// Command-file input (CMFIN) the tolerance statements of STORE are taken:
// "complementarity tolerance = r ;" sets both, the other two one of them;
// a name after the value (its case ignored) makes the statement apply to
// that complementarity only, else it applies to all. A complementarity's
// own statement comes first, then the global statement of the same kind,
// then the global "tolerance" statement, then the default. A value that is
// not a real number, a name not in the model and a tolerance set twice
// fail ("E-real value complementarity tolerance not valid",
// "E-Complementarity name not found", "E-conflict in setting
// complementarity tolerance"); the defaults are then not applied, and what
// the statements before gave stays.
void zgcpbt(bool cmfin, StatementStore& store, services::CharField errtxt);

}  // namespace command
