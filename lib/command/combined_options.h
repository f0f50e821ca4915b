// The run's options combined with what the model offers, and what the
// Command file holds of closure, shock and subtotal statements.
//
// zgpop turns the "no equations", "no displays", "no writes", "no
// assertions", "no simulation" and "no final updates" options, the model's
// own counts and the counts the extra statements added into the switches
// the rest of the run tests. zgclos and zgcsbt only look at the statement
// store: every statement they look at is left untaken, for the readers of
// closure, shock and subtotal statements.
#pragma once

#include <cstdint>
#include <span>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace command {

// Combines the options with the model: the equations, simulation, updates
// and doing-displays, -writes and -assertions switches are rewritten, and
// the three "to do" totals (coming in as the model's own counts) have the
// counts the extra statements added (now minus at reading), or are 0 under
// NDS, NWR and NAS; doing-writes is also true with a transfer. FINALUPDATES
// is updates and not NUD. ECHOALL is (letter 'y') in a simulation, (letter
// not 'n') otherwise. EQNOSIM is set true when equations are done without a
// simulation, and never cleared here. A simulation of a model with
// complementarities without final updates fails with "E-Must do final
// updates when are complementarities".
void zgpop(bool& equations, bool& doingDisplays, bool& doingWrites, bool& simulation, bool& updates,
           bool& doingAssertions, bool complementarities, bool neq, bool nds, bool nwr, bool noSimulation,
           bool nud, char echoLetter, bool& finalUpdates, bool& echoAll, bool& eqnosim, bool nas,
           int displaysNow, int displaysAtReading, int& displaysToDo, int writesNow, int writesAtReading,
           int& writesToDo, int assertionsNow, int assertionsAtReading, int& assertionsToDo, int transfers,
           services::CharField errtxt);

// Tells whether STORE holds a closure statement (CLOSURE), and, only when
// it does, a "shock" or "ashock" statement (SHOCKS) and a shock in levels
// form or as a rate (LEVELSORRATE: a "final_level", "change" or
// "percent_change" statement, or "rate" directly before a "%" in a "shock"
// statement). Every statement looked at is left untaken.
void zgclos(bool& closure, bool& shocks, bool& levelsOrRate, StatementStore& store, services::CharField errtxt);

// NSUBTO := the number of untaken statements of STORE whose first word is
// "subtotal"; 0 unless the input comes from a Command file (CMFIN) and the
// model has a simulation part (SIMPART). Debug flag 81 of DEBUG writes the
// count.
void zgcsbt(bool cmfin, bool simpart, StatementStore& store, int& nsubto, std::span<const std::int32_t> debug,
            services::CharField errtxt);

}  // namespace command
