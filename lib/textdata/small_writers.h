// Small writers of pieces of text files, and the short texts that other
// writers put in comments, headings and messages.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "components/component_names.h"
#include "services/fixed_text.h"

namespace textdata {

// The set tables the writers read: the record of the component names.
using SetTables = closure::SetTables;

// True when the element names of SET (1 or more) are known (code "k").
bool namesKnown(const SetTables& sets, int set);
// The N-th element name of SET, whose names are known, without trailing
// blanks; its place in the element-name table is checked first (labels
// "E 3 230", "E 3 240").
bool elementOf(const SetTables& sets, int set, std::int64_t n, std::string_view& name, services::CharField errtxt);

// With POSITION "top", writes to UNIT the preamble of a new text data
// file: nine lines that announce the "!" comment convention.
void txtbgf(std::string_view position, int unit, services::CharField errtxt);

// Writes set SET (its element names known) to UNIT as a GAMS set list.
void zgwseg(int unit, int set, const SetTables& sets, services::CharField errtxt);

// Writes the mapping MAPNAME from set DOMAIN to set CODOMAIN (VALUES: one
// codomain position per domain element) to UNIT as a text data file with
// comments: KIND "c" as codomain element names, "i" as positions.
void wrmptx(std::string_view kind, int unit, std::string_view mapName, int domain, int codomain,
            std::span<const std::int32_t> values, const SetTables& sets, services::CharField errtxt);

// Builds in TEXT (LEN characters used) the argument description of an
// array of NARG arguments, as "(COM,%1,"food")": per argument, by its CODE,
// 0 the name of its set (SETS), negative "%" and a running count, N > 0 the
// N-th element of its set in double quotes (or N when the set's element
// names are not known); SEPARATOR between arguments.
void qvses2(int narg, char separator, std::span<const int> codes, std::span<const int> argSets,
            const SetTables& sets, services::CharField text, int& len, services::CharField errtxt);
// qvses2 with the separator ",".
void qvsesz(int narg, std::span<const int> codes, std::span<const int> argSets, const SetTables& sets,
            services::CharField text, int& len, services::CharField errtxt);

// Places TEXT in the field OUT: PLACEMENT "l" left, "c" centred, "r" right;
// a text longer than the field is cut and ended by "..".
void qvptcs(std::string_view placement, std::string_view text, services::CharField out,
            services::CharField errtxt);

// Builds in TEXT (LEN characters used) the position text of a part of an
// array with N indices, as "(1-3, 2)": per index, a negative VALUE "%" and
// a running count, else by its COUNT the value (1), 0 (0) or the range
// from the value (2 or more).
void qvcpsz(int n, std::span<const int, 7> values, std::span<const int, 7> counts, services::CharField text,
            int& len, services::CharField errtxt);

}  // namespace textdata
