// The run tables (store rvinc5): what a run works on, beside the model's
// own tables: the sets and where their elements lie, the logical files with
// their actual-file-name table, the subsets, the WRITE and TRANSFER
// statements, the action list with its pass plan, and the arrays of a
// simulation (shock values, component lists, solution columns, multi-step
// results and the work arrays of the step solve).
//
// Every table is indexed by its object number from 1; rows 1 to the count
// are in use, the rest up to the capacity is room for objects added during
// the run. The capacities are the sizes last given to the allocate routines
// (recorded before the allocation is tried, unless said otherwise); the
// counts are set by the routines that fill the tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

struct RunTables {
    // ---- Sets (capacity MMNST, NUMST in use)
    std::int32_t MMNST = 0;
    std::int32_t NUMST = 0;
    // Size of each set; -1 while not yet known.
    NumberArray<std::int32_t> ssz;
    // Upper bound of the set's size.
    NumberArray<std::int32_t> szub;
    // Intertemporal start position.
    NumberArray<std::int32_t> stist;
    // Position of the set's first element in the element table stel.
    NumberArray<std::int32_t> elad;
    // Intertemporal start and end data of the set's statement.
    NumberArray<std::int32_t> stiscn, stiecn, stisin, stiein;
    // Set type: "n" non-intertemporal, "i" intertemporal.
    TextArray<1> sttp;
    // Element status: "k" when the set's elements are known.
    TextArray<1> stelst;
    TextArray<12> stnm;
    // Labelling information.
    TextArray<80> stlb;
    // Stem of the intertemporal element names.
    TextArray<6> stistm;
    // Header and logical file from which the elements are read.
    TextArray<4> stelhd;
    NumberArray<std::int32_t> stelfn;
    // "y" when the set belongs to the post-simulation part.
    TextArray<1> stpostsim;

    // ---- Logical files (capacity MMNFL)
    std::int32_t MMNFL = 0;
    // Actual-file-name table: nine names per logical file, afn(file, column),
    // and the status letter of each.
    TextArray<512, 2> afn;
    TextArray<1, 2> afs;
    // File type "old", "new" or "wuv"; form "h", "t" or "g".
    TextArray<3> fltyp;
    TextArray<1> flfm;
    // "y" when data read from the file are updated.
    TextArray<1> fludst;
    // "a" when the model itself gives the actual name.
    TextArray<1> flstat;
    TextArray<1> flspsp;
    // Logical name; actual name given in the model.
    TextArray<20> fllnam;
    TextArray<40> flanam;
    TextArray<3> fltoo;
    // For text files, the model's line-length figure; 0 after allocation.
    NumberArray<std::int32_t> flrls;
    // True when this program uses the logical file.
    NumberArray<Logical4> flsm;
    TextArray<4> fludh1;
    NumberArray<std::int32_t> flntru;
    // "y" when column 1 of the row names a temporary converted copy.
    TextArray<1> fltempcopy;

    // ---- Subsets (capacity MMNSS, NUMSS in use)
    std::int32_t MMNSS = 0;
    std::int32_t NUMSS = 0;
    // Offset when the sets are intertemporal; -9653 after allocation.
    NumberArray<std::int32_t> ssios;
    // Numbers of the small set (the subset) and of the big set.
    NumberArray<std::int32_t> ssltsn, ssbgsn;
    // Start of the subset's mapping in ssmp; one entry more than the
    // capacity; entries 1 to MMNSS are -9653 after allocation.
    NumberArray<std::int32_t> ssmpst;
    // Logical file and header of the subset's elements.
    NumberArray<std::int32_t> ssenfn;
    TextArray<4> ssenhd;
    TextArray<1> sspostsim;

    // ---- WRITE and TRANSFER statements (capacities MMNWR and MMNTR)
    std::int32_t MMNWR = 0;
    std::int32_t NUMWR = 0;
    NumberArray<std::int32_t> wrfln;
    TextArray<4> wrhd;
    TextArray<1> wrvltp;
    std::int32_t MMNTR = 0;
    std::int32_t NUMTR = 0;
    NumberArray<std::int32_t> trfln1, trfln2;
    TextArray<4> trhd;

    // ---- Action list (capacity MMNIG) and its coefficient references
    // (capacity DCSRIG)
    std::int32_t MMNIG = 0;
    std::int32_t NUMIG = 0;
    NumberArray<std::int32_t> ncsrig;
    // Action code ("rd", "fm", "wr", "ds", "st", "ss", "zd").
    TextArray<2> igtp;
    // Pass plan: "y" when the action runs on the current pass.
    TextArray<1> doig;
    TextArray<1> igpostsim;
    std::int32_t DCSRIG = 0;
    NumberArray<std::int32_t> csrig;

    // ---- Simulation
    // S, the run's subtotal count, and M, the number of multi-step
    // solutions kept in mstsol.
    std::int32_t SubtotalCount = 0;
    std::int32_t MultiStepCount = 0;
    // Values in use in each solution column (at most MBNCOL), of vnfga, of
    // the mv arrays and of the levels group.
    std::int32_t SolutionValuesInUse = 0;
    std::int32_t FgaValuesInUse = 0;
    std::int32_t MvValuesInUse = 0;
    std::int32_t LevelsValuesInUse = 0;

    std::int32_t MMSHK = 0;
    NumberArray<float> shock;
    std::int32_t MMLIST = 0;
    NumberArray<std::int32_t> exlst, endlst, shlst, sblist;
    // The entries in use of exlst, endlst and shlst (the closure in use).
    std::int32_t TEXLST = 0;
    std::int32_t TENDLST = 0;
    std::int32_t TSHLST = 0;
    // Solution columns; 0 after allocation.
    std::int32_t MBNCOL = 0;
    NumberArray<float> endsol, pndsol;
    // One column per subtotal and one more: cumcol(MMNROW, S+1).
    std::int32_t MMNROW = 0;
    NumberArray<float, 2> cumcol;
    // Per column (capacity MMNCOL; colptr one more).
    std::int32_t MMNCOL = 0;
    NumberArray<std::int32_t> colptr;
    NumberArray<float> xshock, xshoc2, xshoc3;
    NumberArray<std::int32_t> lhsmap;
    TextArray<1> env;
    TextArray<1, 2> shenv;
    TextArray<1> bgset1, sbset1, cpxnap, cpshap;
    NumberArray<float> cpfsol;
    // Simulation work values.
    std::int32_t SimrwSize = 0;
    NumberArray<float> simrw;
    // The levels group.
    std::int32_t LevelsSize = 0;
    NumberArray<float> prelev, pstlev, prelvi, pstlvi;
    // Six-character variable names.
    std::int32_t DVNFGA = 0;
    TextArray<6> vnfga;
    // Per-variable summaries.
    std::int32_t DIMMV = 0;
    NumberArray<float> mvmaxp, mvmaxc, mvmeap, mvmeac;
    NumberArray<std::int32_t> mvsint;
    TextArray<1> mvxtpc;
    std::int32_t DLEVRES = 0;
    NumberArray<float> levres;
    // Solution columns of all_sol1 (size not recorded).
    NumberArray<float> fulsol, cpmsol;
    // lstsol(N, S+1); mstsol(N, S+1, M): column of subtotal s of
    // multi-step solution m. Their sizes are recorded only after success.
    std::int32_t LstsolSize = 0;
    NumberArray<float, 2> lstsol;
    std::int32_t MstsolSize = 0;
    NumberArray<float, 3> mstsol;
    // Row and column scaling factors.
    std::int32_t ScaleSize = 0;
    NumberArray<float> rscal, cscal;
    // The step solve: right-hand side (MMNROW), iterative-refinement
    // vectors, integer work iww(9N) and ikeep1(10N+7), whose extent is the
    // size recorded.
    std::int64_t Ikeep1Size = 0;
    NumberArray<float> rhs, itrefy, itrefr, itrfar;
    NumberArray<double> itrfdr;
    NumberArray<std::int32_t> iww, ikeep1;
    // Newton errors.
    std::int32_t NewtErrSize = 0;
    NumberArray<float> NewtErr;
};
inline RunTables rvinc5;

// ACTION "p" allocates the set tables with max(N, 1) rows, "d" frees them
// first; records max(N, 1) in MMNST; every ssz is -1.
void allst(std::string_view action, int n, services::CharField errtxt);
// Allocates the logical-file tables with N rows (afn and afs with nine
// columns); records MMNFL; flrls is 0.
void allfl(int n, services::CharField errtxt);
// ACTION "p" or "d": the subset tables with N rows (ssmpst N+1); records
// MMNSS; ssios and ssmpst are -9653 in rows 1 to N.
void allss(std::string_view action, int n, services::CharField errtxt);
// The WRITE tables with N rows; records MMNWR.
void allwr(int n, services::CharField errtxt);
// The TRANSFER tables with N rows; records MMNTR.
void alltr(int n, services::CharField errtxt);
// The action list with N rows; records MMNIG.
void allig(int n, services::CharField errtxt);
// csrig with N entries; records DCSRIG.
void allrig(int n, services::CharField errtxt);
// shock with N values; records MMSHK.
void allsh(int n, services::CharField errtxt);
// The four component lists with N entries; records MMLIST.
void allmli(int n, services::CharField errtxt);
// The solution columns endsol and pndsol, N values of 0; records MBNCOL.
void allbnc(int n, services::CharField errtxt);
// Frees endsol and pndsol when allocated.
void dallbnc(services::CharField errtxt);
// cumcol with N rows and S+1 columns; records MMNROW.
void allmnr(int n, services::CharField errtxt);
// The per-column arrays for N columns (colptr N+1, shenv N by S+1);
// records MMNCOL; lhsmap and cpfsol are 0, cpxnap and cpshap blank.
void allmnc(int n, services::CharField errtxt);
// simrw with N values, freed first when allocated; records its size.
void allsrw(int n, services::CharField errtxt);
// The four levels arrays with N values, freed first when allocated;
// records their size; INIT true asks for them to be 0.
void alllva(int n, bool init, services::CharField errtxt);
// vnfga with N names; records DVNFGA.
void allfga(int n, services::CharField errtxt);
// Frees vnfga when allocated.
void dalfga(services::CharField errtxt);
// The six mv arrays with N entries, 0 and blank; records DIMMV.
void allmv(int n, services::CharField errtxt);
// Frees the six mv arrays when allocated.
void dallmv(services::CharField errtxt);
// levres with N values; records DLEVRES.
void all_levres(int n, services::CharField errtxt);
// Frees levres when allocated.
void dall_levres(services::CharField errtxt);
// fulsol and cpmsol with N values of 0; records nothing.
void all_sol1(int n, services::CharField errtxt);
// Frees fulsol and cpmsol when allocated.
void dall_sol1(services::CharField errtxt);
// lstsol with N rows and S+1 columns; records N after success.
void all_lstsol(int n, services::CharField errtxt);
// Frees lstsol when allocated.
void dall_lstsol(services::CharField errtxt);
// mstsol (N, S+1, M), all 0; records N after success.
void all_mstsol(int n, services::CharField errtxt);
// Frees mstsol when allocated and sets its recorded size to 0.
void dall_mstsol(services::CharField errtxt);
// rscal and cscal with N values, freed first when allocated; records N.
void all_scal(int n, services::CharField errtxt);
// The step-solve arrays, freed first when allocated: rhs (MMNROW) and five
// arrays of N (iww 9N), then records 10N+7 and allocates ikeep1 with it.
void all_sim1(int n, services::CharField errtxt);
// NewtErr with N values; records its size.
void all_newterr(int n, services::CharField errtxt);
// Frees NewtErr when allocated.
void dall_newterr(services::CharField errtxt);

}  // namespace tables
