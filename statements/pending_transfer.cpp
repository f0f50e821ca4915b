// A stand-in of the transfer executor until it lands: it consumes the
// action's records (the tag for "zg", then the TRANSFER record) and copies
// nothing.
#include "statements/pending_transfer.h"

#include "tables/set_support.h"

namespace statements {

void zgtrhd(std::string_view caller, int axsun, bool, bool, bool, bool, int, int, int&, int&, char&, int, int,
            const tables::TextArray<512, 2>&, const tables::TextArray<1, 2>&, const tables::TextArray<20>&,
            const tables::TextArray<1>&, const tables::TextArray<3>&, const tables::TextArray<1>&,
            const tables::NumberArray<std::int32_t>&, int, int, int, int, const tables::TextArray<4>&,
            const tables::NumberArray<std::int32_t>&, int, int, const tables::TextArray<4>&,
            const tables::NumberArray<std::int32_t>&, int, int, const tables::TextArray<4>&,
            const tables::NumberArray<std::int32_t>&, const tables::NumberArray<std::int32_t>&, int, int,
            const tables::TextArray<4>&, const tables::NumberArray<std::int32_t>&, int, int,
            const tables::TextArray<4>&, const tables::NumberArray<std::int32_t>&, services::CharField errmes) {
    constexpr std::string_view kTrace = "ZGTRHD";
    if (caller.substr(0, 2) == "zg" && !tables::detail::readTag(axsun, "tr", "E-Expected TR", kTrace, errmes)) return;
    tables::detail::RecordFields record;
    record.read(axsun, 16, kTrace, errmes);
}

}  // namespace statements
