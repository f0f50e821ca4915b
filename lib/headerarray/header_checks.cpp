// The checks on a header and a long name before an array is written.
#include "headerarray/header_checks.h"

#include "headerarray/record_io.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "services/run_control.h"

namespace headerarray {

using services::CharField;

namespace {

// Three tests run in order, on the header's length, the header's content and the size of the
// caller's output field, and the first to fail ends the call with an "E-" text. The long name is
// copied only after all three pass, so a failed call leaves longName70 as it was. An overlong name
// does not fail: the cut copy stays in longName70.
constexpr int kHeaderLength = 4;
constexpr int kLongNameLength = 70;

constexpr std::string_view kLongNamesLine =
    R"(\n Long names on Header Array files must have exactly %i%s)";

}  // namespace

// Checks a header and a long name before an array is written.
void ckhln(std::string_view header, std::string_view longName, CharField longName70,
           CharField errtxt) {
    constexpr std::string_view name = "CKHLN";
    if (header.size() != kHeaderLength) {
        detail::Messages(name, errtxt)
            .line1(R"(\n Headers on Header Array files must have exactly %i%s)", " characters,",
                   kHeaderLength)
            .line2("  but, in one call to subroutine '%t', the", R"(\n   header '%t' has %i characters.)",
                   name, header, services::clampToInt(static_cast<std::int64_t>(header.size())), 0)
            .fail("E-UNEXPECTED HEADER LENGTH");
        return;
    }
    // Searches skip records whose first four bytes are blank, so an array under such a header
    // could not be found again.
    if (services::trimmedLength(header) == 0) {
        detail::Messages(name, errtxt)
            .line1("  ** ERROR in subroutine '%t'.", name)
            .line1(R"(   When called in that subroutine, the variable HEADER%s\n)",
                   "    contained only blank characters.")
            .line("   This is not a valid header.")
            .fail("E-INVALID HEADER");
        return;
    }
    // This tests the size of the receiving field, not of longName, whose length is free.
    if (longName70.size() != kLongNameLength) {
        detail::Messages(name, errtxt)
            .line1(kLongNamesLine, " characters,", kLongNameLength)
            .line2("  but, in one call to subroutine '%t', the",
                   R"(\n   long name NDNAME has %i characters.)", name, " ",
                   services::clampToInt(static_cast<std::int64_t>(longName70.size())), 0)
            .fail("E-UNEXPECTED LONG NAME LENGTH");
        return;
    }
    longName70.assign(longName);
    // A name of 70 characters returns here with errtxt untouched; one of 71 loses its last
    // character and goes on to the warning.
    if (longName.size() <= kLongNameLength) return;

    detail::Messages warning(name, errtxt);
    warning.line(R"(\n  \%\%WARNING **)")
        .line1(kLongNamesLine, " characters,", kLongNameLength)
        .line2("  but, in one call to subroutine '%t', the", R"(\n   long name has %i characters.)",
               name, " ", services::clampToInt(static_cast<std::int64_t>(longName.size())), 0)
        .line1(R"( It has been truncated to:\n   '%t'.)", longName70.view())
        .line("  ** END OF WARNING **");
    // An error in errtxt at this point is kept: the warning is then not counted and the "W-" text
    // does not overwrite it.
    if (services::isError(errtxt)) return;
    int one = 1;
    services::qvwrn("in", one);
    errtxt.assign("W-Long name truncated");
}

}  // namespace headerarray
