// The argument list of the object of a WRITE or DISPLAY statement: indices
// of the statement's quantifiers and element names between double quotes,
// checked against the quantifiers and the object's declared argument sets,
// and recorded in the statement's token stream.
#pragma once

#include <string_view>

#include "extra/extra_statements.h"
#include "extra/quantifiers.h"
#include "extra/token_stream.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace extra {

// The most arguments an object can have.
inline constexpr int kArgumentLimit = 7;
// What a message calls the path stack of the question whether a set lies
// in another.
inline constexpr std::string_view kArgumentPathName = "MSSDEC declared locally in ZMSGA";

// What zmsga found.
struct ArgumentList {
    int count = 0;
    // The statement ended inside the list.
    bool endOfText = false;
    // A syntax error or an error token ended the list; the caller ends the
    // statement.
    bool error = false;
    // "a" when the arguments cover the whole object, "s" when they select
    // a part of it.
    char form = 's';
};

// Parses the argument list, if any, after object OBJECT of kind OBJECTKIND
// ("c" a coefficient, "v" a variable; 0 when it is unknown) in a statement
// of kind KIND ("wr" or "ds") whose quantifiers made ACTIVE; while no
// extra statement has failed, each argument's tokens are appended to
// TOKENS. Element arguments may add run-time sets to RUN.
void zmsga(std::string_view kind, int object, char objectKind, const ActiveIndices& active,
           const tables::ModelTables& model, tables::RunTables& run, TokenStore& tokens,
           const StatementContext& statement, ArgumentList& result, services::CharField errtxt);

}  // namespace extra
