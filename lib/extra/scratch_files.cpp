// The scratch files of the extra-statement phase: the EXS file of action
// records and the INF file of the parsers' messages.
#include <algorithm>
#include <cctype>
#include <string>

#include "extra/action_records.h"
#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace extra {

using services::CharField;

namespace {

// The length of a file name.
constexpr std::size_t kNameLength = 512;

// The name of a scratch file with the suffix of CODEWORD: the Command
// file's name with ".cmf" (any case) replaced, or a temporary name when
// the Command file's name is shorter or ends otherwise.
bool scratchName(std::string_view codeword, services::FixedString& name, CharField errtxt) {
    services::FixedString suffix(4);
    int length = 0;
    services::qvsuf(codeword, suffix.field(), length, errtxt);
    if (services::isError(errtxt)) return false;
    const std::string_view cmf = services::qvbas1.CmfName.trimmed();
    std::string ending(cmf.substr(cmf.size() >= 4 ? cmf.size() - 4 : 0));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (cmf.size() >= 5 && ending == ".cmf") {
        name.assign(std::string(cmf.substr(0, cmf.size() - 4)) + std::string(suffix.trimmed()));
        return true;
    }
    services::qvtmpn(suffix.trimmed(), name.field(), errtxt);
    return !services::isError(errtxt);
}

// Opens the scratch file of CODEWORD new on UNIT with FORM; FAILURE is the
// error text when it does not open.
bool openScratch(std::string_view codeword, int unit, std::string_view form, std::string_view failure,
                 CharField errtxt) {
    services::FixedString name(kNameLength);
    if (!scratchName(codeword, name, errtxt)) return false;
    bool opened = false;
    services::opflpn(unit, name.trimmed(), "new", form, opened, errtxt);
    if (opened && !services::isError(errtxt)) return true;
    services::failHere(errtxt, failure, "ZGPEBG", false);
    return false;
}

// Switches the echo of file opening off for its lifetime.
struct QuietOpening {
    QuietOpening() { services::qvsefo(false); }
    ~QuietOpening() { services::qvsefo(true); }
};

}  // namespace

void zgpebg(std::int32_t& exsUnit, bool& exsOpen, int infUnit, bool& infOpen, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGPEBG";
    {
        const QuietOpening quiet;
        services::FixedString description(6, "EXSUN ");
        services::qvuni2("new", exsUnit, description.field(), errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        if (!openScratch("exs", exsUnit, "unformatted", "E-Unable to open EXS file", errtxt)) return;
        exsOpen = true;
        if (!openScratch("inx", infUnit, "formatted", "E-Unable to open INF file", errtxt)) return;
        infOpen = true;
    }
    pflgl.SEMCHK = true;
    pflgl.ALLOK = true;
}

void zgpend(int exsUnit, bool exsActs, int infUnit, bool& infOpen, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGPEND";
    services::clseq(infUnit, "delete", errtxt);
    infOpen = false;
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::qvunit("end", infUnit, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    if (pflgl.ALLOK) {
        if (!exsActs) return;
        writeExsRecord(exsUnit, CodeRecord{"dn"}, kTrace, errtxt);
        if (services::isError(errtxt)) return;
        services::qvrew(exsUnit, errtxt);
        services::failedWithTrace(errtxt, kTrace);
        return;
    }
    services::qvto1(R"(\n \%\% Stopping because errors have been found in\n%s)",
                    R"(  the "extra" ZEMLO-like statements on the Command file.)", 0, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::failHere(errtxt, R"(E-Errors found in "extra" statements on Command file)", kTrace, false);
}

}  // namespace extra
