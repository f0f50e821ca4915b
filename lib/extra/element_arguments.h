// Element arguments of the coefficients that extra statements write or
// display: an element given by its name instead of an index becomes a set
// and a position in it. An element of a declared set whose elements are
// listed is found among them; otherwise it stands for a set of one
// element lying inside the declared set: one that exists already, or a
// run-time set "S@..." added to the set table with its subset declaration
// and an action for each ("st", "ss"), whose records the statement's
// handler writes before the statement's own.
#pragma once

#include <string_view>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"
#include "stores/run_tables.h"

namespace extra {

// What a message calls the path stack of the question whether a set lies
// in another.
inline constexpr std::string_view kElementArgumentPathName = "MSSDEC declared locally in ZMSCEN";
// The highest number a run-time set's name may carry.
inline constexpr int kRunTimeSetNumbers = 99999;

// Places the element NAME of declared set P: SET and POSITION (within SET),
// both 0 after a reported error. With CURRENTPOSTSIM "n" the Postsim sets
// and subset declarations are not used. Element names are read from the
// EL2 file (word 11 of units1) when it is open, else from the element
// table; a new element goes after TPSTEL.
void zmscen(std::string_view name, int p, char currentPostsim, const StatementContext& statement,
            tables::RunTables& run, int& set, int& position, services::CharField errtxt);

}  // namespace extra
