// The growth of the value stores. The larger store is allocated before the
// old one is given back, so a failed allocation leaves the old store whole.
#include "statements/store_growth.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "tables/stores/value_stores.h"

namespace statements {

namespace {

// Enlarges one of six global value stores, chosen by the name of its size variable. zgincp works
// out the new size with grownSize, checks the caller's size against the recorded one, and lets
// grow copy the entries and swap the stores. The recorded size and the caller's size change
// together, and only after the swap succeeded, so both keep describing the store that is in place.
constexpr std::string_view kTrace = "ZGINCP";

// Allocates a store like STORE with SIZE entries, moves STORE's first
// KEEP entries into it and puts it in STORE's place.
template <class Array>
bool grow(Array& store, std::int32_t keep, std::int32_t size, services::CharField errmes) {
    Array bigger;
    const int status = bigger.allocate(tables::Extents{size});
    if (status != platform::kStatusOk) {
        services::qvaerr(status, errmes);
        services::peretm(kTrace, errmes);
        return false;
    }
    // A store that offers chars() is copied as bytes, 12 to an entry: keeping 10 entries copies
    // 120 bytes, or fewer when the old store is shorter. The other stores are copied element by
    // element.
    if constexpr (requires { store.chars(); }) {
        const std::size_t bytes = std::min<std::size_t>(store.chars().size(), static_cast<std::size_t>(keep) * 12);
        if (bytes > 0) std::memcpy(bigger.chars().data(), store.chars().data(), bytes);
    } else {
        const std::size_t n = std::min<std::size_t>(store.size(), static_cast<std::size_t>(std::max(keep, 0)));
        std::copy_n(store.data(), n, bigger.data());
    }
    // From here on the old memory is given up, so a pointer into the store taken before the call
    // must be fetched again.
    store = std::move(bigger);
    return true;
}

}  // namespace

// Takes the larger of the request and one and a half times the present size, so that many small
// requests do not each cause a copy. From 100, a request for 101 gives 150 and one for 400 gives
// 400. The 64-bit arithmetic keeps 3 * curval from overflowing before the result is capped at the
// largest 32-bit value.
std::int32_t grownSize(std::int64_t req, std::int64_t curval) {
    const std::int64_t size = std::max(req, (3 * curval) / 2);
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

void zgincp(int req, std::int32_t& curval, std::string_view dname, services::CharField errmes) {
    if (req <= curval) return;
    const std::int32_t size = grownSize(req, curval);
    const std::string_view name = services::trimRight(dname);
    std::int32_t* recorded = nullptr;
    if (name == "MMEL") {
        recorded = &tables::rvinc3.MMEL;
    } else if (name == "DRCMEM") {
        recorded = &tables::rvinc4.DRCMEM;
    } else if (name == "DICMEM") {
        recorded = &tables::rvinc4.DICMEM;
    } else if (name == "DRCMEMPS") {
        recorded = &tables::psimmod2.DRCMEMPS;
    } else if (name == "DICMEMPS") {
        recorded = &tables::psimmod2.DICMEMPS;
    } else if (name == "DSSMP") {
        recorded = &tables::rvinc6.DSSMP;
    } else {
        services::failHere(errmes, "E-Unexpected DNAME '" + std::string(dname) + "'", kTrace, true);
        return;
    }
    // A caller whose size differs from the recorded one is working from an outdated value, and
    // keeping that many entries could lose some, so the call fails before anything is allocated.
    if (curval != *recorded) {
        services::failHere(errmes, "E-curval/" + std::string(name) + " problem", kTrace, true);
        return;
    }
    const std::int32_t keep = curval;
    bool grown = false;
    if (name == "MMEL") {
        grown = grow(tables::rvinc3.stel, keep, size, errmes);
    } else if (name == "DRCMEM") {
        grown = grow(tables::rvinc4.rcmem, keep, size, errmes);
    } else if (name == "DICMEM") {
        grown = grow(tables::rvinc4.icmem, keep, size, errmes);
    } else if (name == "DRCMEMPS") {
        grown = grow(tables::psimmod2.rcmemps, keep, size, errmes);
    } else if (name == "DICMEMPS") {
        grown = grow(tables::psimmod2.icmemps, keep, size, errmes);
    } else {
        grown = grow(tables::rvinc6.ssmp, keep, size, errmes);
    }
    if (!grown) return;
    *recorded = size;
    // The caller's variable must follow the recorded size, or its next request would fail the
    // comparison above.
    curval = size;
}

}  // namespace statements
