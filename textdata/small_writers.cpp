// Small writers of pieces of text files.
#include "textdata/small_writers.h"

#include <array>

#include "services/error_return.h"
#include "services/line_writer.h"

namespace textdata {

// Writes a fixed nine-line comment preamble to the unit through qvtow, one call per line, when the
// position, trimmed on the right, is "top"; another position puts an error in errtxt and writes
// nothing.
void txtbgf(std::string_view position, int unit, services::CharField errtxt) {
    constexpr std::string_view kTrace = "TXTBGF";
    if (services::trimRight(position) != "top") {
        services::failHere(errtxt, "E-Unexpected ACTION", kTrace, true);
        return;
    }
    static constexpr std::array<std::string_view, 9> kPreamble{
        "*",
        "* In what follows, any part of a line beginning with !",
        "* is treated as a comment.",
        "* [This is the QOLVENT comment style.]",
        "*",
        " ",
        "$offeolcom",
        "$eolcom !",
        " ",
    };
    for (std::string_view line : kPreamble) {
        services::qvtow('f', unit, 'a', line, errtxt);
        // Stops at the first line that fails, so earlier preamble lines may already be written.
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
}

}  // namespace textdata
