// The growth of the value stores. The larger store is allocated before the
// old one is given back, so a failed allocation leaves the old store whole.
#include "statements/store_growth.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace statements {

namespace {

// Grows the value stores by name and reserves places in the subset-mapping store. zgincp matches
// the name to a store and its recorded size, takes the new size from grownSize and has grow
// allocate, copy and replace. reserveSubsetPlace claims the next free entries by moving NSSMP on,
// then asks zgincp for the room. A recorded size changes only after its store has grown, so the
// two stay in step.
constexpr std::string_view kGrowthTrace = "ZGINCP";

// Allocates a store like STORE with SIZE entries, moves STORE's first
// KEEP entries into it and puts it in STORE's place.
template <class Array>
bool grow(Array& store, std::int32_t keep, std::int32_t size, services::CharField errmes) {
    Array bigger;
    const int status = bigger.allocate(tables::Extents{size});
    if (status != platform::kStatusOk) {
        services::qvaerr(status, errmes);
        services::peretm(kGrowthTrace, errmes);
        return false;
    }
    // A store with chars() holds names of 12 characters, so KEEP becomes a byte count: 100 entries
    // are 1200 characters, cut to what the old store holds.
    if constexpr (requires { store.chars(); }) {
        const std::size_t bytes = std::min<std::size_t>(store.chars().size(), static_cast<std::size_t>(keep) * 12);
        if (bytes > 0) std::memcpy(bigger.chars().data(), store.chars().data(), bytes);
    } else {
        // A negative KEEP counts as 0 and one beyond the old size is cut to it, so the copy stays
        // inside the old store.
        const std::size_t n = std::min<std::size_t>(store.size(), static_cast<std::size_t>(std::max(keep, 0)));
        std::copy_n(store.data(), n, bigger.data());
    }
    // A pointer or view taken from STORE before this step no longer refers to its entries and must
    // be fetched again.
    store = std::move(bigger);
    return true;
}

}  // namespace

std::int32_t grownSize(std::int64_t req, std::int64_t curval) {
    // Worked in 64 bits because 3 x CURVAL passes the 32-bit range from 715827883 on. With CURVAL
    // 1000, a REQ of 1001 gives 1500 and a REQ of 2000 gives 2000; growing by half spares a copy
    // on each small request.
    const std::int64_t size = std::max(req, (3 * curval) / 2);
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

void zgincp(int req, std::int32_t& curval, std::string_view dname, services::CharField errmes) {
    // A request the store already meets ends here, before DNAME is looked at, so an unknown name
    // is reported only when growth is needed.
    if (req <= curval) return;
    const std::int32_t size = grownSize(req, curval);
    const std::string_view name = services::trimRight(dname);
    // Grows STORE, whose recorded size RECORDED must agree with CURVAL.
    const auto resize = [&](auto& store, std::int32_t& recorded) {
        // CURVAL is also the number of entries to keep, so a caller's stale copy is refused. When
        // the caller passes the recorded variable itself, the test holds by itself and both
        // assignments below set the same variable.
        if (curval != recorded) {
            services::failHere(errmes, "E-curval/" + std::string(name) + " problem", kGrowthTrace, true);
            return;
        }
        if (!grow(store, curval, size, errmes)) return;
        recorded = size;
        curval = size;
    };
    if (name == "MMEL") {
        resize(tables::rvinc3.stel, tables::rvinc3.MMEL);
    } else if (name == "DRCMEM") {
        resize(tables::rvinc4.rcmem, tables::rvinc4.DRCMEM);
    } else if (name == "DICMEM") {
        resize(tables::rvinc4.icmem, tables::rvinc4.DICMEM);
    } else if (name == "DRCMEMPS") {
        resize(tables::psimmod2.rcmemps, tables::psimmod2.DRCMEMPS);
    } else if (name == "DICMEMPS") {
        resize(tables::psimmod2.icmemps, tables::psimmod2.DICMEMPS);
    } else if (name == "DSSMP") {
        resize(tables::rvinc6.ssmp, tables::rvinc6.DSSMP);
    } else {
        services::failHere(errmes, "E-Unexpected DNAME '" + std::string(dname) + "'", kGrowthTrace, true);
    }
}

bool reserveSubsetPlace(int ssno, int litsn, services::CharField errmes) {
    const bool preliminary = program::zgprei.PreliminaryPass;
    const bool pass2 = program::zgpostsim1.Pass2;
    if (!preliminary && !pass2) return true;
    tables::RunTables& r = tables::rvinc5;
    const char letter = r.sspostsim(ssno).view()[0];
    const bool takesPart = (letter == 'n' && preliminary) || (letter == 'y' && pass2);
    // Places count from 1, so a start above 0 means that the subset already has one.
    if (!takesPart || r.ssmpst(ssno) > 0) return true;
    std::int32_t& nssmp = program::zgtpsi.NSSMP;
    const std::int64_t size = r.ssz(litsn);
    const std::int64_t used = std::int64_t{nssmp} + size;
    // An empty subset still needs one entry behind its start. With NSSMP 10, size 4 gives used 14
    // and required 14; size 0 gives used 10 and required 11, and the next subset then starts at 11
    // as well.
    const std::int64_t required = used + std::max<std::int64_t>(1, size) - size;
    // Tested before the start and NSSMP are set, so a refusal leaves both as they were.
    if (required > std::numeric_limits<std::int32_t>::max()) return false;
    r.ssmpst(ssno) = nssmp + 1;
    nssmp = static_cast<std::int32_t>(used);
    // The start and NSSMP are already set here, so a true answer does not show that the store
    // grew; ERRMES does.
    zgincp(static_cast<int>(required), tables::rvinc6.DSSMP, "DSSMP", errmes);
    return true;
}

}  // namespace statements
