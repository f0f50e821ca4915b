// The allocate routines of the value stores and small stores.
#include "stores/value_stores.h"

#include <algorithm>
#include <cstring>

#include "stores/group_allocation.h"

namespace tables {

namespace {

// An allocate routine with an action for one array of N elements whose
// size is recorded in RECORDED; false when there is nothing more to do.
bool allocateOne(std::string_view action, std::string_view accepted, int n, StoreArray& array,
                 std::int32_t& recorded, std::string_view name, services::CharField errtxt) {
    const ArrayGroup group = {{array, {n}}};
    if (!startAllocation(action, accepted, n, group, name, errtxt)) return false;
    recorded = n;
    return allocateOrReport(group, name, errtxt);
}

}  // namespace

// The names come blank.
void allel(std::string_view action, int n, services::CharField errtxt) {
    const std::int32_t size = std::max(n, 1);
    allocateOne(action, "dp", size, rvinc3.stel, rvinc3.MMEL, "ALLEL", errtxt);
}

void allrcm(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "d?p", n, rvinc4.rcmem, rvinc4.DRCMEM, "ALLRCM", errtxt);
}

void allicm(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "d?p", n, rvinc4.icmem, rvinc4.DICMEM, "ALLICM", errtxt);
}

void allrcmps(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "d?p", n, psimmod2.rcmemps, psimmod2.DRCMEMPS, "ALLRCMPS", errtxt);
}

void allicmps(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "d?p", n, psimmod2.icmemps, psimmod2.DICMEMPS, "ALLICMPS", errtxt);
}

void allucm(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "d?p", n, rvinc7.ucmem, rvinc7.DUCMEM, "ALLUCM", errtxt);
}

// The mappings come as zeros.
void allssm(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "dp", n, rvinc6.ssmp, rvinc6.DSSMP, "ALLSSM", errtxt);
}

void allsmv(std::string_view action, int n, services::CharField errtxt) {
    constexpr std::string_view name = "ALLSMV";
    SetMappingValues& s = zgsmvl;
    const std::string_view letter = services::trimRight(action);
    if (letter == "p") {
        s.StmvalSize = n;
        allocateOrReport({{s.stmval, {n}}}, name, errtxt);
        return;
    }
    if (letter != "d" || n <= s.StmvalSize) return;

    // The values in use are kept in a temporary array, which goes with this
    // call however it ends. Only values that the array holds are kept, and
    // only as many as the new array takes.
    NumberArray<std::int32_t> kept;
    const std::int64_t inUse = std::max<std::int64_t>(s.U, 0);
    if (!allocateOrReport({{kept, {inUse}}}, name, errtxt)) return;
    const std::size_t held = std::min<std::size_t>(static_cast<std::size_t>(inUse), s.stmval.size());
    if (held > 0) std::memcpy(kept.data(), s.stmval.data(), held * sizeof(std::int32_t));
    if (!releaseOrReport({{s.stmval}}, name, errtxt)) return;
    s.StmvalSize = n;
    if (!allocateOrReport({{s.stmval, {n}}}, name, errtxt)) return;
    const std::size_t back = std::min(held, s.stmval.size());
    if (back > 0) std::memcpy(s.stmval.data(), kept.data(), back * sizeof(std::int32_t));
}

void all_smvlst(int n, services::CharField errtxt) {
    if (!allocateOrReport({{smvlst0.smvlst, {n}}}, "ALL_SMVLST", errtxt)) return;
    smvlst0.smvlst.fill(-1);
}

void allsmr(int n, services::CharField errtxt) {
    simres0.DSMRES = n;
    allocateOrReport({{simres0.simres, {n}}}, "ALLSMR", errtxt);
}

void zgalcp(std::string_view action, int n, services::CharField errtxt) {
    constexpr std::string_view name = "ZGALCP";
    Complementarities& c = rvcomp;
    const ArrayGroup group = {
        {c.cpint, {11, n}}, {c.cpreal, {2, n}}, {c.cpchar, {n}}, {c.cpeactol, {n}}, {c.cpbactol, {n}},
    };
    if (!startAllocation(action, "dp", n, group, name, errtxt)) return;
    c.CompSize = n;
    allocateOrReport(group, name, errtxt);
}

void allcow(std::string_view action, int n, services::CharField errtxt) {
    allocateOne(action, "dp", n, rvinc8.rcow, rvinc8.RcowSize, "ALLCOW", errtxt);
}

void allmco1(int n, services::CharField errtxt) {
    ComponentWork& w = rvinc5b;
    const ArrayGroup group = {{w.lrw, {n}}, {w.adr, {n}}, {w.icn, {n}}, {w.ent, {n}}};
    releaseWhenAllocated(group);
    w.MMCOMP = n;
    allocateOrReport(group, "ALLMCO", errtxt);
}

}  // namespace tables
