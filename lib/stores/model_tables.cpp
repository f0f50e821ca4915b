// The allocate routines of the model tables.
#include "stores/model_tables.h"

#include "stores/group_allocation.h"

namespace tables {

// Allocates the arrays of the model tables in rvinc1, one routine for each group of arrays that
// share a size. Each routine records its size first and then hands the group to allocateOrReport,
// which allocates all of it or none. A recorded size therefore does not prove that the arrays
// exist; after a failure only ERRTXT tells. No routine here frees a group or takes an action
// letter.
void allcs(int n, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.MMNCS = n;
    // Widened so that N + 1 below cannot overflow when N is 2147483647.
    const std::int64_t n64 = n;
    // The arrays run parallel, so one index serves them all, with two exceptions in shape: for N
    // 100, csdim has 100 by 7 entries and ucwkst has 101.
    allocateOrReport(
        {
            {t.csnind, {n}}, {t.csstnp, {n}}, {t.cswkst, {n}}, {t.csdim, {n, 7}},
            {t.ucwkst, {n64 + 1}}, {t.dwkpos, {n}}, {t.csdif, {n}}, {t.csow, {n}},
            {t.csmpdm, {n}}, {t.csmpcd, {n}}, {t.cstp, {n}}, {t.csas, {n}},
            {t.csnam, {n}}, {t.csiufm, {n}}, {t.cssmch, {n}}, {t.cscalc, {n}},
            {t.csnud, {n}}, {t.cslb, {n}}, {t.csvrp, {n}}, {t.cspostsim, {n}},
        },
        "ALLCS", errtxt);
}

// csstn has a length of its own, MMCSTN, apart from the MMNCS of allcs, so the two can be sized by
// separate calls.
void allcss(int n, services::CharField errtxt) {
    rvinc1.MMCSTN = n;
    allocateOrReport({{rvinc1.csstn, {n}}}, "ALLCSS", errtxt);
}

void alcsvr(int n, services::CharField errtxt) {
    rvinc1.CsvrstSize = n;
    allocateOrReport({{rvinc1.csvrst, {n}}}, "ALCSVR", errtxt);
}

void allrd(int n, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.MMNRD = n;
    // The answer is tested here because a step on the entries follows; after a failure there would
    // be no rddrls to fill.
    if (!allocateOrReport(
            {
                {t.rdfln, {n}}, {t.rddrls, {n}}, {t.rdcsn, {n}},   {t.rdlnm, {n}},
                {t.rdtxor, {n}}, {t.rdarg, {n, 7}}, {t.rdinit, {n}}, {t.rdhd, {n}},
            },
            "ALLRD", errtxt))
        return;
    t.rddrls.fill(0);
}

void allvc(int n, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.MMNVC = n;
    const std::int64_t n64 = n;
    // vcnind and vcwkst get one entry more than the rest: for N 50 they have 51, the other lists
    // 50 and vcdim 50 by 7.
    allocateOrReport(
        {
            {t.vcnind, {n64 + 1}}, {t.vcstnp, {n}}, {t.ncp, {n}},    {t.vcwkst, {n64 + 1}},
            {t.colbf, {n}},        {t.ncsmvc, {n}}, {t.vcdim, {n, 7}}, {t.vcnam, {n}},
            {t.vcpgch, {n}},       {t.vcstat, {n}}, {t.smnd, {n}},   {t.vctp, {n}},
            {t.vclb, {n}},         {t.vclev, {n}},  {t.vclevc, {n}},
        },
        "ALLVC", errtxt);
}

void allvcs(int n, services::CharField errtxt) {
    rvinc1.MMVSTN = n;
    allocateOrReport({{rvinc1.vcstn, {n}}}, "ALLVCS", errtxt);
}

// Every array of this group has N entries, so an index up to EqSize is valid in each; eqstn is
// sized apart by alleqs.
void alleq(int n, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.EqSize = n;
    allocateOrReport(
        {
            {t.eqnind, {n}}, {t.eqstnp, {n}}, {t.neq, {n}},  {t.rowbf, {n}},
            {t.eqpgch, {n}}, {t.eqstat, {n}}, {t.eqlb, {n}}, {t.eqnam, {n}},
        },
        "ALLEQ", errtxt);
}

void alleqs(int n, services::CharField errtxt) {
    rvinc1.EqstnSize = n;
    allocateOrReport({{rvinc1.eqstn, {n}}}, "ALLEQS", errtxt);
}

// An index up to CvcSize is valid in every array of this group. cvcstn and csmvc are not part of
// it: allcvs and allcmv give them their own sizes.
void allcvc(int n, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.CvcSize = n;
    allocateOrReport(
        {
            {t.cvcncp, {n}}, {t.cvcnin, {n}}, {t.excmp, {n}},  {t.endcmp, {n}},
            {t.shcomp, {n}}, {t.oncomp, {n}}, {t.colbfc, {n}}, {t.cvcnam, {n}},
            {t.ovname, {n}}, {t.cvctp, {n}},  {t.cvclvn, {n}},
        },
        "ALLCVC", errtxt);
}

// Sized by BvcSize alone, so an index that is valid in the arrays of allcvc need not be valid in
// these.
void allbvc(int n, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.BvcSize = n;
    allocateOrReport(
        {
            {t.bvcncp, {n}}, {t.bvcnin, {n}}, {t.bvcnam, {n}}, {t.bvctp, {n}},
            {t.vclvc1, {n}}, {t.sbcomp, {n}}, {t.bvclvn, {n}},
        },
        "ALLBVC", errtxt);
}

void allcvs(int n, services::CharField errtxt) {
    rvinc1.CvcstnSize = n;
    allocateOrReport({{rvinc1.cvcstn, {n}}}, "ALLCVS", errtxt);
}

void allbvs(int n, services::CharField errtxt) {
    rvinc1.BvcstnSize = n;
    allocateOrReport({{rvinc1.bvcstn, {n}}}, "ALLBVS", errtxt);
}

void allcmv(int n, services::CharField errtxt) {
    rvinc1.CsmvcSize = n;
    allocateOrReport({{rvinc1.csmvc, {n}}}, "ALLCMV", errtxt);
}

// Four arrays of different lengths go in one group: sizes 40, 30, 20 and 10 give rvop 40 entries,
// rvint 30, rvrc 20 and rvic 10. If one of them cannot be allocated, none is, though all four
// sizes are already recorded.
void alloir(int n1, int n2, int n3, int n4, services::CharField errtxt) {
    ModelTables& t = rvinc1;
    t.RvopSize = n1;
    t.RvintSize = n2;
    t.RvrcSize = n3;
    t.RvicSize = n4;
    allocateOrReport({{t.rvop, {n1}}, {t.rvint, {n2}}, {t.rvrc, {n3}}, {t.rvic, {n4}}}, "ALLOIR",
                     errtxt);
}

}  // namespace tables
