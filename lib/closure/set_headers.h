// The model identification and the set, subset and element headers of
// Solution-type files (the Solution, BCV and Environment files), which
// results programs and later runs read back; written in write type "ha" or
// "4b" (closure/solution_arrays.h). The readers are rmodel
// (solution_headers/model_identification.h) and rdste2
// (solution_headers/element_headers.h).
//
// Post-simulation sets: when KNOWPS (the letters STPOSTSIM of the sets and
// SSPOSTSIM of the subsets are known) and IGNOREPS (post-simulation sets
// are left out) both hold and a set is marked "y", only the sets marked "n"
// are written, in their order, numbered again 1, 2, ...; the subsets marked
// "y" are then left out too. STPOSTSIM holds DIMPS letters.
//
// Names: 12 characters; labelling texts: 80; type and status letters: 1.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// Writes the model's NAME, VERSION and IDENT at MODL: in "ha" three
// 60-character strings (the version in digits), in "4b" a record "MODL" and
// a record of 4 blanks, NAME, VERSION (4 bytes) and IDENT at their own
// lengths. Another write type writes nothing.
void wmodel(int unit, std::string_view style, std::string_view name, int version, std::string_view ident,
            services::CharField errtxt);

// Writes the names, sizes and labelling texts of the NSET sets (tables of
// NUMST): STNM, SSZ and STLB ("ha") or STNM, STSZ and STLB ("4b").
void wrsts(int unit, std::string_view style, int numst, int nset, services::CharArrayView names,
           std::span<const int> sizes, services::CharArrayView labels, bool knowps, bool ignoreps, int dimps,
           services::CharArrayView stpostsim, services::CharField errtxt);

// Writes the set types and the NSS subsets: their small and big sets
// (SSLTSN, SSBGSN), offsets (SSIOS), starts (SSMPST) in the NSSMP values of
// the subset-map store SSMP: STTP, SSLS, SSBS, SSIO, SSMS and SSMP ("ha"),
// or STTP, SSI1 (four blocks) and SSMP ("4b"). SIZES are the set sizes.
void wrssmp(int unit, std::string_view style, int nss, std::span<const int> ssltsn, std::span<const int> ssbgsn,
            std::span<const int> ssios, std::span<const int> ssmpst, int nssmp, std::span<const int> ssmp,
            int numst, int nset, services::CharArrayView sttp, std::span<const int> sizes, bool knowps,
            bool ignoreps, int dimps, services::CharArrayView stpostsim, services::CharArrayView sspostsim,
            services::CharField errtxt);

// Writes the element status letters STELST ("k" known, "u" not) at ELST,
// in "4b" the names of each set with known elements at "E001", "E002", ...
// (set numbers below 1000), then, in either write type as Header Array
// headers, the names of the sets with known elements at STEL (taken from
// the element-name table STEL, whose entries are 12 characters) and, when
// WRITEELAD, the position of each set's first name in it at ELAD.
void wrstel(int unit, std::string_view style, int numst, int nset, std::span<const int> sizes,
            services::CharArrayView stelst, services::CharArrayView stel, bool knowps, bool ignoreps, int dimps,
            services::CharArrayView stpostsim, bool writeElad, std::span<const int> elad,
            services::CharField errtxt);

}  // namespace closure
