// Set mappings: each element of a domain set mapped to an element of a
// codomain set, held as the codomain positions (from 1) in an integer
// array of the caller (one of the model's integer coefficients). zgrmpe
// reads the values as element names from a Header Array file, a text data
// file or the terminal; zgchmr checks them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// Reads the values of mapping MAPNAME from logical file LFNO (-1 the
// terminal; else a text data file when HEADER is blank, a Header Array
// file otherwise, reopened for reading on RDUN unless it is LFNORD) and
// stores the codomain position of each name read in VALUES:
//  - FORM "e": the one value of element ELEMENTNAME of the domain, at
//    START plus the element's position in the domain, less 1;
//  - FORM "n" / "i": COUNT values of a subset of the domain, each carried
//    up the CHAINLENGTH subsets of CHAIN (through the subset maps ssmp from
//    ssmpst, or by adding the offsets ssios) to its position p in the
//    domain, at START + p - 1;
//  - another FORM (blank): the COUNT values of the whole mapping, at START
//    on.
// The names are looked up among the codomain's CODOMAINSIZE elements of
// STEL from CODOMAINELAD, letter case ignored. Arguments without a name
// are not used.
void zgrmpe(int lfno, std::string_view header, int count, int codomainSize, int domainSize,
            std::string_view mapName, std::string_view domainName, std::string_view codomainName, int,
            std::span<std::int32_t> values, int start, int mmel, const TextArray<12>& stel, int codomainElad,
            int domainElad, int chainLength, std::span<const std::int32_t, 6> chain, std::string_view subsetName,
            std::string_view form, std::string_view elementName, int, const NumberArray<std::int32_t>& ssmp, int,
            const NumberArray<std::int32_t>& ssmpst, const NumberArray<std::int32_t>& ssios, int rdun, int& lfnord,
            int rdfsno, int mmnfl, const TextArray<512, 2>& afn, const TextArray<1, 2>& afs,
            services::CharField errtxt);

// When CHECK, checks the values of mapping MAPNAME from set DOMAINSET into
// set CODOMAINSET (VALUES from START, one per domain element): each within
// 1 to the codomain's size, and, with ONTO "o", every codomain element hit
// ("?" or a blank: not onto). Names of missed elements come from STEL
// from CODOMAINELAD when the codomain has its elements there. Arguments
// without a name are not used.
void zgchmr(bool check, std::string_view mapName, int domainSet, int codomainSet, int,
            const NumberArray<std::int32_t>& ssz, int, std::span<const std::int32_t> values, int start,
            std::string_view onto, std::string_view domainName, std::string_view codomainName, int mmel,
            const TextArray<12>& stel, int codomainElad, services::CharField errtxt);

}  // namespace tables
