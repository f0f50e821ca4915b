// The growth rule of the growable value stores: a store grows, keeping its
// contents, when a caller needs more entries than it holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"

namespace statements {

// The new size of a store of CURVAL entries that must hold REQ: the larger
// of REQ and (3 x CURVAL) / 2, held at 2147483647.
std::int32_t grownSize(std::int64_t req, std::int64_t curval);

// Makes the store DNAME ("MMEL", "DRCMEM", "DICMEM", "DRCMEMPS",
// "DICMEMPS" or "DSSMP") hold at least REQ entries; CURVAL is the store's
// size variable and becomes the new size. The first CURVAL entries are
// kept; new entries are blank names or zeros.
void zgincp(int req, std::int32_t& curval, std::string_view dname, services::CharField errmes);

// Reserves the place of subset SSNO (whose own, smaller set is LITSN) in the
// subset-mapping store on the pass that forms it (the preliminary pass for
// an ordinary subset, post-simulation pass 2 for a post-simulation one):
// NSSMP grows by the subset's size and the store keeps room for at least one
// entry. A place once given is kept. Answers false, changing nothing, when
// the store would pass 2147483647 entries (the caller reports it); an error
// growing the store is left in ERRMES.
bool reserveSubsetPlace(int ssno, int litsn, services::CharField errmes);

}  // namespace statements
