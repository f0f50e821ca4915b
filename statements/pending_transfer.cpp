// A stand-in of the transfer executor until it lands: it consumes the
// action's records (the tag for "zg", then the TRANSFER record) and copies
// nothing.
#include "statements/header_transfers.h"
#include "tables/set_support.h"

namespace statements {

void zgtrhd(TransferContext& context, services::CharField errmes) {
    constexpr std::string_view kTrace = "ZGTRHD";
    if (context.caller.substr(0, 2) == "zg" &&
        !tables::detail::readTag(context.recordUnit, "tr", "E-Expected TR", kTrace, errmes))
        return;
    tables::detail::RecordFields record;
    record.read(context.recordUnit, 16, kTrace, errmes);
}

}  // namespace statements
