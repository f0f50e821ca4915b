// Memory sizes of the value stores and the start positions in them.
#include "tables/store_sizes.h"

#include <algorithm>
#include <limits>
#include <string>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "tables/object_sizes.h"
#include "stores/model_tables.h"
#include "services/numbering.h"

namespace tables {

using services::CharField;

namespace {

// Counts the components of coefficients and variables in a first pass over the shared tables of
// rvinc1, reports the totals, and then turns running sums of the same counts into start positions
// written back to those tables. The layout stage counts again and compares its sums with the first
// totals, so that positions and sizes agree. Positions are narrowed through one helper and totals
// compared through another. A failure ends the work at once, which can leave the tables partly
// laid out.
constexpr std::string_view kTrace = "ZGAPR3";

// Stores the start position P in ENTRY; "E-Insufficient memory" when it
// does not fit a 4-byte integer.
bool start(std::int32_t& entry, std::int64_t p, CharField err) {
    // The sums run in 8 bytes, so the limit is tested before the cast below could lose the high
    // part.
    if (p > services::kLargest4ByteInteger) {
        services::failHere(err, "E-Insufficient memory", kTrace, false);
        return false;
    }
    entry = static_cast<std::int32_t>(p);
    return true;
}

bool check(std::int64_t a, std::int64_t b, std::string_view label, CharField err) {
    services::tsteqiWide(a, b, label, err);
    return !services::failedWithTrace(err, kTrace);
}

}  // namespace

void zgapr3(const StoreSizeRequest& r, StoreSizes& out, const std::array<std::int32_t, services::kDebugFlagCount>& debug,
            CharField errtxt) {
    errtxt.fill(' ');
    // Cleared before the early return, so a caller that wants no sizes gets zeros and not figures
    // from an earlier call.
    out = StoreSizes{};
    if (!r.SizesWanted) return;
    ModelTables& m = rvinc1;
    const bool rv = r.Caller == "rv";

    std::int64_t drcmem = 0, dicmem = 0, ducmem = 0;
    for (int c = 1; c <= m.NUMCS; ++c) {
        // These coefficients add to no total, not even that of the update store.
        if (m.cspostsim(c)[0] == 'y') continue;
        std::int64_t n = 0;
        if (!componentCount("cs", c, n, kTrace, errtxt)) return;
        // Only a coefficient with a positive start position counts here, and only then must its
        // type be 'r' or 'i'.
        if (m.cswkst(c) > 0) {
            const char type = m.cstp(c)[0];
            if (type == 'r') {
                drcmem += n;
            } else if (type == 'i') {
                dicmem += n;
            } else {
                services::failHere(errtxt, "E-Unexpected CSTP", kTrace, true);
                return;
            }
        }
        if (m.csiufm(c)[0] == 'y') {
            if (r.SharedUpdates) {
                services::failHere(errtxt, "E-Expect UCSHM to be false", kTrace, true);
                return;
            }
            ducmem += n;
        }
    }
    std::int64_t dsmres = 0;
    for (int v = 1; v <= m.NUMVC; ++v) {
        if (!inResults(m.vcstat(v)[0])) continue;
        std::int64_t n = 0;
        if (!componentCount("vc", v, n, kTrace, errtxt)) return;
        dsmres += n;
    }
    // The grand total is only reported; the layout below works from its separate parts.
    const std::int64_t tmem = drcmem + dicmem + ducmem + dsmres;
    out.DUCMEM = ducmem;
    out.DSMRES = dsmres;

    if (debug[services::zeroBased(97)] != 0) {
        services::qvto(services::withFigures(" DRCMEM=%i, DICMEM=%i", {drcmem, dicmem}), errtxt);
        services::qvto(services::withFigures(" DUCMEM=%i, DSMRES=%i", {ducmem, dsmres}), errtxt);
        services::qvto(services::withFigures(" TMEM=%i", {tmem}), errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    bool report = false;
    int unit = 0;
    services::qvrpt(report, unit, errtxt);
    if (report) {
        const std::pair<std::string_view, std::int64_t> lines[] = {
            {"TPRCM = %i", drcmem}, {"TPICM = %i", dicmem}, {"TPUCM = %i", ducmem}, {"XSMRES = %i", dsmres},
            {"TMEM = %i", tmem}};
        for (const auto& [text, value] : lines) {
            services::qvtog('f', unit, services::withFigures(text, {value}), R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0.0F,
                           0.0F, errtxt);
            if (services::isError(errtxt)) break;
        }
    }
    if (services::failedWithTrace(errtxt, kTrace)) return;

    services::FixedString name(8);
    services::qvprn(name);
    // The name is compared at its full 8 characters, so the literals carry their trailing blanks.
    if (name.view() != (rv ? "RUNVEK  " : "ZGPROG  ")) {
        services::failHere(errtxt, "E-Unexpected PRNAME " + std::string(name.view()), kTrace, true);
        return;
    }

    // Caller "rv" goes on even without the coefficient store, and so must have the start positions
    // given.
    if (!rv && !r.CoefficientStore) return;
    if (!r.StartsGiven) {
        services::failHere(errtxt, "E-Expect DIDPRE to be true here", kTrace, true);
        return;
    }
    if (r.CoefficientStore) {
        if (rv) {
            // Components counting 3, then a coefficient without updates, then 2 give starts 1, 0
            // and 4; 0 marks no place.
            std::int64_t p = 1;
            for (int c = 1; c <= m.NUMCS; ++c) {
                m.ucwkst(c) = 0;
                if (m.csiufm(c)[0] != 'y') continue;
                std::int64_t n = 0;
                if (!start(m.ucwkst(c), p, errtxt) || !componentCount("cs", c, n, kTrace, errtxt)) return;
                p += n;
            }
            // The extra last entry holds the total, 5 for counts 3 and 2, not the next free
            // position.
            if (!start(m.ucwkst(m.NUMCS + 1), p - 1, errtxt)) return;
        }
        std::int64_t t = 0;
        for (int v = 1; v <= m.NUMVC; ++v) {
            m.vcwkst(v) = 0;
            if (!inResults(m.vcstat(v)[0])) continue;
            std::int64_t n = 0;
            if (!start(m.vcwkst(v), t + 1, errtxt) || !componentCount("vc", v, n, kTrace, errtxt)) return;
            t += n;
        }
        // Here the extra last entry is one past the end: counts 3 and 2 give starts 1 and 4, then
        // 6.
        if (!check(t, dsmres, "E 1 100", errtxt) || !start(m.vcwkst(m.NUMVC + 1), t + 1, errtxt)) return;
        std::int64_t p = 1, u = 0, largest = 0;
        for (int c = 1; c <= m.NUMCS; ++c) {
            m.dwkpos(c) = 0;
            if (m.csiufm(c)[0] != 'y') continue;
            if (!start(m.dwkpos(c), p, errtxt)) return;
            // Positions advance by the result of zgcsmr, while the component count is summed apart
            // in u for the check below. The error test on the next lines comes before p is used
            // again.
            p += zgcsmr(c, errtxt);
            std::int64_t n = 0;
            if (services::failedWithTrace(errtxt, kTrace) || !componentCount("cs", c, n, kTrace, errtxt)) return;
            u += n;
            largest = std::max(largest, n);
        }
        out.Largest = largest;
        // The loop above does not look at cspostsim, so a coefficient with components that was
        // skipped in the first pass but has csiufm 'y' makes this check fail.
        if (!check(u, ducmem, "E 1 110", errtxt)) return;

        std::int64_t mbncol = 0, recomputed = 0;
        for (int v = 1; v <= m.NUMVC; ++v) {
            const char status = m.vcstat(v)[0];
            if (!inResults(status)) continue;
            // Counts once more, this time directly from the set sizes of each variable's index
            // list.
            const std::int64_t n = setSizeProduct(m.vcstn, m.vcstnp(v), m.vcnind(v));
            if (status != 'B') mbncol += n;
            recomputed += n;
        }
        out.MBNCOL = mbncol;
        // Replaces the figure of the first pass; for "rv" the two must be equal, while for "zg"
        // the new one stands untested.
        out.DSMRES = recomputed;
        if (rv && recomputed != dsmres) services::failHere(errtxt, "E-XXSMRS problem", kTrace, true);
    }
}

}  // namespace tables
