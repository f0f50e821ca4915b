// The extra-statement phase of a run: the Command file's statements that
// begin with "xfile", "xset", "xsubset", "xwrite", "xdisplay", "xtransfer"
// or "xpostsim" entered into the run's tables, and their actions written to
// the EXS scratch file for the passes to carry out.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/statement_store.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace extra {

struct TokenStore;

// The tables the phase reads and extends: the run tables (action list and
// its coefficient references, logical files, sets, subsets, writes,
// transfers), the model tables (coefficients, variables, reads), the
// Command file's statement store, the number of logical files, the number
// of coefficient references in use and the number of displays; and the
// token store in which each write or display is recorded for its records.
struct ExtraTables {
    tables::RunTables& run;
    tables::ModelTables& model;
    command::StatementStore& store;
    std::int32_t& NUMFL;
    std::int32_t& NUMCSRIG;
    std::int32_t& displayCount;
    TokenStore& tokens;
};

// What a handler and its parser know of the statement: its number in the
// store, its first and last positions in cmch, the store, and the
// statement-language mode switch EXTRAS. QUIET: the tokeniser gives a
// lexical error as an error token without reporting it, for a reading of
// the statement that writes nothing.
struct StatementContext {
    int number = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    const command::StatementStore* store = nullptr;
    bool extras = true;
    bool quiet = false;
};

// A statement made ready for its handler: its context, and the numbers of
// sets and subset declarations before it (those it adds follow them).
struct PreparedStatement {
    StatementContext context;
    std::int32_t setsBefore = 0;
    std::int32_t subsetsBefore = 0;
};

// Makes statement NUMBER of STORE, whose first word is KEYWORD, ready for
// its parser, as the phase does before each extra statement: its context
// (its end the ";" at cmen), RDCPOS just after the keyword, the counts of
// sets and subset declarations of RUN noted (nssbfi := NUMSS), STMTOK
// true. EXTRAS is the statement-language mode switch.
PreparedStatement prepareStatement(const command::StatementStore& store, int number, std::string_view keyword,
                                   const tables::RunTables& run, bool extras);

// The whole phase: opens the EXS and INF scratch files, gives each extra
// statement of the store an action and hands it to the handler of its
// kind, then ends the EXS file (or stops the run when a statement was
// wrong). EXSUNIT, EXSOPEN: the EXS file's unit and open flag; EXSACTS
// becomes true once an action record is written. EXTRASALLOWED: the
// Statement file allows extra statements. EL2UNIT: the element names'
// scratch file. The INF file's unit and open flag are command::infi, which
// the end of the run reads.
void zgpeac(std::int32_t& exsUnit, bool& exsOpen, bool& exsActs, bool extrasAllowed, ExtraTables& tables,
            bool extras, int el2Unit, services::CharField errtxt);

// Opens the EXS file (on a unit it takes, EXSUNIT) and the INF file (on
// INFUNIT), both new, named after the Command file or temporary.
void zgpebg(std::int32_t& exsUnit, bool& exsOpen, int infUnit, bool& infOpen, services::CharField errtxt);

// Deletes the INF file; then ends the EXS file with its "dn" record and
// rewinds it when an action was written, or stops the run when a
// statement had an error.
void zgpend(int exsUnit, bool exsActs, int infUnit, bool& infOpen, services::CharField errtxt);

// The handlers of the statement kinds: "xfile", "xset", "xsubset",
// "xwrite" and "xdisplay" (IGTP "wr" or "ds"), "xtransfer".
void zgpefl(const StatementContext& statement, ExtraTables& tables, services::CharField errtxt);
void zgpest(int exsUnit, bool& exsActs, const StatementContext& statement, ExtraTables& tables,
            services::CharField errtxt);
void zgpess(int exsUnit, bool& exsActs, const StatementContext& statement, ExtraTables& tables,
            services::CharField errtxt);
void zgpe3t(std::string_view caller, std::string_view igtp, int exsUnit, bool& exsActs,
            const StatementContext& statement, ExtraTables& tables, services::CharField errtxt);
void zgpetr(int exsUnit, bool& exsActs, const StatementContext& statement, ExtraTables& tables,
            services::CharField errtxt);

}  // namespace extra
