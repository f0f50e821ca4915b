// Sets whose element names come from other sets: a set ranked by values
// given per element of a base set, and the product of two sets S and T
// (one element per pair, S varying fastest) whose names join an S part and
// a T part with "_" within 12 characters.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// Names the N elements of the ranked set (from RANKEDELAD in STEL) after
// the base set's elements (from BASEELAD) in the order of their VALUES,
// ascending or DESCENDING. Equal values keep the order of the sort. The
// two sets may share their names. Unnamed arguments are not used.
void zgstrnk(int n, bool descending, int baseElad, int rankedElad, int, const TextArray<12>& stel,
             std::span<const float> values, services::CharField errtxt, int);

// Names the SSIZE x TSIZE elements of the product of sets S (named SNAME,
// elements from SFIRST) and T (TNAME, from TFIRST), element k = i + (j-1) x
// SSIZE for element i of S and j of T, at PFIRST + k - 1: in STEL, or with
// UNIT not 0 as records of the direct-access file on UNIT, where the names
// of S and T are too. Parts are shortened, and coded with the set's
// initial and the element's number, when the whole names do not fit.
// DISTINCT is false when a name equals an earlier one, letter case
// ignored: the first such pair's names SELEMENT, TELEMENT and numbers I, J.
// Unnamed arguments are not used.
void zgelpr(int unit, int, const TextArray<12>& stel, std::string_view sName, std::string_view tName,
            std::string_view, int sFirst, int tFirst, int pFirst, int sSize, int tSize, bool& distinct,
            services::CharField sElement, services::CharField tElement, int& i, int& j, services::CharField errtxt);

}  // namespace tables
