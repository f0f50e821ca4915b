// Argument lists in brackets after the name of a variable or coefficient:
// each argument a set (all its elements) or one quoted element; positions
// within a stated subset carried up to the argument set; argument positions
// combined into a component number.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// The length of the element names clas returns, one after another.
inline constexpr int kArgumentElementLength = 12;

// Parses the bracketed argument list in LINE. ACTION: "s" a list starts
// (more words follow), "w" the whole list is in LINE, "c" it continues.
// Sets are looked up among the NSETS names of SETNAMES (NAMELISTSIZE in
// the caller's list); with ALLOWELEM quoted elements are allowed, with
// COLON each must be followed by ":" and a set's name. At most MAXARG
// arguments: NARG of them, ARGSET the set number of each (0 for an element,
// minus the set's number for an element with ":" and a set), ELEMNAMES the
// element names (12 characters each, one after another). GOON: parsing may
// go on; OK: no error; DONE: the ")" was read, at position ENDPOS. Errors in
// the list are shown under the line and returned in GOON and OK; the error
// text is set only for an internal error or a failed message.
void clas(std::string_view action, std::string_view line, int nameListSize, int nsets, services::CharArrayView setNames,
          bool allowElem, int maxArg, int& narg, std::span<std::int32_t> argset, services::CharField elemNames,
          bool& goon, bool& ok, bool& done, int& endpos, bool colon, services::CharField errtxt);

// Writes LINE and under it a marker line: a tab under each tab of LINE and
// a blank under every other character before position WORDSTART, then "?".
// WORDSTART must not lie beyond MOSTSTART (check label "E 1 410"); after a
// failure the trace with message for TRACE.
void showWordInLine(std::string_view line, int wordStart, int mostStart, std::string_view trace,
                    services::CharField errtxt);

// A variable reference's subset chain, as clcma1 reads it, per argument K
// from 1: STATED(K) the set or subset written (negative: the argument is
// fixed at the element FIXPOS(K)), and the subsets through which a position
// climbs to the argument set, CHAIN(CHAINSTART(K)+1 .. CHAINSTART(K+1)),
// up to CHAINEND for the last argument.
struct SubsetChain {
    int nargs = 0;
    std::span<const std::int32_t> stated;
    std::span<const std::int32_t> fixpos;
    std::span<const std::int32_t> chain;
    std::span<const std::int32_t> chainStart;
    int chainEnd = 0;
};

// The set and subset tables clcma1 reads: each set's type letter ("i"
// intertemporal), each subset's offset in its superset (SSIO) and the start
// of its part in the subset-map store (SSMS), and the store itself (SSMP),
// NSUBSETS subsets in use.
struct SubsetTables {
    services::CharArrayView setTypes;
    std::span<const std::int32_t> ssio;
    std::span<const std::int32_t> ssms;
    std::span<const std::int32_t> ssmp;
    int nsubsets = 0;
};

// The subset tables of the run: sttp, ssios, ssmpst and NUMSS of the run
// tables, ssmp of the subset-mapping store.
SubsetTables runSubsetTables();

// clcma1: the position in the argument set of argument K that position POS
// of its stated set stands for, through the subset chain: 1 for K beyond
// the arguments, the fixed position of a fixed argument, otherwise POS
// raised by the intertemporal offsets or mapped through the subset maps.
// Inconsistent tables are internal errors ("E-Bad LEVEL", "E-Bad SSIOS
// POS", "E-Bad POS1", "E-Bad SSMP POS").
void clcma1(std::int32_t pos, int k, const SubsetChain& chain, const SubsetTables& tables, std::int32_t& result,
            services::CharField errtxt);

// qvparg: the component number of the positions POSITIONS(1..NARG) over
// arguments of sizes SIZES(1..NARG); FASTIN "f" first argument fastest (at
// most 10 arguments), "l" last fastest (at most 7); 1 without arguments.
// MMARG is the capacity of the caller's vectors. Every failure is internal
// and answers 0.
std::int32_t qvparg(std::string_view fastin, int mmarg, int narg, std::span<const std::int32_t> sizes,
                    std::span<const std::int32_t> positions, services::CharField errtxt);

}  // namespace closure
