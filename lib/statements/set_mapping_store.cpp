// The set-mapping value store and the coefficient copies.
#include "statements/set_mapping_store.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/strings.h"
#include "logical_files/logical_files.h"
#include "statements/model_interface.h"
#include "statements/store_growth.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace statements {

namespace {

constexpr std::string_view kMappingStoreTrace = "SSRSMV";

// A <= B, checked with LABEL; a breach is an inconsistency of the caller
// or the tables: the internal-error advice, then the trace of TRACE.
bool atMostAdvised(std::int64_t a, std::int64_t b, std::string_view label, std::string_view trace,
                   services::CharField errmes) {
    return services::tstleiAdvised(a, b, label, trace, errmes);
}

// VALUE within LOW to HIGH, checked as atMostAdvised does.
bool withinAdvised(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
                   std::string_view highLabel, std::string_view trace, services::CharField errmes) {
    return atMostAdvised(low, value, lowLabel, trace, errmes) && atMostAdvised(value, high, highLabel, trace, errmes);
}

// NUMBER within 1 to COUNT (the model's own constants against the tables).
bool numbered(std::int64_t number, std::int64_t count, std::string_view lowLabel, std::string_view highLabel,
              services::CharField errmes) {
    return withinAdvised(number, 1, count, lowLabel, highLabel, kMappingStoreTrace, errmes);
}

}  // namespace

void ssrsmv(int csno, int domainSet, int mmnst, const tables::NumberArray<std::int32_t>& ssz, int mmncs,
            const tables::NumberArray<std::int32_t>& smvlst, services::CharField errmes) {
    const std::int64_t sets = std::min<std::int64_t>(mmnst, static_cast<std::int64_t>(ssz.size()));
    const std::int64_t starts = std::min<std::int64_t>(mmncs, static_cast<std::int64_t>(smvlst.size()));
    if (!numbered(domainSet, sets, "E 1 110", "E 1 120", errmes) ||
        !numbered(csno, starts, "E 1 130", "E 1 140", errmes)) {
        return;
    }
    tables::SetMappingValues& store = tables::zgsmvl;
    const std::int64_t n = std::max(ssz(domainSet), 0);
    const std::int64_t m = std::max<std::int64_t>(1, n);
    const std::int64_t inUse = std::max(store.U, 0);
    if (inUse + m > std::numeric_limits<std::int32_t>::max()) {
        services::qvaerr(platform::kStatusAllocFailed, errmes);
        services::peretm(kMappingStoreTrace, errmes);
        return;
    }

    // Room for the mapping after the values in use, then its values there.
    tables::allsmv("d", static_cast<int>(inUse + m), errmes);
    if (services::failedWithTrace(errmes, kMappingStoreTrace)) return;
    const std::span<std::int32_t> all = store.stmval.values();
    const std::span<std::int32_t> from =
        static_cast<std::size_t>(inUse) <= all.size() ? all.subspan(static_cast<std::size_t>(inUse)) : all.last(0);
    ssctri(mmnst, ssz, csno, 0, std::span<float>(), n, from, errmes);
    if (services::failedWithTrace(errmes, kMappingStoreTrace)) return;

    smvlst(csno) = static_cast<std::int32_t>(inUse + 1);
    store.U = static_cast<std::int32_t>(inUse + m);
}

namespace {

// The work part of SIZE values of WORK from START (1-based, within 1 to
// SIZE + 1), with the number of values it holds.
template <class T>
std::span<T> fromStart(std::span<T> work, std::int64_t size, std::int64_t start) {
    return work.first(static_cast<std::size_t>(size)).subspan(static_cast<std::size_t>(start - 1));
}

}  // namespace

void zgctri(int mmnst, const tables::NumberArray<std::int32_t>& ssz, int csno, std::int64_t drcmem,
            std::span<float> rcmem, std::int64_t rstart, std::int64_t dicmem, std::span<std::int32_t> icmem,
            std::int64_t istart, services::CharField errmes) {
    constexpr std::string_view trace = "ZGCTRI";
    // Each start within its array, so that the part handed on never begins
    // outside it; the copy then checks that the values fit in that part.
    const std::int64_t reals = std::clamp<std::int64_t>(drcmem, 0, static_cast<std::int64_t>(rcmem.size()));
    const std::int64_t integers = std::clamp<std::int64_t>(dicmem, 0, static_cast<std::int64_t>(icmem.size()));
    if (!withinAdvised(rstart, 1, reals + 1, "E 1 930", "E 1 940", trace, errmes) ||
        !withinAdvised(istart, 1, integers + 1, "E 1 950", "E 1 960", trace, errmes)) {
        return;
    }
    ssctri(mmnst, ssz, csno, reals - rstart + 1, fromStart(rcmem, reals, rstart), integers - istart + 1,
           fromStart(icmem, integers, istart), errmes);
    services::failedWithTrace(errmes, trace);
}

namespace {

constexpr std::string_view kProjectionTrace = "ZGPMP";
// The 4 unused characters that begin every record.
constexpr std::size_t kMappingLead = 4;

// The projection record: the mapping's coefficient, the product set, its
// two factors and the codomain.
struct Projection {
    std::int32_t csno = 0;
    std::int32_t product = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t codomain = 0;
};

// A failure found here: the internal-error advice and the trace.
void refuse(services::CharField errmes, std::string_view text) {
    services::failHere(errmes, text, kProjectionTrace, true);
}

// A number of the records within LOW to HIGH: a damaged file, reported by
// the check and the trace, without the internal-error advice.
bool mappingRecordWithin(std::int64_t value, std::int64_t high, std::string_view lowLabel, std::string_view highLabel,
                  services::CharField errmes) {
    return tables::detail::within(value, 1, high, lowLabel, highLabel, kProjectionTrace, errmes);
}

// Reads the code record (caller "zg") and the projection record.
bool readProjection(bool coded, int unit, Projection& p, services::CharField errmes) {
    tables::detail::RecordFields f;
    if (coded) {
        if (!f.read(unit, kMappingLead + 2, kProjectionTrace, errmes)) return false;
        const std::string_view actp = f.text(2);
        if (actp != "pm") {
            refuse(errmes, "E-Unexpected ACTP: " + std::string(actp));
            return false;
        }
    }
    if (!f.read(unit, kMappingLead + 5 * sizeof(std::int32_t), kProjectionTrace, errmes)) return false;
    p.csno = f.integer();
    p.product = f.integer();
    p.first = f.integer();
    p.second = f.integer();
    p.codomain = f.integer();
    return true;
}

// The record's numbers that index a table: the coefficient within the
// coefficients, the four sets within the sets.
bool checkNumbers(const Projection& p, services::CharField errmes) {
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const std::int64_t coefficients =
        std::min({static_cast<std::int64_t>(m.NUMCS), static_cast<std::int64_t>(m.cstp.size()),
                  static_cast<std::int64_t>(m.csnind.size()), static_cast<std::int64_t>(m.csstnp.size()),
                  static_cast<std::int64_t>(m.cspostsim.size()), static_cast<std::int64_t>(m.cswkst.size())});
    if (!mappingRecordWithin(p.csno, coefficients, "E 3 110", "E 3 120", errmes)) return false;
    const std::int64_t sets = std::min({static_cast<std::int64_t>(r.NUMST), static_cast<std::int64_t>(r.ssz.size()),
                                        static_cast<std::int64_t>(r.stnm.size())});
    for (const std::int32_t set : {p.product, p.first, p.second, p.codomain}) {
        if (!mappingRecordWithin(set, sets, "E 3 130", "E 3 140", errmes)) return false;
    }
    return true;
}

// The coefficient's one argument set; 0 when its place in the list of
// argument sets lies outside the list.
std::int32_t argumentSet(int csno) {
    const tables::ModelTables& m = tables::rvinc1;
    const std::int64_t at = m.csstnp(csno);
    const std::int64_t listed = std::min(static_cast<std::int64_t>(m.NCSSTN), static_cast<std::int64_t>(m.csstn.size()));
    return at >= 1 && at <= listed ? m.csstn(at) : 0;
}

// Caller "rv": the values' part of the integer store (NORMAL) or the
// post-simulation integer store, from the coefficient's start, which it
// gets on the pass that places it.
bool placedValues(int csno, bool normal, std::int64_t size, std::span<std::int32_t>& values,
                  services::CharField errmes) {
    std::int32_t& start = tables::rvinc1.cswkst(csno);
    std::int32_t& storeSize = normal ? tables::rvinc4.DICMEM : tables::psimmod2.DICMEMPS;
    if (start <= 0) {
        if (normal ? !program::zgprei.PreliminaryPass : !program::zgpostsim1.Pass2) {
            refuse(errmes, "E-Expect CSWKST > 0");
            return false;
        }
        std::int32_t& used = normal ? program::zgtpri.IntegerPositions : tables::psimmod2.IntegerPositionsUsed;
        const std::int64_t need = static_cast<std::int64_t>(used) + size;
        if (need > std::numeric_limits<std::int32_t>::max()) {
            services::qvaerr(platform::kStatusAllocFailed, errmes);
            services::peretm(kProjectionTrace, errmes);
            return false;
        }
        zgincp(static_cast<int>(need), storeSize, normal ? "DICMEM" : "DICMEMPS", errmes);
        if (services::failedWithTrace(errmes, kProjectionTrace)) return false;
        start = used + 1;
        used = static_cast<std::int32_t>(need);
    }
    // A start kept from an earlier pass must still leave room for the values.
    const tables::NumberArray<std::int32_t>& store = normal ? tables::rvinc4.icmem : tables::psimmod2.icmemps;
    const std::int64_t held = std::clamp<std::int64_t>(storeSize, 0, static_cast<std::int64_t>(store.size()));
    if (!atMostAdvised(static_cast<std::int64_t>(start) - 1 + size, held, "E 1 970", kProjectionTrace, errmes)) {
        return false;
    }
    values = store.values().subspan(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(size));
    return true;
}

}  // namespace

void zgpmp(std::string_view caller, int unit, bool fstpas, services::CharField errmes) {
    // 1. and 2. The caller and the records.
    const std::string_view code = services::trimRight(caller);
    if (code != "zg" && code != "rv") {
        refuse(errmes, "E-Unexpected CALLER");
        return;
    }
    const bool zg = code == "zg";
    // A failure of the records and their checks is put down to the file.
    services::FileBeingRead blame(unit, "the records of a projection mapping", errmes);
    Projection p;
    if (!readProjection(zg, unit, p, errmes) || !checkNumbers(p, errmes)) return;

    // 3. An integer coefficient of one argument, over the product set.
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    if (m.cstp(p.csno).view() != "i") {
        refuse(errmes, "E-Expect CSTP=i for projection map");
        return;
    }
    if (m.csnind(p.csno) != 1) {
        refuse(errmes, "E-Expect CSNIND=1 for projection map");
        return;
    }
    services::tsteqi(p.product, argumentSet(p.csno), "E 3 150", errmes);
    if (services::failedWithTrace(errmes, kProjectionTrace)) return;
    blame.none();

    // 4. Whether the action is due on this pass.
    const char postsim = m.cspostsim(p.csno).view()[0];
    bool due = false;
    if (postsim == 'n') {
        due = fstpas || program::zgprei.PreliminaryPass;
    } else if (postsim == 'y') {
        due = program::zgpostsim1.Pass2 || program::zgpostsim1.Pass3;
    } else {
        refuse(errmes, std::string("E-Unexpected CSPOSTSIM value: ") + postsim);
        return;
    }
    if (!due) return;

    // 5. and 6. The message, and the product of the two factors.
    services::qvto2(R"(Projection mapping from "%t" to "%t")", R"(\x)", r.stnm(p.product).view(),
                    r.stnm(p.codomain).view(), 0, 0, errmes);
    if (services::failedWithTrace(errmes, kProjectionTrace)) return;
    if (p.first == p.second) {
        refuse(errmes, "E-PRODS problem");
        return;
    }
    const int position = p.codomain == p.first ? 1 : p.codomain == p.second ? 2 : 0;
    if (position == 0) {
        refuse(errmes, "E-CODPOS problem");
        return;
    }
    const std::int64_t firstSize = r.ssz(p.first);
    const std::int64_t secondSize = r.ssz(p.second);
    if (r.ssz(p.product) != firstSize * secondSize) {
        refuse(errmes, "E-Set map problem");
        return;
    }

    // 7. and 8. The number of values, and where they go.
    int size = 0;
    zgcvsiz("cs", p.csno, size, errmes);
    if (services::failedWithTrace(errmes, kProjectionTrace)) return;
    std::span<std::int32_t> values;
    if (zg) {
        tables::allicm("?", size, errmes);
        if (services::failedWithTrace(errmes, kProjectionTrace)) return;
        values = tables::rvinc4.icmem.values().first(static_cast<std::size_t>(size));
    } else if (!placedValues(p.csno, postsim == 'n', size, values, errmes)) {
        return;
    }

    // 9. Element c of the product set (first factor fastest) maps to the
    // position of its element of the codomain factor. The values of both
    // loops are counted for the check points, value c being checked as
    // checkEvery(c) does: either factor may be the large one. The values
    // from one check point to the next are stored in a run of their own,
    // with no test for each.
    constexpr std::int64_t kPasses = platform::interrupts::kPassesPerCheck;
    std::int64_t c = 0;
    for (std::int64_t i2 = 1; i2 <= secondSize; ++i2) {
        for (std::int64_t i1 = 1; i1 <= firstSize;) {
            platform::interrupts::checkEvery(c + 1);
            // Up to the value before the next check point.
            const std::int64_t last = std::min(firstSize, i1 + kPasses - 1 - ((c + 1) & (kPasses - 1)));
            std::int32_t* const out = values.data() + c;
            if (position == 1) {
                for (std::int64_t k = i1; k <= last; ++k) out[k - i1] = static_cast<std::int32_t>(k);
            } else {
                std::fill(out, out + (last - i1 + 1), static_cast<std::int32_t>(i2));
            }
            c += last - i1 + 1;
            i1 = last + 1;
        }
    }

    // 10. Caller "zg": the values into the coefficient.
    if (zg) {
        ssritc(r.MMNST, r.ssz, p.csno, 0, std::span<float>(), size, values, errmes);
        services::failedWithTrace(errmes, kProjectionTrace);
    }
}

}  // namespace statements
