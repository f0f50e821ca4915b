// The value stores and small stores of a run: the element names of all
// sets, the values of the stored coefficients, the update store, the
// subset and set mappings, the simulation results, the complementarity
// tables and two work stores. Each holds its arrays and the size last given
// to its allocate routine (recorded before the allocation is tried).
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

// rvinc3: the element names of all sets; set i's are stel(elad(i)) to
// stel(elad(i) + ssz(i) - 1) (the run tables).
struct ElementNames {
    std::int32_t MMEL = 0;
    TextArray<12> stel;
};
inline ElementNames rvinc3;

// rvinc4: the values of all stored real and integer coefficients; each
// coefficient is one block from its start position cswkst, first index
// fastest.
struct CoefficientValues {
    std::int32_t DRCMEM = 0;
    NumberArray<float> rcmem;
    std::int32_t DICMEM = 0;
    NumberArray<std::int32_t> icmem;
};
inline CoefficientValues rvinc4;

// psimmod2: the same for the coefficients of the post-simulation part.
struct PostSimulationValues {
    std::int32_t DRCMEMPS = 0;
    NumberArray<float> rcmemps;
    std::int32_t DICMEMPS = 0;
    NumberArray<std::int32_t> icmemps;
    // The real and integer positions used.
    std::int32_t RealPositionsUsed = 0;
    std::int32_t IntegerPositionsUsed = 0;
};
inline PostSimulationValues psimmod2;

// rvinc7: the update store, the values of the coefficients with csiufm "y"
// from their ucwkst on.
struct UpdateValues {
    std::int32_t DUCMEM = 0;
    NumberArray<float> ucmem;
};
inline UpdateValues rvinc7;

// rvinc6: the values of all subset mappings; subset s's part starts at
// ssmpst(s).
struct SubsetMappings {
    std::int32_t DSSMP = 0;
    NumberArray<std::int32_t> ssmp;
};
inline SubsetMappings rvinc6;

// zgsmvl: the stored values of set-mapping coefficients, one block after
// another; U of them are in use.
struct SetMappingValues {
    std::int32_t StmvalSize = 0;
    std::int32_t U = 0;
    NumberArray<std::int32_t> stmval;
};
inline SetMappingValues zgsmvl;

// smvlst0: for each coefficient, where its stored mapping values begin in
// stmval; -1 when they are not stored.
struct SetMappingStarts {
    NumberArray<std::int32_t> smvlst;
};
inline SetMappingStarts smvlst0;

// simres0: the simulation results of the condensed and backsolved
// variables, from vcwkst(v) on.
struct SimulationResults {
    std::int32_t DSMRES = 0;
    NumberArray<float> simres;
};
inline SimulationResults simres0;

// rvcomp: per complementarity, eleven integers cpint(1..11, c), two reals
// cpreal(1..2, c), a 63-character text holding its name in characters 4
// to 23, the expression tolerance and the variable tolerance.
struct Complementarities {
    std::int32_t CompSize = 0;
    std::int32_t NUMCP = 0;
    NumberArray<std::int32_t, 2> cpint;
    NumberArray<float, 2> cpreal;
    TextArray<63> cpchar;
    NumberArray<float> cpeactol, cpbactol;
};
inline Complementarities rvcomp;

// rvinc8: work values sized by the largest updated coefficient.
struct UpdatedCoefficientWork {
    std::int32_t RcowSize = 0;
    NumberArray<float> rcow;
};
inline UpdatedCoefficientWork rvinc8;

// rvinc5b: four arrays of one size.
struct ComponentWork {
    std::int32_t MMCOMP = 0;
    NumberArray<std::int32_t> lrw, adr, icn;
    NumberArray<float> ent;
};
inline ComponentWork rvinc5b;

// ACTION "p" allocates, "d" frees first: stel with max(N, 1) blank names;
// records max(N, 1) in MMEL.
void allel(std::string_view action, int n, services::CharField errtxt);
// ACTION "p", "d" or "?" (keep when large enough): rcmem with N values;
// DRCMEM.
void allrcm(std::string_view action, int n, services::CharField errtxt);
// As allrcm, for icmem; DICMEM.
void allicm(std::string_view action, int n, services::CharField errtxt);
// As allrcm, for rcmemps; DRCMEMPS.
void allrcmps(std::string_view action, int n, services::CharField errtxt);
// As allrcm, for icmemps; DICMEMPS.
void allicmps(std::string_view action, int n, services::CharField errtxt);
// As allrcm, for ucmem; DUCMEM.
void allucm(std::string_view action, int n, services::CharField errtxt);
// ACTION "p" or "d": ssmp with N zeros; DSSMP.
void allssm(std::string_view action, int n, services::CharField errtxt);
// ACTION "p" records N and allocates stmval; "d" grows it to N when N is
// larger than its recorded size, keeping the U values in use; any other
// action does nothing.
void allsmv(std::string_view action, int n, services::CharField errtxt);
// smvlst with N entries of -1; records nothing.
void all_smvlst(int n, services::CharField errtxt);
// simres with N values; DSMRES.
void allsmr(int n, services::CharField errtxt);
// ACTION "p" or "d": the five complementarity arrays for N
// complementarities; records N.
void zgalcp(std::string_view action, int n, services::CharField errtxt);
// ACTION "p" or "d": rcow with N values; records N.
void allcow(std::string_view action, int n, services::CharField errtxt);
// The four arrays of rvinc5b with N entries, freed first when allocated;
// MMCOMP.
void allmco1(int n, services::CharField errtxt);

}  // namespace tables
