// The element names of the fixed sets through the EL2 scratch file.
#include "tables/set_elements.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "headerarray/char_array_ref.h"
#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "stores/direct_records.h"
#include "stores/value_stores.h"

namespace tables {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

constexpr std::size_t kFileNameLength = 512;

// The EL2 file's name: the Command file's "name.cmf" (any case) as
// "name.el2", else TEMPORARY.
void el2Name(CharField name) {
    const std::string_view cmf = services::qvbas1.CmfName.trimmed();
    constexpr std::string_view suffix = ".cmf";
    if (cmf.size() > suffix.size() && services::equalIgnoringCase(cmf.substr(cmf.size() - suffix.size()), suffix)) {
        name.assign(std::string(cmf.substr(0, cmf.size() - suffix.size())) + ".el2");
    }
}

// Fails with the trace when a check of the Table file's set tables (made
// with tstlei) failed: the file, not the program, is at fault.
bool tableChecked(CharField errtxt) {
    if (!services::isError(errtxt)) return true;
    services::peret("ZGRFE");
    return false;
}

}  // namespace

void zgrfe(int tableUnit, int, int numst, const TextArray<1>& stelst, const NumberArray<std::int32_t>& elad,
           const NumberArray<std::int32_t>& szub, int& el2Unit, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGRFE";
    FixedString description(6, "EL2UN ");
    services::qvuni2("new", el2Unit, description, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    FixedString name(kFileNameLength);
    services::qvtmpn(".el2", name, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    el2Name(name);

    services::qvsefo(false);
    bool opened = false;
    services::opdpfn(el2Unit, name, "new", "unformatted", kNameLength, 0, 0, opened, errtxt);
    services::qvsefo(true);
    if (failedWithTrace(errtxt, kTrace)) return;
    if (!opened) {
        // The opener has given the system's reason; the folder tells where
        // the file was to be made (beside the Command file, or here).
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(std::string(name.trimmed()), ec);
        const std::string folder = ec ? std::string(".") : full.lexically_normal().parent_path().string();
        services::qvtog('t', 0, R"(\n \%\% Unable to create the scratch file)", R"(\n  '%t')",
                        R"(\n  in the folder '%t'.)", name.trimmed(), folder, " ", 0, 0, 0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::failHere(errtxt, "E-EL2UN not open", kTrace, false);
        return;
    }

    FixedString longName(kLongNameLength);
    const int sets = std::max(numst, 0);
    services::FileBeingRead blame(tableUnit, "header 'ELAD'", errtxt);
    headerarray::getimc(tableUnit, "ELAD", elad.values(), static_cast<int>(elad.extent(1)), 1, sets, 1, longName,
                        errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    // The fixed elements: every fixed set's upper bound must be a count.
    std::int64_t count = 0;
    for (int i = 1; i <= sets; ++i) {
        if (stelst(i)[0] != 'f') continue;
        services::tstlei(0, szub(i), "E 3 110", errtxt);
        if (!tableChecked(errtxt)) return;
        count += szub(i);
    }
    // The fixed sets' names lie one set after another, in the sets' order
    // (an empty set may be placed anywhere): the run lays out the sets it
    // forms on the same plan and checks it.
    std::int64_t next = 1;
    for (int i = 1; i <= sets; ++i) {
        if (stelst(i)[0] != 'f' || szub(i) <= 0) continue;
        services::tsteqiWide(elad(i), next, "E 3 130", errtxt);
        if (!tableChecked(errtxt)) return;
        next += szub(i);
    }
    if (count > std::numeric_limits<std::int32_t>::max()) {
        services::qvaerr(platform::kStatusAllocFailed, errtxt);
        services::peretm(kTrace, errtxt);
        return;
    }
    TextArray<kNameLength> local;
    if (const int status = local.allocate({std::max<std::int64_t>(count, 1)})) {
        services::qvaerr(status, errtxt);
        services::peretm(kTrace, errtxt);
        return;
    }
    const int fixed = static_cast<int>(count);
    const headerarray::CharArrayRef ref{local.chars().data(), kNameLength, local.size()};
    blame.at("header 'STEL'");
    headerarray::getcvc(tableUnit, "STEL", ref, static_cast<int>(local.size()), 1, fixed, kNameLength, longName,
                        errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    for (int i = 1; i <= fixed; ++i) {
        if (!services::checkNameRead("element", local(i).view(), false, kTrace, errtxt)) return;
    }
    program::zgtpei.TPSTEL = fixed;

    // Every set placed in the table must end within the fixed elements.
    for (int i = 1; i <= sets; ++i) {
        if (elad(i) <= 0 || szub(i) <= 0) continue;
        services::tstleiWide(static_cast<std::int64_t>(elad(i)) + szub(i) - 1, fixed, "E 3 120", errtxt);
        if (!tableChecked(errtxt)) return;
    }
    blame.none();
    // Each set's names are records ELAD .. ELAD + SZUB - 1 of the EL2 file,
    // the same positions of the fixed elements: the fixed sets, one after
    // another, cover all of them, and every other set lies among them. So
    // the EL2 file is the fixed elements in order, written at once.
    if (fixed > 0) {
        tables::zmptrcRun(el2Unit, 1, fixed,
                          std::span<const char>(local.chars().data(), static_cast<std::size_t>(fixed) * kNameLength),
                          errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }

    if (const int status = local.release()) {
        services::qvderr(status, errtxt);
        services::peretm(kTrace, errtxt);
    }
}

void zgtem(int, int numst, const TextArray<1>& stelst, const NumberArray<std::int32_t>& elad,
           const NumberArray<std::int32_t>& szub, int el2Unit, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGTEM";
    const int used = program::zgtpei.TPSTEL;
    // Room also for the names of the sets the run forms (at most their
    // upper bounds): the table then need not grow while it holds many
    // names, which would take half as much memory again, and a copy.
    std::int64_t room = used;
    for (int i = 1; i <= numst; ++i) {
        const char status = stelst(i)[0];
        if (status != 'f' && status != 'u') room += std::max(szub(i), 0);
    }
    allel("p", room <= std::numeric_limits<std::int32_t>::max() ? static_cast<int>(room) : used, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    const TextArray<kNameLength>& stel = rvinc3.stel;

    // The records FIRST to LAST are read a block at a time into BLOCK, and
    // stored only once they were read; positions beyond the table are
    // never touched.
    constexpr int kBlockNames = 4096;
    std::vector<char> block(static_cast<std::size_t>(kBlockNames) * kNameLength);
    const auto readRecords = [&](int first, std::int64_t last) {
        for (std::int64_t position = first; position <= last; position += kBlockNames) {
            platform::interrupts::checkInLoop();
            const int n = static_cast<int>(std::min<std::int64_t>(kBlockNames, last - position + 1));
            const std::span<char> names(block.data(), static_cast<std::size_t>(n) * kNameLength);
            tables::zmgtrcRun(el2Unit, static_cast<int>(position), n, names, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return false;
            services::tstleiWide(position + n - 1, stel.size(), "E 1 101", errtxt);
            if (failedWithTrace(errtxt, kTrace)) return false;
            std::copy(names.begin(), names.end(), stel(position).data());
        }
        return true;
    };
    if (program::zgprei.SchemeInForce && program::zgtpei.Scheme) {
        if (!readRecords(1, used)) return;
    } else {
        for (int i = 1; i <= numst; ++i) {
            if (stelst(i)[0] != 'f' || szub(i) <= 0) continue;
            const std::int64_t last = static_cast<std::int64_t>(elad(i)) + szub(i) - 1;
            services::incpar(services::clampToInt(last), rvinc3.MMEL, "MMEL", errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            if (!readRecords(elad(i), last)) return;
        }
    }

    services::clfile(el2Unit, "delete", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    int unit = el2Unit;
    services::qvunit("end", unit, errtxt);
    failedWithTrace(errtxt, kTrace);
}

void zgmels(int, int numst, const TextArray<1>& stelst, CharField) {
    const std::int64_t sets = std::min<std::int64_t>(numst, static_cast<std::int64_t>(stelst.size()));
    for (std::int64_t i = 1; i <= sets; ++i) {
        if (stelst(i)[0] != 'u') stelst(i)[0] = 'k';
    }
}

void readElementName(int el2Unit, const TextArray<12>& stel, int position, CharField name, CharField errtxt) {
    if (el2Unit == 0) {
        name.assign(stel(position).view());
        return;
    }
    zmgtrc(el2Unit, position, name, errtxt, static_cast<int>(kNameLength));
}

void writeElementName(int el2Unit, const TextArray<12>& stel, int position, std::string_view name, CharField errtxt) {
    if (el2Unit == 0) {
        stel(position).assign(name);
        return;
    }
    zmptrc(el2Unit, position, name, errtxt, static_cast<int>(kNameLength));
}

void readElementNames(int el2Unit, const TextArray<12>& stel, int first, int count, std::vector<std::string>& names,
                      CharField errtxt) {
    names.clear();
    names.reserve(static_cast<std::size_t>(std::max(count, 0)));
    FixedString name(kNameLength);
    for (int k = 0; k < count; ++k) {
        readElementName(el2Unit, stel, first + k, name, errtxt);
        if (services::isError(errtxt)) return;
        names.emplace_back(name.view());
    }
}

}  // namespace tables
