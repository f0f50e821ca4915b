// The echo line of an array read or written.
#include "headerarray/echo.h"

#include <algorithm>
#include <array>
#include <string>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/size_text.h"

namespace headerarray {

using services::CharField;
using services::failedWithTrace;
using services::failHere;

namespace {

// Builds one sentence that tells the user which array was just read or written, and hands it to
// the formatter. The echo setting is looked up first, so with "off" the arguments are not even
// checked. Otherwise the action, kind, header length and number of dimensions must pass their
// tests before the text is put together in order: verb, kind, size and, if asked for, header.
constexpr int kMostDimensions = 7;
// The characters that a named header adds: ", header '", the header, "'"
// and the closing ".)".
constexpr int kHeaderPart = 17;

}  // namespace

// Writes the echo line of an array read or written.
void rprwhs(std::string_view action, std::string_view kind, int ndim, std::span<const int> dims,
            bool hasHeader, std::string_view header, int lineLimit, CharField errtxt) {
    constexpr std::string_view name = "RPRWHS";
    services::FixedString setting(5);
    services::qveha(setting, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (setting.trimmed() == "off") return;

    if (action.size() != 1 || kind.size() != 1 || (hasHeader && header.size() != 4)) {
        failHere(errtxt, "E-length error", name, true);
        return;
    }
    if ((action != "r" && action != "w") || (kind != "r" && kind != "i")) {
        failHere(errtxt, "E-ACT or TYPE incorrect", name, true);
        return;
    }
    services::tstlei(ndim, kMostDimensions, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    std::string line = action == "r" ? "(Read " : "(Written ";
    line += kind == "r" ? "real array, size " : "integer array, size ";
    std::array<int, kMostDimensions> d{1, 1, 1, 1, 1, 1, 1};
    // Copies no more values than DIMS really holds; the rest stay 1. NDIM 3 with a span of two
    // values copies two.
    const int given = std::clamp(ndim, 0, static_cast<int>(std::min<std::size_t>(dims.size(), kMostDimensions)));
    std::copy(dims.begin(), dims.begin() + given, d.begin());
    services::FixedString size(100);
    int length = 0;
    int k = -1;  // trailing dimensions of size 1 left out
    services::qvcxsz2(k, d[0], d[1], d[2], d[3], d[4], d[5], d[6], size, length, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    line.append(size.view().substr(0, static_cast<std::size_t>(std::clamp(length, 0, 100))));

    if (hasHeader) {
        // Tested before the header is added, with the closing characters counted in: "(Read real
        // array, size 3x4" is 26 characters, so LINELIMIT must be at least 26 + 17 = 43.
        services::tstleiWide(static_cast<std::int64_t>(line.size()) + kHeaderPart, lineLimit,
                             "E 3 120", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        line += ", header '";
        line.append(header.substr(0, 5));
        line += "'";
    }
    line += ".)";
    services::qvto1("%t", line, 0, errtxt);
    failedWithTrace(errtxt, name);
}

}  // namespace headerarray
