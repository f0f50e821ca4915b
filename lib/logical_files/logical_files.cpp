// The logical-file helpers and the component counts.
#include "logical_files/logical_files.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "headerarray/duplicate_headers.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;

namespace {

// Sets the status letter of logical file LFNO in column COL to LETTER,
// where the table has that entry.
void setStatus(const tables::TextArray<1, 2>& afs, int lfno, int col, char letter) {
    // zgcofl does not range-check its file number or column before calling here, so an entry
    // outside the table is passed over without an error.
    if (lfno < 1 || lfno > afs.extent(1) || col < 1 || col > afs.extent(2)) return;
    afs(lfno, col)[0] = letter;
}

}  // namespace

// The two range checks come first because they guard the indexing of the entry, and a file number
// must satisfy both MMNFL and the table's own extent. The first failure found is the one reported.
void zgcfn(int mmnfl, const tables::TextArray<512, 2>& afn, int lfno, int col, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGCFN";
    if (lfno < 1 || lfno > mmnfl || lfno > afn.extent(1)) {
        failHere(errtxt, "E-ARG1 problem", kTrace, true);
        return;
    }
    if (col < 1 || col > kAfnColumns || col > afn.extent(2)) {
        failHere(errtxt, "E-ARG2 problem", kTrace, true);
        return;
    }
    if (!afn(lfno, col).trimmed().empty()) return;
    // The note tells which entry is blank. If writing it fails, that error stays in place of
    // E-AFN.
    services::qvto2(R"(\n [AFN(%i,%i) is blank.])", R"(\x)", " ", " ", lfno, col, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    failHere(errtxt, "E-AFN problem", kTrace, true);
}

void zgcofl(std::string_view name, int unit, int& lfnopen, std::string_view formOpen, std::string_view action,
            std::string_view form, int lfno, int col, int, const tables::TextArray<1, 2>& afs, int recl,
            CharField errtxt) {
    constexpr std::string_view kTrace = "ZGCOFL";
    // An empty ACTION or FORM becomes a blank, which the checks below refuse before the unit is
    // touched.
    const char act = action.empty() ? ' ' : action[0];
    const char fm = form.empty() ? ' ' : form[0];
    if (act != 'r' && act != 'w') {
        failHere(errtxt, "E-Unexpected type", kTrace, true);
        return;
    }
    if (fm != 'h' && fm != 't') {
        failHere(errtxt, "E-Unexpected form", kTrace, true);
        return;
    }

    // The file open on the unit is closed and kept.
    if (lfnopen != 0) {
        // FORMOPEN is consulted only when writing, so for reading either form is closed the same
        // way.
        if (act == 'w' && !formOpen.empty() && formOpen[0] == 'h') {
            headerarray::clnwhf(unit, "keep", errtxt);
        } else {
            services::clseq(unit, "keep", errtxt);
        }
        // After a failed close LFNOPEN and its status letter keep their old values, so the caller
        // still sees that file as open.
        if (failedWithTrace(errtxt, kTrace)) return;
        // The old file is marked in the same column as the new one, and before LFNOPEN is cleared,
        // since its number is the row to mark.
        setStatus(afs, lfnopen, col, 'k');
        lfnopen = 0;
    }

    const std::string_view status = act == 'r' ? "OLD" : "WRO";
    // RECL is ignored for Header Array files. The earlier file is already closed here, so this
    // return leaves LFNOPEN at 0.
    if (fm == 't' && recl < 0) {
        failHere(errtxt, "E-Expect RECL=0", kTrace, true);
        return;
    }
    bool opened = false;
    int reclus = 0;
    if (fm == 'h') {
        services::opflpn(unit, name, status, "HEADER", opened, errtxt);
    } else {
        services::opsfpn(unit, name, status, "formatted", recl, reclus, opened, errtxt);
    }
    // The file is known from its opening, also when the echo of its name
    // fails (a full LOG): the error end closes it, and keeps it with the
    // line that names it.
    if (platform::unitConnected(unit)) {
        lfnopen = lfno;
        setStatus(afs, lfno, col, act);
    }
    if (failedWithTrace(errtxt, kTrace)) return;
    // The lengths are compared only when the open succeeded; otherwise RECLUS could still be 0 and
    // hide the "not opened" error below.
    if (fm == 't' && opened && reclus != recl) {
        failHere(errtxt, "E-ACREC differs from RECL", kTrace, true);
        return;
    }
    if (!opened) {
        failHere(errtxt, "E-New file not opened", kTrace, false);
        return;
    }

    // New arrays go after the last one.
    if (act == 'w') {
        bool ok = false;
        services::endseq(unit, fm == 'h' ? "header" : "formatted", ok, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        // The file stays open on the unit and recorded in LFNOPEN after this failure.
        if (!ok) failHere(errtxt, "E-Could not go to end of file", kTrace, false);
    }
}

// Picks the list of argument sets for the coefficient or variable, then multiplies their sizes.
// SIZE is left unchanged when the kind, number or variable status is refused.
void zgcvsiz(std::string_view kind, int num, int& size, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGCVSIZ";
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    const tables::ModelTables& m = tables::rvinc1;
    const tables::NumberArray<std::int32_t>* sets = nullptr;
    std::int64_t first = 0;
    int count = 0;
    if (kind.substr(0, 2) == "cs") {
        if (num < 1 || num > m.NUMCS) {
            failHere(errtxt, "E - csno out of range", kTrace, true);
            return;
        }
        // The argument sets of one item are consecutive entries: COUNT of them, beginning at
        // FIRST.
        sets = &m.csstn;
        first = m.csstnp(num);
        count = m.csnind(num);
    } else if (kind.substr(0, 2) == "vc") {
        if (num < 1 || num > m.NUMVC) {
            failHere(errtxt, "E - vcno out of range", kTrace, true);
            return;
        }
        const char status = m.vcstat(num)[0];
        if (status != 'c' && status != 'b' && status != 'B') {
            services::qvto1("Variable %t number %i not in condensed model or backsolved for", m.vcnam(num).view(), num,
                            errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            failHere(errtxt, "E-Bad variable number", kTrace, true);
            return;
        }
        sets = &m.vcstn;
        first = m.vcstnp(num);
        count = m.vcnind(num);
    } else {
        failHere(errtxt, "E-bad csvctp (cs/vc)", kTrace, true);
        return;
    }

    // The product in 64 bits, held at 2147483648 once it passes the 4-byte
    // range, so that a later size of 0 still gives 0.
    const tables::NumberArray<std::int32_t>& ssz = tables::rvinc5.ssz;
    std::int64_t product = 1;
    for (int k = 0; k < count; ++k) {
        // Two lookups: the list gives a set number, and that number indexes the set sizes.
        const std::int32_t setSize = ssz((*sets)(first + k));
        if (setSize < 0) {
            // SIZE receives the product so far even on this error: sizes 3, 4, -1 leave 12. The
            // cap matters because the running product may stand one above the 4-byte range.
            size = static_cast<int>(std::min(product, kLargest));
            failHere(errtxt, "E-Set size should not be negative", kTrace, true);
            return;
        }
        // Sizes 65536, 65536, 10 give 4294967296, held at 2147483648, then 21474836480, held
        // again. Each step multiplies at most 2147483648 by 2147483647, which fits in 64 bits.
        product = std::min(product * setSize, kLargest + 1);
    }
    // Tested only after the last set, because a later size of 0 can bring a held product back into
    // range.
    if (product > kLargest) {
        size = 0;
        services::qvaerr(platform::kStatusAllocFailed, errtxt);
        services::peretm(kTrace, errtxt);
        return;
    }
    size = static_cast<int>(product);
}

}  // namespace statements
