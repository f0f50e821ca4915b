// The set-mapping value store.
#include "statements/set_mapping_store.h"

#include <algorithm>
#include <limits>
#include <span>

#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "statements/model_interface.h"
#include "tables/stores/value_stores.h"

namespace statements {

namespace {

// Appends the values of one integer coefficient to the shared store tables::zgsmvl, whose U counts
// the entries in use. ssrsmv checks both numbers, asks allsmv for room, has ssctri write the
// values behind those in use, and then records the start and advances U. These two assignments
// come last, so after a failed step the next call starts from the same place.
constexpr std::string_view kTrace = "SSRSMV";

// NUMBER within 1 to COUNT (the model's own constants against the tables).
bool numbered(std::int64_t number, std::int64_t count, std::string_view lowLabel, std::string_view highLabel,
              services::CharField errmes) {
    services::tstleiWide(1, number, lowLabel, errmes);
    if (!services::isError(errmes)) services::tstleiWide(number, count, highLabel, errmes);
    if (!services::isError(errmes)) return true;
    services::qvpger(0);
    services::peret(kTrace);
    return false;
}

}  // namespace

void ssrsmv(int csno, int domainSet, int mmnst, const tables::NumberArray<std::int32_t>& ssz, int mmncs,
            const tables::NumberArray<std::int32_t>& smvlst, services::CharField errmes) {
    // Each count is capped by the size of the array passed, so a number that numbered() accepts is
    // also a valid subscript below.
    const std::int64_t sets = std::min<std::int64_t>(mmnst, static_cast<std::int64_t>(ssz.size()));
    const std::int64_t starts = std::min<std::int64_t>(mmncs, static_cast<std::int64_t>(smvlst.size()));
    if (!numbered(domainSet, sets, "E 1 110", "E 1 120", errmes) ||
        !numbered(csno, starts, "E 1 130", "E 1 140", errmes)) {
        return;
    }
    tables::SetMappingValues& store = tables::zgsmvl;
    const std::int64_t n = std::max(ssz(domainSet), 0);
    // An empty domain still takes one entry: with U at 5 and n = 0, m is 1, the recorded start is
    // 6 and U becomes 6.
    const std::int64_t m = std::max<std::int64_t>(1, n);
    const std::int64_t inUse = std::max(store.U, 0);
    // The sum is formed in 64 bits, so the test cannot overflow; a total beyond 32 bits is
    // reported as a failed allocation.
    if (inUse + m > std::numeric_limits<std::int32_t>::max()) {
        services::qvaerr(platform::kStatusAllocFailed, errmes);
        services::peretm(kTrace, errmes);
        return;
    }

    // Room for the mapping after the values in use, then its values there.
    tables::allsmv("d", static_cast<int>(inUse + m), errmes);
    if (services::failedWithTrace(errmes, kTrace)) return;
    const std::span<std::int32_t> all = store.stmval.values();
    // subspan needs an offset within the span, so a store shorter than U gives an empty span.
    const std::span<std::int32_t> from =
        static_cast<std::size_t>(inUse) <= all.size() ? all.subspan(static_cast<std::size_t>(inUse)) : all.last(0);
    ssctri(mmnst, ssz, csno, 0, std::span<float>(), n, from, errmes);
    if (services::failedWithTrace(errmes, kTrace)) return;

    smvlst(csno) = static_cast<std::int32_t>(inUse + 1);
    store.U = static_cast<std::int32_t>(inUse + m);
}

}  // namespace statements
