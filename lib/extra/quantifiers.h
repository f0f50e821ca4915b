// The quantifiers of a WRITE or DISPLAY statement, "(ALL, index, set)":
// each makes an index active over a set for the arguments of the object.
// Index names are compared without regard to case and have at most 12
// characters; every distinct name met in the phase keeps one index number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extra/extra_statements.h"
#include "extra/token_stream.h"
#include "extra/tokeniser.h"
#include "services/fixed_text.h"
#include "stores/run_tables.h"

namespace extra {

// The width of an index name.
inline constexpr std::size_t kIndexNameLength = 12;
// The active indices of one statement: room for more quantifiers than a
// statement can use (7 arguments), so that the superfluous ones are still
// declared and then reported by the argument checks.
inline constexpr int kActiveIndexCapacity = 20;
inline constexpr std::string_view kActiveIndexSizeName = "MMINSK";
// The index names of the phase.
inline constexpr int kIndexNameCapacity = 5000;
inline constexpr std::string_view kIndexNameSizeName = "MMNIN declared locally in ZGPEAC";

// One active index: its name (in the name width), its number and the set
// of its quantifier.
struct ActiveIndex {
    services::FixedString name{kIndexNameLength};
    int number = 0;
    int set = 0;
};

// The indices made active by the quantifiers of the statement being
// parsed, in order; the parser empties the list for each statement.
struct ActiveIndices {
    std::vector<ActiveIndex> entries;
    int capacity = kActiveIndexCapacity;
};

// Every distinct index name met so far, its number its position (from 1).
struct IndexNameTable {
    std::vector<std::string> names;
    int capacity = kIndexNameCapacity;
};
// The table of the extra-statement phase: the driver empties it at the
// phase's start.
inline IndexNameTable phaseIndexNames;

// The results of one quantifier.
struct Quantifier {
    services::FixedString indexName{kTokenTextLength};
    int indexLength = 0;
    int index = 0;
    services::FixedString setName{kTokenTextLength};
    int setLength = 0;
    int set = 0;
    // The statement ended where a token was needed.
    bool endOfStatement = false;
    // A token did not fit (reported); the caller ends the statement.
    bool mismatch = false;
    // The quantifier was closed by ":".
    bool condition = false;
};

// Parses one quantifier of a statement of kind KIND ("wr" or "ds") from the
// reading position, declares its index among ACTIVE (numbered through
// NAMES) and, while no extra statement has failed, appends "op" ALL, "in"
// and "st" to the token stream after its last used position.
void zmsgq(std::string_view kind, const StatementContext& statement, TokenStore& tokens, ActiveIndices& active,
           IndexNameTable& names, const tables::RunTables& run, Quantifier& result, services::CharField errtxt);

// Declares the index NAME (its first LENGTH characters): a bad name or one
// already active is reported at POSITION and still declared. NUMBER is its
// index number, also stored with its new entry in ACTIVE.
void zmsmix(std::string_view name, int length, int position, const StatementContext& statement,
            ActiveIndices& active, IndexNameTable& names, int& number, services::CharField errtxt);

}  // namespace extra
