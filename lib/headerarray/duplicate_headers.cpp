// Duplicate headers on new Header Array files and the run's policy.
#include "headerarray/duplicate_headers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "headerarray/char_array_ref.h"
#include "headerarray/header_index.h"
#include "headerarray/header_search.h"
#include "headerarray/record_io.h"
#include "services/close_files.h"
#include "services/duplicate_policy.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace headerarray {

namespace {

using services::CharField;
using services::FixedString;

bool isDeleteWord(std::string_view status) {
    bool same = false;
    FixedString unused(services::kErrorTextLength);
    services::icceq2(status, "delete", same, unused);
    return same;
}

void toTerminal(std::string_view line) { services::qvtowe('t', 0, 'x', line); }

// Lists the headers of the new file on UNIT (those written to it, when this
// run created it; else as read back), reports duplicates and
// applies the run's policy to them. CLOSEAS becomes "delete" when the
// policy deletes the file. A failure sets the error text (no trace line:
// the caller still closes the file and traces once). Answers how the
// policy ended the file when it failed the run: kept whole or deleted.
services::PolicyEnd checkDuplicates(int unit, std::string_view& closeAs, CharField errtxt) {
    int count = 0;
    std::vector<char> list;
    std::vector<detail::RecordKey> written;
    if (detail::writtenHeaders(unit, written)) {
        // A file this run created holds the headers written to it.
        count = static_cast<int>(written.size());
        list.assign(std::max<std::size_t>(written.size(), 1) * 4, ' ');
        for (std::size_t k = 0; k < written.size(); ++k)
            std::copy(written[k].begin(), written[k].end(), list.begin() + static_cast<std::ptrdiff_t>(4 * k));
    } else {
        char probe[4];
        lsthd2(unit, true, 0, "MMHEAD", CharArrayRef{probe, 4, 1}, count, errtxt);
        if (services::isError(errtxt)) return services::PolicyEnd::None;
        const int capacity = std::max(count, 1);
        list.assign(static_cast<std::size_t>(capacity) * 4, ' ');
        lsthd2(unit, false, capacity, "MMHEAD",
               CharArrayRef{list.data(), 4, static_cast<std::size_t>(capacity)}, count, errtxt);
        if (services::isError(errtxt)) return services::PolicyEnd::None;
    }
    const int capacity = std::max(count, 1);

    bool noDuplicates = true;
    duphd(count, services::CharArrayView{list.data(), 4, static_cast<std::size_t>(capacity)},
          noDuplicates, errtxt);
    if (services::isError(errtxt) || noDuplicates) return services::PolicyEnd::None;

    services::qviefn(0, unit, "Headers above are on file", errtxt);
    if (services::isError(errtxt)) return services::PolicyEnd::None;
    FixedString own(services::kErrorTextLength);
    char policy = ' ';
    char found = 'y';
    services::qvdphs('o', policy, found, unit, own);
    if (own.trimmed() == "E-Duplicate headers") {
        errtxt.assign(own.view());
        // The error text is set, so the closing lines go straight to the
        // line writer, and the close runs in its error-handling mode.
        if (policy == 'k') {
            toTerminal("This new Header Array file kept despite the above errors.");
            return services::PolicyEnd::KeptWhole;
        }
        toTerminal("This new Header Array file deleted because of the above errors.");
        closeAs = "delete";
        return services::PolicyEnd::Deleted;
    }
    if (services::isError(own) && !services::isError(errtxt)) errtxt.assign(own.view());
    return services::PolicyEnd::None;
}

}  // namespace

// Checks a new Header Array file for duplicate headers and closes it. The
// file is closed whatever the check found: after a failed check (or when
// an error is already being returned, which skips the check) the close
// runs in its error-handling mode, which passes a failed close over: so a
// file that the policy keeps despite its headers is first checked to close
// whole, its failure reported, and is then not kept whole.
services::PolicyEnd clnwhf(int unit, std::string_view status, CharField errtxt) {
    std::string_view closeAs = "keep";
    services::PolicyEnd ended = services::PolicyEnd::None;
    if (isDeleteWord(status))
        closeAs = "delete";
    else if (!services::isError(errtxt))
        ended = checkDuplicates(unit, closeAs, errtxt);
    if (ended == services::PolicyEnd::KeptWhole && !services::closesWhole(unit, "CLNWHF", errtxt))
        ended = services::PolicyEnd::None;
    services::clfile(unit, closeAs, errtxt);
    services::failedWithTrace(errtxt, "CLNWHF");
    return ended;
}

// Reports groups of equal headers.
void duphd(int n, services::CharArrayView headers, bool& noDuplicates, CharField errtxt) {
    noDuplicates = true;
    if (n <= 1) return;
    auto header = [&](int k) { return headers.element(services::zeroBased(k)); };

    for (int e = 1; e < n; ++e) {
        bool seenBefore = false;
        for (int d = 1; d < e && !seenBefore; ++d)
            seenBefore = services::equalIgnoringCase(header(d), header(e));
        if (seenBefore) continue;

        bool groupOpen = false;
        for (int f = e + 1; f <= n; ++f) {
            if (!services::equalIgnoringCase(header(e), header(f))) continue;
            if (noDuplicates) {
                noDuplicates = false;
                services::qvto2(R"(\n \%\%WARNING.   This Header Array file contains two or more)",
                                R"(\n  different arrays with headers which are identical (apart)",
                                " ", " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
                services::qvto2("   from possible differences between upper and lower case",
                                R"(\n    letters).)", " ", " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
                services::qvto2(R"(\n NOTE that a Header Array file should not contain two such)",
                                R"(\n  headers because results of reading data from such a file)",
                                " ", " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
                services::qvto2("   are unpredictable.",
                                R"(\n\n Details of such duplicate headers are displayed below.)",
                                " ", " ", 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
                int one = 1;
                services::qvwrn("in", one);
                errtxt.assign("W-Duplicate headers");
            }
            if (!groupOpen) {
                groupOpen = true;
                services::qvto1(R"(\n\n **** Below are details %s)",
                                "of two (or more) identical headers. ***", 0, errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
                services::qvto(R"(\n   POSITION ON FILE        HEADER\n)", errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
                services::qvto1("       %i                  %s", header(e), e, errtxt);
                if (services::failedWithTrace(errtxt, "DUPHD")) return;
            }
            services::qvto1("       %i                  %s", header(f), f, errtxt);
            if (services::failedWithTrace(errtxt, "DUPHD")) return;
        }
    }
    if (!noDuplicates) {
        services::qvto(R"(**** END OF WARNING about duplicate headers.  ********\n)", errtxt);
        services::failedWithTrace(errtxt, "DUPHD");
    }
}

}  // namespace headerarray
