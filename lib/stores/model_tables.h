// The model tables (store rvinc1): one row per coefficient, READ statement,
// variable, equation, condensed variable and backsolved variable, the flat
// lists of the set numbers over which their arguments range, and the
// coefficient-to-variable links. Rows are numbered as in the Auxiliary
// files.
//
// An object with k arguments owns k consecutive entries of its list (csstn,
// vcstn, eqstn) from the position its pointer array gives (csstnp, vcstnp,
// eqstnp); its argument count is in csnind, vcnind or eqnind. The size
// tables csdim and vcdim have seven columns, one per argument.
//
// Each allocate routine records the size it is given (its capacity) before
// the allocation is tried; the counts beside them are set when the head of
// the Auxiliary Statement file is read.
#pragma once

#include <cstdint>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace tables {

struct ModelTables {
    // ---- Coefficients (capacity MMNCS, NUMCS in use)
    std::int32_t MMNCS = 0;
    std::int32_t NUMCS = 0;
    TextArray<12> csnam;
    NumberArray<std::int32_t> csnind, csstnp;
    // Start of the coefficient's values in the coefficient-value store;
    // 0 = no place.
    NumberArray<std::int32_t> cswkst;
    // Size table csdim(coefficient, argument): the size of argument k's
    // set, 1 beyond the argument count, -1 while not known.
    NumberArray<std::int32_t, 2> csdim;
    // Start positions in the update store ucmem; one row more than MMNCS.
    NumberArray<std::int32_t> ucwkst;
    // Position in the update layout.
    NumberArray<std::int32_t> dwkpos;
    NumberArray<std::int32_t> csdif;
    NumberArray<Logical4> csow;
    // Domain and codomain sets of a set-mapping coefficient.
    NumberArray<std::int32_t> csmpdm, csmpcd;
    // Value type "r" or "i".
    TextArray<1> cstp;
    TextArray<1> csas;
    // "y" when the coefficient has a place in ucmem, when its values live in
    // the coefficient-value store.
    TextArray<1> csiufm, cssmch;
    TextArray<1> cscalc, csnud;
    TextArray<80> cslb;
    // Position of the coefficient's entries in csvrst.
    NumberArray<std::int32_t> csvrp;
    TextArray<1> cspostsim;
    // Set numbers of all coefficients' arguments (capacity MMCSTN, NCSSTN in
    // use).
    std::int32_t MMCSTN = 0;
    std::int32_t NCSSTN = 0;
    NumberArray<std::int32_t> csstn;
    // The number of value-range entries (header "TPCR" of the Auxiliary
    // Table file).
    std::int32_t NumValueRanges = 0;
    // Declared value-range codes.
    std::int32_t CsvrstSize = 0;
    TextArray<1> csvrst;
    // Coefficient-to-variable links.
    std::int32_t CsmvcSize = 0;
    NumberArray<std::int32_t> csmvc;

    // ---- READ statements (capacity MMNRD, NUMRD in use)
    std::int32_t MMNRD = 0;
    std::int32_t NUMRD = 0;
    // Logical file read, coefficient read into.
    NumberArray<std::int32_t> rdfln;
    // 0 after allocation.
    NumberArray<std::int32_t> rddrls;
    NumberArray<std::int32_t> rdcsn;
    TextArray<70> rdlnm;
    // First letter of the READ's text-file order.
    TextArray<1> rdtxor;
    // rdarg(read, 1..7): seven integers describing the arguments.
    NumberArray<std::int32_t, 2> rdarg;
    TextArray<1> rdinit;
    TextArray<4> rdhd;

    // ---- Variables (capacity MMNVC, NUMVC in use)
    std::int32_t MMNVC = 0;
    std::int32_t NUMVC = 0;
    TextArray<15> vcnam;
    // Argument counts; one row more than MMNVC.
    NumberArray<std::int32_t> vcnind;
    NumberArray<std::int32_t> vcstnp;
    // Number of components (0 when not wanted).
    NumberArray<std::int32_t> ncp;
    // Start of a condensed or backsolved variable in simres; one row more.
    NumberArray<std::int32_t> vcwkst;
    NumberArray<std::int32_t> colbf, ncsmvc;
    NumberArray<std::int32_t, 2> vcdim;
    TextArray<1> vcpgch;
    // "c" condensed, "b" backsolved, "o" omitted, "s" substituted out.
    TextArray<1> vcstat;
    TextArray<1> smnd;
    // "p" percentage change, "c" change.
    TextArray<1> vctp;
    TextArray<80> vclb;
    // True when the variable has levels results.
    NumberArray<Logical4> vclev;
    TextArray<16> vclevc;
    // Set numbers of the variables' arguments (capacity MMVSTN, NVCSTN in
    // use).
    std::int32_t MMVSTN = 0;
    std::int32_t NVCSTN = 0;
    NumberArray<std::int32_t> vcstn;

    // ---- Equations (capacity EqSize, NUMEQ in use)
    std::int32_t EqSize = 0;
    std::int32_t NUMEQ = 0;
    TextArray<20> eqnam;
    NumberArray<std::int32_t> eqnind, eqstnp, neq, rowbf;
    TextArray<1> eqpgch;
    // "c" marks an equation eliminated by condensation.
    TextArray<1> eqstat;
    TextArray<80> eqlb;
    // Set numbers of the equations' arguments (NEQSTN in use).
    std::int32_t EqstnSize = 0;
    std::int32_t NEQSTN = 0;
    NumberArray<std::int32_t> eqstn;

    // ---- Condensed variables
    std::int32_t CvcSize = 0;
    std::int32_t CondensedCount = 0;
    // Components, arguments and the component counts kept per variable.
    NumberArray<std::int32_t> cvcncp, cvcnin, excmp, endcmp, shcomp, oncomp, colbfc;
    TextArray<15> cvcnam, ovname;
    TextArray<1> cvctp;
    TextArray<12> cvclvn;
    std::int32_t CvcstnSize = 0;
    NumberArray<std::int32_t> cvcstn;

    // ---- Backsolved variables (NUMBVC in use)
    std::int32_t BvcSize = 0;
    std::int32_t NUMBVC = 0;
    NumberArray<std::int32_t> bvcncp, bvcnin;
    TextArray<15> bvcnam;
    TextArray<1> bvctp;
    // "y" when it has levels results.
    TextArray<1> vclvc1;
    NumberArray<std::int32_t> sbcomp;
    TextArray<12> bvclvn;
    std::int32_t BvcstnSize = 0;
    NumberArray<std::int32_t> bvcstn;

    // ---- Four arrays that only alloir allocates
    std::int32_t RvopSize = 0, RvintSize = 0, RvrcSize = 0, RvicSize = 0;
    TextArray<2> rvop;
    NumberArray<std::int32_t> rvint, rvrc, rvic;

    // ---- The low-memory option SCS (SCSHM in messages), 0 off: automatic
    // accuracy refuses it and the simulation set-up expects it off; the
    // main program clears it.
    std::int32_t SCSHM = 0;
    // ---- The code of the extra action last read from the EXS file.
    services::FixedString ACTP{2};
};
inline ModelTables rvinc1;

// Each routine records N and allocates its group with N rows.
// The coefficient tables (csdim with 7 columns, ucwkst N+1); MMNCS.
void allcs(int n, services::CharField errtxt);
// csstn; MMCSTN.
void allcss(int n, services::CharField errtxt);
// csvrst; its own size.
void alcsvr(int n, services::CharField errtxt);
// The READ tables (rdarg with 7 columns); MMNRD; rddrls is 0.
void allrd(int n, services::CharField errtxt);
// The variable tables (vcnind and vcwkst N+1, vcdim 7 columns); MMNVC.
void allvc(int n, services::CharField errtxt);
// vcstn; MMVSTN.
void allvcs(int n, services::CharField errtxt);
// The equation tables; their own size.
void alleq(int n, services::CharField errtxt);
// eqstn; its own size.
void alleqs(int n, services::CharField errtxt);
// The condensed-variable tables; their own size.
void allcvc(int n, services::CharField errtxt);
// The backsolved-variable tables; their own size.
void allbvc(int n, services::CharField errtxt);
// cvcstn; its own size.
void allcvs(int n, services::CharField errtxt);
// bvcstn; its own size.
void allbvs(int n, services::CharField errtxt);
// csmvc; its own size.
void allcmv(int n, services::CharField errtxt);
// Records the four sizes and allocates rvop (N1), rvint (N2), rvrc (N3)
// and rvic (N4).
void alloir(int n1, int n2, int n3, int n4, services::CharField errtxt);

}  // namespace tables
