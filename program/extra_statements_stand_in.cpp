// The stand-in of the extra-statement phase.
#include "program/extra_statements_stand_in.h"

#include <array>
#include <string_view>

#include "command/statement_accessors.h"
#include "services/error_return.h"

namespace program {

namespace {

// The first words of the extra statements.
constexpr std::array<std::string_view, 7> kExtraKeywords = {"xfile",    "xset",      "xsubset", "xwrite",
                                                            "xdisplay", "xtransfer", "xpostsim"};

// The length of the first word as it is compared.
constexpr std::size_t kFirstWordLength = 512;

}  // namespace

void zgpeac(std::int32_t&, bool&, bool& exsActs, bool, command::StatementStore& store, int,
            services::CharField errtxt) {
    exsActs = false;
    services::FixedString first(kFirstWordLength);
    for (int n = 1; n <= store.ncm; ++n) {
        if (store.cmst(n) < 0) continue;
        int kafter = 0;
        command::cmgnwc(first.field(), n, 1, kafter, 0, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen,
                        errtxt);
        if (services::failedWithTrace(errtxt, "ZGPEAC")) return;
        // Exact and case-sensitive: the keyword with the rest blank.
        const std::string_view word = first.trimmed();
        for (const std::string_view keyword : kExtraKeywords) {
            if (word == keyword) {
                services::failHere(errtxt, "E-Extra statements not yet available", "ZGPEAC", true);
                return;
            }
        }
    }
}

}  // namespace program
