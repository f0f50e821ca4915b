// The Postsim letters: the xpostsim brackets that give the statements
// between them the letter "y" (post-simulation passes only), and the
// letters of sets, subset declarations and coefficients by number.
#pragma once

#include "extra/extra_statements.h"
#include "services/fixed_text.h"

namespace extra {

// Parses "xpostsim ( BEGIN|END ) ;" (BEGIN and END in any case): BEGIN
// opens the Postsim bracket (BracketPostsim "y"), END closes it; brackets
// neither nest nor count. A wrong token is reported; ENDOFTEXT is set when
// the statement ended where a token was needed.
void zmsps(bool& endOfText, const StatementContext& statement, services::CharField errtxt);

// The Postsim letter of set SETNUMBER; "n" for a number of 0 or less.
char zmsstp(int setNumber);
// The Postsim letter of subset declaration SUBSETNUMBER; "n" for 0 or less.
char zmsssp(int subsetNumber);
// The Postsim letter of coefficient COEFFICIENT; "n" for 0 or less.
char zmscsp(int coefficient);

}  // namespace extra
