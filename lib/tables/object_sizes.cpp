// Component counts, size tables and start positions of the model's objects.
#include "tables/object_sizes.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "logical_files/logical_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "services/numbering.h"

namespace tables {

using services::CharField;

namespace {

// Works out component counts, dimension tables and store positions from the set sizes in
// rvinc5.ssz, mostly for the coefficients and variables of rvinc1. The work on cswkst runs in
// order: zgbpre leaves a mark there, and the preliminary pass of zgapr1 replaces each mark by a
// 1-based start position, or by 0 for no block. The variable routines walk vcstat in table order,
// so a variable's rank among those they select ties together the lists, counts and blocks they
// produce. Positions are 1-based throughout.
constexpr int kDimensions = 7;

}  // namespace

// With COUNT 0 the loop does not run and the product is 1, so an object without arguments has one
// component. One empty set makes the whole product 0. Sets of sizes 3 and 4 give 12.
std::int64_t setSizeProduct(const NumberArray<std::int32_t>& stn, std::int64_t first, int count) {
    std::int64_t p = 1;
    for (int k = 0; k < count; ++k) p *= rvinc5.ssz(stn(first + k));
    return p;
}

// zgcvsiz answers in a plain int, which is widened here for the 64-bit sums of the callers. N is
// assigned even on a failure, so it may be used only when the answer is true.
bool componentCount(std::string_view kind, int number, std::int64_t& n, std::string_view trace, CharField err) {
    int s = 0;
    statements::zgcvsiz(kind, number, s, err);
    n = s;
    return !services::failedWithTrace(err, trace);
}

// Status "B" belongs here although it has no part of the solution column; zgetsp relies on this to
// leave room for it in the results.
bool inResults(char status) { return status == 'c' || status == 'b' || status == 'B'; }

void zgbpre(CharField errtxt) {
    errtxt.fill(' ');
    ModelTables& m = rvinc1;
    program::zgtpri.RealPositions = 0;
    program::zgtpri.IntegerPositions = 0;
    for (int c = 1; c <= m.NUMCS; ++c) {
        // These are marks, not positions. In the preliminary pass zgapr1 turns -1 into 0 without
        // giving a block, and turns 0 into the block's start.
        m.cswkst(c) = m.cssmch(c)[0] == 'y' ? 0 : -1;
        for (int k = 1; k <= kDimensions; ++k) m.csdim(c, k) = k <= m.csnind(c) ? -1 : 1;
    }
    program::zgtpsi.NSSMP = 0;
    // Only entries 1 to NUMSS are cleared here; the closing entry NUMSS + 1 is written by zgapr1.
    for (int s = 1; s <= rvinc5.NUMSS; ++s) rvinc5.ssmpst(s) = 0;
}

// Lays the blocks one after another in coefficient order, with separate running totals for real
// and integer values. The preliminary pass uses up the marks of zgbpre: a second such pass without
// zgbpre would read the resulting 0 of an unstored coefficient as a request for a block.
void zgapr1(std::string_view /*caller*/, bool pass0, bool& done, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGAPR1";
    errtxt.fill(' ');
    ModelTables& m = rvinc1;
    // Set before the work starts, so it is true even when the routine returns with an error;
    // errtxt alone tells of failure.
    done = true;
    // References to the totals of the chosen part, so the loop below updates the shared records
    // directly.
    std::int32_t& real = pass0 ? program::zgtpri.RealPositions : psimmod2.RealPositionsUsed;
    std::int32_t& integer = pass0 ? program::zgtpri.IntegerPositions : psimmod2.IntegerPositionsUsed;
    real = 0;
    integer = 0;
    const char part = pass0 ? 'n' : 'y';
    for (int c = 1; c <= m.NUMCS; ++c) {
        if (m.cspostsim(c)[0] != part) continue;
        const int args = m.csnind(c);
        // The dimensions beyond the arguments are 1, so the product of all seven is still the
        // component count.
        for (int k = 1; k <= kDimensions; ++k) {
            m.csdim(c, k) = k <= args ? rvinc5.ssz(m.csstn(m.csstnp(c) + k - 1)) : 1;
        }
        const std::int64_t n = setSizeProduct(m.csstn, m.csstnp(c), args);
        // The size table has been filled by now; only the block is left out, and the 0 stored here
        // means that there is none.
        if (pass0 && m.cswkst(c) == -1) {
            m.cswkst(c) = 0;
            continue;
        }
        const char type = m.cstp(c)[0];
        if (type != 'r' && type != 'i') {
            services::failHere(errtxt, "E-Unexpected CSTP", kTrace, true);
            return;
        }
        std::int32_t& total = type == 'r' ? real : integer;
        // A block beyond the 4-byte positions could never be allocated.
        if (total + n > services::kLargest4ByteInteger) {
            services::failHere(errtxt, "E-Insufficient memory", kTrace, false);
            return;
        }
        // The block starts just after those already placed. With a total of 0, a coefficient of 12
        // values starts at 1 and the next of its type at 13. The sum was checked above in 64 bits,
        // so the cast loses nothing.
        m.cswkst(c) = total + 1;
        total = static_cast<std::int32_t>(total + n);
    }
    // One past the last subset-mapping position in use, which closes the list of starts. An error
    // return above leaves it unwritten.
    rvinc5.ssmpst(rvinc5.NUMSS + 1) = program::zgtpsi.NSSMP + 1;
}

void zgapr2(std::string_view /*caller*/, bool sizes, std::int64_t& rows, std::int64_t& components,
            std::int64_t& largest, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGAPR2";
    errtxt.fill(' ');
    rows = 0;
    components = 0;
    largest = 0;
    if (!sizes) return;
    ModelTables& m = rvinc1;
    for (int v = 1; v <= m.NUMVC; ++v) {
        for (int k = 1; k <= kDimensions; ++k) {
            m.vcdim(v, k) = k <= m.vcnind(v) ? rvinc5.ssz(m.vcstn(m.vcstnp(v) + k - 1)) : 1;
        }
    }
    // Only equations of status "c" add rows, each with one row for every combination of its set
    // elements.
    for (int e = 1; e <= m.NUMEQ; ++e) {
        if (m.eqstat(e)[0] == 'c') rows += setSizeProduct(m.eqstn, m.eqstnp(e), m.eqnind(e));
    }
    // The floor of 1 holds even when no variable is condensed or backsolved.
    largest = 1;
    for (int v = 1; v <= m.NUMVC; ++v) {
        const char status = m.vcstat(v)[0];
        if (status != 'c' && status != 'b') continue;
        std::int64_t n = 0;
        if (!componentCount("vc", v, n, kTrace, errtxt)) return;
        // A backsolved variable counts towards the largest size but not towards the components: a
        // "c" variable of 12 and a "b" variable of 20 give components 12 and largest 20.
        if (status == 'c') components += n;
        largest = std::max(largest, n);
    }
}

void zgobsz(int number, const NumberArray<std::int32_t>& nind, const NumberArray<std::int32_t>& stn,
            const TextArray<1>& wanted, const NumberArray<std::int32_t>& counts, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGOBSZ";
    errtxt.fill(' ');
    std::int64_t p = 1;
    for (int i = 1; i <= number; ++i) {
        const char w = wanted(i)[0];
        if (w == 'y') {
            const std::int64_t n = setSizeProduct(stn, p, nind(i));
            if (n > services::kLargest4ByteInteger) {
                services::failHere(errtxt, "E-Insufficient memory", kTrace, false);
                return;
            }
            counts(i) = static_cast<std::int32_t>(n);
        } else if (w == 'n') {
            counts(i) = 0;
        } else {
            services::failHere(errtxt, "E-Unexpected OBINCH", kTrace, true);
            return;
        }
        // The position must move on for unwanted objects too, since their sets are still listed in
        // STN. Argument counts 2, 0 and 1 give starts 1, 3 and 3.
        p += nind(i);
    }
}

void zgcvc(std::string_view code, int expected, const TextArray<15>& names, const NumberArray<std::int32_t>& counts,
           CharField errtxt) {
    constexpr std::string_view kTrace = "ZGCVC";
    errtxt.fill(' ');
    const ModelTables& m = rvinc1;
    const char c = code.empty() ? ' ' : code[0];
    if (c != 'c' && c != 'b') {
        services::failHere(errtxt, "E-Unexpected ACTION", kTrace, true);
        return;
    }
    int k = 0;
    for (int v = 1; v <= m.NUMVC; ++v) {
        const char status = m.vcstat(v)[0];
        if (status != 'c' && !(c == 'b' && status == 'b')) continue;
        ++k;
        // Counting goes on beyond EXPECTED but storing stops, so NAMES and COUNTS are not overrun
        // and the check below sees the true number.
        if (k <= expected) {
            names(k).assign(m.vcnam(v).view());
            counts(k) = m.ncp(v);
        }
    }
    if (k != expected) {
        services::qvpger(0);
        services::tsteqi(k, expected, "E 1 100", errtxt);
        services::peret(kTrace);
    }
}

void zglevc(int expected, const TextArray<1>& levels, std::int64_t& total, CharField errtxt) {
    errtxt.fill(' ');
    const ModelTables& m = rvinc1;
    total = 0;
    int k = 0;
    for (int v = 1; v <= m.NUMVC; ++v) {
        const char status = m.vcstat(v)[0];
        if (status != 'c' && status != 'b') continue;
        ++k;
        const bool lev = m.vclev(v) != 0;
        // The same guard as in zgcvc: surplus variables are counted for the check but not written
        // to LEVELS.
        if (k <= expected) levels(k).assign(lev ? "y" : "n");
        if (lev) total += m.ncp(v);
    }
    if (k != expected) services::failHere(errtxt, "E-Unexpected KBVC", "ZGLVEC", true);
}

void zgetsp(std::span<const float> endsol, std::span<float> simres, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGETSP";
    errtxt.fill(' ');
    const ModelTables& m = rvinc1;
    // S is the next position in SIMRES and F the next in ENDSOL. They drift apart at each "B"
    // variable, which moves only S. For "c", "B" and "b" variables of 3, 2 and 4 components, the
    // last one copies ENDSOL 4 to 7 into SIMRES 6 to 9.
    std::int64_t s = 1;
    std::int64_t f = 1;
    for (int v = 1; v <= m.NUMVC; ++v) {
        const char status = m.vcstat(v)[0];
        if (!inResults(status)) continue;
        std::int64_t n = 0;
        if (!componentCount("vc", v, n, kTrace, errtxt)) return;
        const bool fromSolution = status != 'B';
        // The recorded start must agree with the running one and both spans must hold the block,
        // all tested before the copy. Blocks copied before a failure stay in SIMRES.
        if (m.vcwkst(v) != s || s - 1 + n > static_cast<std::int64_t>(simres.size()) ||
            (fromSolution && f - 1 + n > static_cast<std::int64_t>(endsol.size()))) {
            services::failHere(errtxt, "E-VCWKST/SimResStart problem", kTrace, true);
            return;
        }
        float* to = simres.data() + (s - 1);
        if (fromSolution) {
            std::copy_n(endsol.data() + (f - 1), n, to);
            f += n;
        } else {
            std::fill_n(to, n, 0.0F);
        }
        s += n;
    }
}

int zgcsmr(int csno, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGCSMR";
    errtxt.fill(' ');
    int read = 0;
    services::qvbnf1("mmrdr", read, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return 0;
    const ModelTables& m = rvinc1;
    const std::int64_t b = read - 20;
    const int args = m.csnind(csno);
    const auto sizeOf = [&](int k) -> std::int64_t { return rvinc5.ssz(m.csstn(m.csstnp(csno) + k - 1)); };
    std::int64_t e = 1;
    int c = 0;
    // Takes in leading arguments while their whole product E still fits in B values. C is the
    // number of arguments taken.
    while (c < args && e * sizeOf(c + 1) <= b) {
        e *= sizeOf(c + 1);
        ++c;
    }
    if (c == args) return 2;
    const std::int64_t q = b / e;
    // The first argument that does not fit is cut into runs of Q elements, rounded up, and this is
    // repeated for every combination of the later arguments. With B 2000 and sizes 100, 50 and 3,
    // E is 100 and Q is 20, so there are 3 runs, 9 pieces in all, and the answer is 10. The added
    // 1 agrees with the answer 2 for a coefficient that fits in a single piece.
    std::int64_t pieces = (sizeOf(c + 1) - 1) / q + 1;
    for (int k = c + 2; k <= args; ++k) pieces *= sizeOf(k);
    return static_cast<std::int32_t>(std::min(pieces + 1, services::kLargest4ByteInteger));
}

}  // namespace tables
